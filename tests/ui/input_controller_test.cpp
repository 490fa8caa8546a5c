// The input controller: the play scene's actions and the binds of every
// control mode, look values from touch, joystick and mouse, settings that
// rebind at once, the dispatch of presses to the player and to the windows
// and tools (recorded through their hooks), the windows that stop play, the
// game speed it owns and the pointer it locks while the player plays.
#include "controller_fixture.h"

#include "core/game_input_table.h"
#include "core/ui_settings.h"

#include "ui/hud/load_screen.h"
#include "ui/hud/system_hud.h"
#include "ui/hud/ui_hud.h"
#include "ui/windows/action_chooser.h"
#include "ui/windows/item_shop.h"
#include "ui/windows/sleep_window.h"

#include "world/prop_behaviours.h"

#include "engine/scene_data/light.h"
#include "script/cinematic_bot_bar.h"

#include <cmath>
#include <limits>

using namespace ui_test;

namespace {

using Presses = std::vector<std::string>;

class InputController : public ControllerFixture {};

TEST_F(InputController, EveryControlModeBindsItsTouchInputsAndTheKeyboardAndMouse) {
  struct Case {
    int mode;
    const char* look;  // LookX's touch slot; null: no touch binds
    const char* move;  // MoveX's
    float lookFactor;  // s = 0.25 x 2, x 5 for the right joystick
  };
  const Case cases[] = {
      {0, "Touch_rightScreen_X", "Touch_leftScreen_X_fixed", 0.5f},
      {1, "Touch_fullScreen_X", "Touch_joystick1_X", 0.5f},
      {2, "Touch_fullScreen_X", "Touch_joystick2_X", 0.5f},
      {3, "Touch_joystick3_X", "Touch_joystick1_X", 2.5f},
      {4, nullptr, nullptr, 0},
      {9, nullptr, nullptr, 0},  // not a mode: a warning, no touch binds
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode));
    startControls(c.mode);
    InputBind* look = bind("LookX", "axis2");
    InputBind* move = bind("MoveX", "axis1");
    if (c.look) {
      ASSERT_TRUE(look && move);
      EXPECT_EQ(look->GetInputName(), c.look);
      EXPECT_EQ(look->GetInputType(), InputType::CustomInput);
      EXPECT_FLOAT_EQ(look->multipler, c.lookFactor);
      EXPECT_EQ(bind("LookY", "axis2")->GetInputName(), std::string(c.look).replace(std::string(c.look).size() - 1, 1, "Y"));
      EXPECT_EQ(move->GetInputName(), c.move);
      EXPECT_FLOAT_EQ(move->multipler, 1);
      EXPECT_FLOAT_EQ(bind("MoveY", "axis1")->multipler, 1);
    } else {
      EXPECT_EQ(look, nullptr);
      EXPECT_EQ(move, nullptr);
    }
    EXPECT_EQ(log.contains(eng::LogLevel::Warning, "control mode 9"), c.mode == 9);
    // Keyboard and mouse in every mode; "left_key" is D and "right_key" A, as stored.
    struct KeyBind {
      const char *action, *name, *key;
      float factor;
    };
    for (const KeyBind& k : {KeyBind{"MoveX", "left_key", "D", 1}, KeyBind{"MoveX", "right_key", "A", -1},
                             KeyBind{"MoveY", "forward_key", "W", 1}, KeyBind{"MoveY", "backward_key", "S", -1}}) {
      InputBind* b = bind(k.action, k.name);
      ASSERT_NE(b, nullptr) << k.name;
      EXPECT_EQ(b->GetInputName(), k.key);
      EXPECT_FLOAT_EQ(b->multipler, k.factor);
    }
    InputBind* mouseY = bind("LookY", kMouseLookBind);
    ASSERT_NE(mouseY, nullptr);
    EXPECT_EQ(mouseY->GetInputName(), "Mouse Y");
    EXPECT_FLOAT_EQ(mouseY->multipler, 5) << "a mouse pixel turns like a touch pixel";
    stopControls();
    log.clear();
  }
}

