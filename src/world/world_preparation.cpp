// World preparation: once every cell stands, the bare terrain becomes a
// playable map in one frame step, so whatever polls the world state sees
// Ready only once everything, markers and starter items included, is done.
#include "world/world_preparation.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/nav/nav_surface.h"
#include "engine/random.h"
#include "engine/scene_data/camera.h"
#include "world/billboards.h"
#include "world/terrain_manager.h"
#include "world/terrain_pool.h"

#include <array>
#include <string>

namespace {

// Runs a hook only if one is installed; calling an empty std::function would throw.
template <class F, class... A>
void call(const F& f, A&&... a) {
  if (f) f(std::forward<A>(a)...);
}

// Markers the game mode needs; an ocean survival game needs none, but its
// player still waits for a body.
void placeMarkersForMode(TerrainManager& tm, AIGameMode mode) {
  using H = WorldPreparationHooks;
  // With no network hook installed the game counts as offline.
  const bool online = H::isNetworkGame && H::isNetworkGame();
  // These two modes leave early only when offline. They get no spawn or target markers and no
  // forced respawn; online, the network game type decides instead of the mode.
  if (!online && (mode == AIGameMode::OceanSurvival || mode == AIGameMode::SurvivalPeaceNoEnemies)) {
    call(H::spawnLocalPlayerIfNeeded);
    return;
  }
  if (online) {
    const NetGameTypeForWorld type = H::netGameType ? H::netGameType() : NetGameTypeForWorld::Other;
    // Online the two kinds of spawn exclude each other: team games get team spawns, other types
    // get 200 points anywhere. Offline the 200 points are placed for each mode that reaches here,
    // and the two team-based modes get team spawns on top.
    if (type == NetGameTypeForWorld::ENDLESS_TDM || type == NetGameTypeForWorld::ROUNDS_TDM)
      tm.setupTeamGameSpawns();
    else
      tm.spawnRandomPointsOnTerrain(tm.pfb_anySpawn.get(), 200);
  } else {
    tm.spawnRandomPointsOnTerrain(tm.pfb_anySpawn.get(), 200);
    if (mode == AIGameMode::TeamDeathMatch || mode == AIGameMode::CoopZombies) tm.setupTeamGameSpawns();
  }
  tm.spawnRandomPointsOnTerrain(tm.pfb_randomTarget.get(), 250);
  // Respawning must follow the placing of markers, so that the spawn points exist by then; the
  // check that the player is over terrain follows because the respawn may have moved the body.
  call(H::forceEverybodyRespawn, true);
  call(H::makeSureThatPlayerIsOverTerrain);
}

// A ring of columns, one stand-alone ruin, then every column and wall alone.
void placeRuins(TerrainManager& tm) {
  tm.RUIN_CreateColumnCircle();
  // Only the first stand-alone ruin is used, while the loops below place one of each column and
  // wall prefab. An empty list places nothing.
  if (!tm.pfb_ruins_standAlones.empty()) tm.RUIN_PlaceSingle(10.0f, tm.pfb_ruins_standAlones.front().get(), -0.4f);
  for (const auto& pfb : tm.pfb_ruin_column) tm.RUIN_PlaceSingle(1.0f, pfb.get(), -0.4f);
  for (const auto& pfb : tm.pfb_ruin_wall) tm.RUIN_PlaceSingle(5.0f, pfb.get(), -0.4f);
}

}  // namespace

// Empties each hook, so the callers fall back to their defaults: offline, Deathmatch, no map
// source, and no action for the rest.
void WorldPreparationHooks::resetAll() {
  evacuationHeliTerrainLoaded = startCoopZombieGame = nullptr;
  aiGameMode = nullptr;
  isNetworkGame = nullptr;
  netGameType = nullptr;
  forceEverybodyRespawn = nullptr;
  spawnLocalPlayerIfNeeded = nullptr;
  makeSureThatPlayerIsOverTerrain = hideLoadScreen = refreshAllBuildLinks = nullptr;
  lastMapSource = nullptr;
}

