/*
 * Pushes game state into the HUD's widgets and runs the panel's small per-frame effects. Bars,
 * counts and labels arrive by direct calls, while settings changes and character events arrive
 * through the listener lists that onEnable joins and onDisable leaves. The panel publishes itself
 * to System_HUD in onCreate, which is how current() finds it. Widgets are held by handles that are
 * tested before use, so a panel lacking some of them still works. Visibility rests on specMode,
 * areHidablesHided and buildingMode, so those elements should be switched through the mode methods
 * and not one by one.
 */
#include "ui/hud/ui_hud.h"

#include "ui/hud/feeds.h"
#include "ui/hud/load_screen.h"
#include "ui/hud/local_player.h"
#include "ui/hud/method_helpers.h"
#include "ui/hud/system_hud.h"
#include "ui/ui_hooks.h"

#include "core/debug_overlays.h"
#include "core/engine_systems.h"
#include "core/main_objective_state.h"
#include "core/networked_game_settings.h"
#include "core/running_game.h"
#include "core/scene_play.h"
#include "core/simply_data.h"

#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/scene_data/camera.h"
#include "engine/text.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"

#include <cmath>

namespace {

// A handle that yields no object makes the call a no-op, which is why callers in this file don't
// test their elements first.
void setShown(const eng::Handle<eng::Object>& e, bool shown) {
  if (eng::Object* o = e.get()) o->setActive(shown);
}

void setAllShown(const std::vector<eng::Handle<eng::Object>>& list, bool shown) {
  for (const auto& e : list) setShown(e, shown);
}

void setText(const eng::Handle<eng::ui::Text>& t, const std::string& text) {
  if (auto* label = t.get()) label->setText(text);
}

void setFill(const eng::Handle<eng::ui::Image>& img, float frac) {
  if (auto* i = img.get()) i->setFillAmount(frac);
}

// Whole percent: the fraction times 100, truncated towards zero.
int wholePercent(float frac) {
  // Truncation can land one below the expected figure: 0.29f is stored as about 0.28999999, so it
  // gives 28 and not 29.
  const double v = static_cast<double>(frac) * 100.0;
  // Casting a double outside the range of int is undefined behaviour, so large values saturate at
  // the ends of the range. The negated test also catches NaN, which fails both comparisons and
  // ends up as 0.
  if (!(v > -2147483648.0 && v < 2147483648.0)) return v > 0 ? 2147483647 : (v < 0 ? -2147483647 - 1 : 0);
  return static_cast<int>(v);
}

// Both endings carry the space that separates the label from its count: "REDS (YOU) 3/5" for the
// local player's team, "REDS 3/5" otherwise. An empty local team marks nobody.
std::string teamLabel(const char* name, AITeam team, const std::optional<AITeam>& local) {
  return std::string(name) + (local && *local == team ? " (YOU) " : " ");
}

}  // namespace

void UI_HUD::describe(eng::TypeBuilder<UI_HUD>& b) {
  b.field("specMode", &UI_HUD::specMode)
      .field("buildingMode", &UI_HUD::buildingMode)
      .field("pointerFlash", &UI_HUD::pointerFlash)
      .field("m_refreshTime", &UI_HUD::m_refreshTime)
      .field("tuningCross", &UI_HUD::tuningCross)
      .field("crosshairScale", &UI_HUD::crosshairScale)
      .field("fovLerpSpeed", &UI_HUD::fovLerpSpeed);
  // The name must stay equal to the string given to invokeRepeating and cancelInvoke further down,
  // since the timer refers to the method by that text.
  b.method("ShowDialogFreeGunAfterWhile", &UI_HUD::ShowDialogFreeGunAfterWhile);
  b.method("CHAT_SAY", &UI_HUD::CHAT_SAY);
  b.method("OnChatTextModified", &UI_HUD::OnChatTextModified);
  oneArgumentMethod(b, "onTestInput1", &UI_HUD::onTestInput1);
  oneArgumentMethod(b, "onTestInput2", &UI_HUD::onTestInput2);
  oneArgumentMethod(b, "onTestInput3", &UI_HUD::onTestInput3);
}

// Callers must expect null, both before the service exists and while no panel is registered with
// it.
UI_HUD* UI_HUD::current() { return System_HUD::singleton ? System_HUD::singleton->uiHud.get() : nullptr; }