TEST_F(InputController, TouchJoystickAndMouseTurnTheLookByTheSensitivity) {
  using Code = CustomInputCode;
  struct Case {
    int mode;
    Code slot;         // the touch value written
    float touch;
    eng::Vec2 mouse;  // or a mouse motion in pixels (y up)
    float lookX, lookY;
  };
  const Case cases[] = {
      // 10 pixels to the right on the look surface: 10 x 0.25 x 2.
      {1, Code::Touch_fullScreen_X, 10, {0, 0}, 5, 0},
      // The right joystick fully right: 1 x 0.25 x 2 x 5, frame after frame.
      {3, Code::Touch_joystick3_X, 1, {0, 0}, 2.5f, 0},
      // In mode 3 the look surface is not bound.
      {3, Code::Touch_fullScreen_X, 10, {0, 0}, 0, 0},
      // The mouse 10 pixels right, then 10 up (up looks up: a positive LookY).
      {1, Code::Touch_buttonJump, 0, {10, 0}, 5, 0},
      {4, Code::Touch_buttonJump, 0, {0, 10}, 0, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " slot " + std::string(customInputCodeName(c.slot)));
    startControls(c.mode);
    for (int f = 0; f < 2; ++f) {
      if (c.touch != 0) System_InputAction::UpdateCustomInput(c.slot, c.touch);
      if (c.mouse != eng::Vec2(0)) input.injectMouseMotion(c.mouse);
      frame();
      EXPECT_FLOAT_EQ(System_InputController::lookX->value, c.lookX);
      EXPECT_FLOAT_EQ(System_InputController::lookY->value, c.lookY);
      if (c.slot != Code::Touch_joystick3_X) System_InputAction::UpdateCustomInput(c.slot, 0);
    }
    System_InputAction::UpdateCustomInput(c.slot, 0);
    stopControls();
  }
}

TEST_F(InputController, ChangedSettingsRebindAtOnceAndModeFourKeepsTheModeBeforeIt) {
  startControls(1);
  System_Settings settings;
  InputBind* fireKey = bind("Fire", "key");
  ASSERT_NE(fireKey, nullptr);

  settings.SetSenivity(0.5f);
  EXPECT_FLOAT_EQ(bind("LookX", "axis2")->multipler, 1);
  EXPECT_FLOAT_EQ(bind("LookY", kMouseLookBind)->multipler, 10);
  EXPECT_EQ(bind("Fire", "key"), fireKey) << "other binds are not touched";
  EXPECT_EQ(fireKey->GetInputName(), "Mouse0");

  // A setting the controller does not follow changes nothing, even with a new value stored.
  System_SimplyData::SetFloat(System_Settings::kSensivity, 2);
  System_Settings::Trigger_OnSettingsChanged("gui_scale");
  EXPECT_FLOAT_EQ(bind("LookX", "axis2")->multipler, 1);

  settings.SetSenivity(0.25f);
  settings.SetControllingMode(3);
  EXPECT_EQ(bind("LookX", "axis2")->GetInputName(), "Touch_joystick3_X");
  EXPECT_FLOAT_EQ(bind("LookX", "axis2")->multipler, 2.5f);
  EXPECT_EQ(bind("MoveY", "axis1")->GetInputName(), "Touch_joystick1_Y");
  settings.SetControllingMode(4);
  EXPECT_EQ(bind("LookX", "axis2")->GetInputName(), "Touch_joystick3_X") << "mode 4 adds and removes nothing";
  EXPECT_EQ(actions->GetAction("MoveX")->binds.size(), 3u) << "axis1 and the two keys, each once";
}

TEST_F(InputController, AStoredSensitivityThatIsNoUsableNumberReadsAsAQuarter) {
  for (float stored : {-1.0f, 101.0f, std::numeric_limits<float>::infinity()}) {
    SCOPED_TRACE(stored);
    startControls(1, stored);
    EXPECT_FLOAT_EQ(bind("LookX", "axis2")->multipler, 0.5f);
    EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "look sensitivity"));
    stopControls();
    log.clear();
  }
  startControls(1, 100);
  EXPECT_FLOAT_EQ(bind("LookX", "axis2")->multipler, 200) << "100 is still a sensitivity";
  EXPECT_FALSE(log.contains(eng::LogLevel::Warning, "look sensitivity"));
}