void TerrainManager::onWorldPrepare() {
  using H = WorldPreparationHooks;
  eng::Engine& engine = eng::Engine::current();
  // Ruins, items and gems go in before the navigation mesh is built further down.
  placeRuins(*this);
  placeItems();
  placeGems();

  eng::Object* navBlocker = engine.find("NavBlocker");
  if (eng::Object* root = staticTerrainParent.get()) {
    auto* surface = root->addComponent<eng::NavMeshSurface>();
    // An empty mesh is logged but does not stop preparation: the world still becomes Ready.
    if (!surface->buildNavMesh()) eng::logError("onWorldPrepare: the navigation mesh over the island is empty");
  } else {
    eng::logError("onWorldPrepare: no terrain parent; no navigation mesh built");
  }
  // Island scenes are expected to carry the blocker; without one there is
  // nothing to hide.
  if (navBlocker) navBlocker->setActive(false);
  else eng::logWarning("onWorldPrepare: the scene has no \"NavBlocker\" object");

  BillboardsManager::doFullUpdate(eng::Camera::main(engine));
  detectMainIslandPoints();
  if (eng::Object* root = staticTerrainParent.get()) root->addComponent<TerrainStitcher>();
  refreshDrawTreesAndFoliage();

  const AIGameMode mode = H::aiGameMode ? H::aiGameMode() : AIGameMode::Deathmatch;
  // The zombie game is started while the state is not yet Ready, and before any markers are
  // placed.
  if (mode == AIGameMode::CoopZombies || mode == AIGameMode::CoopZombiesSurvival) call(H::startCoopZombieGame);
  TerrainGeneratorStateAccess::terState = TerrainGeneratorState::Ready;
  eng::logInfo("World state: Ready (frame {})", engine.time().frameCount);

  placeMarkersForMode(*this, mode);
  // Null until the handler's onStart has run; its build link refresh is then skipped. The loading
  // screen is hidden either way, by the call below.
  if (TerrainEventsHandler* handler = TerrainEventsHandler::Instance.get()) handler->onWorldPrepared();
  call(H::hideLoadScreen);
  hideWorldLoadingToast();
  // A base made new gets 30 random survival items and a loaded one 5. With no base, or no hook to
  // tell, none are scattered.
  switch (H::lastMapSource ? H::lastMapSource() : MapSource::None) {
    case MapSource::None:
      call(H::makeSureThatPlayerIsOverTerrain);
      break;
    case MapSource::Created:
      call(H::makeSureThatPlayerIsOverTerrain);
      distributeRandomSurvivalItems(30);
      break;
    case MapSource::Loaded:
      distributeRandomSurvivalItems(5);
      break;
  }
  // Repeated for all sources, which also covers the Loaded case, where the switch makes no such
  // check.
  call(H::makeSureThatPlayerIsOverTerrain);
  // Last: the helicopter flies to the player, whose body the respawn above made.
  call(H::evacuationHeliTerrainLoaded);
}

void TerrainEventsHandler::onStart() { Instance = this; }

void TerrainEventsHandler::onWorldPrepared() {
  call(WorldPreparationHooks::hideLoadScreen);
  call(WorldPreparationHooks::refreshAllBuildLinks);
}

const std::array<std::string, 11>& TerrainEventsHandler::hints() {
  static const std::array<std::string, 11> h = {
      "Did you know that you can run faster by tapping the run button?",
      "Did you know that our game world is infinite?",
      "Would you like to experience something new? Try our other games!",
      "ABABABABABABABABA",
      "GFGFDGFDGFDFDGGFDGFDGD",
      "43242343243243232432432",
      "1212121212121212121212",
      "KJJKKJKJKJKKJJKKJJKKJ",
      "ddddddddddddddddddd",
      "ggggggggggggggggggg",
      "hhhhhhhhhhhhhhhhhhhh",
  };
  return h;
}

const std::string& TerrainEventsHandler::getRandomHint() {
  // The upper bound 11 is the array's size and valid indexes are 0 to 10, so it must change
  // together with the number of hints.
  return hints()[static_cast<size_t>(eng::random().rangeInt(0, 11))];
}
