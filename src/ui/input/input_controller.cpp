// The input controller: the play scene's actions and their binds, the
// dispatch of presses, the windows that stop play, and the per-frame game
// speed and pointer. "PauseMenu" is handled before anything else, so it
// toggles the pause menu whatever is open; every other press is ignored
// while a window blocks play.
#include "ui/input/input_controller.h"

#include "ui/input/input_controller_hooks.h"

#include "ui/dialogs/base_renaming.h"
#include "ui/dialogs/help_window.h"

#include <algorithm>

#include "ui/hud/interaction.h"
#include "ui/hud/load_screen.h"
#include "ui/hud/ui_hud.h"
#include "ui/windows/action_chooser.h"
#include "ui/windows/item_shop.h"
#include "ui/windows/sleep_window.h"

#include "characters/body/character.h"
#include "characters/body/character_input.h"
#include "characters/player/player_character.h"

#include "core/core.h"
#include "core/engine_systems.h"
#include "core/game_input_table.h"
#include "core/running_game.h"
#include "core/simply_data.h"
#include "core/system_input_action.h"
#include "core/system_main.h"
#include "core/ui_settings.h"

#include "world/prop_behaviours.h"

#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/text.h"
#include "script/cinematic_bot_bar.h"

#include <cmath>

namespace {

// Calling an empty std::function throws, so the test turns a hook nobody installed into no action
// at all.
template <class F>
void call(const F& f) {
  if (f) f();
}

// An empty hook answers false here, which the window checks below read as closed.
bool ask(const std::function<bool()>& f) { return f && f(); }

// One control mode's touch binds: the slots of "LookX", "LookY", "MoveX", "MoveY".
struct ModeBinds {
  const char* lookX;
  const char* lookY;
  const char* moveX;
  const char* moveY;
  // Only the look slots are multiplied by this; the move slots are bound at factor 1 in every
  // mode.
  float lookFactor;  // on top of the sensitivity
};

// Modes 0 to 3; mode 4 has no touch binds.
constexpr ModeBinds kModeBinds[] = {
    {"Touch_rightScreen_X", "Touch_rightScreen_Y", "Touch_leftScreen_X_fixed", "Touch_leftScreen_Y_fixed", 1},
    {"Touch_fullScreen_X", "Touch_fullScreen_Y", "Touch_joystick1_X", "Touch_joystick1_Y", 1},
    {"Touch_fullScreen_X", "Touch_fullScreen_Y", "Touch_joystick2_X", "Touch_joystick2_Y", 1},
    {"Touch_joystick3_X", "Touch_joystick3_Y", "Touch_joystick1_X", "Touch_joystick1_Y", 5},
};

PlayerCharacter* player() { return PlayerCharacter::Singleton(); }
// Null when there is no player or the player has no body, so callers must test the result.
Character* playerBody() {
  PlayerCharacter* pc = player();
  return pc ? pc->ch.get() : nullptr;
}
CharacterInput* playerInput() {
  PlayerCharacter* pc = player();
  return pc ? pc->inp.get() : nullptr;
}

// The settings object is held under a more general type, hence the cast; a missing service, a
// missing window or one of another type all count as closed.
bool settingsWindowOpen() {
  const System_Settings* settings = System_Settings::singleton;
  const auto* window = settings ? dynamic_cast<const UI_Settings*>(settings->ui_settings) : nullptr;
  return window && window->isVisible();
}

// The HUD's own windows.
bool actionChooserOpen() {
  const UI_ActionChooser* w = UI_ActionChooser::singleton.get();
  return w && w->AreShownActions();
}
bool itemShopOpen() {
  const UI_BuyItems* w = UI_BuyItems::singleton.get();
  return w && w->IsVisible();
}
bool sleepWindowOpen() {
  const UI_Sleep* w = UI_Sleep::singleton.get();
  return w && w->IsSleepWindowVisible();
}

// Tests the window object rather than the help component, so the component may exist while its
// window is hidden.
bool helpWindowOpen() {
  const UI_Help* help = UI_Help::singleton;
  const eng::Object* w = help ? help->window.get() : nullptr;
  return w && w->activeInHierarchy();
}

bool baseRenamerOpen() { return BaseRenamingManager::singleton && BaseRenamingManager::singleton->IsVisible(); }

bool cinematicBarShown() {
  const SVM::UICanvasCinematicBotBar* bar = SVM::UICanvasCinematicBotBar::Singleton();
  return bar && bar->object()->activeInHierarchy();
}

}  // namespace

