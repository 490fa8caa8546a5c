// The play scene's pause menu and the help window.
#include "menu_fixture.h"

#include "core/engine_systems.h"
#include "ui/dialogs/help_window.h"
#include "ui/dialogs/pause_menu.h"

#include "engine/text.h"

namespace {

using namespace ui_test;
using Names = std::vector<std::string>;

// Boots the play scene with hooks that merely record, and checks the pause menu's buttons and
// actions and the help window that comes with the same scene. Map changes, closed windows, saves
// and rating decisions end up in a list and counters, which the tests read beside what is on the
// screen. Map name, network state and style have to be set before bootPlay(), because some buttons
// are decided when the menu is made. The help tests derive from the same fixture and need the
// scene booted before they show their window.
class PauseMenu : public MenuFixture {
 protected:
  PauseMenu() {
    // The map scene itself is not needed here.
    gameHooks.changeMap = [this](const std::string& map) { maps.push_back(map); };
    gameHooks.hideItemWindow = [this](ItemWindow) { ++windowsClosed; };
    uiHooks.saveMapChanges = [this] { ++saves; };
    uiHooks.decideToShowRatingWindow = [this] { ++ratingDecisions; };
    // The save's name is asked for when the map picture is due, so the counter tells how often the
    // name was requested; no picture is made here.
    CoreHooks::currentSaveName = [this] {
      ++screenshots;
      return std::string("MyBase");
    };
  }
  // Several tests change this static style, and it would otherwise carry over into the next test.
  ~PauseMenu() override { Scene_Play::pref_wantedRaftGameStyle = RaftGameStyle::None; }
  // Each call loads the scene anew in place of the old one, so use the menu it returns and not a
  // reference from an earlier call.
  UI_PauseMenu& bootPlay() {
    EXPECT_TRUE(boot("Play"));
    EXPECT_TRUE(System_PauseMenu::singleton && System_PauseMenu::singleton->ui_pauseMenu);
    return *System_PauseMenu::singleton->ui_pauseMenu;
  }
  Names maps;
  int windowsClosed = 0, saves = 0, ratingDecisions = 0, screenshots = 0;
};

TEST_F(PauseMenu, TheRestartRateAndHelpButtonsAreDecidedWhenTheMenuIsMade) {
  struct Case {
    const char* what;
    std::string map;
    int netState;
    RaftGameStyle style;
    bool fixedSwitch;
    bool restart, rate, help;
  };
  // Restart needs net state 0 and a map that is not a generated island. Rate and help appear only
  // in the last row, which sets both the survival style and the switch, so the table does not tell
  // which of the two decides.
  const Case cases[] = {
      {"an offline match", "FirstIsland", 0, RaftGameStyle::None, false, true, false, false},
      {"a generated island", "RandomIsland-5", 0, RaftGameStyle::None, false, false, false, false},
      {"a network game", "FirstIsland", 3, RaftGameStyle::None, false, false, false, false},
      {"a survival base", "FirstIsland", 0, RaftGameStyle::Survival, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // All four settings are in place before the scene is booted; changed afterwards, they would
    // come too late for this menu's buttons.
    Scene_Play::requestedMapName = c.map;
    RunningGame::netState = c.netState;
    Scene_Play::pref_wantedRaftGameStyle = c.style;
    MainObjectiveState::bMissionCompleteFIXED = c.fixedSwitch;
    UI_PauseMenu& menu = bootPlay();
    EXPECT_FALSE(menu.isVisible());
    // An empty handle counts as off, so a button that was never made and one that is inactive look
    // the same here.
    auto on = [&](const eng::Handle<eng::Object>& h) { return h && h->activeSelf(); };
    EXPECT_EQ(on(menu.restartButton), c.restart);
    EXPECT_EQ(on(menu.btn_rate), c.rate);
    EXPECT_EQ(on(menu.btn_help), c.help);
  }
  // In a survival base the base buttons show and restart goes once the menu opens.
  System_PauseMenu::singleton->ShowPauseMenu();
  EXPECT_TRUE(shown("Btn_CreateBase"));
  EXPECT_TRUE(shown("Btn_LoadBase"));
  EXPECT_FALSE(shown("Btn_Restart"));
}

TEST_F(PauseMenu, OpeningByTogglingSavesTheBaseWhileShowingOnlyClosesTheOtherWindows) {
  UI_PauseMenu& menu = bootPlay();
  System_PauseMenu::singleton->ShowPauseMenu();
  EXPECT_TRUE(menu.isVisible());
  EXPECT_FALSE(shown("Btn_CreateBase")) << "no base buttons outside a survival game";
  // One opening makes four calls. Hiding adds none, as the next opening brings the total to
  // exactly 8.
  EXPECT_EQ(windowsClosed, 4);
  EXPECT_EQ(saves, 0);
  EXPECT_EQ(ratingDecisions, 0);
  System_PauseMenu::singleton->HidePauseMenu();
  EXPECT_FALSE(menu.isVisible());

  // Toggling open does what showing does and also saves and runs the rating decision; toggling
  // closed runs the decision again but saves nothing, hence 1 save and 2 decisions.
  System_PauseMenu::singleton->TogglePuaseMenu();
  EXPECT_TRUE(menu.isVisible());
  EXPECT_EQ(windowsClosed, 8);
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(screenshots, 0) << "the map picture is a survival base's";
  System_PauseMenu::singleton->TogglePuaseMenu();
  EXPECT_FALSE(menu.isVisible());
  EXPECT_EQ(saves, 1) << "closing saves nothing";
  EXPECT_EQ(ratingDecisions, 2) << "the rating prompt decides in both directions";

  // The menu already exists, so the style is read at the moment of toggling, unlike the buttons
  // that are decided when the menu is made.
  Scene_Play::pref_wantedRaftGameStyle = RaftGameStyle::Sandbox;
  menu.Toggle();
  EXPECT_EQ(screenshots, 1);

  Scene_Play::CloseAllImportantGUIs();
  EXPECT_FALSE(menu.isVisible()) << "closing the important windows hides the menu";
}

TEST_F(PauseMenu, EveryButtonNamesItsAction) {
  UI_PauseMenu& menu = bootPlay();
  System_PauseMenu::singleton->ShowPauseMenu();
  click("Btn_Resume");
  EXPECT_FALSE(menu.isVisible());

  System_PauseMenu::singleton->ShowPauseMenu();
  click("Btn_Options");
  auto* settings = dynamic_cast<UI_Settings*>(System_Settings::singleton->ui_settings);
  ASSERT_TRUE(settings);
  EXPECT_TRUE(settings->isVisible());
  settings->HideOptionsWindow();

  menu.DoAction("help");
  EXPECT_TRUE(shown("HelpWindow"));
  // True means that the new-base window is there. The action's name is unknown on purpose: the
  // hiding happens before the name is looked at.
  uiHooks.hideBaseWindows = [] { return true; };
  menu.DoAction("no_such_action");
  EXPECT_FALSE(shown("HelpWindow")) << "with the new-base window there, every action first hides the base and help windows";
  uiHooks.hideBaseWindows = nullptr;

  toasts.clear();
  // Four calls give three toasts: without hooks both are refused, then creating succeeds silently
  // and loading is refused by its hook's false.
  menu.DoAction("create_base");
  menu.DoAction("load_base");
  uiHooks.showNewBaseWindow = [] { return true; };
  uiHooks.showLoadBaseWindow = [] { return false; };
  menu.DoAction("create_base");
  menu.DoAction("load_base");
  EXPECT_EQ(toasts, (Names{"Creating not possible now.", "Loading not possible now.", "Loading not possible now."}));

  Names dev;
  uiHooks.disableAllLightmaps = [&] { dev.push_back("lightmaps"); };
  uiHooks.reloadShaders = [&] { dev.push_back("shaders"); };
  // All four names are run, but only the first two reach a hook, so the list holds two entries.
  for (const char* a : {"dev_disableAllLightmaps", "dev_reloadShaders", "dev_setMobileDiffuse", "dev_setAllTestTex"})
    menu.DoAction(a);
  EXPECT_EQ(dev, (Names{"lightmaps", "shaders"}));

  menu.DoAction("rate");
  EXPECT_TRUE(log.contains("no application identifier")) << "the store page needs the configured identifier";

  // Removes the help object at once and not at the end of a frame, so the very next action already
  // has to do without it.
  engine.destroyImmediate(find("Help"));
  toasts.clear();
  menu.DoAction("help");
  EXPECT_EQ(toasts, Names{"Not available."});
}

TEST_F(PauseMenu, MainMenuLeavesTheGameAndRestartStartsItAgain) {
  Names calls;
  gameHooks.netGoToMenu = [&] { calls.push_back("net"); };
  gameHooks.hideBottomBanner = [&] { calls.push_back("banner"); };
  gameHooks.clearLoadedMap = [&] { calls.push_back("no map"); };
  uiHooks.setLoadedMap = [&](const std::string& map) { calls.push_back("map " + map); };

  bootPlay();
  // A message from an earlier visit must not survive, or the menu would greet the player with it.
  Scene_MainMenu::startingMessage = "old";
  System_PauseMenu::singleton->ShowPauseMenu();
  click("Btn_MainMenu");
  EXPECT_TRUE(Scene_MainMenu::startingMessage.empty());
  EXPECT_EQ(loadScreens, 1);
  // The scene change takes effect as frames are stepped, so the scenes are looked at only after
  // these.
  frames(2);
  EXPECT_TRUE(engine.sceneByName("MainMenu"));
  EXPECT_FALSE(engine.sceneByName("Play"));
  EXPECT_EQ(calls, (Names{"banner", "net", "no map"}));

  calls.clear();
  Scene_Play::requestedMapName = "Vestran";
  UI_PauseMenu* menu = &bootPlay();
  menu->DoAction("restart_play");
  // Checked before any frame, which proves that both calls happen inside DoAction. The order is
  // the reverse of the one for the main menu.
  EXPECT_EQ(calls, (Names{"net", "banner"}));
  frames(2);
  EXPECT_TRUE(engine.sceneByName("Play")) << "loaded again as the main scene";
  EXPECT_FALSE(engine.sceneByName("Additive_Vestran"));

  calls.clear();
  // With this flag the restart loads the map's scene as the main one, named "Additive_" plus the
  // map. "Vestran" is still the requested map from above.
  Scene_Play::bLoadMapAsMainScene = true;
  menu = &bootPlay();
  menu->DoAction("restart_play");
  frames(3);
  // Booting the scene added no entry of its own; the loaded map is reported last, after the
  // network and the banner.
  EXPECT_EQ(calls, (Names{"net", "banner", "map Vestran"}));
  EXPECT_TRUE(engine.sceneByName("Additive_Vestran")) << "the map is the main scene";
  EXPECT_TRUE(engine.sceneByName("Play")) << "with the play scene beside it";
}

class HelpWindow : public PauseMenu {
 protected:
  // The window's singleton comes with the play scene, so that is booted first. Show() also fills
  // both lists.
  UI_Help& open() {
    bootPlay();
    UI_Help* help = UI_Help::singleton;
    EXPECT_TRUE(help);
    help->Show();
    return *help;
  }
  static Names options(const eng::Handle<eng::ui::Dropdown>& d) {
    Names out;
    for (const auto& o : d->options()) out.push_back(o.text);
    return out;
  }
};

TEST_F(HelpWindow, TheTwoListsOfferTheTopicsAndTheOnlineOnesOnlyWithTheSwitch) {
  UI_Help& help = open();
  EXPECT_TRUE(shown("HelpWindow"));
  const Names first = options(help.dropdown_topics);
  const Names second = options(help.dropdown_topics2);
  // Asserted and not just expected, because the lines below index into the lists.
  ASSERT_EQ(first.size(), 14u);
  ASSERT_EQ(second.size(), 16u);
  EXPECT_EQ(first[0], "CHOOSE A HELP TOPIC...");
  EXPECT_EQ(first[1], "GETTING STARTED");
  EXPECT_EQ(first[3], "ONLINE MATCHES");
  EXPECT_EQ(first[13], "GOLD");
  EXPECT_EQ(second[0], "CHOOSE A HELP TOPIC...");
  EXPECT_EQ(second[1], "BASE BUILDING");
  EXPECT_EQ(second[10], "COOKER");
  EXPECT_EQ(second[15], "BASE BUILDING - MULTIPLAYER");

  MainObjectiveState::bMissionComplete = false;
  // Showing again is enough to rebuild the lists, without a new boot. The first loses two entries
  // (14 to 12) and the second its last one (16 to 15), so an option's number depends on the
  // switch.
  help.Show();
  const Names offFirst = options(help.dropdown_topics);
  const Names offSecond = options(help.dropdown_topics2);
  EXPECT_EQ(offFirst.size(), 12u);
  EXPECT_EQ(offFirst[1], "CUSTOM MATCHES");
  EXPECT_EQ(offFirst[2], "BUILDING / USING HAMMER");
  EXPECT_EQ(offSecond.size(), 15u);
  EXPECT_EQ(offSecond.back(), "SUPPLY DROPS");
}

TEST_F(HelpWindow, ChoosingInOneListResetsTheOtherWithoutChangingTheTextAgain) {
  UI_Help& help = open();
  // The option numbers here are those of the full lists, with the switch on.
  help.dropdown_topics->setValue(10);  // Crafting
  EXPECT_EQ(help.txt_helpTopicDesc->text(), UI_Help::GetTextForHelpTopics(HelpTopics::Crafting));
  // Putting the first list back to 0 is itself a change, which would select None and blank the
  // text. byCode marks such a change as the window's own, and it must be false again afterwards or
  // the next real choice would be ignored.
  help.dropdown_topics2->setValue(10);  // Cooker
  EXPECT_EQ(help.dropdown_topics->value(), 0) << "the first list is back on its prompt";
  EXPECT_EQ(help.txt_helpTopicDesc->text(), UI_Help::GetTextForHelpTopics(HelpTopics::Cooker))
      << "the first list's own change did not replace the text";
  EXPECT_FALSE(help.byCode);
  help.dropdown_topics2->setValue(0);
  EXPECT_EQ(help.txt_helpTopicDesc->text(), "") << "the prompt shows the empty text of None";

  help.ReqClose();
  EXPECT_FALSE(shown("HelpWindow"));
}

TEST_F(HelpWindow, TitlesAndTextsOfTheTopics) {
  struct Case {
    HelpTopics topic;
    std::string title;
    std::string textStart;
    std::string textEnd;
  };
  const Case cases[] = {
      {HelpTopics::None, "Choose a help topic...", "", ""},
      {HelpTopics::GettingStarted, "Getting Started", "Create, Build & Extend your own BASE!\nBuild structures",
       "Combination of Different Matches!"},
      {HelpTopics::AboutConsumables, "Consumable Items", "Consumables are items", "Inventory window.\u2028"},
      {HelpTopics::Gold, "Gold", "Gold is the only currency", "in Item Shop! \u2028"},
      {HelpTopics::Distiller, "Water Distiller", "Get Empty Mug.", "Drinkable Water Mug. \u2028"},
      {HelpTopics::Cooker, "Cooker", "It\u2019s better to cook", "collect cooked food."},
      {HelpTopics::SupplyDrops, "Supply Drops", "Call for Supply Drop", "equipment and items."},
      {HelpTopics::OnlineBaseBuilding, "Base Building - Multiplayer", "Build Bases", "Gamemodes!\n"},
      {HelpTopics::MaxTopic, "MaxTopic", " ", " "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(UI_Help::GetHelpTopicTitle(c.topic), c.title);
    const std::string text = UI_Help::GetTextForHelpTopics(c.topic);
    EXPECT_TRUE(text.starts_with(c.textStart)) << text;
    EXPECT_TRUE(text.ends_with(c.textEnd)) << text;
    // The lists show the titles in capitals, so a choice is turned back into its topic this way:
    // "GOLD" must lead to Gold again.
    EXPECT_EQ(UI_Help::TopicTitleToHelpTopic(eng::toUpper(c.title)), c.topic);
  }
  EXPECT_EQ(UI_Help::TopicTitleToHelpTopic("Getting Started"), HelpTopics::None) << "titles are looked up upper-cased";
  EXPECT_EQ(UI_Help::TopicTitleToHelpTopic("NO SUCH TOPIC"), HelpTopics::None);
}

TEST_F(HelpWindow, ClosingItFromTheMainMenuReturnsTheMenuToItsStartPage) {
  UI_MainMenu& menu = bootMenu();
  // Loaded beside the main menu, which stays; this brings the help window in without the play
  // scene.
  Core::LoadScene("Additive_PauseMenu", eng::LoadMode::Additive);
  frames(2);
  ASSERT_TRUE(UI_Help::singleton);
  // Moves away from the start page first, as the return to Content_Home would otherwise prove
  // nothing.
  click("Btn_Stats");
  EXPECT_EQ(menu.activeContent->object()->name(), "Content_Stats");
  UI_Help::singleton->Show();
  UI_Help::singleton->ReqClose();
  EXPECT_FALSE(shown("HelpWindow"));
  EXPECT_EQ(menu.activeContent->object()->name(), "Content_Home");
}

}  // namespace
