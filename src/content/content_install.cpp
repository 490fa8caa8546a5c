/*
 * Connects the lower layers to the content manager by filling their hook variables with lambdas
 * that look the manager up at call time. As those hooks capture nothing, they can be installed
 * before a manager exists and need no refilling when it is replaced. Lookups hand back plain
 * structures built from catalogue entries, with missing text turned into empty strings. A scene
 * listener adds the menu's objects on each load of "MainMenu", and two globals remember which
 * engine holds it. Installing again first removes the earlier listener, and uninstallContent
 * empties the hooks and removes the listener.
 */
#include "content/content_install.h"

#include "characters/body/character_hooks.h"
#include "content/asset_download.h"
#include "content/bundles_manager.h"
#include "content/content_script_source.h"
#include "content/image_streamer.h"
#include "content/materials_fixer.h"
#include "content/menu_catalogue_link.h"
#include "content/resource_manager.h"
#include "content/rating_dialog.h"
#include "content/reward_services.h"
#include "content/startup_screen.h"
#include "core/core_hooks.h"
#include "core/game_hooks.h"
#include "core/scene_play.h"
#include "engine/engine.h"
#include "modes/modes_hooks.h"
#include "script/generic_events.h"
#include "vehicles/vehicle_hooks.h"
#include "world/terrain_grid_cell.h"

namespace {

// Missing names become empty strings, so the receiver cannot tell an absent name from an empty
// one.
CatalogueMap catalogueMapOf(const MapWrapper& m) {
  CatalogueMap out;
  out.sceneName = m.sceneName.value_or("");
  out.displayName = m.displayName.value_or("");
  out.requirements = m.requirements;
  if (m.runScriptOnSceneStart) {
    // The list is created before the loop, so a map with an empty script list yields an empty
    // list, while a map without one yields no list at all.
    out.runScriptOnSceneStart.emplace();
    for (const LinkMapScript& link : *m.runScriptOnSceneStart) out.runScriptOnSceneStart->push_back(link.scriptPath);
  }
  return out;
}

// p is dereferenced at once, so it must not be null. The pointer itself is handed on next to the
// flattened values.
CataloguePackage cataloguePackageOf(const std::shared_ptr<PackageWrapper>& p) {
  return {p, p->getNameOrAlias(), p->bAutoRunOnStart.value_or(""), p->hasPresentPackages()};
}

// This id means something only while g_listenedEngine is set. The pointer, not the id, tells
// whether a listener is registered, so the two must be changed together.
int g_menuListener = 0;
eng::Engine* g_listenedEngine = nullptr;

// What every load of the menu scene gets: the first screen, the download
// window, the image streamer and the resource manager with its sample.
void furnishMenuScene(eng::Engine& engine, eng::Object* root) {
  buildFirstScreen(engine, root);
  buildDownloadWindow(engine, root);
  engine.createObject("ImageStreamer", root)->addComponent<ImageStreamer>();
  eng::Object* resources = engine.createObject("ResourceManager", root);
  resources->addComponent<ResourceManager>();
  resources->addComponent<SampleDownloadUnzip>();
}

}  // namespace