// The static local is built on first use, so hooks can be installed before this service loads.
// Callers get the one shared object by reference, and a hook set through it takes effect at the
// next press or frame.
InputControllerHooks& inputControllerHooks() {
  static InputControllerHooks hooks;
  return hooks;
}

// --- life cycle --------------------------------------------------------------------------

void System_InputController::Load() {
  ISystem::Load();
  singleton = this;
}

// The settings handler is added last, after SetupInputs has read the stored mode and sensitivity
// once; from then on OnSettingsChanged keeps the binds up to date.
void System_InputController::OnReady() {
  ISystem::OnReady();
  if (System_InputAction* actions = System_InputAction::singleton) actions->RegisterListener(this);
  SetupInputs();
  System_Settings::eventHandlers.AddHandler(this);
}

void System_InputController::Unload() {
  ISystem::Unload();
  if (System_InputAction* actions = System_InputAction::singleton) actions->UnregisterListener(this);
  singleton = nullptr;
  // With these null, a late UpdateControllMode or setMouseLook returns before it touches a bind.
  actionMoveX = actionMoveY = lookX = lookY = nullptr;
  System_Settings::eventHandlers.RemoveHandler(this);
}

// --- actions and binds -------------------------------------------------------------------

void System_InputController::SetupInputs() {
  System_InputAction* actions = System_InputAction::singleton;
  if (!actions) {
    eng::logError("System_InputController: no input action service; the controls are not set up");
    return;
  }
  // All four axis actions must be registered before UpdateControllMode runs, because it returns
  // without binding anything if one of them is null.
  lookX = actions->RegisterAction("LookX");
  lookY = actions->RegisterAction("LookY");
  actionMoveX = actions->RegisterAction("MoveX");
  actionMoveY = actions->RegisterAction("MoveY");
  UpdateControllMode();
  AddTableBinds(*actions);
}

void System_InputController::AddTableBinds(System_InputAction& actions) {
  for (const GameInputRow& row : gameInputTable()) {
    const std::string name = row.action;
    // The axis actions get their binds from the control mode and the keyboard set, so their table
    // rows are passed over here.
    if (name == "LookX" || name == "LookY" || name == "MoveX" || name == "MoveY") continue;
    InputAction* action = actions.RegisterAction(name);
    // Looks at the first character: an empty string means no such bind. The text pointer itself
    // must not be null, since it is read without a test.
    if (*row.key) actions.AddBind(action, "key", row.key, InputType::ZentaKey, 1);
    if (*row.touchButton) actions.AddBind(action, "touch_button", row.touchButton, InputType::CustomInput, 1);
  }
}

// Works on whichever action list it is given and looks the actions up by name instead of using the
// static pointers, because DescribeDefaultControls runs it on a temporary list. D and W count +1,
// A and S -1; the sprint test in OnInputAction relies on a negative MoveY meaning backwards.
void System_InputController::AddKeyboardAndMouseBinds(System_InputAction& actions, float lookScale) {
  InputAction* moveX = actions.RegisterAction("MoveX");
  InputAction* moveY = actions.RegisterAction("MoveY");
  actions.AddBind(moveX, "left_key", "D", InputType::ZentaKey, 1);
  actions.AddBind(moveX, "right_key", "A", InputType::ZentaKey, -1);
  actions.AddBind(moveY, "forward_key", "W", InputType::ZentaKey, 1);
  actions.AddBind(moveY, "backward_key", "S", InputType::ZentaKey, -1);
  // A lookScale of 0 keeps the bind in place but makes the mouse contribute nothing, which is how
  // mouse look is switched off.
  actions.AddBind(actions.RegisterAction("LookX"), kMouseLookBind, "Mouse X", InputType::ZentaAxis, lookScale * kMouseLookFactor);
  actions.AddBind(actions.RegisterAction("LookY"), kMouseLookBind, "Mouse Y", InputType::ZentaAxis, lookScale * kMouseLookFactor);
}