TEST_F(InputController, TheActionsAreRegisteredInTheTableOrderWithTheirKeysAndButtons) {
  startControls(1);
  const auto table = gameInputTable();
  ASSERT_EQ(actions->actions.size(), table.size());
  for (size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(actions->actions[i]->name, table[i].action);
    if (*table[i].key) {
      EXPECT_EQ(bind(table[i].action, "key")->GetInputName(), table[i].key);
    }
    if (*table[i].touchButton) {
      EXPECT_EQ(bind(table[i].action, "touch_button")->GetInputName(), table[i].touchButton);
    }
  }
  EXPECT_EQ(bind("OpenAnims", "key"), nullptr);
}

TEST_F(InputController, PressesReachTheWindowsAndToolsTheyName) {
  startControls(1);
  spawnPlayer();
  recordPresses();
  struct Case {
    const char* key;
    Presses expected;
  };
  const Case cases[] = {
      {"Escape", {"togglePauseMenu"}},
      {"Q", {"prevWeapon"}},
      {"E", {"nextWeapon"}},
      // One key on two actions: both run, in the order of the action list.
      {"R", {"reloadRequest", "selectedNextRotation"}},
      {"F", {"useConsumable"}},
      {"I", {"showInventory"}},
      {"N", {"showCrafting"}},
      {"H", {"showExtras"}},
      {"U", {"showUpgrades"}},
      {"Tab", {}},  // no interaction service: nothing to use
      {"RightArrow", {"selectedNextBuildable"}},
      {"LeftArrow", {"selectedPrevBuildable"}},
      {"G", {}},  // throwing and leaving a vehicle are the player's
  };
  for (const Case& c : cases) {
    presses.clear();
    tap(c.key);
    EXPECT_EQ(presses, c.expected) << c.key;
  }
  // The item shop opens offline; online it refuses with a toast and opens nothing.
  eng::Object* shopObject = engine.createObject("ItemShop");
  auto* shop = shopObject->addComponent<UI_BuyItems>();
  shop->WindowItemShop = engine.createObject("WindowItemShop", shopObject);
  shop->WindowItemShop->setActive(false);
  RunningGame::netState = 3;
  tap("B");
  EXPECT_FALSE(shop->IsVisible());
  EXPECT_EQ(toasts, std::vector<std::string>{"This is not available in Multiplayer!"});
  RunningGame::netState = 0;
  tap("B");
  EXPECT_TRUE(shop->IsVisible());
}

TEST_F(InputController, PressesSteerTheLocalPlayer) {
  startControls(1);
  PlayerCharacter* pc = spawnPlayer();
  ASSERT_NE(pc, nullptr);
  frame();
  Character* body = pc->ch.get();
  CharacterInput* in = pc->inp.get();

  tap("T");
  EXPECT_TRUE(pc->bFirstPerson);
  tap("T");
  EXPECT_FALSE(pc->bFirstPerson);
  tap("Mouse1");
  EXPECT_TRUE(in->bAim);
  tap("C");
  EXPECT_TRUE(body->bCrouch);

  // Sprint ends crouching and aiming.
  hold("LeftShift", true);
  frame();
  EXPECT_TRUE(in->bSprint);
  EXPECT_FALSE(body->bCrouch);
  EXPECT_FALSE(in->bAim);
  // Pulling back turns sprint off until the stick goes forward again.
  hold("S", true);
  frame();
  EXPECT_FALSE(in->bSprint);
  hold("S", false);
  hold("W", true);
  frame();
  EXPECT_TRUE(in->bSprint);
  hold("LeftShift", false);
  hold("W", false);
  frame();
  EXPECT_FALSE(in->bSprint);

  hold("Mouse0", true);
  frames(2);
  EXPECT_TRUE(in->bAttack);
  hold("Mouse0", false);
  frame();
  EXPECT_FALSE(in->bAttack);

  // The flashlight steps through its modes.
  eng::Object* lamp = engine.createObject("LocalPlayerFlashlight");
  lamp->addComponent<eng::Light>();
  auto* flashlight = lamp->addComponent<LocalplayerFlashlight>();
  const int before = flashlight->curMode;
  tap("X");
  EXPECT_EQ(flashlight->curMode, (before + 1) % 3);
}

