#include "ui/input/ui_input.h"

#include "ui/input/array_controller.h"
#include "ui/input/input_controller.h"
#include "ui/input/input_screen.h"
#include "ui/input/raft_joystick.h"
#include "ui/input/simply_touch_button.h"
#include "ui/input/touch_button.h"

#include "characters/player/player_hooks.h"
#include "core/core_hooks.h"
#include "core/system_classes.h"
#include "core/system_input_action.h"

#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"
#include "script/script_thread.h"

namespace {

float valueOf(const InputAction* a) { return a ? a->value : 0.0f; }

// The topmost element under the point, unless it is the HUD's look surface
// (the world behind the buttons, where a press fires and looks).
bool uiTakesPressAt(float x, float y) {
  eng::Engine* engine = eng::Engine::currentOrNull();
  const eng::ui::EventSystem* events = engine ? eng::ui::EventSystem::current(*engine) : nullptr;
  if (!events) return false;
  const std::vector<eng::ui::RaycastResult> hits = events->raycastAll({x, y});
  if (hits.empty()) return false;
  const Input_Screen* look = Input_Screen::Singleton.get();
  return !look || hits.front().object.get() != look->object();
}

}  // namespace

void installUiInput() {
  eng::typeOf<Input_Screen>();
  eng::typeOf<RaftJoystick>();
  eng::typeOf<ArrayController>();
  eng::typeOf<SimplyTouchButton>();
  eng::typeOf<TouchButton>();
  SystemClasses::Declare<System_InputController>();
  // Script key waits name engine key codes.
  SVM::setKeyDownQuery([](int key) {
    eng::Engine* engine = eng::Engine::currentOrNull();
    return engine && eng::Input::of(*engine).keyDown(static_cast<eng::KeyCode>(key));
  });
  // A press on a button or a window is the element's, not the game's.
  CoreHooks::uiTakesPressAt = uiTakesPressAt;
  // The local player's controller reads the moves and looks each frame.
  PlayerControlsHooks::inputControllerExists = [] { return System_InputController::singleton != nullptr; };
  PlayerControlsHooks::isAnyGUIBlockingInput = [] { return System_InputController::isAnyGUIBlockingInput(); };
  PlayerControlsHooks::axes = [] {
    using C = System_InputController;
    if (!System_InputAction::singleton) return PlayerAxes{};
    return PlayerAxes{valueOf(C::actionMoveX), valueOf(C::actionMoveY), valueOf(C::lookX), valueOf(C::lookY)};
  };
}
