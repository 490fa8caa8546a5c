#pragma once
// The drag joystick: the stick sits where the pointer is inside the round
// background (full deflection at 0.9 of its half width, a unit vector beyond
// it) and reports its position to two touch slots; letting go, hiding or
// removing the joystick centres the knob and writes 0.

#include "core/custom_input_code.h"

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_events.h"

class RaftJoystick : public eng::Component,
                     public eng::ui::IPointerDownHandler,
                     public eng::ui::IPointerUpHandler,
                     public eng::ui::IBeginDragHandler,
                     public eng::ui::IDragHandler,
                     public eng::ui::IEndDragHandler {
  ENG_TYPE(RaftJoystick, eng::Component)
 public:
  static void describe(eng::TypeBuilder<RaftJoystick>& b);

  eng::Handle<eng::ui::Image> imgBg;        // the background; its width sets the radius
  eng::Handle<eng::ui::Image> joystickImg;  // the knob, placed from the background's origin
  CustomInputCode AxisXCode = CustomInputCode::Touch_joystick1_X;
  CustomInputCode AxisYCode = CustomInputCode::Touch_joystick1_Y;
  eng::Vec3 joystickVec{0.0f};  // the stick in x and z; y stays 0

  void ResetJoystick();

  void onPointerDown(eng::ui::PointerEventData& e) override { place(e); }
  void onDrag(eng::ui::PointerEventData& e) override { place(e); }
  void onPointerUp(eng::ui::PointerEventData&) override { ResetJoystick(); }
  void onBeginDrag(eng::ui::PointerEventData&) override {}
  void onEndDrag(eng::ui::PointerEventData&) override {}
  void onDisable() override { ResetJoystick(); }
  void onDestroy() override { ResetJoystick(); }
  void remapReferences(const std::vector<std::pair<eng::Object*, eng::Object*>>& map) override;

 private:
  void place(const eng::ui::PointerEventData& e);
  void setKnob(eng::Vec2 offset);
};
