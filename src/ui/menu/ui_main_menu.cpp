/*
 * Runs the menu frame: scene buttons reach it through the methods registered in describe, mostly
 * as an action name for DoAction or a page for ChangeActiveContent. Pages and button groups are
 * independent, so switching one leaves the other as it was. The group functions also choose the
 * camera target that update moves towards frame by frame. Connection results arrive through
 * MultiplayerMenu's handlers, which hold the frame while it is enabled, and a successful one fills
 * the static Scene_Play settings before the play scene loads.
 */
#include "ui/menu/ui_main_menu.h"

#include "core/core.h"
#include "core/engine_systems.h"
#include "core/game_hooks.h"
#include "core/game_scenes.h"
#include "core/main_objective_state.h"
#include "core/running_game.h"
#include "core/scene_main_menu.h"
#include "core/scene_play.h"
#include "core/settings.h"
#include "core/simply_data.h"
#include "core/system_main.h"
#include "ui/menu/menu_camera.h"
#include "ui/menu/room_map.h"
#include "ui/menu/system_main_menu.h"
#include "ui/ui_hooks.h"

#include "engine/engine.h"
#include "engine/handle_fields.h"
#include "engine/io/url.h"
#include "engine/log.h"
#include "engine/nav/nav_agent.h"
#include "engine/scene_data/audio.h"
#include "engine/scene_data/camera.h"
#include "engine/text.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_event.h"

namespace {

constexpr const char* kSocialPage = "https://www.facebook.com/";

void setActive(const eng::Handle<eng::Object>& h, bool active) {
  if (eng::Object* o = h.get()) o->setActive(active);
}

// Switches the whole object that carries the component, not just the component, so everything else
// on that object goes with it.
template <class C>
void setActive(const eng::Handle<C>& h, bool active) {
  if (C* c = h.get()) c->object()->setActive(active);
}

// Calls a method of a component by their registry names, for scene objects
// whose classes other parts of the game bring (consent, daily rewards, the
// quick-game dialog). A missing component or method is logged.
void callByName(eng::Object* target, const char* component, const char* method) {
  // A null target is skipped silently, so callers can pass the result of a find or an empty handle
  // directly.
  if (!target) return;
  eng::ui::PersistentCall c;
  c.target = target;
  c.component = component;
  c.method = method;
  eng::ui::invokePersistentCall(target->engine(), c, {});
}

// A missing argument or one that is not a string becomes "", which matches no action in DoAction
// and no dialog in ShowDialog.
std::string textArgument(std::span<const eng::Variant> a) {
  return a.empty() ? std::string() : eng::fromVariant<std::string>(a[0]).value_or("");
}

// The argument may be the page component itself or the object that carries it. Anything else gives
// null, which ChangeActiveContent logs and ignores.
IContent* pageOf(std::span<const eng::Variant> a) {
  eng::Entity* e = a.empty() ? nullptr : eng::fromVariant<eng::Entity*>(a[0]).value_or(nullptr);
  if (auto* page = dynamic_cast<IContent*>(e)) return page;
  auto* o = dynamic_cast<eng::Object*>(e);
  return o ? o->getComponent<IContent>() : nullptr;
}

}  // namespace