void installContent(eng::Engine& engine) {
  CoreHooks::ensureContentManager = [] { BundlesManager::ensureExists(); };
  // The end-of-match window asks whether an unknown map can be fetched, and the
  // death summary whether the rating prompt opened.
  ModesContentHooks::hasMapAvailable = [](const std::string& map) {
    const BundlesManager* catalogue = BundlesManager::existing();
    // Without a manager the answer is no, which the caller sees just as it sees a map the
    // catalogue does not offer.
    return catalogue && catalogue->hasMapAvailable(map);
  };
  ModesContentHooks::decideToShowRatingWindow = [] { return Dialog_Rate::DecideToShowRaitingWindowSafe(); };
  // The vehicle manager registers the required packages' vehicles, weapons and pickups.
  VehicleContentHooks::requiredPackages = [] {
    std::vector<RequiredPackageInfo> out;
    for (const auto& p : Scene_Play::toInit) {
      // Null entries are skipped, so the result can be shorter than Scene_Play::toInit and
      // positions in the two lists need not match.
      if (!p) continue;
      RequiredPackageInfo info;
      info.nameOrAlias = p->getNameOrAlias();
      info.hasPackageSet = p->hasPackageSet();
      info.package = p->package.value_or("");
      // An absent registration list becomes an empty one, so the vehicle manager can loop over it
      // without testing for presence.
      info.registerVehicle = p->registerVehicle.value_or(std::vector<std::string>{});
      info.registerWeapon = p->registerWeapon.value_or(std::vector<std::string>{});
      info.registerPickup = p->registerPickup.value_or(std::vector<std::string>{});
      out.push_back(std::move(info));
    }
    return out;
  };
  VehicleContentHooks::registerBundle = [](const std::string& package) -> RegisteredBundle {
    BundlesManager* m = BundlesManager::Singleton();
    BundleWrapper* w = m ? m->registerBundle(package) : nullptr;
    // Covers both a missing manager and a package whose bundle could not be registered; either way
    // the caller gets a default RegisteredBundle.
    if (!w) return {};
    return {w->bundle, w->path};
  };
  // The counts travel through the references a and b. Without a manager they are not touched, so
  // the caller has to give them sensible values beforehand.
  gameHooks.tryToGetMaxEnemiesCount = [](const std::string& map, int& a, int& b) {
    if (BundlesManager* m = BundlesManager::Singleton()) m->tryToGetMaxEnemiesCount(map, a, b);
  };
  gameHooks.isMapDisabledForRandomGame = [](const std::string& map) {
    BundlesManager* m = BundlesManager::Singleton();
    return m && m->isMapDisabledForRandomGame(map);
  };
  gameHooks.findMapOnlyDownloaded = [](const std::string& map) -> std::optional<CatalogueMap> {
    BundlesManager* m = BundlesManager::Singleton();
    const auto found = m ? m->findMap_onlyDownloaded(map) : nullptr;
    // No manager and no matching map end alike in nullopt. This must come before the conversion,
    // which dereferences the pointer.
    if (!found) return std::nullopt;
    return catalogueMapOf(*found);
  };
  gameHooks.findPackageByAlias = [](const std::string& alias) -> std::optional<CataloguePackage> {
    BundlesManager* m = BundlesManager::Singleton();
    const auto found = m ? m->findPackageByAlias(alias) : nullptr;
    if (!found) return std::nullopt;
    return cataloguePackageOf(found);
  };
  gameHooks.allAvailablePacks = [] {
    std::vector<CataloguePackage> out;
    if (BundlesManager* m = BundlesManager::Singleton())
      for (const auto& p : m->allAvailablePacks) out.push_back(cataloguePackageOf(p));
    return out;
  };
  gameHooks.resetBundlesManagerAndGoToMainMenu = [] { BundlesManager::resetBundlesManagerAndGoToMainMenu(); };
  gameHooks.fixAllSceneMaterials = [] { BundlesMaterialsFixer::fixAllSceneMaterials(); };
  CharacterContentHooks::fixMaterialsFromObject = [](eng::Object* o) { BundlesMaterialsFixer::fixMaterialsFromObject(o); };
  gameHooks.hasMapBought = [](const std::string& map) {
    const BundlesManager* m = BundlesManager::existing();
    return m && m->hasMapBought(map);
  };
  // Works on the caller's own list; without a manager the list stays as it was passed in.
  gameHooks.addBoughtMapsSupportingModeTo = [](std::vector<std::string>& list, AIGameMode mode) {
    if (const BundlesManager* m = BundlesManager::existing()) m->addBoughtMapsSupportingModeTo(list, mode);
  };
  gameHooks.precacheMap = [](const std::string& map) {
    if (BundlesManager* m = BundlesManager::Singleton()) m->precacheMap(map);
  };
  gameHooks.startMapUpdateIfRequired = [](const std::string& map) {
    BundlesManager* m = BundlesManager::Singleton();
    return m && m->startMapUpdateIfRequired(map);
  };
  gameHooks.runSceneStartScripts = [](const std::string& map) {
    if (BundlesManager* m = BundlesManager::Singleton()) m->runSceneStartScripts(map);
  };
  SVM::GenericEvents::setCatalogueEventHandler(
      [](std::string_view event, SVM::ObjectId self, std::span<const SVM::ValueRef> values, int offset) {
        if (BundlesManager* m = BundlesManager::existing()) m->postGenericEvent(event, self, values, offset);
      });
  TerrainTextureHooks::bundleTexture = [](std::string_view name) -> std::shared_ptr<eng::Texture> {
    BundlesManager* m = BundlesManager::existing();
    return m ? m->findBundleTexture(name) : nullptr;
  };
  installContentScriptSource();
  installMenuCatalogueLink();
  installRewardServices(engine);

  // The old listener is taken off the engine that issued its id before both globals are
  // overwritten. Without this, a second install on the same engine would furnish every menu load
  // twice.
  if (g_listenedEngine) g_listenedEngine->removeSceneListener(g_menuListener);
  g_listenedEngine = &engine;
  g_menuListener = engine.onSceneLoaded([&engine](eng::Scene& scene, eng::LoadMode) {
    // The empty check protects front(), which is undefined on an empty list. The new objects are
    // hung under the scene's first root.
    if (scene.name() != "MainMenu" || scene.roots().empty()) return;
    furnishMenuScene(engine, scene.roots().front());
  });
  engine.onShutdown([&engine] {
    // The comparison matters when content was installed on engine A and then on engine B: a
    // shutdown of A must not forget B's listener. When the engine is the current one, clearing the
    // pointer keeps later installs and uninstalls from calling into it.
    if (g_listenedEngine == &engine) g_listenedEngine = nullptr;
  });
}

// Apart from the modes hooks, which have their own reset, each hook is cleared by name. A hook
// added to installContent therefore needs its own line here.
void uninstallContent() {
  CoreHooks::ensureContentManager = nullptr;
  ModesContentHooks::reset();
  VehicleContentHooks::requiredPackages = nullptr;
  VehicleContentHooks::registerBundle = nullptr;
  gameHooks.tryToGetMaxEnemiesCount = nullptr;
  gameHooks.isMapDisabledForRandomGame = nullptr;
  gameHooks.findMapOnlyDownloaded = nullptr;
  gameHooks.findPackageByAlias = nullptr;
  gameHooks.allAvailablePacks = nullptr;
  gameHooks.resetBundlesManagerAndGoToMainMenu = nullptr;
  gameHooks.fixAllSceneMaterials = nullptr;
  CharacterContentHooks::fixMaterialsFromObject = nullptr;
  gameHooks.hasMapBought = nullptr;
  gameHooks.addBoughtMapsSupportingModeTo = nullptr;
  gameHooks.precacheMap = nullptr;
  gameHooks.startMapUpdateIfRequired = nullptr;
  gameHooks.runSceneStartScripts = nullptr;
  SVM::GenericEvents::setCatalogueEventHandler({});
  TerrainTextureHooks::bundleTexture = nullptr;
  uninstallContentScriptSource();
  uninstallMenuCatalogueLink();
  uninstallRewardServices();
  // Has to run before the pointer is cleared, and is skipped if the engine's shutdown has already
  // cleared it.
  if (g_listenedEngine) g_listenedEngine->removeSceneListener(g_menuListener);
  g_listenedEngine = nullptr;
}
