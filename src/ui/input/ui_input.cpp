#include "ui/input/ui_input.h"

#include "ui/input/array_controller.h"
#include "ui/input/input_screen.h"
#include "ui/input/raft_joystick.h"
#include "ui/input/simply_touch_button.h"
#include "ui/input/touch_button.h"

#include "engine/engine.h"
#include "engine/input/input.h"
#include "script/script_thread.h"

void installUiInput() {
  eng::typeOf<Input_Screen>();
  eng::typeOf<RaftJoystick>();
  eng::typeOf<ArrayController>();
  eng::typeOf<SimplyTouchButton>();
  eng::typeOf<TouchButton>();
  // Script key waits name engine key codes.
  SVM::setKeyDownQuery([](int key) {
    eng::Engine* engine = eng::Engine::currentOrNull();
    return engine && eng::Input::of(*engine).keyDown(static_cast<eng::KeyCode>(key));
  });
}
