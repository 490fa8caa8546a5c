#pragma once
// The arrow pad: four arrow buttons whose press and release handlers write
// -1, 0 or 1 into two touch slots. Releasing an arrow zeroes its axis even
// while the opposite arrow is still held; hiding the pad zeroes both.

#include "core/custom_input_code.h"

#include "engine/object.h"

class ArrayController : public eng::Component {
  ENG_TYPE(ArrayController, eng::Component)
 public:
  static void describe(eng::TypeBuilder<ArrayController>& b);

  CustomInputCode AxisXCode = CustomInputCode::Touch_joystick2_X;
  CustomInputCode AxisYCode = CustomInputCode::Touch_joystick2_Y;

  void Array_Up_Down();
  void Array_Up_Up();
  void Array_Bottom_Down();
  void Array_Bottom_Up();
  void Array_Left_Down();
  void Array_Left_Up();
  void Array_Right_Down();
  void Array_Right_Up();

  void onEnable() override { zero(); }
  void onDisable() override { zero(); }

 private:
  void zero();
};
