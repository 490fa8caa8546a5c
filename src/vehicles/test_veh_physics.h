#pragma once
// An acceleration test car: W and S drive its wheels with a fixed motor
// torque, its speed is held at 200 km/h at most, and the time from rolling
// to 100 km/h is logged once ("1 to 100 kmh: ").

#include "engine/handle.h"
#include "engine/object.h"

#include <vector>

namespace eng {
class Rigidbody;
class WheelCollider;
}  // namespace eng

class TestVehPhysics : public eng::Component {
  ENG_TYPE(TestVehPhysics, eng::Component)

 public:
  static constexpr float kMaxSpeed = 55.555557f;  // 200 km/h
  static constexpr float kMotorTorque = 160000;

  eng::Handle<eng::Rigidbody> rb;
  std::vector<eng::Handle<eng::WheelCollider>> wheels;
  float controlVertical = 0;
  float controlHorizontal = 0;
  float time_1to100start = 0;
  float time_1to100finish = 0;

  float GetSpeedKmh() const;

  void onCreate() override;
  void fixedUpdate() override;
  void update() override;
};