// --- bars ----------------------------------------------------------------------------------------

bool UI_HUD::percentChanged(float frac, int& prev) {
  // The caller's prev is overwritten on a change, so one value must belong to one bar. The stored
  // values start at -1, so a first fraction of 0 or more counts as a change and draws the bar.
  const int p = wholePercent(frac);
  if (p == prev) return false;
  prev = p;
  return true;
}

void UI_HUD::UpdateHpBar(float newFrac, float clampedFrac) {
  const int p = wholePercent(newFrac), c = wholePercent(clampedFrac);
  // Either percentage changing is enough to redraw, though the bar and the text both show the
  // clamped one.
  if (p == prevHpVal && c == prevClampedFracI) return;
  prevHpVal = p;
  prevClampedFracI = c;
  setFill(hpFracBar, clampedFrac);
  // The text reads as the bar does: the share of the whole health with the
  // player's bonus, so a full bar never reads more than 100 %.
  setText(hp, std::to_string(c) + "%");
}

void UI_HUD::UpdateStaminaBar(float newFrac, float clampedFrac) {
  // The unclamped fraction decides whether to redraw, while the fill takes the clamped one.
  // percentChanged has already stored the new percentage in prevStamVal, so the text below reads
  // the current value.
  if (!percentChanged(newFrac, prevStamVal)) return;
  setFill(staminaFracBar, clampedFrac);
  setText(stamina, std::to_string(prevStamVal) + "%");
}

void UI_HUD::UpdateFoodBar(float newFrac, float clampedFrac) {
  if (percentChanged(newFrac, prevFoodVal)) setFill(bar_frac_food, clampedFrac);
}

void UI_HUD::UpdateWaterBar(float newFrac, float clampedFrac) {
  if (percentChanged(newFrac, prevWaterVal)) setFill(bar_frac_water, clampedFrac);
}

void UI_HUD::UpdateAirBar(float newFrac, float clampedFrac) {
  if (percentChanged(newFrac, prevAirVal)) setFill(bar_frac_air, clampedFrac);
}

void UI_HUD::SetAirBarVisible(bool state) { setShown(bar_air, state); }

void UI_HUD::setLifeFunctionsVisible(bool b) {
  setShown(bar_food, b);
  setShown(bar_water, b);
}

// --- player counts and labels --------------------------------------------------------------------

void UI_HUD::UpdatePlayerNum(int alive, int /*killed*/, int total, int /*specs*/) {
  setText(txt_playerCountTitle, "ALIVE " + std::to_string(alive) + "\tTOTAL " + std::to_string(total));
}

void UI_HUD::UpdatePlayerNumTeam(int redsAlive, int redsTot, int bluesAlive, int bluesTot, int extraZombiesAlive,
                                 int extraZombiesTot) {
  // The team is looked up on each call, so the (YOU) mark follows a player who changes sides at
  // the next update.
  const std::optional<AITeam> local = local_player::team();
  std::string line = teamLabel("REDS", AITeam::Reds, local) + std::to_string(redsAlive) + "/" + std::to_string(redsTot) +
                     " \t " + teamLabel("BLUES", AITeam::Blues, local) + std::to_string(bluesAlive) + "/" +
                     std::to_string(bluesTot);
  // Zombies appear when the match has extra ones at all. With 4 in total and 0 alive the part
  // still reads "ZOMBIES 0/4".
  if (extraZombiesTot != 0)
    line += "   " + teamLabel("ZOMBIES", AITeam::Zombies, local) + std::to_string(extraZombiesAlive) + "/" +
            std::to_string(extraZombiesTot);
  setText(txt_playerCountTitle, line);
}

void UI_HUD::UpdatePlayerNumZombie(int zombiesAlive, int zombiesTot, int survivorsAlive, int survivorsTot) {
  const std::optional<AITeam> local = local_player::team();
  setText(txt_playerCountTitle, teamLabel("ZOMBIES", AITeam::Zombies, local) + std::to_string(zombiesAlive) + "/" +
                                    std::to_string(zombiesTot) + " \t " +
                                    teamLabel("SURVIVORS", AITeam::Survivors, local) + std::to_string(survivorsAlive) +
                                    "/" + std::to_string(survivorsTot));
}

