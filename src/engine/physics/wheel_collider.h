#pragma once
// A wheel: a suspension ray along the wheel object's down axis, a spring and
// damper, and tyre friction from slip curves, applied to the Rigidbody the
// wheel is attached to (on its object or an ancestor). Torques are in N·m,
// angles in degrees; a positive steer angle turns right.
//
// The wheel centre hangs between `center` (suspension fully compressed) and
// `center` lowered by suspensionDistance (fully extended).

#include "engine/physics/collider.h"

namespace eng {

// Force factor as a function of slip: rises to the extremum, falls to the
// asymptote, then stays; everything times stiffness.
struct WheelFrictionCurve {
  float extremumSlip = 0.4f;
  float extremumValue = 1;
  float asymptoteSlip = 0.8f;
  float asymptoteValue = 0.5f;
  float stiffness = 1;
  float evaluate(float slip) const;
};

struct JointSpring {
  float spring = 0;          // N/m
  float damper = 0;          // N·s/m
  float targetPosition = 0;  // 0 fully extended .. 1 fully compressed
};

struct WheelHit {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  glm::vec3 forwardDir{0.0f};
  glm::vec3 sidewaysDir{0.0f};
  float force = 0;  // suspension force, N
  float forwardSlip = 0;
  float sidewaysSlip = 0;
  Collider* collider = nullptr;
};

class WheelCollider : public Collider {
  ENG_TYPE(WheelCollider, Collider)
 public:
  WheelCollider() = default;
  Kind kind() const override { return Kind::Wheel; }

  float mass = 20;
  float radius = 0.5f;
  float wheelDampingRate = 0.25f;
  float suspensionDistance = 0.3f;
  float forceAppPointDistance = 0;
  glm::vec3 center{0.0f};
  JointSpring suspensionSpring{35000, 4500, 0.5f};
  WheelFrictionCurve forwardFriction{0.4f, 1, 0.8f, 0.5f, 1};
  WheelFrictionCurve sidewaysFriction{0.2f, 1, 0.5f, 0.75f, 1};
  float steerAngle = 0;
  float motorTorque = 0;
  float brakeTorque = 0;

  float rpm() const;
  bool isGrounded() const { return *grounded_; }
  // False off the ground (slips read 0 then).
  bool getGroundHit(WheelHit& hit) const;
  // Where the visible wheel goes: centre and rotation with steer and spin.
  void getWorldPose(glm::vec3& position, glm::quat& rotation) const;

  // Internal: run by the physics world around each step.
  void physicsStep(float dt);
  void afterPhysicsStep(float dt);

 protected:
  void buildShape(const glm::vec3&, physics_detail::ShapeBuild&) const override {}
  void registerWithWorld() override;
  void unregisterFromWorld() override;

 private:
  Transient<bool> registered_;
  Transient<Rigidbody*> body_;  // the body found in the last step
  Transient<bool> grounded_;
  Transient<WheelHit> hit_;
  Transient<float> spin_;       // rad/s
  Transient<float> spinAngle_;  // rad
  Transient<float> compression_;
  Transient<float> extension_;
  Transient<bool> hasExtension_;
};

}  // namespace eng
