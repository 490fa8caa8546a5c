// The game's two main scenes booted through the core: the menu, a random
// offline game, and back, with the services of each scene in their orders.
#include "game_fixture.h"

#include "core/engine_systems.h"

#include <algorithm>

using namespace game_test;

namespace {

using Names = std::vector<std::string>;

// Takes the first list by value, so the caller's list, often a shared constant, stays as it was.
// Order and duplicates are kept, because the tests compare the result with the log name by name.
Names concat(Names a, const Names& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Works on its own copy. The tests use it to turn an update order into the expected unload order,
// which runs from the last service to the first.
Names reversed(Names n) {
  std::reverse(n.begin(), n.end());
  return n;
}

// Engine-group services whose Load writes its line, in load order.
const Names kEngineLoads = {"System_AbcCrossPromocji", "System_ActionChooser", "System_AdsSystem",
                            "System_AutoQualityChooser", "System_InputAction", "System_Multiplayer",
                            "System_SimplyData", "System_SimplyDialog", "TimerManager", "System_UINotification",
                            "System_InGameScreenshoot"};
// The expected Engine part of a boot that follows the menu. The two survivors keep their instances
// and so write no load line, which leaves 9 of the 11 names, still in their load order.
Names engineLoadsWithoutSurvivors() {
  Names n = kEngineLoads;
  std::erase(n, "System_Multiplayer");
  std::erase(n, "System_SimplyData");
  return n;
}

// Compared as the second half of the menu's boot, right after the Engine names, so both the names
// and their order count. A service added to the menu needs its entry here at the place where it
// loads.
const Names kMenuGameServices = {"System_Upgrades", "System_Settings", "System_Characters", "System_Garage",
                                 "System_Water",    "System_Gold",     "System_MainMenu",   "System_LoadScreen",
                                 "System_Clouds",   "System_UIBase",   "System_AI",         "System_GameMode_BR"};

// The play scene's game services for one mode and map.
Names playServices(bool water, bool zone, bool survival) {
  // Position matters as much as presence: water goes before System_LoadScreen and the zone after
  // it. Without water but with a zone the list begins Interaction, Upgrades, Maps, LoadScreen,
  // GameZone, PauseMenu. Moving one of the conditional lines would fail every case that uses it.
  Names n = {"System_Interaction", "System_Upgrades", "System_Maps"};
  if (water) n.push_back("System_Water");
  n.push_back("System_LoadScreen");
  if (zone) n.push_back("System_GameZone");
  n = concat(n, {"System_PauseMenu", "System_Settings", "System_Crafting", "System_Items", "System_Inventory",
                 "System_UIItems", "System_Gold", "System_HUD", "System_InputController", "System_Characters",
                 "System_AirDrop", "System_Clouds", "System_GameSummary", "System_Vehicle", "System_AI",
                 "System_MainPlay", "System_GameMode_BR", "System_Building", "System_Constructing",
                 "System_LifeSystem", "System_DataSystem"});
  // The survival pair sits between System_DataSystem and System_UIBase, so System_UIBase stays
  // last with or without it.
  if (survival) n = concat(n, {"System_EnemyBoatsManager", "System_TimeOfDay"});
  n.push_back("System_UIBase");
  return n;
}

// Adds a map scene and a probe to the shared fixture. The probe hangs on a hook that is called
// while the services get their ready calls, so it sees the state at that moment and not the one
// after the boot has finished.
class GameFlow : public GameFixture {
 protected:
  GameFlow() {
    engine.registerScene("Additive_Forest", [](eng::Engine& e, eng::Scene&) { e.createObject("ForestGround"); });
    // The upgrade rows are added in System_Main's OnReady: record what had
    // loaded by then.
    gameHooks.addUpgradeRow = [this](const std::string& title, const std::string&, int, int, int) {
      // The hook runs once per upgrade row. Picking the one row titled "Health" gives a single
      // record per boot, which lets the test count boots by the size of the list.
      if (title != "Health") return;
      Ready r;
      r.frame = engine.time().frameCount;
      // With no core the flag stays false instead of reading through a null pointer, and the
      // expectation on it then fails.
      r.nothingPending = Core::singleton && Core::singleton->additiveLoadingScenes().empty();
      r.settingsSceneLoaded = engine.sceneByName("Additive_Settings") != nullptr;
      r.forestLoaded = engine.sceneByName("Additive_Forest") != nullptr;
      readies.push_back(r);
    };
  }
  // Plain values copied at the ready call. Scenes and pending loads go on changing afterwards, so
  // asking the engine at the end of the boot would not prove the order.
  struct Ready {
    int64_t frame = 0;
    bool nothingPending = false;
    bool settingsSceneLoaded = false;
    bool forestLoaded = false;
  };
  std::vector<Ready> readies;
};

}  // namespace

TEST_F(GameFlow, MenuThenRandomOfflineGameThenMenuAgain) {
  // What a finished game leaves behind; the menu resets it.
  Scene_Play::requestedMapName = "Pizzeria";
  // The leftovers are chosen to differ from what the menu sets: style Survival against None, 3
  // opponents against 8, difficulty 3 against 1. An equal value would hide a missing reset.
  Scene_Play::pref_wantedRaftGameStyle = RaftGameStyle::Survival;
  Scene_Play::requestedSaveNameToLoad = "MyBase";
  Scene_Play::prefs_singleplayer_opponents_team_a = 3;
  Scene_Play::prefs_singleplayer_difficulity = 3;

  Core::LoadScene("MainMenu", eng::LoadMode::Single);
  ASSERT_TRUE(bootUntilReady("MainMenu"));
  EXPECT_EQ(loads(), concat(kEngineLoads, kMenuGameServices));
  // Update order is not load order: System_InputAction is fifth among the Engine loads but updates
  // first, so the other services run after it in the same frame.
  EXPECT_EQ(updateOrder().front(), "System_InputAction");
  // An assertion and not an expectation, because the lines below index the first record and must
  // not run on an empty list.
  ASSERT_EQ(readies.size(), 1u);
  EXPECT_GT(readies[0].frame, 1) << "not in the frame the additive scenes were requested";
  EXPECT_TRUE(readies[0].nothingPending);
  EXPECT_TRUE(readies[0].settingsSceneLoaded);
  EXPECT_EQ(eng::prefs().getInt("ver_settings"), 2) << "the settings service got its ready call";
  EXPECT_EQ(Scene_Play::requestedMapName, "FirstIsland");
  EXPECT_EQ(Scene_Play::pref_wantedRaftGameStyle, RaftGameStyle::None);
  EXPECT_EQ(Scene_Play::requestedSaveNameToLoad, "");
  EXPECT_EQ(Scene_Play::prefs_singleplayer_gamemode_id, AIGameMode::MainMenu);
  EXPECT_EQ(Scene_Play::prefs_singleplayer_opponents_team_a, 8);
  EXPECT_EQ(Scene_Play::prefs_singleplayer_difficulity, 1);
  EXPECT_EQ(Scene_Play::prefs_singleplayer_gamemode_allow_bazookas, 1);
  EXPECT_EQ(Scene_Play::prefs_singleplayer_gamemode_allow_flamers, 1);
  // Taken while the menu's services are still loaded. The unload check after the scene change
  // needs this order, and by then the list holds the play scene's services.
  const Names menuOrder = updateOrder();
  // The two pointers are kept only to compare addresses after the scene change, which tells a kept
  // instance from a new one of the same class.
  ISystem* data = Core::GetLoadedSystem<System_SimplyData>();
  ISystem* multiplayer = Core::GetLoadedSystem<System_Multiplayer>();

  // The menu's random-game action, with one playable map for every mode.
  gameHooks.mapSceneNamesForGameMode = [](AIGameMode) { return Names{"Forest"}; };
  eng::random().seed(7);
  // Load and unload names are read from the whole captured log, so it is emptied before each scene
  // change. Otherwise the menu's own loads would be counted again for the play scene.
  log.clear();
  ASSERT_TRUE(startRandomOfflineGame());
  ASSERT_TRUE(bootUntilReady("Play"));
  Names menuUnloads;
  for (const std::string& s : reversed(menuOrder))
    if (s != "System_SimplyData" && s != "System_Multiplayer") menuUnloads.push_back(s);
  EXPECT_EQ(unloads(), menuUnloads) << "last to first, all but the two survivors";
  // The mode is read back from the preferences rather than fixed in the test, since the expected
  // zone service depends on it: ParachutesAttack has none.
  const AIGameMode mode = Scene_Play::prefs_singleplayer_gamemode_id;
  EXPECT_EQ(Scene_Play::requestedMapName, "Forest");
  EXPECT_TRUE(Scene_Play::prefs_singleplayer_bRandomGame);
  EXPECT_EQ(loads(), concat(engineLoadsWithoutSurvivors(),
                            playServices(true, mode != AIGameMode::ParachutesAttack, false)))
      << "mode " << gameModeName(mode);
  const Names playOrder = updateOrder();
  // The survivors take the second and third places in the update order, ahead of the freshly
  // loaded System_AbcCrossPromocji, although their instances are older than the input service in
  // front of them.
  EXPECT_EQ(Names(playOrder.begin(), playOrder.begin() + 4),
            (Names{"System_InputAction", "System_Multiplayer", "System_SimplyData", "System_AbcCrossPromocji"}));
  EXPECT_EQ(Core::GetLoadedSystem<System_SimplyData>(), data) << "the survivor keeps its instance";
  EXPECT_EQ(Core::GetLoadedSystem<System_Multiplayer>(), multiplayer);
  ASSERT_EQ(readies.size(), 2u);
  EXPECT_TRUE(readies[1].nothingPending);
  EXPECT_TRUE(readies[1].forestLoaded) << "ready waits for the map scene too";
  ASSERT_NE(engine.activeScene(), nullptr);
  EXPECT_EQ(engine.activeScene()->name(), "Additive_Forest");

  log.clear();
  Core::LoadScene("MainMenu", eng::LoadMode::Single);
  ASSERT_TRUE(bootUntilReady("MainMenu"));
  // Here the order is used unfiltered: unlike the step from menu to play, System_SimplyData and
  // System_Multiplayer are unloaded too, so the following menu loads all 11 Engine services.
  EXPECT_EQ(unloads(), reversed(playOrder)) << "leaving the play scene unloads everything, last to first";
  EXPECT_EQ(loads(), concat(kEngineLoads, kMenuGameServices)) << "the menu boots a fresh Engine group";
  EXPECT_EQ(Scene_Play::requestedMapName, "FirstIsland");
  EXPECT_EQ(readies.size(), 3u);
  EXPECT_EQ(log.count(eng::LogLevel::Error), 0);
}

TEST_F(GameFlow, PlaySceneServicesFollowModeMapAndSurvivalStyle) {
  struct Case {
    AIGameMode mode;
    std::string map;
    RaftGameStyle style;
    bool water;
    bool zone;
  };
  // Pairs of rows isolate one input each. "Metro1" drops the zone while "metro1" keeps it, so case
  // counts in map names. BaseBuilding on Forest has neither water nor zone, while Deathmatch on
  // the same map has both. An empty map name gets the same services as Forest.
  const std::vector<Case> cases = {
      {AIGameMode::Deathmatch, "Forest", RaftGameStyle::None, true, true},
      {AIGameMode::BaseBuilding, "Forest", RaftGameStyle::None, false, false},
      {AIGameMode::ParachutesAttack, "Forest", RaftGameStyle::None, true, false},
      {AIGameMode::Deathmatch, "RandomIsland-42", RaftGameStyle::None, true, false},
      {AIGameMode::Deathmatch, "DoubleIsland-7", RaftGameStyle::None, true, false},
      {AIGameMode::Deathmatch, "TankLand", RaftGameStyle::None, false, true},
      {AIGameMode::Deathmatch, "TeamArena2", RaftGameStyle::None, false, false},
      {AIGameMode::Deathmatch, "Metro1", RaftGameStyle::None, true, false},
      {AIGameMode::Deathmatch, "metro1", RaftGameStyle::None, true, true},
      {AIGameMode::OceanSurvival, "Ocean", RaftGameStyle::Survival, true, false},
      {AIGameMode::BaseBuilding, "Forest", RaftGameStyle::Sandbox, false, false},
      {AIGameMode::Deathmatch, "", RaftGameStyle::None, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(gameModeName(c.mode) + " on '" + c.map + "'");
    // Mode, map and style are set before the scene is requested, because the choice of services is
    // made from them during the boot.
    Scene_Play::prefs_singleplayer_gamemode_id = c.mode;
    Scene_Play::requestedMapName = c.map;
    Scene_Play::pref_wantedRaftGameStyle = c.style;
    log.clear();
    Core::LoadScene("Play", eng::LoadMode::Single);
    ASSERT_TRUE(bootUntilReady("Play"));
    // Nothing survives a play scene, so each one loads the whole Engine group first.
    Names got = loads();
    // Cuts the 11 Engine names off the front, leaving the game services in their load order for
    // the comparison below.
    got.erase(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(kEngineLoads.size()));
    // Any style other than None brings the survival pair. That is why the Sandbox row on Forest
    // expects it although its water and zone flags are both false.
    EXPECT_EQ(got, playServices(c.water, c.zone, c.style != RaftGameStyle::None));
    if (c.map.empty()) {
      for (const eng::Scene* s : engine.loadedScenes()) EXPECT_NE(s->name(), "Additive_") << "no map scene";
    } else {
      EXPECT_NE(engine.sceneByName("Additive_" + c.map), nullptr) << "the map's scene was requested";
    }
  }
  EXPECT_EQ(log.count(eng::LogLevel::Error), 0);
}

namespace later_layer {
// A subsystem's own water service, declared under the stand-in's name.
class System_Water : public ISystem {
  ENG_TYPE(System_Water, ISystem)
 public:
  static constexpr SystemGroup group = SystemGroup::Game;
  static void describe(eng::TypeBuilder<System_Water>& b) { b.staticField("__group", &group); }
  void OnReady() override { ++readyCalls; }
  // Static, so the count can be read without an instance and is not lost when the service is
  // unloaded.
  static inline int readyCalls = 0;
};
}  // namespace later_layer

TEST_F(GameFlow, ASubsystemsOwnServiceTakesThePlaceOfItsStandIn) {
  const size_t before = SystemClasses::All().size();
  // Must come before the scene is loaded, so that the boot creates this class. The size check
  // below would see one more entry if the name had not matched.
  SystemClasses::Declare<later_layer::System_Water>();
  EXPECT_EQ(SystemClasses::All().size(), before) << "replaced in place, not added";
  EXPECT_EQ(SystemClasses::FindByName("System_Water")->type, &eng::typeOf<later_layer::System_Water>());

  Scene_Play::requestedMapName = "Forest";
  Core::LoadScene("Play", eng::LoadMode::Single);
  ASSERT_TRUE(bootUntilReady("Play"));
  EXPECT_NE(Core::GetLoadedSystem<later_layer::System_Water>(), nullptr);
  EXPECT_EQ(later_layer::System_Water::readyCalls, 1);
  EXPECT_FALSE(engine.sceneByName("Additive_Water")) << "the stand-in's scene is not requested any more";
}