// Shares its label with the three count methods above, so whichever is called last wins. In the
// raft styles the label is emptied whatever title is passed.
void UI_HUD::SetPlayerNum(const std::string& title) { setText(txt_playerCountTitle, isAnyRaftGameStyle() ? "" : title); }

void UI_HUD::UpdateLeftScreenLabel(const std::string& text) {
  // Comparing first leaves the label untouched when the same text is pushed repeatedly.
  if (auto* label = leftScreenLabels.get(); label && label->text() != text) label->setText(text);
}

// Hiding also empties both texts, so an old pair can't reappear when the bar is next shown.
void UI_HUD::SetKeyValueBarVisible(bool state, const std::string& key, const std::string& value) {
  setShown(keyValueBar, state);
  setText(keyValueBar_key, state ? key : "");
  setText(keyValueBar_value, state ? value : "");
}

// --- buttons, scope, crosshair ---------------------------------------------------------------------

void UI_HUD::SetScopeVisibility(bool b) {
  setShown(scope_zoom_slider, b);
  setShown(scope_background, b);
  setShown(scope_cross, b);
}

// Drives the same slider as SetScopeVisibility, so the later of the two calls decides whether it
// shows.
void UI_HUD::SetScopeZoomSloderEnabled(bool state) { setShown(scope_zoom_slider, state); }

void UI_HUD::UpdateExitVehTouchButtonVis() {
  // The existence test must stay first: the vehicle query is reached only when there is a local
  // player.
  setShown(exitVehButton, local_player::exists() && local_player::inVehicleOrTurretOrProp());
}

void UI_HUD::ToggleCrosshair(bool state) { setShown(img_crosshair, state); }

void UI_HUD::SetUse(bool state, std::shared_ptr<eng::Sprite> ico) {
  // The icon is replaced even when the button is being hidden, so passing null with false drops
  // the reference to the old sprite.
  if (auto* icon = img_ico_use.get()) icon->sprite = std::move(ico);
  if (auto* button = button_use.get()) button->object()->setActive(state);
}

void UI_HUD::setGrappleButtonVisible(bool b) {
  if (auto* button = button_grapple.get()) button->object()->setActive(b);
}

// --- modes of the panel -------------------------------------------------------------------------------

void UI_HUD::SetSpecMode(bool state) {
  specMode = state;
  setShown(window_spec, state);
  // While the hidables are hidden this list is left alone, so leaving spectator mode can't bring
  // parts of the HUD back early. The mode itself is still remembered and is applied by
  // ShowHUDHidables.
  if (!areHidablesHided) setAllShown(specmode_hidables, !state);
}

void UI_HUD::HideHUDHidables() {
  setAllShown(hidables, false);
  // Set before SetSpecMode, which then updates the spectator window and skips its list.
  areHidablesHided = true;
  SetSpecMode(specMode);
}

void UI_HUD::ShowHUDHidables() {
  setAllShown(hidables, true);
  // Cleared before SetSpecMode so that the list is processed again. Running it after the hidables
  // are shown lets spectator mode hide those elements that are in both lists.
  areHidablesHided = false;
  SetSpecMode(specMode);
}

void UI_HUD::Show() {
  setShown(window, true);
  if (auto* blood = img_blood.get()) {
    blood->object()->setActive(true);
    // The image stays active but fully transparent, because the damage flash changes nothing but
    // its alpha. The marker below is prepared in the same way.
    blood->crossFadeAlpha(0, 0, true);
  }
  if (auto* marker = img_damageIndicator.get()) {
    marker->object()->setActive(true);
    marker->crossFadeAlpha(0, 0, true);
  }
  SetSpecMode(specMode);
}

void UI_HUD::Hide() { setShown(window, false); }

bool UI_HUD::isVisible() const {
  const eng::Object* w = window.get();
  return w && w->activeSelf();
}

void UI_HUD::UpdateControllMode() {
  // All joysticks go off first, so the switch needs to name just the ones its mode uses. Modes
  // other than 1, 2 and 3 leave none on screen.
  setShown(joystickPadLeft, false);
  setShown(joystickArrowsLeft, false);
  setShown(joystickPadRight, false);
  // Without the settings service the stored integer is read directly, so the panel can be created
  // before that service.
  const int mode = System_Settings::singleton ? System_Settings::singleton->GetControllingMode()
                                              : System_SimplyData::GetInt(System_Settings::kControllMode);
  switch (mode) {
    case 1: setShown(joystickPadLeft, true); break;
    case 2: setShown(joystickArrowsLeft, true); break;
    case 3:
      setShown(joystickPadLeft, true);
      setShown(joystickPadRight, true);
      break;
    default: break;
  }
}

