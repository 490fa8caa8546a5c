/*
 * Tracks which finger owns the left half, the right half and the whole screen, and turns its
 * touches into slot values. OnDown() and OnUp() count presses, and update() works while that count
 * or the shared static flag allows it. A touch that begins claims an id, later phases are matched
 * against that id, and UpdateInputs() writes the stored values out. When the gate closes or the
 * component is disabled, ResetFingerInputs() drops the ids and writes zeros.
 */
#include "ui/input/input_screen.h"

#include "core/system_input_action.h"

#include "engine/engine.h"
#include "engine/input/input.h"

#include <algorithm>

namespace {

void write(CustomInputCode x, CustomInputCode y, eng::Vec2 v) {
  System_InputAction::UpdateCustomInput(x, v.x);
  System_InputAction::UpdateCustomInput(y, v.y);
}

// Direction of the offset times its share of full deflection, at most 1.
eng::Vec2 stickOf(eng::Vec2 offset, float fullAt) {
  // An offset of (30, 40) with fullAt 100 has length 50 and gives (0.3, 0.4); (0, 250) is capped
  // at 100 percent and gives (0, 1). The near-zero test avoids a division by zero.
  const float length = glm::length(offset);
  if (length <= 0.00001f) return eng::Vec2(0.0f);
  const float percent = fullAt > 0 ? std::min(100.0f * length / fullAt, 100.0f) : 100.0f;
  return offset / length * (percent / 100.0f);
}

}  // namespace

void Input_Screen::describe(eng::TypeBuilder<Input_Screen>& b) {
  b.field("moveStickDiff", &Input_Screen::moveStickDiff)
      .field("downCount", &Input_Screen::downCount)
      .staticField("bAllowHackedScreenInput", &bAllowHackedScreenInput)
      .method("OnDown", &Input_Screen::OnDown)
      .method("OnUp", &Input_Screen::OnUp)
      .method("ResetFingerInputs", &Input_Screen::ResetFingerInputs);
}

void Input_Screen::OnDown() { ++downCount; }
// Stops at 0 because an up can arrive after the count was cleared; at -1 the next press would only
// bring it back to 0 and input would stay off.
void Input_Screen::OnUp() { downCount = std::max(0, downCount - 1); }
bool Input_Screen::bAllowScreenInput() const { return downCount > 0 || bAllowHackedScreenInput; }

void Input_Screen::resetDownCounter_FixDornBug() {
  if (Input_Screen* s = Singleton.get()) s->downCount = 0;
}

void Input_Screen::ResetFingerInputs() {
  lFingerID = rFingerID = fullScreenFingerID = -1;
  lFingerCenter = rFingerCenter = eng::Vec2(0.0f);
  lFingerFixedInput = rFingerInput = lFingerInput = fullScreenFingerInput = eng::Vec2(0.0f);
  UpdateInputs();
}

void Input_Screen::UpdateInputs() {
  write(CustomInputCode::Touch_leftScreen_X, CustomInputCode::Touch_leftScreen_Y, lFingerInput);
  write(CustomInputCode::Touch_leftScreen_X_fixed, CustomInputCode::Touch_leftScreen_Y_fixed, lFingerFixedInput);
  write(CustomInputCode::Touch_rightScreen_X, CustomInputCode::Touch_rightScreen_Y, rFingerInput);
  write(CustomInputCode::Touch_fullScreen_X, CustomInputCode::Touch_fullScreen_Y, fullScreenFingerInput);
}

void Input_Screen::onCreate() { Singleton = this; }
void Input_Screen::onEnable() { downCount = 0; }

void Input_Screen::onDisable() {
  downCount = 0;
  ResetFingerInputs();
}

void Input_Screen::onDestroy() {
  if (Singleton.get() == this) Singleton.reset();
}

void Input_Screen::update() {
  const eng::Input& in = eng::Input::of(object()->engine());
  if (!in.primaryPointerDown() || (downCount <= 0 && !bAllowHackedScreenInput)) {
    ResetFingerInputs();
    return;
  }
  const int halfWidth = in.screenWidth() / 2;
  for (const eng::Touch& t : in.touches()) {
    const int id = t.fingerId;
    switch (t.phase) {
      case eng::TouchPhase::Began:
        // The first finger keeps the whole-screen drag until it lifts, while a half passes to the
        // newest finger that begins there. The side is fixed here: with a width of 1281 halfWidth
        // is 640, so x 640 goes right, and dragging across the middle changes no owner.
        if (fullScreenFingerID == -1) fullScreenFingerID = id;
        if (t.position.x < static_cast<float>(halfWidth)) {
          lFingerID = id;
          lFingerCenter = t.position;
        } else {
          rFingerID = id;
          rFingerCenter = t.position;
        }
        break;
      case eng::TouchPhase::Moved:
        if (id == fullScreenFingerID) fullScreenFingerInput = t.deltaPosition;
        if (id == lFingerID) {
          mDiff = t.position - lFingerCenter;
          lFingerFixedInput = stickOf(mDiff, moveStickDiff);
          lFingerInput = t.deltaPosition;
        }
        if (id == rFingerID) rFingerInput = t.deltaPosition;
        break;
      case eng::TouchPhase::Ended:
      case eng::TouchPhase::Canceled:
        if (id == fullScreenFingerID) {
          fullScreenFingerID = -1;
          fullScreenFingerInput = eng::Vec2(0.0f);
        }
        if (id == lFingerID) {
          lFingerID = -1;
          lFingerCenter = lFingerInput = lFingerFixedInput = eng::Vec2(0.0f);
        }
        if (id == rFingerID) {
          rFingerID = -1;
          rFingerInput = eng::Vec2(0.0f);
        }
        break;
      case eng::TouchPhase::Stationary:
        // lFingerFixedInput is left alone, so a finger held still keeps its stick deflection,
        // while the pixel deltas must fall to 0 or the last movement would repeat.
        if (id == fullScreenFingerID) fullScreenFingerInput = eng::Vec2(0.0f);
        if (id == lFingerID) lFingerInput = eng::Vec2(0.0f);
        if (id == rFingerID) rFingerInput = eng::Vec2(0.0f);
        break;
    }
  }
  UpdateInputs();
}
