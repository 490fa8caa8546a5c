// The main menu's service and frame: loading, the start page, page switches,
// the button groups and the camera that goes with them, the safe area, the
// menu actions and the handler that starts a joined room's game.
#include "menu_fixture.h"

#include "core/engine_systems.h"
#include "core/simply_data.h"
#include "ui/menu/content_character.h"
#include "ui/menu/content_play.h"
#include "ui/menu/menu_camera.h"
#include "ui/menu/room_map.h"
#include "ui/hud/toast.h"
#include "ui/menu/system_main_menu.h"

#include "engine/scene_data/camera.h"

#include <ctime>

namespace {

using namespace ui_test;
using Names = std::vector<std::string>;

// A page that writes what the frame does to it.
class TracePage : public IContent {
  ENG_TYPE(TracePage, IContent)
 public:
  // Static because the engine creates the component without arguments. A test must point it at a
  // list before the first page is shown or hidden, since both methods use it unchecked.
  static inline Names* trace = nullptr;
  // The "(inactive)" mark records whether the object was switched on at the moment of the call,
  // which lets a test check the order of activation and OnShow as well as the calls themselves.
  void OnShow() override { trace->push_back("show " + object()->name() + (object()->activeSelf() ? "" : " (inactive)")); }
  void OnHide() override { trace->push_back("hide " + object()->name() + (object()->activeSelf() ? "" : " (inactive)")); }
};

// Writes to the same list as the traced pages, so one comparison covers the order of page calls
// and events. It keeps a reference, so the list must outlive the listener.
class PageListener : public IListener_MainMenu {
 public:
  explicit PageListener(Names& t) : trace(t) {}
  void OnMainMenuContentChanged(IContent* c) override { trace.push_back("event " + c->object()->name()); }
  Names& trace;
};

class MainMenuFrame : public MenuFixture {
 protected:
  // A traced page under the frame's pages.
  TracePage* tracePage(const char* name) {
    // The parent belongs to the menu scene, so the menu must be booted before a page is made.
    eng::Object* o = engine.createObject(name, find("MainMenu/SafeArea/Pages"));
    o->addComponent<eng::ui::RectTransform>();
    // The page starts switched off, so the menu itself has to activate it before OnShow; otherwise
    // the trace would read "show PageA (inactive)".
    o->setActive(false);
    return o->addComponent<TracePage>();
  }
  eng::Object* camera() { return eng::Camera::main(engine)->object(); }
};

TEST_F(MainMenuFrame, ThePagesAndTheMenuBarKeepInsideTheSafeAreasSides) {
  // Notches of 64 px at the left and right of a 1280 x 720 screen, and a bar at the top.
  eng::Input::of(engine).setSafeArea({64, 0, 1152, 690});
  bootMenu();
  frame();
  for (const char* part : {"MenuBar", "Pages"}) {
    // The safe area runs from x = 64 to 64 + 1152 = 1216, and both parts must span exactly that.
    const eng::Rect r = component<eng::ui::RectTransform>(part)->screenRect();
    EXPECT_NEAR(r.x, 64, 0.5f) << part;
    EXPECT_NEAR(r.x + r.width, 1216, 0.5f) << part;
  }
  const eng::Rect bar = component<eng::ui::RectTransform>("MenuBar")->screenRect();
  // The safe area ends at 690, yet the bar's top edge stays at 720: only the side insets are
  // applied.
  EXPECT_FLOAT_EQ(bar.y + bar.height, 720) << "the menu keeps the whole height";
  EXPECT_FLOAT_EQ(bar.height, 72);
}

TEST_F(MainMenuFrame, AButtonUnderAShownToastTakesItsClick) {
  bootMenu();
  frames(5);
  click("Btn_Play");
  // The play page's first mode button lies under the toast's strip.
  const char* under = "Btn_TEAM DEATHMATCH";
  const eng::Rect button = component<eng::ui::RectTransform>(under)->screenRect();
  auto* panel = dynamic_cast<UI_Notification*>(System_UINotification::singleton->ui_notifications.get());
  ASSERT_TRUE(panel);
  const eng::Rect strip = panel->img_bg->object()->getComponent<eng::ui::RectTransform>()->screenRect();
  // Checks the premise of the test: if the layout moved the button out from under the strip, the
  // click below would prove nothing.
  ASSERT_TRUE(strip.contains(button.center())) << "the button's middle is under the strip";
  // Another mode is chosen first, so a change to TeamDeathMatch can only come from the click under
  // the toast.
  click("Btn_DEATHMATCH");
  ASSERT_EQ(Content_Play::singleton->chosenMode->mode, AIGameMode::Deathmatch);
  showToastOnPanel("A message long enough to stay on screen for a few seconds");
  click(under);
  // Had the toast gone by now, the click might have met no strip at all.
  ASSERT_TRUE(panel->isShown()) << "the toast is still on screen";
  EXPECT_EQ(Content_Play::singleton->chosenMode->mode, AIGameMode::TeamDeathMatch)
      << "the toast's strip lets the tap through";
}

TEST_F(MainMenuFrame, LoadsItsSceneLogsTheFrameAndStartsOnTheHomePageWithTheHomeButtons) {
  // The cursor starts locked and hidden, as a game would leave it, so the free and visible cursor
  // checked below is the menu's doing.
  eng::Input::of(engine).setCursorLockState(eng::CursorLockMode::Locked);
  eng::Input::of(engine).setCursorVisible(false);
  UI_MainMenu& menu = bootMenu();
  EXPECT_TRUE(log.contains("System_MainMenu:Load=1"));
  EXPECT_EQ(eng::Input::of(engine).cursorLockState(), eng::CursorLockMode::None);
  EXPECT_TRUE(eng::Input::of(engine).cursorVisible());
  ASSERT_TRUE(System_MainMenu::singleton);
  EXPECT_EQ(System_MainMenu::singleton->ui_mainMenu.get(), &menu);
  EXPECT_EQ(System_MainMenu::singleton->menuSceneName, "Additive_MainMenu_Old");

  ASSERT_TRUE(menu.activeContent);
  EXPECT_EQ(menu.activeContent->object()->name(), "Content_Home");
  for (const char* page : {"Content_Play", "Content_JoinGame", "Content_Stats"}) EXPECT_FALSE(shown(page)) << page;
  for (const char* b : {"Btn_Play", "Btn_Character", "Btn_Stats", "Btn_Settings", "Btn_Upgrades"}) EXPECT_TRUE(shown(b)) << b;
  for (const char* b : {"Btn_Home", "Btn_Offline", "Btn_JoinGame", "Btn_Campaign", "Btn_Maps", "Btn_Quit", "Btn_Rate",
                        "Btn_LikeUs", "LookingForGame", "ConnectingWindow", "Dialog_SetPlayername"})
    EXPECT_FALSE(shown(b)) << b;
  EXPECT_TRUE(MainObjectiveState::bJoinEnabled) << "today is past the join date";
  // The home group is set up at the start, and with it the camera's target, the base marker.
  EXPECT_EQ(menu.cam_move_target.get(), Marker_BaseCamPos::getSafeTransform());

  // The menu bar is drawn along the top of the 1280 x 720 screen.
  const eng::Rect bar = component<eng::ui::RectTransform>("MenuBar")->screenRect();
  // Screen y grows upwards, so y + height is the top edge of the bar.
  EXPECT_FLOAT_EQ(bar.y + bar.height, 720);
  EXPECT_FLOAT_EQ(bar.width, 1280);
  // Services of the layers above the user interface are not declared in this test.
  for (const auto& e : log.entries()) {
    // Errors about undeclared services are expected here and passed over; any other error in the
    // log fails the test.
    if (e.message.find("no service class named") == std::string::npos) {
      EXPECT_NE(e.level, eng::LogLevel::Error) << e.message;
    }
  }
}

TEST_F(MainMenuFrame, TheJoinButtonWaitsForTheTwentySixthOfSeptember2023) {
  // Builds a local time. std::tm counts years from 1900 and months from 0, so September 2023 is
  // stored as 123 and 8; tm_isdst = -1 leaves it to mktime to work out daylight saving.
  auto at = [](int y, int mon, int d, int h) {
    std::tm t{};
    t.tm_year = y - 1900, t.tm_mon = mon - 1, t.tm_mday = d, t.tm_hour = h, t.tm_isdst = -1;
    return std::mktime(&t);
  };
  EXPECT_FALSE(UI_MainMenu::isPastJoinDate(at(2023, 9, 24, 23)));
  // Midnight at the start of 25 September still counts as before the date, while one hour later
  // counts as past it.
  EXPECT_FALSE(UI_MainMenu::isPastJoinDate(at(2023, 9, 25, 0)));
  EXPECT_TRUE(UI_MainMenu::isPastJoinDate(at(2023, 9, 25, 1)));
  EXPECT_TRUE(UI_MainMenu::isPastJoinDate(at(2024, 1, 1, 0)));
}

TEST_F(MainMenuFrame, APageSwitchHidesTheOldPageBeforeItShowsTheNewOneThenTellsListenersAndTheRatingPrompt) {
  UI_MainMenu& menu = bootMenu();
  Names trace;
  TracePage::trace = &trace;
  PageListener listener(trace);
  // The listener is a local registered by address, so it is removed again at the end of the test,
  // before it goes out of scope.
  System_MainMenu::singleton->eventHandlers->AddHandler(&listener);
  uiHooks.decideToShowRatingWindow = [&] { trace.push_back("rating"); };
  TracePage* a = tracePage("PageA");
  TracePage* b = tracePage("PageB");

  // The page left here is the home page, which writes no trace, so the list starts with "show
  // PageA" and has no hide before it.
  menu.ChangeActiveContent(a);
  menu.ChangeActiveContent(b);
  // Switching to the page already active is not skipped: it is hidden, shown and announced again
  // like any other.
  menu.ChangeActiveContent(b);
  EXPECT_EQ(trace, (Names{"show PageA", "event PageA", "rating",
                          "hide PageA", "show PageB", "event PageB", "rating",
                          "hide PageB", "show PageB", "event PageB", "rating"}))
      << "the old page is hidden while its object is still active, the new one shown once it is";
  EXPECT_FALSE(a->object()->activeSelf());
  EXPECT_TRUE(b->object()->activeSelf());

  trace.clear();
  // A refresh runs only the hide and show of the current page, so listeners and the rating prompt
  // are not told twice about one page.
  menu.RefreshActiveContent();
  EXPECT_EQ(trace, (Names{"hide PageB", "show PageB"})) << "no event and no rating decision";

  trace.clear();
  // Destroyed at once, not at the end of a frame, so the menu's active page is already gone when
  // the next switch looks for something to hide.
  engine.destroyImmediate(b->object());
  menu.ChangeActiveContent(a);
  EXPECT_EQ(trace, (Names{"show PageA", "event PageA", "rating"})) << "a destroyed page is not hidden";
  // A null page is ignored before anything is hidden, so PageA stays the active one.
  menu.ChangeActiveContent(nullptr);
  EXPECT_EQ(menu.activeContent.get(), a) << "a page the scene lacks leaves the menu where it is";
  System_MainMenu::singleton->eventHandlers->RemoveHandler(&listener);
}

TEST_F(MainMenuFrame, EachButtonGroupShowsItsButtonsAndSetsItsCameraTarget) {
  UI_MainMenu& menu = bootMenu();
  const Names home{"Btn_Play", "Btn_Character", "Btn_Stats", "Btn_Settings", "Btn_Upgrades"};
  const Names play{"Btn_Home", "Btn_Offline", "Btn_RandomGame", "Btn_JoinGame", "Btn_QuickGame", "Btn_Bases"};
  const Names character{"Btn_CharacterHome"};
  struct Case {
    // A member function pointer lets one loop run all three setups on the same menu.
    void (UI_MainMenu::*setup)();
    const Names* visible;
    eng::Object* target;
  };
  eng::Object* base = Marker_BaseCamPos::getSafeTransform();
  eng::Object* charPose = Marker_CharCamPos::getSafeTransform();
  ASSERT_TRUE(base && charPose);
  // The order matters. The play group sets no target of its own, so its expected pose is the one
  // the character group left just before it.
  const Case cases[] = {
      {&UI_MainMenu::setupButtonsGroup_Character, &character, charPose},
      {&UI_MainMenu::setupButtonsGroup_Play, &play, charPose},  // the play group keeps the camera's target
      {&UI_MainMenu::setupButtonsGroup_Home, &home, base},
  };
  for (const Case& c : cases) {
    (menu.*c.setup)();
    // Compares addresses, not contents: a button must be visible exactly when its list is the one
    // the case points to. This works because no button stands in two of the lists.
    for (const Names* group : {&home, &play, &character})
      for (const std::string& b : *group) EXPECT_EQ(shown(b), group == c.visible) << b;
    EXPECT_FALSE(shown("Btn_Campaign"));
    EXPECT_EQ(menu.cam_move_target.get(), c.target);
  }
  // The flag is read when the play group is set up, so the setup has to run again for the button
  // to go.
  MainObjectiveState::bJoinEnabled = false;
  menu.setupButtonsGroup_Play();
  EXPECT_FALSE(shown("Btn_JoinGame")) << "the join button follows the switch";
  MainObjectiveState::bJoinEnabled = true;
  // Sets the flag back and shows the button without another group setup, which is how the join
  // button can appear while the play group is already open.
  UI_MainMenu::setJoinEnabledSafe();
  EXPECT_TRUE(shown("Btn_JoinGame"));
}

TEST_F(MainMenuFrame, TheCameraMovesTenMetresASecondAndTurnsATenthOfTheWayEachFrame) {
  UI_MainMenu& menu = bootMenu();
  frames(10);  // past the frame's delayed return to the home group
  eng::Object* cam = camera();
  eng::Object* charPose = Marker_CharCamPos::getSafeTransform();
  // A known start pose well away from the marker, so that a single step neither reaches nor passes
  // it.
  cam->setPosition({0, 4, -12});
  cam->setRotation(eng::quatFromEuler(12, 0, 0));
  menu.setupButtonsGroup_Character();
  const eng::Vec3 from = cam->position();
  const eng::Quat fromRot = cam->rotation();
  // At 10 m/s a frame of 0.05 s covers 0.5 m.
  frame(0.05f);
  const eng::Vec3 step = cam->position() - from;
  EXPECT_NEAR(glm::length(step), 0.5f, 1e-4f) << "10 m/s for 0.05 s";
  // The dot product of two unit vectors is 1 only when they point the same way, so the step heads
  // straight for the marker.
  EXPECT_NEAR(glm::dot(glm::normalize(step), glm::normalize(charPose->position() - from)), 1.0f, 1e-5f);
  const float turned = eng::angleBetween(fromRot, cam->rotation());
  // The turn is a tenth of the remaining angle for the frame, whatever its length; only the move
  // is scaled by time.
  EXPECT_NEAR(turned, 0.1f * eng::angleBetween(fromRot, charPose->rotation()), 0.05f);
  // Fixed steps can land exactly on the marker, so the position is compared for equality. The turn
  // only closes in: after 120 frames 0.9^120, about 0.000003, of the angle is left, which is why
  // it gets a tolerance.
  frames(120);
  EXPECT_EQ(cam->position(), charPose->position()) << "it lands on the marker";
  EXPECT_LT(eng::angleBetween(cam->rotation(), charPose->rotation()), 0.01f);
}

TEST_F(MainMenuFrame, TheCameraDirectorEasesTowardsTheApparelPoseOnTheCharacterPage) {
  UI_MainMenu& menu = bootMenu();
  frames(10);
  // Without the base marker the home group has no pose to send the camera to, so the frame's own
  // movement cannot mix with the director's.
  Marker_BaseCamPos::Singleton.reset();  // only the director moves the camera here
  menu.setupButtonsGroup_Home();
  eng::Object* pose = engine.createObject("Director");
  // The pose is set before the component is added, because the director takes its base position
  // and angles from its object at that moment.
  pose->setPosition({21, 2, 9});
  pose->setRotation(eng::quatFromEuler(10, 270, 0));
  auto* director = pose->addComponent<MenuCameraDirector>();
  EXPECT_EQ(director->basePos, eng::Vec3(21, 2, 9));
  EXPECT_NEAR(director->baseAngles.y, 270, 1e-3f) << "angles read in 0..360";

  menu.ChangeActiveContent(engine.findObjectOfType<Content_Character>(true));
  eng::Object* cam = camera();
  const eng::Vec3 before = cam->position();
  frame();
  // One frame closes a tenth of the gap between the camera and the apparel pose.
  EXPECT_LT(glm::distance(cam->position(), before + (director->apparelPos - before) * 0.1f), 1e-4f);
  menu.ChangeActiveContent(menu.defaultContent.get());
  // Easing covers a share of the gap per frame and never quite arrives, so the way back gets many
  // frames and is checked by distance.
  frames(400);
  EXPECT_LT(glm::distance(cam->position(), eng::Vec3(21, 2, 9)), 1e-3f) << "back to the director's own pose";
}

TEST_F(MainMenuFrame, ARoomsGameStartsOnItsMapAndModeOnceTheServerAccepts) {
  struct Case {
    std::string map;
    MultiGameType type;
    std::string wantMap;  // "" when the room is refused
    int seed;
    AIGameMode mode;
  };
  // An island's name is split at its dash: "RandomIsland-57" gives map RandomIsland and seed 57. A
  // name such as "QX Dust_2-b" is no island and stays whole, with seed -1. The largest int,
  // 2147483647, still reads as a seed; one more overflows and refuses the room, as do a missing
  // seed, trailing letters and a second dash.
  const Case cases[] = {
      {"RandomIsland-57", MultiGameType::ENDLESS_DM, "RandomIsland", 57, AIGameMode::MultiEndlessDeathMatch},
      {"DoubleIsland-3", MultiGameType::ROUNDS_DM, "DoubleIsland", 3, AIGameMode::MultiEndlessDeathMatch},
      {"Vestran", MultiGameType::ENDLESS_TDM, "Vestran", -1, AIGameMode::MultiEndlessTeamDeathMatch},
      {"QX Dust_2-b", MultiGameType::ERROR, "QX Dust_2-b", -1, AIGameMode::MultiEndlessTeamDeathMatch},
      {"RandomIsland-2147483647", MultiGameType::BATTLEROYALE, "RandomIsland", 2147483647,
       AIGameMode::MultiEndlessTeamDeathMatch},
      // Names that would reach scene and bundle names, and seeds that do not read.
      {"../../saves/base", MultiGameType::ENDLESS_DM, "", -1, {}},
      {"Map<color=red>", MultiGameType::ENDLESS_DM, "", -1, {}},
      {std::string(65, 'a'), MultiGameType::ENDLESS_DM, "", -1, {}},
      {"", MultiGameType::ENDLESS_DM, "", -1, {}},
      {"RandomIsland", MultiGameType::ENDLESS_DM, "", -1, {}},
      {"RandomIsland-", MultiGameType::ENDLESS_DM, "", -1, {}},
      {"RandomIsland-12x", MultiGameType::ENDLESS_DM, "", -1, {}},
      {"RandomIsland-1-2", MultiGameType::ENDLESS_DM, "", -1, {}},
      {"RandomIsland-2147483648", MultiGameType::ENDLESS_DM, "", -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.map);
    // Each case boots the menu afresh, since an accepted room has left it for the Play scene.
    UI_MainMenu& menu = bootMenu();
    // A marker value: a refused room must leave it untouched, so the check below would notice a
    // name written before the refusal.
    Scene_Play::requestedMapName = "before";
    Scene_Play::pref_prefered_seed = -1;
    // The window is opened first, so its closing below is the work of the result handler.
    menu.ShowMultiplayerConnectingWindow();
    EXPECT_TRUE(shown("ConnectingWindow"));
    toasts.clear();
    loadScreens = 0;
    RoomInfo room;
    room.name = "Room";
    room.map = c.map;
    room.netGameType = c.type;
    // Delivers the server's answer directly, so the test needs no connection.
    MultiplayerMenu::Trigger_OnConnectionRequestResult(MultiplayerConnectionRequestResult::Success, room);
    // The window closes for refused and accepted rooms alike, and before a frame has run.
    EXPECT_FALSE(shown("ConnectingWindow"));
    frames(2);
    // A refusal shows one toast, logs an error and leaves the menu, the requested map and the load
    // screen as they were.
    if (c.wantMap.empty()) {
      EXPECT_EQ(toasts, Names{kRoomMapRefusedToast});
      EXPECT_EQ(Scene_Play::requestedMapName, "before");
      EXPECT_EQ(loadScreens, 0);
      EXPECT_TRUE(engine.sceneByName("MainMenu")) << "the menu stays";
      EXPECT_TRUE(log.contains(eng::LogLevel::Error, "is refused"));
      continue;
    }
    EXPECT_EQ(Scene_Play::requestedMapName, c.wantMap);
    EXPECT_EQ(Scene_Play::pref_prefered_seed, c.seed);
    if (c.seed >= 0) {
      // The terrain level is the last digit of the seed: 57 gives 7, 3 gives 3 and 2147483647
      // gives 7. Maps without a seed skip this check.
      EXPECT_EQ(Scene_Play::pref_randomTerrainVQTLevel, c.seed % 10);
    }
    EXPECT_EQ(Scene_Play::prefs_singleplayer_gamemode_id, c.mode);
    EXPECT_EQ(loadScreens, 1);
    EXPECT_TRUE(engine.sceneByName("Play"));
    // Only an accepted room gets here, and its game must be gone before the next case boots the
    // menu again.
    RunningGame::reset();
  }
}

TEST_F(MainMenuFrame, MenuActionsReachTheirServicesAndTheRandomGameStarts) {
  UI_MainMenu& menu = bootMenu();
  // All hooks write to one list, so a single comparison checks which service each action reached,
  // in what order and how often.
  Names calls;
  uiHooks.showGoldWindow = [&] { calls.push_back("gold"); };
  uiHooks.requestQuickPlay = [&] { calls.push_back("quick play"); };
  uiHooks.requestLookingForGameStop = [&] { calls.push_back("stop looking"); };
  uiHooks.showRatingWindow = [&](bool forced) { calls.push_back(forced ? "rating (forced)" : "rating"); };
  gameHooks.sendUsageReport = [&](const std::string& text) { calls.push_back("report " + text); };
  // The unknown action must add nothing, and the second "survival" nothing more than the first.
  for (const char* a : {"get_gold", "quick_game", "cancel_looking_game", "rate", "no_such_action", "survival", "survival"})
    menu.DoAction(a);
  EXPECT_EQ(calls, (Names{"gold", "quick play", "stop looking", "rating (forced)", "report [OnSurvivalButtonClicked]"}))
      << "the beta message and its report come once per menu visit, and the report names no folder";
  EXPECT_TRUE(shown("SimplyDialog"));
  EXPECT_EQ(textOf("DialogsCanvas/SimplyDialog/Panel/Title"), "Beta Testing!");

  menu.DoAction("show_settings");
  EXPECT_TRUE(System_Settings::singleton->ui_settings && dynamic_cast<UI_Settings*>(System_Settings::singleton->ui_settings)->isVisible());

  Names content;
  gameHooks.startMapUpdateIfRequired = [&](const std::string& map) {
    content.push_back("update? " + map);
    // False means no update is under way, so the start goes on to precache the map.
    return false;
  };
  gameHooks.precacheMap = [&](const std::string& map) { content.push_back("precache " + map); };
  menu.DoAction("random_game");
  // Stops the test before content[1] is read from a list that is too short.
  ASSERT_EQ(content.size(), 2u);
  // The map is picked at random, so the precached name is compared with the one requested rather
  // than with a fixed name.
  EXPECT_EQ(content[1], "precache " + Scene_Play::requestedMapName);
  EXPECT_TRUE(Scene_Play::prefs_singleplayer_bRandomGame);
  EXPECT_EQ(loadScreens, 1);
  frames(2);
  EXPECT_TRUE(engine.sceneByName("Play"));
}

TEST_F(MainMenuFrame, QuitEndsTheGameOnceTheGoodbyeVideoCompletes) {
  UI_MainMenu& menu = bootMenu();
  menu.DoAction("quit");
  // Quitting takes two steps: the action sets this flag, and the engine is asked to quit when the
  // video completes. Here that happens within the same call, so no frame is needed.
  EXPECT_TRUE(UI_MainMenu::wantQuitGame);
  EXPECT_TRUE(engine.quitRequested()) << "the video is granted at once";
}

TEST_F(MainMenuFrame, TheStartingMessageIsToastedOnceAndTheNameShowsInTheBar) {
  // Set before the boot, because the menu reads the message as it starts. It is emptied once
  // toasted, so the next visit to the menu does not repeat it.
  Scene_MainMenu::startingMessage = "You don't have this map.";
  System_SimplyData::SetString("playername", "Captain");
  bootMenu();
  frames(2);
  EXPECT_EQ(toasts, Names{"You don't have this map."});
  EXPECT_TRUE(Scene_MainMenu::startingMessage.empty());
  EXPECT_EQ(textOf("PlayerName"), "Captain");
}

TEST_F(MainMenuFrame, WhenReadyItReconnectsOnceAndOpensTheCampaignAfterAFinishedLevel) {
  Scene_MainMenu::bOnStartConnectTo = true;
  // The network client's room record is opaque here: any non-empty record will do.
  auto owner = std::make_shared<int>(0);
  // The aliasing constructor shares ownership of the int but points to it as a ServerInfo. That
  // makes the record non-null and keeps it alive, but its fields must not be read.
  Scene_MainMenu::onStartConnectTo = std::shared_ptr<net::ServerInfo>(owner, reinterpret_cast<net::ServerInfo*>(owner.get()));
  Scene_MainMenu::bOnStartOpenCampaign = true;
  Names calls;
  // The quotes make an empty password visible in the list.
  uiHooks.beginConnectingStartRoom = [&](const std::string& password) { calls.push_back("connect '" + password + "'"); };
  // The campaign button's click opens the campaign page; listen to it as soon as the menu scene is there.
  const int listener = engine.onSceneLoaded([&](eng::Scene& scene, eng::LoadMode) {
    // The callback runs for other scenes too, so it waits for the menu's own scene and its
    // singleton before it touches the button.
    if (scene.name() == "Additive_MainMenu_Old" && UI_MainMenu::singleton)
      UI_MainMenu::singleton->button_campaign->onClick.addListener([&] { calls.push_back("campaign"); });
  });
  ASSERT_TRUE(boot("MainMenu"));
  frames(3);
  // The callback holds a reference to the local list, so it is removed before the test returns.
  engine.removeSceneListener(listener);
  // The reconnect comes before the campaign, and three frames give one entry of each. Both flags
  // are cleared, so a later visit to the menu starts neither again.
  EXPECT_EQ(calls, (Names{"connect ''", "campaign"}));
  EXPECT_FALSE(Scene_MainMenu::bOnStartConnectTo);
  EXPECT_FALSE(Scene_MainMenu::bOnStartOpenCampaign);
}

TEST_F(MainMenuFrame, TheSettingsWindowClosingItselfReturnsTheMenuToItsStartPage) {
  UI_MainMenu& menu = bootMenu();
  click("Btn_Settings");
  EXPECT_EQ(menu.activeContent->object()->name(), "Content_Settings");
  auto* window = dynamic_cast<UI_Settings*>(System_Settings::singleton->ui_settings);
  ASSERT_TRUE(window && window->isVisible());
  // Closes the window from its own side, not through a menu button, so the menu has to notice it
  // and leave the settings page by itself.
  window->ReqClose();
  EXPECT_EQ(menu.activeContent->object()->name(), "Content_Home");
  EXPECT_FALSE(window->isVisible());
}

TEST_F(MainMenuFrame, ClicksOnThePlayButtonAModeAndStartStartTheGame) {
  bootMenu();
  // The frame returns to the home group with a delay after the boot, so the test waits before a
  // click that brings up the play group.
  frames(5);
  click("Btn_Play");
  EXPECT_TRUE(shown("Content_Play"));
  EXPECT_TRUE(shown("Btn_Offline")) << "the play group";
  click("Btn_DEATHMATCH");
  EXPECT_EQ(Content_Play::singleton->chosenMode->mode, AIGameMode::Deathmatch);
  click("Btn_StartGame");
  // The line is logged during the click. The text ends before the map's name because the test does
  // not fix which map is chosen.
  EXPECT_TRUE(log.contains("menu game: mode Deathmatch on map "));
  // The click only starts the load, so the Play scene is looked for after a few frames.
  frames(3);
  EXPECT_TRUE(engine.sceneByName("Play"));
}

}  // namespace