void UI_HUD::OnSettingsChanged(const std::string& name) {
  if (name == System_Settings::kControllMode) UpdateControllMode();
}

// --- character events -------------------------------------------------------------------------------

void UI_HUD::OnLocalPlayerDamage(const glm::vec3& pos, DamageSource damageSource) {
  // Thirst, hunger and drowning cause no flash at all. Zone damage reddens nothing less than other
  // damage does, but gets no direction marker.
  if (damageSource == DamageSource::Thirst || damageSource == DamageSource::Hunger ||
      damageSource == DamageSource::Drowned)
    return;
  FlashDamageEffect();
  if (damageSource != DamageSource::Zone) FlashDamageIndicator(pos);
}

void UI_HUD::FlashDamageEffect() {
  if (auto* blood = img_blood.get()) {
    // The first fade has zero duration and restores full opacity, so a hit during a running fade
    // starts the effect over. The second then fades it out in a quarter of a second.
    blood->crossFadeAlpha(1, 0, true);
    blood->crossFadeAlpha(0, 0.25f, true);
  }
}

void UI_HUD::FlashDamageIndicator(const glm::vec3& sourcePos) {
  eng::ui::Image* marker = img_damageIndicator.get();
  eng::Camera* cam = eng::Camera::main(object()->engine());
  if (!marker || !cam) return;
  glm::vec3 v = cam->object()->position() - sourcePos;
  // Height is dropped, so the marker shows the compass direction alone.
  v.y = 0;
  const float len = glm::length(v);
  // A source straight above, below or at the camera leaves no horizontal direction. The zero
  // vector avoids a division by zero.
  v = len > 0.00001f ? v / len : glm::vec3(0.0f);
  // v points from the source to the camera, so both parts are negated to get the bearing towards
  // the source, measured from +z towards +x.
  const float bearing = glm::degrees(std::atan2(-v.x, -v.z));
  const float yaw = cam->object()->eulerAngles().y;
  const float a = yaw - bearing;
  const eng::Input& input = eng::Input::of(object()->engine());
  const float halfW = static_cast<float>(input.screenWidth() / 2), halfH = static_cast<float>(input.screenHeight() / 2);
  eng::Object* o = marker->object();
  o->setLocalEulerAngles({0.0f, 0.0f, a});
  // The 90 degrees turn "ahead" into the +y direction of the screen. With yaw 0 and a source along
  // +z, a is 0 and the offset from the centre is (0, 100). A source along +x has bearing 90, so a
  // is -90 and the offset is (100, 0).
  const float rad = glm::radians(a + 90.0f);
  o->setPosition({std::cos(rad) * 100.0f + halfW, std::sin(rad) * 100.0f + halfH, o->position().z});
  marker->crossFadeAlpha(1, 0, true);
  marker->crossFadeAlpha(0, 0.5f, true);
}

void UI_HUD::OnPlayerDeath(const std::string& nicknameVictim, const std::string& nicknameAttacker, ItemType weapon) {
  System_HUD* service = System_HUD::singleton;
  if (!service) return;
  std::string name;
  if (auto info = ui_calls::itemInfo(weapon)) name = info->name;
  else name = weapon == ItemType::Tank ? "Tank" : "Fists";
  // Runs after the lookup so that it overrides it: None would otherwise come out as "Fists" when
  // it has no item info.
  if (weapon == ItemType::Zone || weapon == ItemType::None) name.clear();
  // The event names the victim first, whereas the notification takes the attacker first.
  service->TriggerKillNotifcation(nicknameAttacker, nicknameVictim, name);
}

// --- start-of-life prompt, frame rate, test inputs -------------------------------------------------------

void UI_HUD::WaitAndShowDialogFreeGunAfterWhile() { invokeRepeating("ShowDialogFreeGunAfterWhile", 0.5f, 0.5f); }