// Both ends of the range are accepted, so a stored 0 is kept and gives no look movement at all.
// The finite test is needed as well as the range so that the warning covers NaN and infinity.
float System_InputController::lookSensitivity() {
  const float stored = System_SimplyData::GetFloat(System_Settings::kSensivity);
  if (std::isfinite(stored) && stored >= 0 && stored <= 100) return stored;
  eng::logWarning("System_InputController: the stored look sensitivity {} is not usable; {} is used",
                  eng::formatGeneral(stored), eng::formatGeneral(kDefaultSensitivity));
  return kDefaultSensitivity;
}

// Called at setup and again whenever the mode or the sensitivity changes, always with the same
// bind names.
void System_InputController::UpdateControllMode() {
  System_InputAction* actions = System_InputAction::singleton;
  if (!actions || !lookX || !lookY || !actionMoveX || !actionMoveY) return;
  const int mode = System_SimplyData::GetInt(System_Settings::kControllMode);
  // With the default sensitivity 0.25 and the base of 2 this is 0.5; mode 3 multiplies it by 5,
  // giving 2.5 for its look stick.
  const float s = lookSensitivity() * baseScreenLookSensitivity;
  if (mode >= 0 && mode < 4) {
    // The range test above keeps the index inside the four-row table; a new mode needs a new row
    // and a wider test together.
    const ModeBinds& m = kModeBinds[mode];
    actions->AddBind(lookX, "axis2", m.lookX, InputType::CustomInput, s * m.lookFactor);
    actions->AddBind(lookY, "axis2", m.lookY, InputType::CustomInput, s * m.lookFactor);
    actions->AddBind(actionMoveX, "axis1", m.moveX, InputType::CustomInput, 1);
    actions->AddBind(actionMoveY, "axis1", m.moveY, InputType::CustomInput, 1);
  } else if (mode != 4) {
    eng::logWarning("System_InputController: control mode {} is not one of 0..4; no touch binds added", mode);
  }
  // The keyboard and the mouse work in every mode.
  // Mouse look is off while a window uses the pointer.
  AddKeyboardAndMouseBinds(*actions, mouseLookOn ? s : 0.0f);
}

// Builds the text from the real bind functions, so a change to the keys or the table shows up here
// without further edits.
std::string System_InputController::DescribeDefaultControls() {
  // The binds the play scene makes, made on an action list of its own.
  System_InputAction actions;
  // The scale does not appear in the text, so 1 serves and no stored setting has to be read.
  AddKeyboardAndMouseBinds(actions, 1);
  AddTableBinds(actions);
  auto keyName = [](const InputBind& b) -> std::string {
    if (b.inputName == "Mouse0") return "left mouse button";
    if (b.inputName == "Mouse1") return "right mouse button";
    if (b.inputName == "Mouse X" || b.inputName == "Mouse Y") return "mouse";
    return b.inputName;
  };
  std::string out;
  for (const auto& action : actions.actions) {
    std::string keys;
    for (const auto& bind : action->binds) {
      // Touch slots are left out; an action with nothing but touch binds ends with an empty list
      // and gets no line.
      if (bind->inputType != InputType::ZentaKey && bind->inputType != InputType::ZentaAxis) continue;
      std::string k = keyName(*bind);
      // Move actions have two opposite keys each, so the sign tells them apart: MoveY lists "W
      // (+), S (-)".
      if (action->name.starts_with("Move")) k += bind->multipler > 0 ? " (+)" : " (-)";
      if (keys.find(k) == std::string::npos) keys += (keys.empty() ? "" : ", ") + k;
    }
    if (keys.empty()) continue;
    std::string line = "  " + action->name;
    // Pads to column 20, but always leaves at least one space: "  Fire" has 6 characters and grows
    // to 20, while a name of 18 letters makes 20 and grows to 21.
    line.resize(std::max<size_t>(line.size() + 1, 20), ' ');
    out += line + keys + "\n";
  }
  return out;
}

void System_InputController::OnSettingsChanged(const std::string& name) {
  // Other settings do not affect the binds, so they cause no rebinding.
  if (name == System_Settings::kControllMode || name == System_Settings::kSensivity) UpdateControllMode();
}

// --- dispatch ------------------------------------------------------------------------------

