/*
 * Holds a press as isDown and rewrites the slot on each update until endPress() clears the flag
 * and the pointer record and writes 0.
 */
#include "ui/input/touch_button.h"

#include "core/system_input_action.h"

void TouchButton::describe(eng::TypeBuilder<TouchButton>& b) {
  b.field("keyInputCode", &TouchButton::keyInputCode).field("isDown", &TouchButton::isDown);
}

// Only Android phones, and iPhones that report finger pressure, press by pressure.
float TouchButton::pressValue() const { return 1.0f; }

void TouchButton::onPointerDown(eng::ui::PointerEventData& e) {
  isDown = true;
  downEventData = e;
  System_InputAction::UpdateCustomInput(keyInputCode, pressValue());
}

void TouchButton::update() {
  // Tests isDown so that a button that is up leaves its slot alone.
  if (isDown) System_InputAction::UpdateCustomInput(keyInputCode, pressValue());
}

void TouchButton::endPress() {
  downEventData.reset();
  isDown = false;
  System_InputAction::UpdateCustomInput(keyInputCode, 0);
}
