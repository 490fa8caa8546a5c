// What ties the catalogue to the running game's maps: the update check that
// marks entries whose stored bundles differ from the catalogue, the map
// update before a match, and precaching, which opens a downloaded map's
// bundles so that the engine knows its scene by name. Also the two
// developer actions on the loaded scenes.
#include "content/asset_download.h"
#include "content/bundle_names.h"
#include "content/bundles_manager.h"
#include "content/materials_fixer.h"
#include "ui/menu/content_map_store.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_data/renderer.h"
#include "engine/text.h"

#include <chrono>
#include <filesystem>

// Compares stored bundles with the catalogue's checksums and opens a downloaded map's bundles for
// play. The check leaves its result in each entry's bRequiresUpdate, which
// startMapUpdateIfRequired later reads to decide whether a download must begin. precacheMap by
// name finds the downloaded entry and passes it to the overload that registers the lighting
// bundle, then the map bundle, and stores the scene's name in realSceneNameForZenta. Scenes built
// into the game are recognised first and need no bundle.
eng::Routine BundlesManager::checkForRequiredUpdatesAndRefreshDataFromNet_coro(bool bFastMode) {
  const auto started = std::chrono::steady_clock::now();
  int checks = 0;
  int requiringUpdate = 0;
  // The lists may be replaced by a fetch while a slow check waits a frame;
  // the check goes on over the entries it began with.
  const auto maps = allAvailableMaps;
  const auto packs = allAvailablePacks;
  for (const auto& m : maps) {
    m->bRequiresUpdate = false;
    // Both results are stored before they are combined, so the map bundle is checked even when the
    // lighting already needs an update.
    const bool lighting = packageExistsAndRequiresUpdate(m->package_lighting, m->package_lighting_md5);
    const bool map = packageExistsAndRequiresUpdate(m->package_map, m->package_map_md5);
    if (lighting || map) m->bRequiresUpdate = true;
    if (m->single_class && packageExistsAndRequiresUpdate(m->single_class, m->single_class_md5))
      m->bRequiresUpdate = true;
    // Counts entries, not files: a map with three stale bundles adds one to each counter. Packs
    // add to the same counters, so 4 maps and 3 packs give 7 checks.
    ++checks;
    if (m->bRequiresUpdate) ++requiringUpdate;
    // Outside fast mode the work is spread at one entry per frame, so 30 entries take at least 30
    // frames; fast mode goes through them all in one go.
    if (!bFastMode) co_await eng::nextFrame();
  }
  for (const auto& p : packs) {
    p->bRequiresUpdate = false;
    if (p->package && packageExistsAndRequiresUpdate(p->package, p->package_md5)) p->bRequiresUpdate = true;
    if (p->single_class && packageExistsAndRequiresUpdate(p->single_class, p->single_class_md5))
      p->bRequiresUpdate = true;
    ++checks;
    if (p->bRequiresUpdate) ++requiringUpdate;
    if (!bFastMode) co_await eng::nextFrame();
  }
  // The store page is refreshed only after both loops, when the flags of maps and packs are
  // settled.
  if (Content_MapStore::Singleton) Content_MapStore::Singleton->refreshDataFromNet();
  co_await eng::nextFrame();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  eng::logInfo("(bFastMode={}) Checksums for update check done in {}, checks done {}, Maps requiring update: {}",
               bFastMode ? "True" : "False", eng::formatFixed(seconds, 2), checks, requiringUpdate);
}

// True means that a download was begun. False covers both a map that is not downloaded and one
// that is up to date.
bool BundlesManager::startMapUpdateIfRequired(std::string_view requestedMapName) {
  const std::shared_ptr<MapWrapper> map = findMap_onlyDownloaded(requestedMapName);
  if (!map || !map->bRequiresUpdate) return false;
  UICanvasAssetDownload::beginDownloadMap(map, nullptr);
  return true;
}

// --- precaching -------------------------------------------------------------------------------