void UI_MainMenu::describe(eng::TypeBuilder<UI_MainMenu>& b) {
  using T = UI_MainMenu;
  // These strings are looked up at run time, so they must stay in step with the scene data; the
  // compiler does not notice a renamed one.
  eng::handleField(b, "button_quit", &T::button_quit);
  eng::handleField(b, "screen_multiplayerConnectingWindow", &T::screen_multiplayerConnectingWindow);
  eng::handleField(b, "defaultContent", &T::defaultContent);
  eng::handleField(b, "sandboxContent", &T::sandboxContent);
  eng::handleField(b, "visibleName", &T::visibleName);
  eng::handleField(b, "content_mapstore", &T::content_mapstore);
  eng::handleField(b, "dialog_setPlayername", &T::dialog_setPlayername);
  eng::handleField(b, "lookingGame", &T::lookingGame);
  eng::handleField(b, "txt_lookingGameTxt", &T::txt_lookingGameTxt);
  eng::handleField(b, "dialog_playerPrefs", &T::dialog_playerPrefs);
  eng::handleField(b, "contentNewGame", &T::contentNewGame);
  eng::handleField(b, "contentLoadGame", &T::contentLoadGame);
  eng::handleField(b, "btn_rate", &T::btn_rate);
  eng::handleField(b, "btn_likeFb", &T::btn_likeFb);
  eng::handleField(b, "button_joinGame", &T::button_joinGame);
  eng::handleField(b, "button_bases", &T::button_bases);
  eng::handleField(b, "button_maps", &T::button_maps);
  eng::handleField(b, "button_campaign", &T::button_campaign);
  eng::handleField(b, "dialog_dailyRewards", &T::dialog_dailyRewards);
  eng::handleField(b, "offlineFastPlay", &T::offlineFastPlay);
  eng::handleField(b, "offlinePlay", &T::offlinePlay);
  eng::handleField(b, "playContent", &T::playContent);
  b.method("ChangeActiveContent", 1, [](T& m, std::span<const eng::Variant> a) -> eng::Variant {
    m.ChangeActiveContent(pageOf(a));
    return {};
  });
  b.method("DoAction", 1, [](T& m, std::span<const eng::Variant> a) -> eng::Variant {
    m.DoAction(textArgument(a));
    return {};
  });
  b.method("ShowDialog", 1, [](T& m, std::span<const eng::Variant> a) -> eng::Variant {
    m.ShowDialog(textArgument(a));
    return {};
  });
  b.method("RefreshActiveContent", &T::RefreshActiveContent)
      .method("setupButtonsGroup_Home", &T::setupButtonsGroup_Home)
      .method("setupButtonsGroup_Character", &T::setupButtonsGroup_Character)
      .method("setupButtonsGroup_Play", &T::setupButtonsGroup_Play)
      .method("OnSurvivalButtonClicked", &T::OnSurvivalButtonClicked)
      .method("ShowRateButton", &T::ShowRateButton)
      .method("Rate", &T::Rate)
      .method("LikeUS", &T::LikeUS)
      .method("MenuHide", &T::MenuHide)
      .method("MenuUnhide", &T::MenuUnhide)
      .method("BtnPlayRvded", &T::BtnPlayRvded)
      .method("OnRoomsButtonClicked", &T::OnRoomsButtonClicked);
}

