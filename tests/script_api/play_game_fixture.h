#pragma once
// A play scene booted as ./play boots it: every layer's installer (no fakes),
// the main menu first, then an offline game on a map, stepped at 1/60 s until
// the world is ready; map-script snippets then run in it as in any script test.

#include "builtin_fixture.h"

#include "bots/ai_manager.h"
#include "characters/body/figure.h"
#include "characters/player/local_player.h"
#include "characters/service/characters_services.h"
#include "characters/spawn/character_content.h"
#include "characters/weapons/weapon_content.h"
#include "content/content_install.h"
#include "core/core.h"
#include "core/engine_appliers.h"
#include "core/game_scenes.h"
#include "core/scene_play.h"
#include "modes/modes_services.h"
#include "net/net_services.h"
#include "survival/survival_services.h"
#include "ui/input/ui_input.h"
#include "ui/ui_setup.h"
#include "vehicles/vehicle_services.h"
#include "world/terrain_generator_state.h"
#include "world/world_services.h"

#include "engine/files.h"
#include "engine/prefs.h"
#include "support/temp_dir.h"

#include <string>

namespace script_api_test {

class PlayGame : public ::testing::Test {
 public:
  explicit PlayGame(std::string map = "RandomIsland-1234") : map_(std::move(map)) {
    eng::files::setDataFolder(dataDir.path());
    eng::openPrefs(dataDir.path());
    registerScriptBuiltins();
    installUiInput();
    installLocalPlayer();
    installEngineAppliers();
    declareWorldServices();
    declareCharacterServices();
    declareUiServices();
    declareSurvivalServices();
    declareBotServices();
    declareVehicleServices();
    declareModesServices();
    net::declareNetServices();
    installContent(engine);
    registerGameScenes(engine);
    registerWorldServiceScenes(engine);
    registerUiScenes(engine);
    registerSurvivalServiceScenes(engine);
    registerCharacterScenes(engine);
    registerBotServiceScenes(engine);
    registerVehicleServiceScenes(engine);
    registerModesScenes(engine);
    builtin_characters::registerScenes(engine);
  }
  ~PlayGame() override {
    ownedEngine.reset();
    uninstallContent();
    TerrainGeneratorStateAccess::terState = TerrainGeneratorState::Off;
    eng::prefs().close();
    eng::files::setDataFolder({});
  }

  // The menu, then the map's offline game until its world is ready; false
  // when a step did not come within its frames.
  bool startGame() {
    Core::LoadScene("MainMenu", eng::LoadMode::Single);
    if (!stepUntil([] { return isMainSceneReady("MainMenu"); }, 600)) return false;
    onMenuReady();
    if (!startOfflineGameOnMap(map_, AIGameMode::Deathmatch)) return false;
    Scene_Play::prefs_singleplayer_opponents_team_a = Scene_Play::prefs_singleplayer_opponents_team_b = 0;
    return stepUntil([] { return TerrainGeneratorStateAccess::terState == TerrainGeneratorState::Ready; }, 1200);
  }
  // What the menu would have fetched before the game starts (a catalogue ...).
  virtual void onMenuReady() {}
  template <class Pred>
  bool stepUntil(Pred done, int frameLimit) {
    for (int i = 0; i < frameLimit; ++i) {
      if (done()) return true;
      engine.step(1.0f / 60.0f);
    }
    return done();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.step(1.0f / 60.0f);
  }
  // Runs `void MyTest() { body }` (and further functions) to its end; the printf lines.
  std::vector<std::string> run(const std::string& body, const std::string& more = "", int frameLimit = 600) {
    log.clear();
    if (!startTest(body, more, "t.txt")) return {"<did not start>"};
    stepThreads(engine, frameLimit, 1.0f / 60.0f);
    return printedIn(log);
  }
  std::vector<std::string> problems() const { return problemsIn(log); }

  testing_support::TempDir dataDir;
  eng::LogCapture log;
  std::unique_ptr<eng::Engine> ownedEngine = std::make_unique<eng::Engine>();
  eng::Engine& engine = *ownedEngine;

 private:
  std::string map_;
};

}  // namespace script_api_test