bool BundlesManager::isMapSceneBuiltInIntoZenta_IgnoreBundles(std::string_view s) {
  // These two name families count as built in by prefix alone, even when no engine is running.
  if (s.starts_with("DoubleIsland-") || s.starts_with("RandomIsland-")) return true;
  const eng::Engine* engine = eng::Engine::currentOrNull();
  if (!engine) return false;
  // Scenes brought by opened bundles must not count as built in, or a map precached once would be
  // taken for a built-in one the next time.
  auto fromBundle = [](std::string_view scene) {
    if (!sing) return false;
    for (const auto& record : sing->loaded)
      if (record->bundle)
        for (const std::string& name : record->bundle->sceneNames())
          if (name == scene) return true;
    return false;
  };
  // A built-in stand-in does not count: a downloaded map of its name brings its bundle.
  const std::string names[] = {std::string(s), "Additive_" + std::string(s), "Map_" + std::string(s)};
  // For "Alpine" a scene named "Alpine", "Additive_Alpine" or "Map_Alpine" is a match. The
  // comparison is exact and case-sensitive.
  for (const std::string& scene : engine->sceneNames())
    for (const std::string& name : names)
      if (scene == name && !fromBundle(scene) && !engine->isStandInScene(scene)) return true;
  return false;
}

void BundlesManager::precacheMap(MapWrapper& m) {
  const std::string sceneName = m.sceneName.value_or("");
  eng::logInfo("BundlesManager::precacheMap: caching {}!", sceneName);
  if (isMapSceneBuiltInIntoZenta_IgnoreBundles(sceneName)) {
    eng::logInfo("BundlesManager::precacheMap: determined that this map is already in build settings!");
    return;
  }
  std::shared_ptr<eng::AssetBundle> lighting;
  // Lighting is optional, but once a map names a lighting bundle, failing to open it ends the
  // precache before the map bundle is touched.
  if (m.package_lighting && !m.package_lighting->empty()) {
    BundleWrapper* record = registerBundle(*m.package_lighting);
    if (!record || !record->bundle) return;
    lighting = record->bundle;
  }
  BundleWrapper* mapRecord = m.package_map ? registerBundle(*m.package_map) : nullptr;
  if (!mapRecord || !mapRecord->bundle) return;
  // Waits until both bundles are open, so a map bundle that fails to open costs no lighting load.
  if (lighting) lighting->loadAllAssets();
  const std::vector<std::string> scenes = mapRecord->bundle->scenePaths();
  if (scenes.empty()) return;
  // Only the first scene of the bundle counts. A path such as "Maps/Alpine.unity" gives "Alpine";
  // the name may differ from the catalogue's sceneName, which is why it is stored separately.
  m.realSceneNameForZenta = std::filesystem::path(scenes.front()).stem().string();
  eng::logInfo("BundlesManager::precacheMap: loaded {} from bundle, scene name: {}!", sceneName, m.realSceneNameForZenta);
}

// A non-null result says that the map is downloaded, not that its bundles opened: the overload
// called below can stop early without reporting it.
std::shared_ptr<MapWrapper> BundlesManager::precacheMap(std::string_view s) {
  eng::logInfo("BundlesManager::precacheMap: called for {}!", s);
  std::shared_ptr<MapWrapper> map = findMap_onlyDownloaded(s);
  if (!map) {
    eng::logInfo("BundlesManager::precacheMap: didn't find {}!", s);
    return nullptr;
  }
  precacheMap(*map);
  return map;
}

// --- developer actions --------------------------------------------------------------------------

void BundlesManager::fDisableAllLightmaps() {
  // The old indices are not kept, so this cannot be undone from here.
  for (eng::MeshRenderer* renderer : object()->engine().findObjectsOfType<eng::MeshRenderer>()) renderer->lightmapIndex = -1;
}

void BundlesManager::freloadMaterials() { BundlesMaterialsFixer::fixAllSceneMaterials(); }
