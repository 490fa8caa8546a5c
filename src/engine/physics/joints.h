#pragma once
// Joints between a body and another body (or the world) on Bullet
// constraints. The joint's object must carry a Rigidbody (one is added when
// it has none). A joint breaks when the force (N) or torque (N·m) it carries
// in a step exceeds its limit: it is removed from the world, every component
// on its object that implements JointBreakHandler hears onJointBreak(force),
// and the joint component is destroyed at the end of the frame.
//
// Anchors and axes are in the joint object's local space; the connected
// anchor is in the connected body's local space, or in world space without a
// connected body. By default the connected anchor is placed where the anchor
// is when the joint is made.

#include "engine/object.h"
#include "engine/physics/transient.h"

#include <functional>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

class btTypedConstraint;

namespace eng {

class Rigidbody;
namespace physics_detail {
struct JointState;
struct BodyState;
struct WorldImpl;
}  // namespace physics_detail

class JointBreakHandler {
 public:
  virtual ~JointBreakHandler() = default;
  virtual void onJointBreak(float breakForce) = 0;
};

struct JointLimits {
  float min = 0;  // degrees
  float max = 0;
  float bounciness = 0;
};

struct JointMotor {
  float targetVelocity = 0;  // degrees per second
  float force = 0;           // maximum torque, N·m
  bool freeSpin = false;
};

struct SoftJointLimit {
  float limit = 0;  // degrees (angular) or metres (linear)
  float bounciness = 0;
};

class Joint : public Component {
  ENG_TYPE(Joint, Component)
 public:
  static constexpr float kUnbreakable = std::numeric_limits<float>::infinity();

  Rigidbody* connectedBody() const;
  void setConnectedBody(Rigidbody* body);
  const glm::vec3& anchor() const { return anchor_; }
  void setAnchor(const glm::vec3& a);
  const glm::vec3& axis() const { return axis_; }
  void setAxis(const glm::vec3& a);
  const glm::vec3& connectedAnchor() const { return connectedAnchor_; }
  void setConnectedAnchor(const glm::vec3& a);
  bool autoConfigureConnectedAnchor() const { return autoConnectedAnchor_; }
  void setAutoConfigureConnectedAnchor(bool on);
  float breakForce() const { return breakForce_; }
  void setBreakForce(float f) { breakForce_ = f < 0 ? 0 : f; }
  float breakTorque() const { return breakTorque_; }
  void setBreakTorque(float t) { breakTorque_ = t < 0 ? 0 : t; }
  // Whether the two bodies still collide with each other.
  bool enableCollision() const { return enableCollision_; }
  void setEnableCollision(bool on);
  // Kept for callers; the solver always runs the same way.
  bool enablePreprocessing() const { return preprocessing_; }
  void setEnablePreprocessing(bool on) { preprocessing_ = on; }

  // Force and torque the joint applied to its body in the last step.
  glm::vec3 currentForce() const;
  glm::vec3 currentTorque() const;
  bool isBroken() const;

  // Called on break in addition to the handlers on the object.
  std::function<void(Joint&, float force)> onBreak;

  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  // A copied joint connects to the copy of its body when that was copied too.
  void remapReferences(const std::vector<std::pair<Object*, Object*>>& map) override;

  // Internal: makes the Bullet constraint between the two bodies.
  virtual std::unique_ptr<btTypedConstraint> buildConstraint(physics_detail::BodyState& own,
                                                             physics_detail::BodyState* connected) = 0;
  void reportBreak(float force);
  physics_detail::JointState* state() const { return *state_; }

 protected:
  Joint() = default;
  Joint(const Joint& o);
  void rebuild();
  // Joint frame in world space: origin at the anchor, X along the axis and Y
  // along `secondary` made perpendicular.
  struct Frames;
  Frames frames(physics_detail::BodyState& own, physics_detail::BodyState* connected, const glm::vec3& secondary) const;

 private:
  Handle<Rigidbody> connected_;
  glm::vec3 anchor_{0.0f};
  glm::vec3 axis_{1, 0, 0};
  glm::vec3 connectedAnchor_{0.0f};
  bool autoConnectedAnchor_ = true;
  float breakForce_ = kUnbreakable;
  float breakTorque_ = kUnbreakable;
  bool enableCollision_ = false;
  bool preprocessing_ = true;
  Transient<physics_detail::JointState*> state_;
};

class HingeJoint : public Joint {
  ENG_TYPE(HingeJoint, Joint)
 public:
  HingeJoint() = default;
  bool useLimits = false;
  JointLimits limits;
  bool useMotor = false;
  JointMotor motor;
  // Angle about the axis from where the joint was made, degrees, and its rate.
  float angle() const;
  float velocity() const;
  // Apply changed limits or motor settings.
  void refresh() { rebuild(); }

  std::unique_ptr<btTypedConstraint> buildConstraint(physics_detail::BodyState& own,
                                                     physics_detail::BodyState* connected) override;
};

class FixedJoint : public Joint {
  ENG_TYPE(FixedJoint, Joint)
 public:
  FixedJoint() = default;
  std::unique_ptr<btTypedConstraint> buildConstraint(physics_detail::BodyState& own,
                                                     physics_detail::BodyState* connected) override;
};

// A ball joint with twist limits about the axis and swing limits (ragdolls).
class CharacterJoint : public Joint {
  ENG_TYPE(CharacterJoint, Joint)
 public:
  CharacterJoint() = default;
  glm::vec3 swingAxis{0, 1, 0};
  SoftJointLimit lowTwistLimit{-20};
  SoftJointLimit highTwistLimit{70};
  SoftJointLimit swing1Limit{40};
  SoftJointLimit swing2Limit{40};
  // Kept for callers; Bullet keeps constraint error small on its own.
  bool enableProjection = false;
  float projectionDistance = 0.1f;
  float projectionAngle = 180;
  void refresh() { rebuild(); }

  std::unique_ptr<btTypedConstraint> buildConstraint(physics_detail::BodyState& own,
                                                     physics_detail::BodyState* connected) override;
};

enum class JointMotion { Locked, Limited, Free };
enum class JointProjectionMode { None, PositionAndRotation };

// Each of the six axes locked, limited or free.
class ConfigurableJoint : public Joint {
  ENG_TYPE(ConfigurableJoint, Joint)
 public:
  ConfigurableJoint() = default;
  glm::vec3 secondaryAxis{0, 1, 0};
  JointMotion xMotion = JointMotion::Free, yMotion = JointMotion::Free, zMotion = JointMotion::Free;
  JointMotion angularXMotion = JointMotion::Free, angularYMotion = JointMotion::Free, angularZMotion = JointMotion::Free;
  SoftJointLimit linearLimit{0};
  SoftJointLimit lowAngularXLimit{0}, highAngularXLimit{0}, angularYLimit{0}, angularZLimit{0};
  // Kept for callers.
  JointProjectionMode projectionMode = JointProjectionMode::None;
  float projectionDistance = 0.1f;
  float projectionAngle = 180;
  void refresh() { rebuild(); }

  std::unique_ptr<btTypedConstraint> buildConstraint(physics_detail::BodyState& own,
                                                     physics_detail::BodyState* connected) override;
};

}  // namespace eng