void System_InputController::OnInputAction(TypeActionInput type, const std::string& actionName, float value) {
  (void)value;
  // Releases are handled without asking whether a window blocks play. A fire or sprint button let
  // go while a window is open therefore still clears its flag, and the character does not carry on
  // afterwards.
  if (type == TypeActionInput::OnUp) {
    if (CharacterInput* in = playerInput()) {
      if (actionName == "Sprint") in->bSprint = false;
      else if (actionName == "Fire") in->bAttack = false;
    }
  } else if (type == TypeActionInput::Hold) {
    // Holding sprint while moving backwards does not sprint.
    if (actionName == "Sprint")
      if (CharacterInput* in = playerInput()) in->bSprint = !actionMoveY || actionMoveY->value >= 0;
  } else {
    // Whatever is neither a release nor a hold is treated as a press.
    onDown(actionName);
  }
}

// Matches the action by its name; a name with no branch is ignored silently. The strings must
// equal the registered action names exactly, including case and odd spellings such as "toogleCam".
void System_InputController::onDown(const std::string& a) {
  InputControllerHooks& h = inputControllerHooks();
  if (a == "PauseMenu") {
    call(h.togglePauseMenu);
    return;
  }
  if (isAnyGUIBlockingInput()) return;
  // Each of these three may be null, for instance before a player exists, so every branch tests
  // the one it uses.
  PlayerCharacter* pc = player();
  Character* body = playerBody();
  CharacterInput* in = playerInput();
  if (a == "BackBuildable") {
    call(h.selectedPrevBuildable);
  } else if (a == "toogleCam") {
    if (pc) pc->toggleCam();
  } else if (a == "NextBuildable") {
    call(h.selectedNextBuildable);
  } else if (a == "RotateBuildable") {
    call(h.selectedNextRotation);
  } else if (a == "ToggleCrouch") {
    if (pc) pc->toggleCrouch();
  } else if (a == "UseConsumable") {
    call(h.useConsumable);
  } else if (a == "ThrowThrowable") {
    if (pc) pc->throwWeapon();
  } else if (a == "Aim") {
    if (pc) pc->toggleAim();
  } else if (a == "lWeapon") {
    Core::DebugLog("ACTION - lWeapon");
    call(h.prevWeapon);
  } else if (a == "rWeapon") {
    Core::DebugLog("ACTION - rWeapon");
    call(h.nextWeapon);
  } else if (a == "Reload") {
    Core::DebugLog("ACTION - Reload");
    call(h.reloadRequest);
  } else if (a == "useGrapple") {
    if (body) body->requestGrappleUse();
  } else if (a == "toggleFlashlight") {
    eng::Engine* engine = eng::Engine::currentOrNull();
    // The flashlight object is looked up on each press and never kept, so no pointer can outlive
    // it.
    if (eng::Object* o = engine ? engine->find("LocalPlayerFlashlight") : nullptr)
      if (auto* light = o->getComponent<LocalplayerFlashlight>()) light->NextMode();
  } else if (a == "ExitVehicle") {
    if (body) body->onButtonExitVehicle();
  } else if (a == "Sprint") {
    if (in) {
      // Starting a sprint ends crouching and both kinds of aiming, so these states do not overlap
      // at the press.
      in->bSprint = true;
      if (body && body->bCrouch) body->bCrouch = false;
      in->bAim = in->bAimScope = false;
    }
  } else if (a == "Fire") {
    // Stays set until the release of "Fire" clears it in OnInputAction; nothing here limits it to
    // one frame.
    if (in) in->bAttack = true;
  } else if (a == "Jump") {
    if (pc) pc->onButtonJump();
  } else if (a == "Inventory") {
    call(h.showInventory);
  } else if (a == "OpenExtras") {
    call(h.showExtras);
  } else if (a == "OpenUpgrades") {
    call(h.showUpgrades);
  } else if (a == "Crafting") {
    call(h.showCrafting);
  } else if (a == "itemShop") {
    // In a network game the press only shows a notice and the shop stays shut.
    if (RunningGame::isNetworkGame()) System_UINotification::SafeShow("This is not available in Multiplayer!");
    else if (UI_BuyItems* shop = UI_BuyItems::singleton.get()) shop->ShowItemShop();
  } else if (a == "Use") {
    if (System_Interaction* interaction = System_Interaction::singleton) interaction->TryDoInteraction();
  }
}

