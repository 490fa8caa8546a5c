/*
 * Turns a pointer position into a stick vector of length at most 1 and writes it to the two axis
 * slots. Press and drag both go through place(), which also moves the knob; release, disable and
 * destroy go through ResetJoystick(), so slots, joystickVec and knob change together.
 */
#include "ui/input/raft_joystick.h"

#include "core/system_input_action.h"

#include "engine/ui/component_lookup.h"

void RaftJoystick::describe(eng::TypeBuilder<RaftJoystick>& b) {
  b.field("AxisXCode", &RaftJoystick::AxisXCode)
      .field("AxisYCode", &RaftJoystick::AxisYCode)
      .property<eng::Entity*>(
          "imgBg", [](const RaftJoystick& j) -> eng::Entity* { return j.imgBg.get(); },
          [](RaftJoystick& j, eng::Entity* const& e) { j.imgBg = dynamic_cast<eng::ui::Image*>(e); })
      .property<eng::Entity*>(
          "joystickImg", [](const RaftJoystick& j) -> eng::Entity* { return j.joystickImg.get(); },
          [](RaftJoystick& j, eng::Entity* const& e) { j.joystickImg = dynamic_cast<eng::ui::Image*>(e); })
      .method("ResetJoystick", &RaftJoystick::ResetJoystick);
}

void RaftJoystick::ResetJoystick() {
  joystickVec = eng::Vec3(0.0f);
  System_InputAction::UpdateCustomInput(AxisXCode, 0);
  System_InputAction::UpdateCustomInput(AxisYCode, 0);
  setKnob(eng::Vec2(0.0f));
}

void RaftJoystick::place(const eng::ui::PointerEventData& e) {
  eng::ui::Image* bg = imgBg.get();
  eng::ui::RectTransform* rect = bg ? bg->rectTransform() : nullptr;
  if (!rect) return;
  eng::Vec2 local{0.0f};
  if (!rect->screenPointToLocalPoint(e.position, e.pressEventCamera(), local)) return;
  // With a width of 200 the radius is 90: a local point of (45, 0) gives (0.5, 0), and (90, 120)
  // has a length of about 1.67, cut to (0.6, 0.8) with the knob at (54, 72).
  const float radius = rect->width() * 0.5f * 0.9f;
  // Written as a negation so that a NaN radius stops here too, before the division.
  if (!(radius > 0)) return;
  eng::Vec2 v = local / radius;
  if (glm::length(v) > 1) v = glm::normalize(v);
  joystickVec = eng::Vec3(v.x, 0, v.y);
  System_InputAction::UpdateCustomInput(AxisXCode, v.x);
  System_InputAction::UpdateCustomInput(AxisYCode, v.y);
  setKnob(v * radius);
}

void RaftJoystick::setKnob(eng::Vec2 offset) {
  if (eng::ui::Image* knob = joystickImg.get())
    if (eng::ui::RectTransform* r = knob->rectTransform()) r->setAnchoredPosition(offset);
}

void RaftJoystick::remapReferences(const std::vector<std::pair<eng::Object*, eng::Object*>>& map) {
  eng::ui::remapHandle(imgBg, map);
  eng::ui::remapHandle(joystickImg, map);
}
