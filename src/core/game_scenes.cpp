/*
 * Registers the game's scenes and starts offline games by writing the static settings of
 * Scene_Play and then loading "Play". Those statics are the only channel between a start function
 * and the scene, so they must be complete before Core::LoadScene is called. The random start lets
 * SetupRandomPlay choose the settings, while the named start resets them and writes the map and
 * seed itself. Optional hooks supply map checks, updates and the loading screen; each is tested
 * before its call, so an empty one is skipped.
 */
#include "core/game_scenes.h"

#include "core/core.h"
#include "core/debug_overlays.h"
#include "core/engine_appliers.h"
#include "core/game_hooks.h"
#include "core/main_play.h"
#include "core/scene_main_menu.h"
#include "core/scene_play.h"
#include "core/ui_settings.h"

#include "engine/engine.h"
#include "engine/log.h"

#include <charconv>
#include <string>

namespace {
constexpr int kRandomGameTries = 15;
}

void registerGameScenes(eng::Engine& engine) {
  engine.registerScene("MainMenu", [](eng::Engine& e, eng::Scene&) {
    e.createObject("MainMenu")->addComponent<Scene_MainMenu>();
  });
  engine.registerScene("Play", [](eng::Engine& e, eng::Scene&) { e.createObject("Play")->addComponent<Scene_Play>(); });
  // The play scene's own additive scene holds only its marker.
  engine.registerScene("Additive_MainPlay", [](eng::Engine& e, eng::Scene&) {
    e.createObject("MainPlay")->addComponent<MainPlay>();
  });
  registerSettingsScene(engine);
  registerDebugOverlayScenes(engine);
  registerQualityChooserScene(engine);
}

bool startRandomOfflineGame() {
  Scene_Play::bRandomGameFromMenu = true;
  bool ready = false;
  // Stops at the first try that succeeds; each failed try may leave its own values in the
  // settings.
  for (int i = 0; i < kRandomGameTries && !ready; ++i) ready = Scene_Play::SetupRandomPlay();
  if (!ready) {
    eng::logWarning("no random game could be set up: no mode offered a playable map");
    return false;
  }
  eng::logInfo("random offline game: mode {} on map {}, {} and {} bots, difficulty {}",
               gameModeName(Scene_Play::prefs_singleplayer_gamemode_id), Scene_Play::requestedMapName,
               Scene_Play::prefs_singleplayer_opponents_team_a, Scene_Play::prefs_singleplayer_opponents_team_b,
               Scene_Play::prefs_singleplayer_difficulity);
  // A reference to the static, not a copy, so the calls below see any change made to the requested
  // map name.
  const std::string& map = Scene_Play::requestedMapName;
  // Returning here skips the scene load, because "Play" must not open on a map whose content is
  // still being replaced. The result is still true: the start has been handed over, not refused.
  if (gameHooks.startMapUpdateIfRequired && gameHooks.startMapUpdateIfRequired(map)) {
    eng::logInfo("random offline game: map {} is being updated; the game starts from its download window", map);
    return true;
  }
  if (gameHooks.showLoadScreen) gameHooks.showLoadScreen();
  if (gameHooks.precacheMap) gameHooks.precacheMap(map);
  Core::LoadScene("Play", eng::LoadMode::Single);
  return true;
}

// Names that are no generated island, or that carry no dash, pass unchanged and leave the seed
// settings alone.
bool applyGeneratedIslandSeed(std::string_view map) {
  if (!Scene_Play::isGeneratedIslandName(map)) return true;
  const size_t dash = map.find('-');
  if (dash == std::string_view::npos) return true;
  const std::string_view digits = map.substr(dash + 1);
  int seed = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), seed);
  // The whole remainder must be consumed: "RandomIsland-1234" gives 1234, while "RandomIsland-12x"
  // stops at the x and is refused. An empty remainder and a number too large for int are refused
  // too.
  if (digits.empty() || ec != std::errc{} || end != digits.data() + digits.size()) {
    eng::logError("map '{}': the island's seed '{}' is no decimal number", map, digits);
    return false;
  }
  Scene_Play::pref_prefered_seed = seed;
  Scene_Play::setupQXSeedFromPrefPreffered();
  return true;
}

bool startOfflineGameOnMap(std::string_view map, AIGameMode mode) {
  if (map.empty()) {
    eng::logError("no map named to play");
    return false;
  }
  // No empty world: a map without content (neither built in nor downloaded) is refused.
  if (gameHooks.isMapKnown && !gameHooks.isMapKnown(std::string(map))) {
    eng::logError("map '{}' has no content here (neither built in nor downloaded); no game starts", map);
    return false;
  }
  // The defaults go in first, so that the seed and map name written after them are what the play
  // scene finds.
  Scene_Play::clearAllNewGamePrefs(mode);
  if (!applyGeneratedIslandSeed(map)) return false;
  Scene_Play::requestedMapName = std::string(map);
  eng::logInfo("offline game: mode {} on map {}", gameModeName(Scene_Play::prefs_singleplayer_gamemode_id), map);
  if (gameHooks.showLoadScreen) gameHooks.showLoadScreen();
  Core::LoadScene("Play", eng::LoadMode::Single);
  return true;
}

bool isMainSceneReady(std::string_view name) {
  const eng::Engine* engine = eng::Engine::currentOrNull();
  const Core* core = Core::singleton;
  // A scene may be present while additive scenes still load or services still wait for OnReady, so
  // presence alone is not enough. Any load still pending in the engine also gives false, whichever
  // scene it is for.
  if (!engine || !core || !engine->sceneByName(name) || engine->pendingSceneLoads() > 0) return false;
  return core->additiveLoadingScenes().empty() && core->onReadyWaiter().empty();
}
