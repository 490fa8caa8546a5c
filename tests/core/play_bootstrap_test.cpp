// The play scene's start-up beside its service order: the map's start
// scripts and packages, the first-play toast, the timed leave, the window
// closing operations, the direct start of a map scene and the test scenes.
#include "game_fixture.h"

#include "core/direct_start.h"
#include "core/scene_main_menu.h"
#include "core/test_bootstraps.h"

// The content layer's package, as far as these tests need one.
class PackageWrapper {
 public:
  explicit PackageWrapper(std::string n) : name(std::move(n)) {}
  // The name is what toInitNames() reads, and so what the tests compare.
  std::string name;
};

using namespace game_test;

namespace {

using Names = std::vector<std::string>;

// The autoRun text ends up in bAutoRunOnStart. The present flag tells whether the package's files
// are there, which is separate from being in the catalogue: a package with present set to false
// can still be found by its alias.
CataloguePackage package(const std::string& name, const std::string& autoRun, bool present = true) {
  return {std::make_shared<PackageWrapper>(name), name, autoRun, present};
}

Names toInitNames() {
  Names out;
  // A null entry is shown as text, so it makes the comparison fail instead of crashing the test.
  for (const auto& p : Scene_Play::toInit) out.push_back(p ? p->name : "<null>");
  return out;
}

class PlayBootstrap : public GameFixture {
 protected:
  void boot(const std::string& scene = "Play") {
    // A failed ASSERT leaves only the function it stands in. It ends boot() but not the calling
    // test, whose later checks still run.
    Core::LoadScene(scene, eng::LoadMode::Single);
    ASSERT_TRUE(bootUntilReady(scene));
  }
};

}  // namespace

TEST_F(PlayBootstrap, PackagesOfTheMapThenTheCatalogueAutostartsAndTheStartScripts) {
  Names scripts;
  // The check sits inside the hook because this order can be seen only while the start-up is under
  // way, not after boot() returns.
  gameHooks.runScriptOnSceneStart = [&](const std::string& path) {
    scripts.push_back(path);
    EXPECT_FALSE(Core::IsSystemLoadedByName("System_Water")) << "the scripts run before the later services load";
  };
  gameHooks.findMapOnlyDownloaded = [](const std::string& name) -> std::optional<CatalogueMap> {
    if (name != "Castle") return std::nullopt;
    // The three requirements meet three outcomes: guns is found, lost has no entry under its
    // alias, and cars is found but has no files.
    return CatalogueMap{"Castle", "Old Castle", Names{"guns", "lost", "cars"}, Names{"castle.txt::OnStart", "b::c"}};
  };
  std::map<std::string, CataloguePackage> byAlias = {{"guns", package("guns", "")},
                                                     {"cars", package("cars", "", false)}};
  gameHooks.findPackageByAlias = [&](const std::string& alias) -> std::optional<CataloguePackage> {
    auto it = byAlias.find(alias);
    // Wrapping the package in std::optional gives both branches of the conditional a common type,
    // as nullopt alone does not convert to a package.
    return it == byAlias.end() ? std::nullopt : std::optional(it->second);
  };
  gameHooks.allAvailablePacks = [&] {
    // The first character of the autostart text decides: "0 but more" keeps zero out, " 0" begins
    // with a space and so lets blank in, and "1" lets one in.
    return std::vector<CataloguePackage>{byAlias.at("guns"), package("zero", "0 but more"), package("blank", " 0"),
                                         package("empty", ""), package("one", "1")};
  };
  Scene_Play::requestedMapName = "Castle";
  boot();
  EXPECT_EQ(scripts, (Names{"castle.txt::OnStart", "b::c"}));
  // The map's own packages come first, in the order the map lists them, and the autostarts follow
  // in catalogue order.
  EXPECT_EQ(toInitNames(), (Names{"guns", "cars", "blank", "one"}))
      << "a missing package is left out, one without its files stays, an autostart text beginning with 0 keeps "
         "a package out";
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "[RequiredPackages] PackageWrapper required by Old Castle called lost IS MISSING!"));
  EXPECT_TRUE(log.contains(eng::LogLevel::Error,
                           "[RequiredPackages] PackageWrapper required by Old Castle called cars has no downloaded data "
                           "despite map has started!"));
  // The number in this line counts from zero: guns is 0, lost is 1 and cars is 2 of the 3.
  EXPECT_TRUE(log.contains("[RequiredPackages] preprocessing requirement 1 of 3, which is lost!!."));
  EXPECT_TRUE(log.contains("[RequiredPackages] also adding global autostart package one!."));

  // A package that the map requires and that also runs at start stands twice.
  byAlias["guns"].bAutoRunOnStart = "yes";
  // Both hooks hold byAlias by reference, so this start sees the changed guns entry. The result
  // also shows that toInit is built anew, since nothing from the first start stands in front.
  Core::LoadScene("Play", eng::LoadMode::Single);
  ASSERT_TRUE(bootUntilReady("Play"));
  EXPECT_EQ(toInitNames(), (Names{"guns", "cars", "guns", "blank", "one"}));

  // A map without a catalogue entry runs nothing and lists only the autostarts.
  scripts.clear();
  log.clear();
  Scene_Play::requestedMapName = "FirstIsland";
  boot();
  EXPECT_TRUE(scripts.empty());
  // The guns entry is still marked to run at start, so it is listed here although this map
  // requires nothing.
  EXPECT_EQ(toInitNames(), (Names{"guns", "blank", "one"}));
  EXPECT_TRUE(log.contains("[RequiredPackages] current map def is NULL for requestedMapName FirstIsland!."));
}

