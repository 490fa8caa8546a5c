#pragma once
// A hover body held at a height above the ground by a PID controller: each
// physics step a ray from the sensor measures the height and the controller's
// answer pushes the body up (never down).

#include "engine/handle.h"
#include "engine/object.h"

namespace eng {
class Rigidbody;
}

class PID : public eng::Component {
  ENG_TYPE(PID, eng::Component)

 public:
  static void describe(eng::TypeBuilder<PID>& b);

  float P = 0, I = 0, D = 0;
  float integral = 0;
  float lastError = 0;

  // The controller's answer for one physics step.
  float UpdateFixed(float setPoint, float position);
};

class hover2 : public eng::Component {
  ENG_TYPE(hover2, eng::Component)

 public:
  static void describe(eng::TypeBuilder<hover2>& b);

  float Distance = 1;  // wanted height above the ground
  eng::Handle<PID> Controller;
  float forceMulti = 1;
  eng::Handle<eng::Object> Sensor;  // the point and downward axis of the height ray
  eng::Handle<eng::Rigidbody> rb;

  void onStart() override;
  void fixedUpdate() override;
};