void UI_HUD::ShowDialogFreeGunAfterWhile() {
  // The timer keeps running while the load screen is up, so this is tried again every half second
  // until it is gone.
  if (System_LoadScreen::IsVisible()) return;
  // Cancelled before the mode checks, so each path below ends the polling, including those that
  // show nothing.
  cancelInvoke("ShowDialogFreeGunAfterWhile");
  if (RunningGame::aiGameMode == AIGameMode::NextBotChase) {
    eng::logInfo("NextBotChase - no starting items message");
    return;
  }
  const UiHooks& h = uiHooks;
  if (!isAnyRaftGameStyle()) {
    if (h.showFreeGunDialog) h.showFreeGunDialog();
    return;
  }
  // A raft game shows its dialog just for a first visit to the current base, and needs the hooks
  // for both the check and the dialog. An unset hook counts as "no".
  const bool firstTime = h.isFirstTimePlayingInCurBase && h.isFirstTimePlayingInCurBase();
  if (h.betterStartDialogExists && h.betterStartDialogExists() && firstTime && h.showBetterStartDialog)
    h.showBetterStartDialog();
}

void UI_HUD::UpdateFPS() {
  // Averages over a window and not per frame. With 0.03 s frames and a 0.1 s window, four calls
  // bring the counter to 0.12, and the fifth computes 4 / 0.12 and prints 33. That fifth call adds
  // neither its frame nor its time. The figure is 0 until the first window closes.
  if (m_timeCounter < m_refreshTime) {
    m_timeCounter += object()->engine().time().deltaTime;
    ++m_frameCounter;
  } else {
    m_lastFramerate = static_cast<float>(m_frameCounter) / m_timeCounter;
    m_frameCounter = 0;
    m_timeCounter = 0;
  }
  System_DbgTxt::AddDbgTxt("FPS: " + std::to_string(static_cast<int>(m_lastFramerate)));
}

void UI_HUD::onTestInput1(const std::string& str) { eng::parseFloat(str, testInput1); }
void UI_HUD::onTestInput2(const std::string& str) { eng::parseFloat(str, testInput2); }
void UI_HUD::onTestInput3(const std::string& str) { eng::parseFloat(str, testInput3); }

// --- chat ----------------------------------------------------------------------------------------------

void UI_HUD::CHAT_OUTPUT(const std::string& text, const eng::Color& color, float /*duration*/) {
  // The notification call has no colour parameter, so the colour goes through this shared static
  // and has to be set before the line is triggered.
  UI_FastKillNotifications::colorHack = color;
  const std::string shown = ui_calls::censor(text);
  // The line's lifetime is the constant here; the duration argument is ignored.
  if (auto* feed = fastChatNotifications.get()) feed->TriggerFastNotification(shown, "", kChatLineSeconds, true);
}

void UI_HUD::CHAT_SAY() {
  // A refused message stays in the input field, because the text is cleared only after sending.
  if (timeUntilNextSay > 0) {
    System_UINotification::SafeShow("Please wait some time between sending messages.");
    return;
  }
  eng::ui::InputField* input = field.get();
  const std::string text = input ? input->text() : std::string();
  // With a chatSay hook installed the hook alone handles the text. Without one the line is echoed
  // locally in green.
  if (uiHooks.chatSay) uiHooks.chatSay(text);
  else CHAT_OUTPUT(text, eng::Color::green, kChatLineSeconds);
  if (input) input->setText("");
  timeUntilNextSay = DELAY_BETWEEN_SAY;
}

void UI_HUD::CHAT_SET_STATE(bool state) { setShown(el_chat, state); }

void UI_HUD::OnChatTextModified() {
  if (local_player::exists()) local_player::onChatTextModified();
}

// --- life cycle -------------------------------------------------------------------------------------------