TEST_F(PlayBootstrap, AMapWithoutRequirementsSaysSo) {
  gameHooks.findMapOnlyDownloaded = [](const std::string& name) -> std::optional<CatalogueMap> {
    // The two nullopt values mean that the map has no list of requirements or scripts at all,
    // which differs from having an empty list.
    return CatalogueMap{name, "", std::nullopt, std::nullopt};
  };
  Scene_Play::requestedMapName = "Plain";
  boot();
  EXPECT_TRUE(Scene_Play::toInit.empty());
  EXPECT_TRUE(log.contains("[RequiredPackages] map Plain has NULL reqs list (no at all)!."));
}

TEST_F(PlayBootstrap, TheFirstPlayToastOnlyInASurvivalStyle) {
  Names toasts;
  gameHooks.showToast = [&](const std::string& t) { toasts.push_back(t); };
  Scene_Play::pref_wantedRaftGameStyle = RaftGameStyle::Survival;
  boot();  // a fresh store: the settings find their first run
  EXPECT_TRUE(System_Settings::is1Play);
  EXPECT_TRUE(toasts.empty()) << "the scene began running before the settings were ready";
  Scene_Play::pref_wantedRaftGameStyle = RaftGameStyle::Survival;
  // The toast comes with this second start: the first one set is1Play too late for its own scene
  // to act on it.
  boot();
  EXPECT_EQ(toasts, (Names{"Tap on Pause button (II) to find help - how to play? "}));
  toasts.clear();
  Scene_Play::pref_wantedRaftGameStyle = RaftGameStyle::None;
  boot();
  EXPECT_TRUE(toasts.empty());
}

TEST_F(PlayBootstrap, ExportMapsModeLeavesForTheMenuAfterSixtySeconds) {
  Names calls;
  gameHooks.exportMapsMode = [] { return true; };
  gameHooks.hideBottomBanner = [&] { calls.push_back("banner"); };
  gameHooks.netGoToMenu = [&] { calls.push_back("net"); };
  gameHooks.showLoadScreen = [&] { calls.push_back("loadscreen"); };
  gameHooks.clearLoadedMap = [&] { calls.push_back("loadedMap"); };
  Scene_MainMenu::startingMessage = "You don't have this map.";
  boot();
  // 59 * 10 frames of 0.1 seconds make 59 seconds, just short of the limit. The 15 frames after
  // them add 1.5 seconds and cross it. The slack on both sides absorbs the frames that boot() has
  // used and the rounding of 0.1f.
  for (int i = 0; i < 59 * 10; ++i) frame(0.1f);
  EXPECT_TRUE(calls.empty());
  for (int i = 0; i < 15; ++i) frame(0.1f);
  EXPECT_EQ(calls, (Names{"banner", "net", "loadscreen", "loadedMap"}));
  EXPECT_EQ(Scene_MainMenu::startingMessage, "");
  // Leaving only requests the menu scene; one more frame lets that load finish before the scene is
  // looked up.
  frame();
  EXPECT_NE(engine.sceneByName("MainMenu"), nullptr) << "without the content manager the menu is loaded directly";
}