TEST_F(InputController, AnOpenWindowLetsOnlyThePauseMenuThrough) {
  startControls(1);
  PlayerCharacter* pc = spawnPlayer();
  recordPresses();
  bool inventoryOpen = true;
  inputControllerHooks().itemWindowOpen = [&] { return inventoryOpen; };
  tap("Escape");
  tap("Escape");
  tap("I");
  tap("T");
  tap("Mouse1");
  EXPECT_EQ(presses, (Presses{"togglePauseMenu", "togglePauseMenu"}));
  EXPECT_FALSE(pc->bFirstPerson);
  EXPECT_FALSE(pc->inp->bAim);
  // Releases still come through: nothing stays held under a window.
  inventoryOpen = false;
  hold("Mouse0", true);
  frame();
  inventoryOpen = true;
  hold("Mouse0", false);
  frame();
  EXPECT_FALSE(pc->inp->bAttack);
}

TEST_F(InputController, EachWindowOfTheListStopsPlayAndAnAbsentOneCountsAsClosed) {
  startControls(1);
  EXPECT_FALSE(System_InputController::isAnyGUIBlockingInput());
  using Hook = std::function<bool()> InputControllerHooks::*;
  const Hook windows[] = {
      &InputControllerHooks::itemWindowOpen,        &InputControllerHooks::pauseMenuOpen,
      &InputControllerHooks::playerSummaryOpen,     &InputControllerHooks::gameSummaryOpen,
      &InputControllerHooks::betterStartDialogOpen, &InputControllerHooks::reviveDialogOpen,
      &InputControllerHooks::extrasOrAnimsWindowOpen, &InputControllerHooks::upgradesWindowOpen,
      &InputControllerHooks::ratingDialogOpen,      &InputControllerHooks::goldWindowOpen,
      &InputControllerHooks::simplyDialogOpen,
  };
  for (Hook w : windows) {
    inputControllerHooks().*w = [] { return true; };
    EXPECT_TRUE(System_InputController::isAnyGUIBlockingInput());
    inputControllerHooks().*w = [] { return false; };
    EXPECT_FALSE(System_InputController::isAnyGUIBlockingInput());
  }

  // The HUD's windows while their window objects are shown: the action
  // chooser, the item shop, the sleep window and the loading screen.
  auto shown = [&](eng::Object* window) {
    window->setActive(true);
    const bool blocking = System_InputController::isAnyGUIBlockingInput();
    window->setActive(false);
    return blocking && !System_InputController::isAnyGUIBlockingInput();
  };
  auto* chooser = engine.createObject("ActionChooser")->addComponent<UI_ActionChooser>();
  chooser->window = engine.createObject("window", chooser->object());
  EXPECT_TRUE(shown(chooser->window.get()));
  auto* shop = engine.createObject("ItemShop")->addComponent<UI_BuyItems>();
  shop->WindowItemShop = engine.createObject("WindowItemShop", shop->object());
  EXPECT_TRUE(shown(shop->WindowItemShop.get()));
  auto* sleep = engine.createObject("Sleep")->addComponent<UI_Sleep>();
  sleep->SleepingWindow = engine.createObject("SleepingWindow", sleep->object());
  EXPECT_TRUE(shown(sleep->SleepingWindow.get()));
  System_LoadScreen loading;
  System_LoadScreen::singleton = &loading;
  eng::Object* overlay = engine.createObject("LoadScreen");
  overlay->addComponent<UI_LoadScreen>();
  EXPECT_TRUE(shown(overlay));
  System_LoadScreen::singleton = nullptr;

  // The settings window of the core, while its window object is shown.
  System_Settings settings;
  System_Settings::singleton = &settings;
  eng::Object* settingsRoot = engine.createObject("UI_Settings");
  auto* window = settingsRoot->addComponent<UI_Settings>();
  eng::Object* panel = engine.createObject("optionsWindow", settingsRoot);
  window->optionsWindow = panel;
  settings.ui_settings = window;
  panel->setActive(true);
  EXPECT_TRUE(System_InputController::isAnyGUIBlockingInput());
  panel->setActive(false);
  EXPECT_FALSE(System_InputController::isAnyGUIBlockingInput());

  // The letterbox bar of a script's cinematic, while it is shown.
  auto* bar = engine.createObject("CinematicBar")->addComponent<SVM::UICanvasCinematicBotBar>();
  EXPECT_FALSE(System_InputController::isAnyGUIBlockingInput());
  SVM::UICanvasCinematicBotBar::setActiveSafe(true);
  EXPECT_TRUE(bar->object()->activeSelf());
  EXPECT_TRUE(System_InputController::isAnyGUIBlockingInput());
}