// --- windows and the frame -----------------------------------------------------------------

bool System_InputController::isAnyGUIBlockingInput() {
  // Asked on every press except the pause menu's and once per frame, so an installed hook should
  // be quick and free of side effects. Evaluation stops at the first open window, and later hooks
  // are then not called.
  const InputControllerHooks& h = inputControllerHooks();
  return ask(h.itemWindowOpen) || ask(h.pauseMenuOpen) || settingsWindowOpen() || ask(h.playerSummaryOpen) ||
         ask(h.gameSummaryOpen) || ask(h.betterStartDialogOpen) || ask(h.reviveDialogOpen) ||
         actionChooserOpen() || itemShopOpen() || ask(h.extrasOrAnimsWindowOpen) || sleepWindowOpen() ||
         ask(h.upgradesWindowOpen) || ask(h.ratingDialogOpen) || ask(h.goldWindowOpen) || System_LoadScreen::IsVisible() ||
         ask(h.simplyDialogOpen) || cinematicBarShown();
}

// Derives everything from which windows are open right now: HUD visibility, game speed, mouse look
// and the pointer. Nothing has to be told when a window closes; the next frame puts play back.
void System_InputController::OnUpdate() {
  const InputControllerHooks& h = inputControllerHooks();
  const bool blocked = isAnyGUIBlockingInput();
  float speed = 1;
  UI_HUD* hud = UI_HUD::current();
  if (blocked) {
    // The flag test limits the call to the frame in which the state changes, instead of hiding the
    // HUD again every frame.
    if (hud && !hud->areHidablesHided) hud->HideHUDHidables();
    // The player summary and a network game keep the world running.
    if (!ask(h.playerSummaryOpen) && !RunningGame::isNetworkGame()) speed = 0;
  } else if (hud && hud->areHidablesHided) {
    hud->ShowHUDHidables();
  }
  // Written each frame, so a value set elsewhere lasts only until the next update here.
  System_Main::gameSpeed = speed;
  // Speed is exactly 0 or 1 here, so a plain comparison is enough to log changes only.
  if (speed != lastGameSpeed) eng::logInfo("Game speed: {}", eng::formatGeneral(speed));
  lastGameSpeed = speed;
  // The pointer is free over a window; while playing it turns the view.
  // A window used with the pointer leaves the game running, with the mouse
  // free to click it and turning no look.
  const bool pointerWindow = !blocked && isAnyPointerWindowOpen();
  // pointerWindow is false while play is blocked, so only the windows that leave play running
  // switch the look off.
  setMouseLook(!pointerWindow);
  if (eng::Engine* engine = eng::Engine::currentOrNull()) {
    eng::Input& input = eng::Input::of(*engine);
    // Without a local player the pointer stays free and visible even when no window is open.
    const bool playing = !blocked && !pointerWindow && player();
    input.setCursorLockState(playing ? eng::CursorLockMode::Locked : eng::CursorLockMode::None);
    input.setCursorVisible(!playing);
  }
}

bool System_InputController::isAnyPointerWindowOpen() {
  const InputControllerHooks& h = inputControllerHooks();
  return helpWindowOpen() || baseRenamerOpen() || ask(h.baseWindowOpen) || ask(h.contentWindowOpen);
}

// Does nothing unless the state changes, so the binds are not rewritten each frame.
void System_InputController::setMouseLook(bool on) {
  if (on == mouseLookOn) return;
  // Stored before the service is checked, so that a later UpdateControllMode picks the right scale
  // even if no bind could be changed now.
  mouseLookOn = on;
  System_InputAction* actions = System_InputAction::singleton;
  if (!actions || !lookX || !lookY) return;
  // Must stay the same product that UpdateControllMode passes through AddKeyboardAndMouseBinds, or
  // the look speed would differ after a window closes.
  const float factor = on ? lookSensitivity() * baseScreenLookSensitivity * kMouseLookFactor : 0.0f;
  actions->AddBind(lookX, kMouseLookBind, "Mouse X", InputType::ZentaAxis, factor);
  actions->AddBind(lookY, kMouseLookBind, "Mouse Y", InputType::ZentaAxis, factor);
}
