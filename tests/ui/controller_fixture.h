#pragma once
// The play scene's controls without the rest of the scene: a core with the
// input action service and the input controller, a fresh preference store
// for the control mode and sensitivity, the local player's figure with its
// real controller on a floor, and records of what the presses asked of the
// windows and tools that come later. The tear-down leaves no hook, setting
// or game-wide value behind.

#include "ui/input/input_controller.h"
#include "ui/input/input_controller_hooks.h"
#include "ui/input/ui_input.h"

#include "characters/body/character.h"
#include "characters/body/character_hooks.h"
#include "characters/body/character_input.h"
#include "characters/body/figure.h"
#include "characters/player/player_character.h"
#include "characters/player/player_hooks.h"

#include "core/core.h"
#include "core/game_hooks.h"
#include "core/running_game.h"
#include "core/settings.h"
#include "core/simply_data.h"
#include "core/system_input_action.h"
#include "core/system_main.h"

#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/prefs.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ui_test {

class ControllerFixture : public ::testing::Test {
 protected:
  ControllerFixture() {
    eng::openPrefs(prefsDir.path());
    installUiInput();
    gameHooks.showToast = [this](const std::string& text) { toasts.push_back(text); };
  }
  ~ControllerFixture() override {
    Core::UnloadAllSystems();
    Core::Stop();
    inputControllerHooks() = {};
    gameHooks = {};
    resetAllPlayerHooks();
    resetAllCharacterHooks();
    IPlayerCharacter::Singleton.reset();
    System_Settings::singleton = nullptr;
    System_Settings::eventHandlers.Clear();
    System_Main::gameSpeed = 1;
    RunningGame::reset();
    eng::prefs().close();
  }

  // The controls of the play scene, ready, in the stored control mode and sensitivity.
  void startControls(int mode = 1, float sensitivity = 0.25f) {
    System_SimplyData::SetInt(System_Settings::kControllMode, mode);
    System_SimplyData::SetFloat(System_Settings::kSensivity, sensitivity);
    root = engine.createObject("Root");
    Core::Start(root);
    Core::LoadSystem<System_InputAction>();
    Core::LoadSystem<System_InputController>();
    frame();
    actions = System_InputAction::singleton;
    controller = System_InputController::singleton;
    ASSERT_NE(actions, nullptr);
    ASSERT_NE(controller, nullptr);
  }

  // Unloads the controls and removes their core, so a case can start them again.
  void stopControls() {
    Core::UnloadAllSystems();
    Core::Stop();
    engine.destroy(root);
    frame();
    root = nullptr;
  }

  // The local player's figure with its controller, standing on a wide floor.
  PlayerCharacter* spawnPlayer(const glm::vec3& at = {0, 0.1f, 0}) {
    if (!floorMade) {
      eng::Object* floor = engine.createObject("Floor");
      floor->setPosition({0, -0.5f, 0});
      floor->addComponent<eng::BoxCollider>()->setSize({400, 1, 400});
      floorMade = true;
    }
    Character* body = CharacterFigure::assembleFigureBody(engine, at, true);
    EXPECT_NE(body, nullptr);
    if (!body) return nullptr;
    return body->object()->addComponent<PlayerCharacter>();
  }

  // Records every press that reaches a window or tool hook, by the hook's name.
  void recordPresses() {
    InputControllerHooks& h = inputControllerHooks();
    auto rec = [this](const char* name) { return [this, name] { presses.push_back(name); }; };
    h.togglePauseMenu = rec("togglePauseMenu");
    h.selectedPrevBuildable = rec("selectedPrevBuildable");
    h.selectedNextBuildable = rec("selectedNextBuildable");
    h.selectedNextRotation = rec("selectedNextRotation");
    h.useConsumable = rec("useConsumable");
    h.prevWeapon = rec("prevWeapon");
    h.nextWeapon = rec("nextWeapon");
    h.reloadRequest = rec("reloadRequest");
    h.showInventory = rec("showInventory");
    h.showExtras = rec("showExtras");
    h.showCrafting = rec("showCrafting");
    h.showUpgrades = rec("showUpgrades");
  }

  void frame() { engine.step(1.0f / 60.0f); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // A key pressed in one frame and released in the next.
  void tap(const char* key) {
    const eng::KeyCode k = *eng::parseKeyCode(key);
    input.injectKeyDown(k);
    frame();
    input.injectKeyUp(k);
    frame();
  }
  void hold(const char* key, bool down) {
    const eng::KeyCode k = *eng::parseKeyCode(key);
    if (down) input.injectKeyDown(k);
    else input.injectKeyUp(k);
  }

  // The bind of an action, or null.
  InputBind* bind(const char* action, const char* bindName) const {
    InputAction* a = actions ? actions->GetAction(action) : nullptr;
    return a ? a->GetBind(bindName) : nullptr;
  }

  testing_support::TempDir prefsDir;
  eng::LogCapture log;
  eng::Engine engine;
  eng::Input& input = eng::Input::of(engine);
  eng::Object* root = nullptr;
  System_InputAction* actions = nullptr;
  System_InputController* controller = nullptr;
  std::vector<std::string> presses;
  std::vector<std::string> toasts;
  bool floorMade = false;
};

}  // namespace ui_test
