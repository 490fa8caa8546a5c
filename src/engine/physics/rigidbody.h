#pragma once
// A rigid body: makes its object (and the colliders on it and below it that
// have no body of their own) move under forces, gravity and contacts.
// Velocities are in m/s and rad/s in world space.

#include "engine/object.h"
#include "engine/physics/contact.h"
#include "engine/physics/transient.h"
#include "engine/types.h"

namespace eng {

namespace physics_detail {
struct BodyState;
}

class Rigidbody : public Component {
  ENG_TYPE(Rigidbody, Component)
 public:
  Rigidbody() = default;
  Rigidbody(const Rigidbody&) = default;
  static const EnumTable& detectionModeNames();  // "Discrete", "Continuous", ...

  float mass() const { return mass_; }
  void setMass(float mass);
  // A kinematic body is moved only by code (its transform or movePosition)
  // and pushes dynamic bodies without being pushed.
  bool isKinematic() const { return kinematic_; }
  void setKinematic(bool kinematic);
  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool use);
  // Linear and angular damping: velocity falls by the factor 1 / (1 + drag·dt) per step.
  float drag() const { return drag_; }
  void setDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float drag);
  uint32_t constraints() const { return constraints_; }
  void setConstraints(uint32_t freezeBits);
  bool freezeRotation() const { return (constraints_ & kFreezeRotation) == kFreezeRotation; }
  void setFreezeRotation(bool freeze);
  CollisionDetectionMode collisionDetectionMode() const { return detection_; }
  void setCollisionDetectionMode(CollisionDetectionMode mode);
  // Kept for callers; poses are written once per physics step either way.
  RigidbodyInterpolation interpolation() const { return interpolation_; }
  void setInterpolation(RigidbodyInterpolation i) { interpolation_ = i; }

  glm::vec3 velocity() const;
  void setVelocity(const glm::vec3& v);
  glm::vec3 angularVelocity() const;
  void setAngularVelocity(const glm::vec3& w);
  glm::vec3 pointVelocity(const glm::vec3& worldPoint) const;

  // Centre of mass in metres along the object's own axes, from its origin.
  // Computed from the colliders until set.
  glm::vec3 centerOfMass() const;
  void setCenterOfMass(const glm::vec3& local);
  void resetCenterOfMass();
  glm::vec3 worldCenterOfMass() const;
  // Principal moments of inertia (kg·m²) along the object's axes; computed from
  // the colliders and the mass until set.
  glm::vec3 inertiaTensor() const;
  void setInertiaTensor(const glm::vec3& diagonal);
  void resetInertiaTensor();

  void addForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  void addRelativeForce(const glm::vec3& localForce, ForceMode mode = ForceMode::Force);
  void addForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode = ForceMode::Force);
  void addTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
  void addRelativeTorque(const glm::vec3& localTorque, ForceMode mode = ForceMode::Force);

  glm::vec3 position() const;
  glm::quat rotation() const;
  // Moves the object; a kinematic body gets the velocity that carries it
  // there within the next step, so what it touches is pushed along.
  void movePosition(const glm::vec3& p);
  void moveRotation(const glm::quat& r);

  bool isSleeping() const;
  void wakeUp();
  void sleep();

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  physics_detail::BodyState* state() const { return *state_; }

 private:
  friend struct physics_detail::BodyState;
  float mass_ = 1;
  float drag_ = 0;
  float angularDrag_ = 0.05f;
  bool kinematic_ = false;
  bool useGravity_ = true;
  uint32_t constraints_ = kFreezeNone;
  CollisionDetectionMode detection_ = CollisionDetectionMode::Discrete;
  RigidbodyInterpolation interpolation_ = RigidbodyInterpolation::None;
  bool customCom_ = false;
  glm::vec3 com_{0.0f};
  bool customInertia_ = false;
  glm::vec3 inertia_{1.0f};
  Transient<physics_detail::BodyState*> state_;
};

}  // namespace eng
