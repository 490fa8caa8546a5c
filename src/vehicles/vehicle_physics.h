#pragma once
// Drives a rigged vehicle through the physics engine: a body for the hull and
// a wheel collider per wheel. Each physics step turns the three control
// values (steering, throttle/brake, handbrake) into a gear, a speed cap, an
// anti-flip push, down force, steer angles, motor and brake torques and side
// forces; each frame it places the visible wheels. The step allocates nothing.

#include "engine/handle.h"
#include "engine/object.h"

#include <glm/glm.hpp>

namespace eng {
class Rigidbody;
}
class Handling;
class Vehicle;
struct VehicleWheel;

class VehiclePhysics : public eng::Component {
  ENG_TYPE(VehiclePhysics, eng::Component)

 public:
  static void describe(eng::TypeBuilder<VehiclePhysics>& b);

  static constexpr float SlipLimit = 0.1f;
  static constexpr float ConstWheelDampingRate = 0.25f;
  static constexpr float ConstMaxLowSpeed = 30;

  eng::Handle<Vehicle> vehicle;
  eng::Handle<eng::Rigidbody> rb;
  eng::Handle<Handling> handlingData;
  eng::Handle<eng::Object> chain_left;
  eng::Handle<eng::Object> chain_right;
  float controlHorizontal = 0;
  float controlVertical = 0;
  float controlHandbrake = 0;
  int lastGear = 0;
  int currentGear = 0;
  float currentAccelPower = 0;
  float pedalThrottle = 0;
  float pedalBrake = 0;
  float handbrakePower = 500;
  float steerAngle = 0;
  float lerpSpeed = 0.1f;
  bool bIsTank = false;
  float traveled = 0;
  glm::vec3 lowSpeedTankRot{0.0f};
  float netFreezeTimeLeft = 5;

  // Adds the hull body and applies the record to it and the wheels.
  void InitializePhysics(Vehicle& veh, Handling* handling);
  void UpdateValues();

  float GetSpeedKmh() const;
  float GetHorizontalSpeedKmh() const;
  float GetRealSpeedKmh() const { return GetSpeedKmh() * 0.7f; }
  int GetMoveDirection() const;
  static bool ShouldSteer(const VehicleWheel& wheel);

  // One physics step of dt seconds (run from fixedUpdate).
  void step(float dt);
  // The visible wheels and treads after dt seconds of frame time.
  void updateWheelVisuals(float dt);

  void fixedUpdate() override;
  void update() override;

 private:
  bool netHold(float dt);
  void ProcessEngine();
  void ProcessTranssmision();
  void ProcessWheelSteer(VehicleWheel& w);
  void ProcessWheelMotor(VehicleWheel& w);
  void ProcessWheelBrake(VehicleWheel& w);
  void ProcessWheelTraction(VehicleWheel& w, float dt);
};
