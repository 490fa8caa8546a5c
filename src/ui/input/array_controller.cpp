/*
 * Turns the four on-screen arrows into values of two input slots. It keeps no record of which
 * arrows are held: a handler writes its slot through a static call, so the latest event on an axis
 * decides that axis.
 */
#include "ui/input/array_controller.h"

#include "core/system_input_action.h"

// Handlers are registered under string names, so a new one needs its own entry here to be found by
// name.
void ArrayController::describe(eng::TypeBuilder<ArrayController>& b) {
  b.field("AxisXCode", &ArrayController::AxisXCode)
      .field("AxisYCode", &ArrayController::AxisYCode)
      .method("Array_Up_Down", &ArrayController::Array_Up_Down)
      .method("Array_Up_Up", &ArrayController::Array_Up_Up)
      .method("Array_Bottom_Down", &ArrayController::Array_Bottom_Down)
      .method("Array_Bottom_Up", &ArrayController::Array_Bottom_Up)
      .method("Array_Left_Down", &ArrayController::Array_Left_Down)
      .method("Array_Left_Up", &ArrayController::Array_Left_Up)
      .method("Array_Right_Down", &ArrayController::Array_Right_Down)
      .method("Array_Right_Up", &ArrayController::Array_Right_Up);
}

void ArrayController::Array_Up_Down() { System_InputAction::UpdateCustomInput(AxisYCode, 1); }
void ArrayController::Array_Up_Up() { System_InputAction::UpdateCustomInput(AxisYCode, 0); }
void ArrayController::Array_Bottom_Down() { System_InputAction::UpdateCustomInput(AxisYCode, -1); }
void ArrayController::Array_Bottom_Up() { System_InputAction::UpdateCustomInput(AxisYCode, 0); }
void ArrayController::Array_Left_Down() { System_InputAction::UpdateCustomInput(AxisXCode, -1); }
void ArrayController::Array_Left_Up() { System_InputAction::UpdateCustomInput(AxisXCode, 0); }
void ArrayController::Array_Right_Down() { System_InputAction::UpdateCustomInput(AxisXCode, 1); }
void ArrayController::Array_Right_Up() { System_InputAction::UpdateCustomInput(AxisXCode, 0); }

// Runs on enable and on disable, so an arrow held while the pad goes away cannot leave its slot at
// 1 or -1.
void ArrayController::zero() {
  System_InputAction::UpdateCustomInput(AxisXCode, 0);
  System_InputAction::UpdateCustomInput(AxisYCode, 0);
}