bool UI_MainMenu::isPastJoinDate(std::time_t now) {
  std::tm local{};
  localtime_r(&now, &local);
  // Packs the local date into one number that sorts by day: 25 September 2023 has tm_year 123 and
  // tm_mon 8, which gives 20230000 + 900 + 25 = 20230925. On that day 00:00:00 is still false and
  // 00:00:01 is true.
  const int date = (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
  // Later than 25 September 2023, 00:00.
  return date > 20230925 || (date == 20230925 && (local.tm_hour || local.tm_min || local.tm_sec));
}

// --- life cycle --------------------------------------------------------------------------------

void UI_MainMenu::onCreate() {
  singleton = this;
  if (System_MainMenu::singleton) System_MainMenu::singleton->ui_mainMenu = this;
  // The date can only turn joining on; a flag that is already set stays set. This has to come
  // before the join button is shown or hidden from the flag below.
  if (isPastJoinDate(std::time(nullptr))) MainObjectiveState::bJoinEnabled = true;
  setActive(button_maps, false);
  setActive(content_mapstore, false);
  setActive(contentNewGame, false);
  setActive(contentLoadGame, false);
  setActive(button_quit, false);
  setActive(button_joinGame, MainObjectiveState::bJoinEnabled);
  Scene_Play::prefs_singleplayer_bRandomGame = false;
  // Comes after the pages above are hidden, so the default page ends up visible even if it is one
  // of them. No page is active yet, so nothing gets an OnHide here.
  ChangeActiveContent(defaultContent.get());
  setActive(lookingGame, false);
  setActive(btn_likeFb, false);
  setActive(btn_rate, false);
  setupButtonsGroup_Home();
}

void UI_MainMenu::onEnable() { MultiplayerMenu::eventHandlers.AddHandler(this); }

void UI_MainMenu::onDisable() {
  MultiplayerMenu::eventHandlers.RemoveHandler(this);
  if (singleton == this) singleton = nullptr;
}

void UI_MainMenu::onDestroy() {
  MultiplayerMenu::eventHandlers.RemoveHandler(this);
  // Cleared only while it still points at this frame, so a newer frame that has registered in the
  // meantime keeps its place.
  if (System_MainMenu::singleton && System_MainMenu::singleton->ui_mainMenu == this)
    System_MainMenu::singleton->ui_mainMenu = nullptr;
  if (singleton == this) singleton = nullptr;
}

void UI_MainMenu::onStart() {
  // The message is static and outlives the menu scene; clearing it keeps it from being shown again
  // on the next visit.
  if (!Scene_MainMenu::startingMessage.empty()) {
    System_UINotification::SafeShow(Scene_MainMenu::startingMessage);
    Scene_MainMenu::startingMessage.clear();
  }
  // Unused assets and garbage: nothing to release on this platform.
  callByName(object()->engine().find("GPDR"), "GPDRManager", "ShowWindow");
  startRoutine(delayedHome(), "delayedHome");
}

// Applies the home group a second time shortly after the start, which also looks up the camera
// marker again. Then it quietens the water sound and switches off each object that carries a
// navigation agent.
eng::Routine UI_MainMenu::delayedHome() {
  co_await eng::waitSeconds(0.05f);
  setupButtonsGroup_Home();
  eng::Engine& engine = object()->engine();
  if (eng::Object* water = engine.find("audioWater"))
    if (auto* source = water->getComponent<eng::AudioSource>()) source->volume = 0.09f;
  for (eng::NavMeshAgent* agent : engine.findObjectsOfType<eng::NavMeshAgent>()) agent->object()->setActive(false);
}

void UI_MainMenu::update() {
  moveCamera(object()->engine().time().deltaTime);
  // Read again every frame, so a name changed in a dialog shows up without any event.
  if (eng::ui::Text* name = visibleName.get()) name->setText(System_SimplyData::GetString("playername"));
  if (uiHooks.receivePromoPackets) uiHooks.receivePromoPackets();
}

// Without a target or a main camera the view stays where it is.
void UI_MainMenu::moveCamera(float dt) {
  const eng::Object* target = cam_move_target.get();
  eng::Camera* camera = target ? eng::Camera::main(object()->engine()) : nullptr;
  if (!camera) return;
  eng::Object* cam = camera->object();
  // A constant-speed step that stops at the target: a frame of 0.02 s moves the camera at most 0.2
  // m.
  cam->setPosition(eng::moveTowards(cam->position(), target->position(), kCameraSpeed * dt));
  // Each frame takes a tenth of the turn that is left, so the turn slows as it nears the end: 90
  // degrees becomes 81, then 72.9.
  cam->setRotation(eng::slerp(cam->rotation(), target->rotation(), kCameraTurn));
}

// --- pages ----------------------------------------------------------------------------------------

void UI_MainMenu::ChangeActiveContent(IContent* content) {
  // Checked before the old page is touched, so a failed request never leaves the menu without a
  // page.
  if (!content) {
    eng::logWarning("main menu: a page that the menu scene does not have was asked for; the page stays");
    return;
  }
  // The old page gets OnHide while its object is still active. When the same page is asked for
  // again, it passes through here too and is restarted.
  if (IContent* old = activeContent.get()) {
    old->OnHide();
    old->object()->setActive(false);
  }
  // Set before OnShow, so code that runs from OnShow already finds the new page as the active one.
  // The object is activated first for the same reason.
  activeContent = content;
  content->object()->setActive(true);
  content->OnShow();
  eng::logInfo("main menu: page {}", content->object()->name());
  // Listeners hear of the change last, when the page is already visible.
  if (System_MainMenu::singleton) System_MainMenu::singleton->Trigger_OnMainMenuContentChanged(content);
  if (uiHooks.decideToShowRatingWindow) uiHooks.decideToShowRatingWindow();
}

// Keeps the same order as ChangeActiveContent: OnHide while active, OnShow once active again.
void UI_MainMenu::RefreshActiveContent() {
  IContent* page = activeContent.get();
  if (!page) return;
  page->OnHide();
  page->object()->setActive(false);
  page->object()->setActive(true);
  page->OnShow();
}

void UI_MainMenu::ShowDialog(const std::string& name) {
  if (name == "set_playername") setActive(dialog_setPlayername, true);
}

// --- button groups ----------------------------------------------------------------------------------

void UI_MainMenu::setVis(const std::vector<eng::Handle<eng::Object>>& buttons, bool visible) {
  for (const auto& b : buttons) setActive(b, visible);
}

// Changes only the bar and the camera target; the page on show stays. The campaign and maps
// buttons are switched after the lists, so they end up hidden even if a list contains them.
void UI_MainMenu::setupButtonsGroup_Home() {
  setVis(btns_forHome, true);
  setVis(btns_forPlay, false);
  setVis(btns_forCharacter, false);
  setActive(button_campaign, false);
  setActive(button_maps, false);
  cam_move_target = Marker_BaseCamPos::getSafeTransform();
}

void UI_MainMenu::setupButtonsGroup_Character() {
  setVis(btns_forHome, false);
  setVis(btns_forPlay, false);
  setVis(btns_forCharacter, true);
  setActive(button_campaign, false);
  cam_move_target = Marker_CharCamPos::getSafeTransform();
}

// Leaves the camera target alone, so the view stays with the group chosen before.
void UI_MainMenu::setupButtonsGroup_Play() {
  setVis(btns_forHome, false);
  setVis(btns_forPlay, true);
  setVis(btns_forCharacter, false);
  // Comes after setVis so that the flag has the last word, even when the play list holds the join
  // button.
  setActive(button_joinGame, MainObjectiveState::bJoinEnabled);
  setActive(button_bases, true);
}

// Static so that code without a frame at hand can apply a changed join flag at once; with no menu
// present it does nothing, and onCreate reads the flag later.
void UI_MainMenu::setJoinEnabledSafe() {
  UI_MainMenu* m = singleton;
  if (!m) return;
  setActive(m->button_joinGame, MainObjectiveState::bJoinEnabled);
  setActive(m->button_maps, false);
}

// --- the network client's panels ------------------------------------------------------------------------

void UI_MainMenu::SetLookingGameVisible(bool state) { setActive(lookingGame, state); }

void UI_MainMenu::SetLookingGameText(const std::string& txt) {
  if (eng::ui::Text* t = txt_lookingGameTxt.get()) t->setText(txt);
}

// Stays open until the connection result arrives, whatever that result is.
void UI_MainMenu::ShowMultiplayerConnectingWindow() { setActive(screen_multiplayerConnectingWindow, true); }

void UI_MainMenu::OnMultiplayerServerConnectionRequestResult(MultiplayerConnectionRequestResult result,
                                                             const RoomInfo& server) {
  setActive(screen_multiplayerConnectingWindow, false);
  if (result != MultiplayerConnectionRequestResult::Success) return;
  // The room's map comes from the server, so it must pass roomMapToPlay first. A refused map ends
  // here with a toast, before any Scene_Play setting has changed.
  const std::optional<RoomMap> map = roomMapToPlay(server.map);
  if (!map) {
    System_UINotification::SafeShow(kRoomMapRefusedToast);
    return;
  }
  if (gameHooks.showLoadScreen) gameHooks.showLoadScreen();
  // The seed has to be stored before the setup call, which works from the stored preference. A map
  // without a seed leaves the earlier preference untouched.
  if (map->seed) {
    Scene_Play::pref_prefered_seed = *map->seed;
    Scene_Play::setupQXSeedFromPrefPreffered();
  }
  Scene_Play::requestedMapName = map->name;
  const MultiGameType type = server.netGameType;
  // The two DM types play as death match; every other type falls to team death match.
  const AIGameMode mode = type == MultiGameType::ENDLESS_DM || type == MultiGameType::ROUNDS_DM
                              ? AIGameMode::MultiEndlessDeathMatch
                              : AIGameMode::MultiEndlessTeamDeathMatch;
  Scene_Play::prefs_singleplayer_gamemode_id = mode;
  RunningGame::aiGameMode = mode;
  // The room name is text from outside, so it is escaped before it goes into the log.
  eng::logInfo("menu online game: room \"{}\", mode {} on map {}", eng::escapeForLog(server.name), gameModeName(mode),
               map->name);
  // Must come last: Single mode replaces the loaded scenes, this menu included, and the play scene
  // starts from the static values set above.
  Core::LoadScene("Play", eng::LoadMode::Single);
}

// --- actions ------------------------------------------------------------------------------------------------

void UI_MainMenu::DoAction(const std::string& action) {
  if (action == "show_settings") {
    if (System_Settings::singleton) System_Settings::singleton->ShowSettingsWindow();
  } else if (action == "get_gold") {
    ui_calls::showGoldWindow();
  } else if (action == "survival") {
    // The two calls are independent: if the load page is missing, the old page stays and the
    // notice still appears.
    ChangeActiveContent(contentLoadGame.get());
    OnSurvivalButtonClicked();
  } else if (action == "showNewBaseGame") {
    ChangeActiveContent(contentNewGame.get());
  } else if (action == "random_game") {
    startRandomOfflineGame();
  } else if (action == "quit") {
    eng::logInfo("main menu: quit");
    wantQuitGame = true;
    // The flag above is set first, so it is already in place when the video completes.
    if (MainObjectiveState::bMissionComplete) ui_calls::showRewardVideo("forGoodbye", nullptr);
  } else if (action == "quick_game") {
    if (uiHooks.requestQuickPlay) uiHooks.requestQuickPlay();
  } else if (action == "rate") {
    if (uiHooks.showRatingWindow) uiHooks.showRatingWindow(true);
  } else if (action == "show_daily_rewards") {
    callByName(dialog_dailyRewards.get(), "DailyRewardSystem", "Show");
  } else if (action == "cancel_looking_game") {
    if (uiHooks.requestLookingForGameStop) uiHooks.requestLookingForGameStop();
  } else if (action == "play_offline") {
    callByName(dialog_playerPrefs.get(), "Dialog_PlayPrefs", "Show");
  }
}

void UI_MainMenu::OnSurvivalButtonClicked() {
  // The flag belongs to this frame and is not saved, so the notice appears once for each time the
  // menu is created. The usage report below is limited in the same way.
  if (bShownWarningSURVIVAL) return;
  bShownWarningSURVIVAL = true;
  System_SimplyDialog::SHOW_MESSAGEBOX_DIALOG(
      "Beta Testing!",
      "Welcome to Tidewreck beta testing! Here you can test our new gamemode, where you can build your own base on "
      "island! Collect resources (metal, wood, leaves), craft rope and hammer and build your own home! Remember, this "
      "is beta version, please report all bugs to us!",
      false, nullptr);
  // The report names the event only: the folders of this machine stay on it.
  if (gameHooks.sendUsageReport) gameHooks.sendUsageReport("[OnSurvivalButtonClicked]");
}

void UI_MainMenu::simulateCampaignClick() {
  // Presses the real button, so whatever the scene has attached to it runs as for a player's
  // click.
  if (eng::ui::Button* b = button_campaign.get()) b->press();
}

// Brings back the offline buttons and the hidables list along with the rate button, while the like
// button stays hidden.
void UI_MainMenu::ShowRateButton() {
  setActive(btn_rate, true);
  setActive(offlineFastPlay, true);
  setActive(offlinePlay, true);
  setVis(hidables, true);
  setActive(btn_likeFb, false);
}

void UI_MainMenu::Rate() { System_Main::OpenRate(); }

void UI_MainMenu::LikeUS() { eng::openUrlInSystem(kSocialPage); }

void UI_MainMenu::MenuHide() { setVis(tohide, false); }

// Shows every entry of the list, including any that was already hidden before MenuHide ran.
void UI_MainMenu::MenuUnhide() { setVis(tohide, true); }

void UI_MainMenu::BtnPlayRvded() { ChangeActiveContent(playContent.get()); }