void UI_HUD::onCreate() {
  setShown(joystickPadLeft, false);
  setShown(joystickArrowsLeft, false);
  setShown(joystickPadRight, false);
  setShown(scope_cross, false);
  setShown(scope_background, false);
  // Makes the panel reachable through current(). A panel created later takes the place of an
  // earlier one.
  if (System_HUD::singleton) System_HUD::singleton->uiHud = eng::Handle<UI_HUD>(this);
  UpdateWeaponHUD(SlotType::Fists);
  ToggleCrosshair(false);
  UpdateHpBar(1, 1);
  UpdateStaminaBar(1, 1);
  SetUse(false, nullptr);
  UpdateControllMode();
  SetKeyValueBarVisible(false, "", "");
  UpdateLeftScreenLabel("");
  // SetBuildingMode returns early when the state is unchanged, so a plain false would do nothing
  // on a new panel. Going through true makes both button lists and the build window really switch
  // to weapon mode.
  SetBuildingMode(true);
  SetBuildingMode(false);
  setShown(scope_zoom_slider, true);
  setShown(scope_zoom_slider, false);
  setShown(el_chat, MainObjectiveState::bMissionComplete && RunningGame::isNetworkGame());
  Show();
}

void UI_HUD::onEnable() {
  // Both lists receive a pointer to this panel, so every addition here needs its removal in
  // onDisable or the list would keep a stale pointer.
  System_Settings::eventHandlers.AddHandler(this);
  CharacterEvents::eventHandlers.AddHandler(this);
}

void UI_HUD::onDisable() {
  System_Settings::eventHandlers.RemoveHandler(this);
  CharacterEvents::eventHandlers.RemoveHandler(this);
}

void UI_HUD::onDestroy() {
  // The comparison protects a newer panel: if another one has registered meanwhile, the old one's
  // destruction must not clear its handle.
  if (System_HUD::singleton && System_HUD::singleton->uiHud.get() == this) System_HUD::singleton->uiHud.reset();
}

void UI_HUD::onStart() {
  if (!RunningGame::isNetworkGame()) WaitAndShowDialogFreeGunAfterWhile();
  setShown(alterBigTouchJumpButton, true);
  SetBuildingMode(true);
  SetBuildingMode(false);
  // An explicit network setting wins in either direction. Without it the food and water bars are
  // hidden outside the raft styles, and within them keep the state they already have.
  if (NetworkedGameSettings::bLifeFunctionsOverrideSet) setLifeFunctionsVisible(NetworkedGameSettings::bLifeFunctionsEnabled);
  else if (!isAnyRaftGameStyle()) setLifeFunctionsVisible(false);
}

void UI_HUD::update() {
  eng::Engine& engine = object()->engine();
  // Without a main camera the whole update stops, so the chat wait doesn't count down either.
  if (!eng::Camera::main(engine)) return;
  if (eng::Object* cross = img_crosshair.get()) {
    if (pointerFlash) {
      // The sine plus one runs from 0 to 2, so the scale never drops below normal size: with
      // crosshairScale 0.3 it swings between 1.0 and 1.6.
      const float s = 1.0f + (std::sin(static_cast<float>(engine.time().time) * tuningCross) + 1.0f) * crosshairScale;
      cross->setLocalScale(glm::vec3(s));
    } else if (cross->localScale().x != 1.0f) {
      cross->setLocalScale(glm::vec3(1.0f));
    }
  }
  if (activeItemType == ItemType::WP_Harpoon)
    if (std::optional<bool> charging = local_player::hookChargeHeld()) pointerFlash = *charging;
  // Stops once it has dropped below zero; CHAT_SAY accepts a message from zero downwards.
  if (timeUntilNextSay >= 0) timeUntilNextSay -= engine.time().deltaTime;
  updateFieldOfView();
}

void UI_HUD::updateFieldOfView() {
  eng::Camera* cam = eng::Camera::main(object()->engine());
  if (!cam) return;
  float target = 75;
  // The order is a priority: aiming comes before the scope, and the scope before sprinting. The
  // walking view narrows from 60 to 50 while the camera is colliding.
  if (!local_player::exists()) target = 75;
  else if (local_player::isUsingAimInFPPMode()) target = 70;
  else if (local_player::isUsingScope()) target = local_player::scopeFov();
  else if (local_player::isSprinting()) target = 75;
  else target = local_player::cameraHasCollision() ? 50.0f : 60.0f;
  const float gap = target - cam->fieldOfView;
  // With a speed of 0.2, going from 75 to 60 gives 72 and then 69.6. Clamping the factor to 1
  // prevents overshooting, and the last 0.01 is snapped because the steps shrink without quite
  // arriving.
  if (std::abs(gap) > 0.01f) cam->fieldOfView += gap * std::clamp(fovLerpSpeed, 0.0f, 1.0f);
  else cam->fieldOfView = target;
}
