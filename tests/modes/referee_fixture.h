#pragma once
// Shared set-up for the referee tests: the modes' fixture plus a bot manager,
// the referee object of "Additive_GameMode_BR", the two summary windows of
// the packaged summary scene registered with a summary service, the timer
// service the countdown runs on, and a tear-down of every referee static.

#include "modes_fixture.h"

#include "modes/referee_registries.h"
#include "modes/system_game_summary.h"
#include "modes/ui_game_summary.h"
#include "modes/ui_player_summary.h"

#include "bots/ai_manager.h"
#include "bots/difficulty_manager.h"
#include "characters/body/figure.h"
#include "core/fast_timer.h"
#include "core/game_config.h"
#include "core/scene_play.h"
#include "core/system_main.h"
#include "ui/dialogs/dialog_view_profile.h"

#include "engine/files.h"
#include "engine/scene_file/scene_file.h"
#include "engine/ui/text.h"

#include <memory>

namespace modes_test {

inline void resetRefereeStatics() {
  RefereeRegistries::reset();
  GameMode_BR::timeLeft = 0;
  GameMode_BR::prevTimeLeft = GameMode_BR::prevElapsedTime = 0;
  GameMode_BR::elapsedGameTime = 0;
  GameMode_BR::timeSincePlayerIsDead = 0;
  GameMode_BR::startCount_Reds = GameMode_BR::startCount_Blues = 0;
  GameMode_BR::winningTeam = AITeam::None;
  AIManager::stats = {0, 0, 0};
  AIManager::UseSpecialTeamNames = false;
  DifficultyManager::difficulty = Difficulty::Error;
  System_Main::gameSpeed = 1;
  Scene_Play::clearAllNewGamePrefs(AIGameMode::Deathmatch);
  RunningGame::reset();
}

class RefereeTest : public ModesTest {
 protected:
  RefereeTest() {
    resetRefereeStatics();
    System_GameSummary::singleton = &summaryService;
    CharacterFigure::figureTemplate(engine);
    engine.createObject("AIManager")->addComponent<AIManager>();
    const auto path = eng::files::safeJoin(GameConfig::packagedAssetsFolder(), "modes/Additive_GameSummary.xml");
    summaryScene = path ? eng::scene_file::SceneFile::load(*path) : nullptr;
    if (summaryScene) summaryScene->instantiate(engine);
  }
  ~RefereeTest() override {
    ownedEngine.reset();
    System_GameSummary::singleton = nullptr;
    resetRefereeStatics();
  }

  // The referee of a match of that mode on that map, its first frame run.
  GameMode_BR* referee(AIGameMode mode, const std::string& map = "TestMap") {
    RunningGame::aiGameMode = mode;
    Scene_Play::prefs_singleplayer_gamemode_id = mode;
    Scene_Play::requestedMapName = map;
    GameMode_BR* r = engine.createObject("GameMode_BR")->addComponent<GameMode_BR>();
    frame();
    return r;
  }
  // Runs the frames of that many seconds, the timer service counting down with them.
  void play(float seconds) {
    for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5f); i < n; ++i) {
      frame();
      timers.OnUpdate();
    }
  }
  // A started bot body of that team with a stand-in brain (it stays where it is).
  Character* botOf(AITeam team, const std::string& nick = "Bot") {
    Character* ch = bot({0, 0, 0}, team, nick);
    frame();
    return ch;
  }
  static void kill(Character* ch) { ch->setHealth(0); }

  UI_GameSummary* gameWindow() const { return System_GameSummary::gameSummary(); }
  UI_PlayerSummary* deathWindow() const { return System_GameSummary::playerSummary(); }
  static std::string textOf(const eng::Handle<eng::ui::Text>& h) { return h ? h->text() : std::string("<none>"); }

  System_GameSummary summaryService;
  Module_FastTimer timers;
  std::shared_ptr<eng::scene_file::SceneFile> summaryScene;
};

}  // namespace modes_test