TEST_F(InputController, TheGameSpeedStopsUnderAWindowOfflineAndIsLoggedWhenItChanges) {
  struct Case {
    bool sleepWindow, playerSummary;
    int netState;
    float speed;
  };
  const Case cases[] = {
      {false, false, 0, 1},
      {true, false, 0, 0},
      {true, false, 3, 1},  // a network game never stops
      {false, true, 0, 1},  // the player summary keeps the world running
  };
  auto* sleep = engine.createObject("Sleep")->addComponent<UI_Sleep>();
  sleep->SleepingWindow = engine.createObject("SleepingWindow", sleep->object());
  for (const Case& c : cases) {
    System_Main::gameSpeed = 0.5f;  // whatever was there: the controller owns it
    RunningGame::netState = c.netState;
    sleep->SleepingWindow->setActive(c.sleepWindow);
    inputControllerHooks().playerSummaryOpen = [&] { return c.playerSummary; };
    startControls(1);
    frames(2);
    EXPECT_FLOAT_EQ(System_Main::gameSpeed, c.speed);
    int changes = 0;
    for (const auto& e : log.entries()) changes += e.message.starts_with("Game speed: ") ? 1 : 0;
    EXPECT_EQ(changes, c.speed == 1 ? 0 : 1) << "the first frame compares with 1; a repeat is not logged";
    stopControls();
    RunningGame::reset();
    log.clear();
  }
  inputControllerHooks() = {};
  startControls(1);
  sleep->SleepingWindow->setActive(true);
  frames(2);
  sleep->SleepingWindow->setActive(false);
  frames(2);
  EXPECT_TRUE(log.contains(eng::LogLevel::Info, "Game speed: 0"));
  EXPECT_TRUE(log.contains(eng::LogLevel::Info, "Game speed: 1"));
}

TEST_F(InputController, AWindowHidesTheHudsHideablePartsAndClosingItShowsThem) {
  startControls(1);
  System_HUD hudService;
  System_HUD::singleton = &hudService;
  auto* hud = engine.createObject("HUD")->addComponent<UI_HUD>();
  eng::Object* joystick = engine.createObject("Joystick", hud->object());
  hud->hidables.emplace_back(joystick);
  bool open = false;
  inputControllerHooks().pauseMenuOpen = [&] { return open; };
  frames(2);
  EXPECT_TRUE(joystick->activeSelf());
  open = true;
  frame();
  EXPECT_FALSE(joystick->activeSelf());
  EXPECT_TRUE(hud->areHidablesHided);
  open = false;
  frame();
  EXPECT_TRUE(joystick->activeSelf());
  EXPECT_FALSE(hud->areHidablesHided);
  engine.destroyImmediate(hud->object());
  System_HUD::singleton = nullptr;
}

TEST_F(InputController, ThePointerIsLockedWhilePlayingAndFreeOverAWindowOrWithoutAPlayer) {
  startControls(1);
  frame();
  EXPECT_EQ(input.cursorLockState(), eng::CursorLockMode::None);
  EXPECT_TRUE(input.cursorVisible());
  spawnPlayer();
  frame();
  EXPECT_EQ(input.cursorLockState(), eng::CursorLockMode::Locked);
  EXPECT_FALSE(input.cursorVisible());
  bool open = true;
  inputControllerHooks().simplyDialogOpen = [&] { return open; };
  frame();
  EXPECT_EQ(input.cursorLockState(), eng::CursorLockMode::None);
  EXPECT_TRUE(input.cursorVisible());
}

TEST_F(InputController, UnloadingForgetsTheActionsAndStopsListening) {
  startControls(1);
  EXPECT_EQ(System_Settings::eventHandlers.Count(), 1);
  Core::UnloadSystem<System_InputController>();
  EXPECT_EQ(System_InputController::singleton, nullptr);
  EXPECT_EQ(System_InputController::lookX, nullptr);
  EXPECT_EQ(System_InputController::actionMoveY, nullptr);
  EXPECT_EQ(System_Settings::eventHandlers.Count(), 0);
  EXPECT_TRUE(actions->listeners.empty());
  // The player's view of it: no controller, no axes.
  EXPECT_FALSE(PlayerControlsHooks::inputControllerExists());
  const PlayerAxes a = PlayerControlsHooks::axes();
  EXPECT_EQ(a.moveY, 0);
}

}  // namespace
