// The map table against a fake build's scene list and a fake catalogue: the
// rows and their labels, the known-map test, each mode's playable maps, the
// label and index lookups, the team lists, one map loaded at a time, the
// water level of a mode and map, and campaign progress.
#include "modes_fixture.h"

#include "core/core.h"
#include "core/maps_queries.h"
#include "core/simply_data.h"

#include <gtest/gtest.h>

namespace modes_test {
namespace {

using Names = std::vector<std::string>;

class MapTableTest : public ModesTest {
 protected:
  MapTableTest() {
    // The build holds two built-in maps, one of them only as its additive scene.
    engine.registerScene("B77", [](eng::Engine&, eng::Scene&) {});
    engine.registerScene("Additive_FirstIsland", [](eng::Engine& e, eng::Scene&) { e.createObject("FirstIslandGround"); });
    gameHooks.hasMapBought = [this](const std::string& s) { return s == "Additive_" + bought; };
    gameHooks.addBoughtMapsSupportingModeTo = [this](Names& list, AIGameMode gm) {
      if (gm == AIGameMode::Deathmatch && std::find(list.begin(), list.end(), bought) == list.end())
        list.push_back(bought);
    };
  }
  std::string bought = "Shop_Map";
};

TEST_F(MapTableTest, TheTableHas38RowsWithB77FirstAndLastAndNewMapAlwaysZuvelIsland) {
  const auto& maps = System_Maps::maps();
  ASSERT_EQ(maps.size(), 38u);
  EXPECT_EQ(maps.front().sceneName, "B77");
  EXPECT_EQ(maps.back().sceneName, "B77");
  EXPECT_EQ(maps[10].sceneName, "FirstIsland");
  EXPECT_EQ(maps[10].label, "Small Town Island");
  EXPECT_EQ(maps[36].label, "Campaign - Islands");
  EXPECT_EQ(System_Maps::MapDef("NewMap", "anything").label, "Zuvel Island");
  EXPECT_EQ(System_Maps::MapDef("Other", "Mine").label, "Mine");
}

TEST_F(MapTableTest, KnownMaps) {
  struct Case {
    std::string name;
    bool known;
    bool logged;  // generated names are known without a look at the scene list
  };
  const Case cases[] = {
      {"RandomIsland-1234", true, false}, {"DoubleIsland-7", true, false},
      {"B77", true, true},                {"FirstIsland", true, true},  // only "Additive_FirstIsland" is built
      {"firstisland", false, true},       // scene names are case-sensitive
      {"RandomIsland", false, true},      // the bare name needs a scene of its own
      {"Shop_Map", true, true},           // downloaded from the catalogue
      {"Pizzeria", false, true},          {"", false, true},
  };
  for (const Case& c : cases) {
    log.clear();
    EXPECT_EQ(System_Maps::isMapKnown(c.name), c.known) << c.name;
    EXPECT_EQ(logLines("isMapKnown - " + c.name).size(), c.logged ? 1u : 0u) << c.name;
  }
  // Through the core's question, as the menus and the network join ask it.
  EXPECT_TRUE(maps_queries::isMapKnown("B77"));
  EXPECT_FALSE(maps_queries::isMapKnown("Maze"));
}

TEST_F(MapTableTest, AModesMapsAreItsKnownBuiltInsThenItsDownloadedMaps) {
  EXPECT_EQ(System_Maps::getMapSceneNamesForGameMode(AIGameMode::Deathmatch), (Names{"B77", "FirstIsland", "Shop_Map"}));
  EXPECT_EQ(System_Maps::getMapLabelNamesForGameMode(AIGameMode::Deathmatch),
            (Names{"B77", "Small Town Island", "Shop_Map"}));
  EXPECT_EQ(System_Maps::getMapSceneNamesForGameMode(AIGameMode::DefendBeach), (Names{"B77"}));
  // No built-in map of the mode is known and the catalogue has none for it.
  EXPECT_TRUE(System_Maps::getMapSceneNamesForGameMode(AIGameMode::TankAttack).empty());
  // A catalogue map already listed is not appended twice.
  bought = "B77";
  EXPECT_EQ(System_Maps::getMapSceneNamesForGameMode(AIGameMode::Deathmatch), (Names{"B77", "FirstIsland"}));
  // The built-in list itself keeps every row.
  EXPECT_EQ(System_Maps::getMapSceneNamesForGameMode_internal(AIGameMode::MazeGame), (Names{"Maze"}));
  EXPECT_EQ(System_Maps::getMapSceneNamesForGameMode_internal(AIGameMode::ParachutesAttack).size(), 9u);
  EXPECT_EQ(System_Maps::getMapSceneNamesForGameMode_internal(AIGameMode::TeamDeathMatch).size(), 13u);
}

TEST_F(MapTableTest, IndexAndLabelLookups) {
  const AIGameMode dm = AIGameMode::Deathmatch;
  EXPECT_EQ(System_Maps::getMapSceneNameForGameModeByIndex(dm, 0), "B77");
  EXPECT_EQ(System_Maps::getMapSceneNameForGameModeByIndex(dm, 2), "Shop_Map");
  EXPECT_EQ(System_Maps::getMapSceneNameForGameModeByIndex(dm, 3), "");
  EXPECT_EQ(System_Maps::getMapSceneNameForGameModeByIndex(dm, -1), "");

  EXPECT_EQ(System_Maps::getLabelNameForSceneName("b77"), "B77");
  EXPECT_EQ(System_Maps::getLabelNameForSceneName("velmorcastle3"), "Medieval City");
  EXPECT_EQ(System_Maps::getLabelNameForSceneName("Shop_Map"), "Shop_Map");
  EXPECT_EQ(System_Maps::getSceneNameForLabel("small town island"), "FirstIsland");
  EXPECT_EQ(System_Maps::getSceneNameForLabel("No Such Label"), "");
  EXPECT_EQ(System_Maps::getLabelNamesForSceneNames({"Ocean", "RandomIsland-1"}), (Names{"Empty World", "RandomIsland-1"}));
  EXPECT_EQ(maps_queries::labelNameForSceneName("TankLand2"), "Sky Road");
}

TEST_F(MapTableTest, ModeLabelsAndTeamLists) {
  EXPECT_EQ(System_Maps::getGameModeLabel(AIGameMode::TeamDeathMatch), "Team Deathmatch");
  EXPECT_EQ(System_Maps::getGameModeLabel(AIGameMode::SinglePlayerModeStu10), "TODO");
  EXPECT_EQ(System_Maps::getGameModeLabel(AIGameMode::NextBotChase), "Zombie");
  EXPECT_EQ(System_Maps::getGameModeLabel(static_cast<AIGameMode>(40)), "TODO");

  EXPECT_TRUE(System_Maps::getPlayerTeamsForGameMode(AIGameMode::NextBotChase).empty());
  EXPECT_EQ(System_Maps::getCountTeamsForGameMode(AIGameMode::NextBotChase), (Names{"Chasers"}));
  EXPECT_EQ(System_Maps::getPlayerTeamsForGameMode(AIGameMode::SinglePlayerMode2025), (Names{"Red", "Blue"}));
  EXPECT_EQ(System_Maps::getPlayerTeamsForGameMode(AIGameMode::ZombieTDM), (Names{"Survivor", "Zombie"}));
  EXPECT_EQ(System_Maps::getCountTeamsForGameMode(AIGameMode::ZombieTDM), (Names{"Zombies", "Survivors"}));
  EXPECT_EQ(System_Maps::getCountTeamsForGameMode(AIGameMode::CoopZombies), (Names{"Red", "Blue"}));
  EXPECT_TRUE(System_Maps::getCountTeamsForGameMode(AIGameMode::Arena).empty());
  EXPECT_FALSE(System_Maps::canChangeSettingBazookasFor(AIGameMode::SnipersAllVsPlayer));
  EXPECT_TRUE(System_Maps::canChangeSettingFlamersFor(AIGameMode::TeamDeathMatch));

  // A menu that renames its teams changes only its own copy.
  Names teams = System_Maps::getPlayerTeamsForGameMode(AIGameMode::TeamDeathMatch);
  teams[0] = "Sharks";
  EXPECT_EQ(System_Maps::getPlayerTeamsForGameMode(AIGameMode::TeamDeathMatch), (Names{"Red", "Blue"}));
}

TEST_F(MapTableTest, OneMapSceneAtATime) {
  System_Maps service;
  service.LoadMap("FirstIsland");
  frame();
  EXPECT_EQ(System_Maps::loadedMap, "FirstIsland");
  EXPECT_NE(engine.find("FirstIslandGround"), nullptr);
  // A second map while one is loaded is ignored.
  service.LoadMap("B77");
  frame();
  EXPECT_EQ(System_Maps::loadedMap, "FirstIsland");
  EXPECT_EQ(engine.sceneByName("Additive_B77"), nullptr);
  // Changing to the same map twice reloads its scene each time.
  for (int i = 0; i < 2; ++i) {
    eng::Object* before = engine.find("FirstIslandGround");
    service.ChangeMap("FirstIsland");
    frame();
    frame();
    EXPECT_EQ(System_Maps::loadedMap, "FirstIsland");
    ASSERT_NE(engine.find("FirstIslandGround"), nullptr);
    EXPECT_NE(engine.find("FirstIslandGround"), before);
  }
  service.UnloadMap();
  frame();
  EXPECT_EQ(System_Maps::loadedMap, "");
  EXPECT_EQ(engine.sceneByName("Additive_FirstIsland"), nullptr);
  // The core's map change reaches the service once it is published.
  System_Maps::singleton = &service;
  gameHooks.changeMap("FirstIsland");
  EXPECT_EQ(System_Maps::loadedMap, "FirstIsland");
  gameHooks.clearLoadedMap();
  EXPECT_EQ(System_Maps::loadedMap, "");
  System_Maps::singleton = nullptr;
}

TEST_F(MapTableTest, AMapWithoutContentLoadsEmptyWithAWarning) {
  System_Maps service;
  service.LoadMap("Pizzeria");
  frame();
  EXPECT_EQ(System_Maps::loadedMap, "Pizzeria");
  EXPECT_GT(log.count(eng::LogLevel::Warning), 0);
}

TEST_F(MapTableTest, WaterLevelByModeAndMap) {
  struct Case {
    AIGameMode mode;
    std::string map;
    float level;
  };
  const Case cases[] = {
      {AIGameMode::Deathmatch, "B77", 24.2f},
      {AIGameMode::DropOutGame, "Dropout", -10},
      {AIGameMode::MazeGame, "Maze", 40},
      {AIGameMode::DropOutGame, "Runk1", -5},  // the map's rule comes later and wins
      {AIGameMode::MazeGame, "Arena4", -10},
      {AIGameMode::TankAttack, "TankLand2", -56.1f},
      {AIGameMode::TankAttack, "TankLand3", 51.1f},
      {AIGameMode::Deathmatch, "FirstIsland", 15},
      {AIGameMode::OceanSurvival, "Ocean", 0},
      {AIGameMode::Deathmatch, "RandomIsland", 0},
      {AIGameMode::Deathmatch, "DoubleIsland", 0},
      {AIGameMode::Deathmatch, "RandomIsland_Q3M", 0},
      {AIGameMode::TeamDeathMatch, "RandomIsland-1234", 24.2f},  // names compare whole
      {AIGameMode::MazeGame, "RandomIsland-1234", 40},
      {AIGameMode::Deathmatch, "worldtest", 24.2f},  // and case-sensitively
      {AIGameMode::Deathmatch, "WorldTest", 30},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(System_GameMode_BR::waterLevelFor(c.mode, c.map), c.level) << gameModeName(c.mode) << " " << c.map;
}

TEST_F(MapTableTest, CampaignLevelsOpenOneAfterAnother) {
  EXPECT_TRUE(CampaignProgress::isCampaignLevelUnlocked(0));
  EXPECT_TRUE(CampaignProgress::isCampaignLevelUnlocked(-3));
  EXPECT_FALSE(CampaignProgress::isCampaignLevelUnlocked(3));
  System_SimplyData::SetInt("Finished2", 1);
  EXPECT_TRUE(CampaignProgress::isCampaignLevelUnlocked(3));
  EXPECT_FALSE(CampaignProgress::isCampaignLevelUnlocked(2));

  engine.registerScene("MainMenu", [](eng::Engine& e, eng::Scene&) { e.createObject("MenuRoot"); });
  CampaignProgress::onCampaignLevelStart(4);
  CampaignProgress::onCurrentCampaignLevelComplete();
  CampaignProgress::onCurrentCampaignLevelComplete();
  EXPECT_EQ(System_SimplyData::GetInt("Finished4"), 2);
  EXPECT_TRUE(Scene_MainMenu::bOnStartOpenCampaign);
  frame();
  EXPECT_NE(engine.sceneByName("MainMenu"), nullptr);
  EXPECT_TRUE(CampaignProgress::isCampaignLevelUnlocked(5));
}

}  // namespace
}  // namespace modes_test