TEST_F(PlayBootstrap, ClosingOperationsHideTheirWindowsInOrder) {
  // Records hiding and showing under different labels, so an unwanted showing of the settings
  // window would break the compared lists.
  struct Window : ISettingsWindow {
    Names* calls;
    explicit Window(Names* c) : calls(c) {}
    void ShowOptionsWindow() override { calls->push_back("settings-show"); }
    void HideOptionsWindow() override { calls->push_back("settings"); }
  };
  Names calls;
  Window window(&calls);
  // The numeric value of ItemWindow indexes this array, so the labels must keep the order of that
  // enum, from trade at 0 to extras at 3.
  const char* names[] = {"trade", "crafting", "inventory", "extras"};
  gameHooks.hideItemWindow = [&](ItemWindow w) { calls.push_back(names[static_cast<int>(w)]); };
  gameHooks.hideUpgradesWindow = [&] { calls.push_back("upgrades"); };
  gameHooks.hideUpgradesPanel = [&] { calls.push_back("upgrades-panel"); };
  gameHooks.hidePauseMenu = [&] { calls.push_back("pause"); };
  gameHooks.hideGameSummary = [&] { calls.push_back("game-summary"); };
  gameHooks.hidePlayerSummary = [&] { calls.push_back("player-summary"); };
  boot();
  // The window can be attached only after boot(), because the settings service behind the
  // singleton is loaded by the scene's start-up.
  System_Settings::singleton->ui_settings = &window;

  Scene_Play::CloseAllWindowsForPause();
  EXPECT_EQ(calls, (Names{"trade", "crafting", "inventory", "extras", "upgrades", "settings"}));
  calls.clear();
  // This operation goes further than the one for the pause and has its own order: it also hides
  // the pause menu and both summaries, and it hides the upgrades panel where the other hides the
  // upgrades window.
  Scene_Play::CloseAllImportantGUIs();
  EXPECT_EQ(calls, (Names{"trade", "crafting", "inventory", "pause", "settings", "game-summary", "player-summary",
                          "extras", "upgrades-panel"}));
  // The window is a local of this test, so the static singleton must let go of it before the test
  // returns.
  System_Settings::singleton->ui_settings = nullptr;
}

TEST_F(PlayBootstrap, AMapSceneOpenedOnItsOwnStartsThePlaySceneOnceAndOnlyEarly) {
  eng::Object* starterTemplate = engine.createTemplate("Starter");
  auto* starter = starterTemplate->addComponent<island_scene_starter_to_delete>();
  starter->wantedSceneName = "Castle";
  starter->wantedMode = AIGameMode::DefendBeach;
  starter->wantedOponentsCount = 13;
  starter->bazookasMode = 2;
  starter->wantedTeam = AITeam::Reds;
  starter->saveName = "base";
  starter->wantedSeed = 7;
  // Every load of Castle creates a new starter from the template, so when the scene is opened
  // again at the end there is a starter that could act.
  engine.registerScene("Castle", [=](eng::Engine& e, eng::Scene&) { e.instantiate(starterTemplate); });
  // The play scene loads its map under the map's name with Additive_ in front, so that scene has
  // to be registered beside Castle.
  engine.registerScene("Additive_Castle", [](eng::Engine&, eng::Scene&) {});
  engine.registerScene("Empty", [](eng::Engine&, eng::Scene&) {});

  // Created three seconds after its scene loaded: too late.
  engine.loadScene("Empty", eng::LoadMode::Single);
  frame();
  for (int i = 0; i < 30; ++i) frame(0.1f);
  engine.instantiate(starterTemplate);
  // Two frames let the starter run and let any load it requested take effect, so a missing play
  // scene means that it asked for none.
  frame();
  frame();
  EXPECT_EQ(engine.sceneByName("Play"), nullptr);
  // Being too late does not use up the single start, which is why the load of Castle below still
  // works.
  EXPECT_FALSE(island_scene_starter_to_delete::was_used);

  // Within the window: the play scene starts with the starter's settings.
  engine.loadScene("Castle", eng::LoadMode::Single);
  ASSERT_TRUE(bootUntilReady("Play"));
  EXPECT_EQ(Scene_Play::requestedMapName, "Castle");
  EXPECT_EQ(Scene_Play::prefs_singleplayer_gamemode_id, AIGameMode::DefendBeach);
  // Integer division shares the wanted opponents between the teams: 13 / 2 = 6 each, and the odd
  // one is dropped.
  EXPECT_EQ(Scene_Play::prefs_singleplayer_opponents_team_a, 6);
  EXPECT_EQ(Scene_Play::prefs_singleplayer_opponents_team_b, 6);
  EXPECT_EQ(Scene_Play::prefs_singleplayer_gamemode_team_id, 2);
  EXPECT_EQ(Scene_Play::prefs_singleplayer_gamemode_allow_bazookas, 2);
  EXPECT_EQ(Scene_Play::requestedSaveNameToLoad, "base");
  EXPECT_EQ(Scene_Play::pref_randomTerrainVQTLevel, 7);
  EXPECT_NE(engine.sceneByName("Additive_Castle"), nullptr) << "the play scene loads the map again beside it";
  EXPECT_TRUE(island_scene_starter_to_delete::was_used);

  // Once per run: opening it again does nothing.
  Core::LoadScene("MainMenu", eng::LoadMode::Single);
  ASSERT_TRUE(bootUntilReady("MainMenu"));
  Core::Stop();
  engine.loadScene("Castle", eng::LoadMode::Single);
  frame();
  frame();
  EXPECT_EQ(engine.sceneByName("Play"), nullptr);
}

