// Survival bases on the generated island "RandomIsland-1234", played from the
// menu as the game does: every service from the world to the game modes, the
// base created and then loaded through the play scene. The island lays no
// spawn markers for the base games, so the player's body is made once the
// island stands: ashore, and for a loaded base where the save left it.
#include "world/island_game_fixture.h"

#include "modes/modes_services.h"
#include "modes/system_game_mode_br.h"

#include "bots/ai_manager.h"
#include "characters/body/character.h"
#include "characters/body/character_hooks.h"
#include "characters/player/local_player.h"
#include "characters/player/player_character.h"
#include "characters/player/player_hooks.h"
#include "characters/service/characters_services.h"
#include "characters/spawn/character_content.h"
#include "characters/weapons/weapon_content.h"
#include "core/running_game.h"
#include "core/system_main.h"
#include "survival/data_system.h"
#include "survival/survival_hooks.h"
#include "survival/survival_services.h"
#include "ui/ui_setup.h"
#include "world/water.h"

#include "engine/files.h"

namespace {

class BaseOnIsland : public world_test::IslandGame {
 protected:
  BaseOnIsland() {
    eng::files::setDataFolder(dataDir.path());
    installLocalPlayer();
    declareCharacterServices();
    declareUiServices();
    declareSurvivalServices();
    declareBotServices();
    declareModesServices();
    registerCharacterScenes(engine);
    builtin_characters::registerScenes(engine);
    registerUiScenes(engine);
    registerSurvivalServiceScenes(engine);
    registerBotServiceScenes(engine);
    registerModesScenes(engine);
  }
  ~BaseOnIsland() override {
    Core::UnloadAllSystems();
    Core::Stop();
    uninstallModesHooks();
    resetAllCharacterHooks();
    resetAllPlayerHooks();
    survivalHooks() = {};
    IPlayerCharacter::Singleton.reset();
    DataSystem::curMapName.clear();
    DataSystem::lastMapSource = LastMapSource::None;
    AIManager::stats = {0, 0, 0};
    RunningGame::reset();
    System_Main::gameSpeed = 1;
  }
  // Plays until the play scene's world stands and a few frames after it.
  bool playTheIsland() {
    if (!bootUntilReady("Play", 60) || playUntilReady() < 0) return false;
    for (int i = 0; i < 30; ++i) frame();
    return true;
  }
  static glm::vec3 mainPoint() { return TerrainManager::instance->mainPoint->p; }

  testing_support::TempDir dataDir;
};

TEST_F(BaseOnIsland, TheBaseGamesPutThePlayerAshoreOnceTheIslandStands) {
  for (AIGameMode mode : {AIGameMode::OceanSurvival, AIGameMode::SurvivalPeaceNoEnemies}) {
    SCOPED_TRACE(gameModeName(mode));
    ASSERT_TRUE(bootUntilReady("MainMenu"));
    ASSERT_TRUE(startOfflineGameOnMap("RandomIsland-1234", mode));
    ASSERT_TRUE(playTheIsland());
    const PlayerCharacter* pc = PlayerCharacter::Singleton();
    ASSERT_NE(pc, nullptr) << "the island made no body for the player";
    const glm::vec3 at = pc->object()->position();
    EXPECT_LT(glm::distance(glm::vec2(at.x, at.z), glm::vec2(mainPoint().x, mainPoint().z)), 2.0f)
        << "at (" << at.x << ", " << at.y << ", " << at.z << ")";
    EXPECT_GT(at.y, System_Water::getWaterLevel()) << "ashore, not over the open sea";
    EXPECT_LT(at.y, mainPoint().y + 2.5f);
    Core::LoadScene("MainMenu", eng::LoadMode::Single);
  }
}

TEST_F(BaseOnIsland, ABaseLoadedOnTheIslandKeepsThePlayersPlaceViewAndHealthAndSavesAgain) {
  ASSERT_TRUE(bootUntilReady("MainMenu"));
  Scene_Play::pref_prefered_seed = 1234;
  DataSystem::Wrapper_Create("isle", "RandomIsland-1234", AIGameMode::OceanSurvival, RaftGameStyle::Sandbox);
  ASSERT_TRUE(playTheIsland());
  PlayerCharacter* pc = PlayerCharacter::Singleton();
  ASSERT_NE(pc, nullptr);
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "save: not saving isle.sv2 because PM is null"))
      << "the first save comes before the body";
  EXPECT_TRUE(log.contains(eng::LogLevel::Info, "[save(isle.sv2)]Successfully saved"))
      << "the new base is on disk once the body stands";

  // The player walks off a few metres, looks aside and is hurt; the base is saved.
  const glm::vec3 walked = mainPoint() + glm::vec3(4, 0.5f, -3);
  pc->setPlayerPosition(walked);
  pc->camYaw = 75;
  pc->camPitch = 12;
  pc->ch->setHealth(61);
  ASSERT_FALSE(DataSystem::save("isle"));

  Core::LoadScene("MainMenu", eng::LoadMode::Single);
  ASSERT_TRUE(bootUntilReady("MainMenu"));
  log.clear();
  DataSystem::Wrapper_Load("isle", AIGameMode::OceanSurvival, RaftGameStyle::Sandbox, false);
  ASSERT_TRUE(playTheIsland());
  EXPECT_TRUE(log.contains(eng::LogLevel::Info, "LoadMapAndSaveCurName: Loaded isle, mode OceanSurvival"));
  pc = PlayerCharacter::Singleton();
  ASSERT_NE(pc, nullptr) << "the loaded base has no player";
  const glm::vec3 at = pc->object()->position();
  EXPECT_LT(glm::distance(glm::vec2(at.x, at.z), glm::vec2(walked.x, walked.z)), 0.3f)
      << "at (" << at.x << ", " << at.y << ", " << at.z << ")";
  EXPECT_FLOAT_EQ(pc->camYaw, 75);
  EXPECT_FLOAT_EQ(pc->camPitch, 12);
  EXPECT_FLOAT_EQ(pc->ch->health, 61);
  EXPECT_EQ(DataSystem::lastMapSource, LastMapSource::Loaded);
  EXPECT_FALSE(DataSystem::save("isle")) << "saving again works";
  EXPECT_FALSE(log.contains(eng::LogLevel::Warning, "PM is null"));
}

}  // namespace
