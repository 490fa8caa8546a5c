#pragma once
// A play scene booted as ./play boots it: every layer's installer (no fakes),
// the main menu first, then an offline game on a map, stepped at 1/60 s until
// the world is ready; map-script snippets then run in it as in any script test.

#include "builtin_fixture.h"

#include "game_install.h"

#include "bots/ai_manager.h"
#include "characters/body/figure.h"
#include "characters/service/characters_services.h"
#include "content/content_install.h"
#include "core/core.h"
#include "core/game_scenes.h"
#include "core/scene_play.h"
#include "world/terrain_generator_state.h"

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
    installGame(engine);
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