TEST_F(PlayBootstrap, TestScenesBootTheirShortLists) {
  // Each test scene is a single object with its bootstrap component, so loading the scene is
  // enough to start its list of services.
  engine.registerScene("Omaha", [](eng::Engine& e, eng::Scene&) { e.createObject("R")->addComponent<Scene_OmahaMap>(); });
  engine.registerScene("Veh", [](eng::Engine& e, eng::Scene&) { e.createObject("R")->addComponent<Scene_TestVeh>(); });
  engine.registerScene("Mini",
                       [](eng::Engine& e, eng::Scene&) { e.createObject("R")->addComponent<Scene_TestForMiniGames>(); });
  struct Case {
    std::string scene;
    Names services;  // after the Engine group, when there is one
    bool engineGroup;
  };
  const std::vector<Case> cases = {
      {"Omaha",
       {"System_Interaction", "System_Water", "System_LoadScreen", "System_PauseMenu", "System_Settings",
        "System_Crafting", "System_Items", "System_Inventory", "System_UIItems", "System_HUD",
        "System_InputController", "System_Characters", "System_Clouds", "System_GameSummary", "System_AI",
        "System_MainPlay"},
       true},
      {"Veh", {"System_Settings", "System_DbgTxt", "System_Vehicle"}, false},
      {"Mini",
       {"System_Interaction", "System_Water", "System_LoadScreen", "System_GameZone", "System_PauseMenu",
        "System_Settings", "System_Crafting", "System_Items", "System_Inventory", "System_UIItems", "System_HUD",
        "System_InputController", "System_Characters", "System_AirDrop", "System_Clouds", "System_GameSummary",
        "System_MainPlay"},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    // Cleared so that loads() reports the start of this scene alone and not the scenes before it.
    log.clear();
    Core::LoadScene(c.scene, eng::LoadMode::Single);
    ASSERT_TRUE(bootUntilReady(c.scene));
    Names got = loads();
    if (c.engineGroup) {
      ASSERT_EQ(got.front(), "System_AbcCrossPromocji");
      // Cuts the Engine group off the front, up to and including System_InGameScreenshoot; the + 1
      // is needed because the end of an erased range is exclusive.
      got.erase(got.begin(), std::find(got.begin(), got.end(), "System_InGameScreenshoot") + 1);
    }
    EXPECT_EQ(got, c.services);
  }
  // The values written by the Omaha scene have outlasted the two scenes that booted after it.
  EXPECT_EQ(Scene_Play::prefs_singleplayer_gamemode_id, AIGameMode::DefendBeach) << "set by the Omaha scene";
  EXPECT_EQ(Scene_Play::prefs_singleplayer_num_opponents, 15);
  // The mini-games scene unloads everything, the survivors too; the vehicle
  // scene tears nothing down itself, so its core unloads what does not survive.
  EXPECT_EQ(Core::GetLoadedSystemsCount(), 31);
  log.clear();
  Core::LoadScene("Veh", eng::LoadMode::Single);
  frame();
  // The 31 services are the 14 of the Engine group and the 17 in the list of the mini-games scene.
  EXPECT_EQ(unloads().size(), 31u);
  EXPECT_TRUE(log.contains("ISystem:Unload:System_SimplyData"));
  log.clear();
  Core::LoadScene("Omaha", eng::LoadMode::Single);
  frame();
  // These are the three services of the vehicle scene in the reverse of their load order.
  EXPECT_EQ(unloads(), (Names{"System_Vehicle", "System_DbgTxt", "System_Settings"}));
}
