/*
 * Passes a component's mass, motion and force settings on to a Bullet body held by the physics
 * world. The link is the pointer behind state_: enabling fills it, disabling clears it, and
 * without it setters still store their values while forces and velocities are dropped. Setters
 * write the component's field first, then refresh either marks the body for rebuilding or applies
 * the settings in place. Calls that touch the Bullet body go through liveBody, which syncs the
 * world first.
 */
#include "engine/physics/rigidbody.h"

#include "engine/log.h"
#include "engine/physics/world_internal.h"

#include <cmath>

namespace eng {

using namespace physics_detail;

namespace {
bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Bodies read and written between steps must see moved transforms first.
btRigidBody* liveBody(BodyState* s) {
  if (!s) return nullptr;
  s->world->syncIfNeeded();
  // Read after the sync, so the answer reflects what the sync did. A body that is known but not in
  // the world counts as none.
  return s->inWorld ? s->body.get() : nullptr;
}
}  // namespace

const EnumTable& Rigidbody::detectionModeNames() {
  static const EnumTable names{{"Discrete", 0}, {"Continuous", 1}, {"ContinuousDynamic", 2}, {"ContinuousSpeculative", 3}};
  return names;
}

void Rigidbody::onEnable() {
  // A second enable keeps the existing body instead of registering another.
  if (*state_) return;
  *state_ = worldOf(object()->engine()).addBody(this);
}

void Rigidbody::onDisable() {
  BodyState* s = *state_;
  // Makes a repeated call harmless: onDestroy after onDisable finds null and stops here.
  if (!s) return;
  *state_ = nullptr;
  s->world->removeBody(s);
}

void Rigidbody::onDestroy() { onDisable(); }

namespace {
// What a change of a setting does to the body in the world: a structural one
// rebuilds it; the others apply in place and wake it when they can set a
// resting body moving (gravity, freezes). More drag or another collision mode
// leaves a sleeping body asleep.
enum class Change { Structure, Motion, Quiet };
void refresh(BodyState* s, Change change) {
  if (!s) return;
  if (change == Change::Structure) {
    // Only marks the body; nothing reaches Bullet in this call. Readers sync before they look.
    s->dirty = true;
    s->world->markStructure();
  } else if (s->inWorld) {
    // A body outside the world is skipped here; the new value stays in the component's field.
    s->applySettings();
    if (change == Change::Motion) s->body->activate(true);
  }
}
}  // namespace

void Rigidbody::setMass(float mass) {
  // Written as a negated test so that NaN is refused along with zero and negatives.
  if (!(mass > 0) || !std::isfinite(mass)) {
    logWarning("Rigidbody on '{}': mass {} is not positive; keeping {}", object() ? object()->name() : "", mass, mass_);
    return;
  }
  mass_ = mass;
  refresh(*state_, Change::Structure);
}

void Rigidbody::setKinematic(bool kinematic) {
  if (kinematic_ == kinematic) return;
  kinematic_ = kinematic;
  refresh(*state_, Change::Structure);
}

void Rigidbody::setUseGravity(bool use) {
  if (useGravity_ == use) return;
  useGravity_ = use;
  refresh(*state_, Change::Motion);
}

void Rigidbody::setDrag(float drag) {
  // Negative drag becomes 0, and so does NaN or infinity: -2 gives 0.
  const float d = std::isfinite(drag) ? std::max(drag, 0.0f) : 0.0f;
  if (d == drag_) return;
  drag_ = d;
  refresh(*state_, Change::Quiet);
}

void Rigidbody::setAngularDrag(float drag) {
  const float d = std::isfinite(drag) ? std::max(drag, 0.0f) : 0.0f;
  if (d == angularDrag_) return;
  angularDrag_ = d;
  refresh(*state_, Change::Quiet);
}

void Rigidbody::setConstraints(uint32_t bits) {
  // Compares the masked value, so bits outside kFreezeAll neither count as a change nor get
  // stored.
  if (constraints_ == (bits & kFreezeAll)) return;
  constraints_ = bits & kFreezeAll;
  refresh(*state_, Change::Motion);
}

void Rigidbody::setFreezeRotation(bool freeze) {
  setConstraints(freeze ? (constraints_ | kFreezeRotation) : (constraints_ & ~kFreezeRotation));
  // Stops the spin the body already has. This runs even when the freeze bits were already set and
  // setConstraints returned early.
  if (btRigidBody* b = liveBody(*state_); b && freeze) b->setAngularVelocity(btVector3(0, 0, 0));
}

void Rigidbody::setCollisionDetectionMode(CollisionDetectionMode mode) {
  if (detection_ == mode) return;
  detection_ = mode;
  refresh(*state_, Change::Quiet);
}

glm::vec3 Rigidbody::velocity() const {
  btRigidBody* b = liveBody(*state_);
  return b ? toGlm(b->getLinearVelocity()) : glm::vec3(0.0f);
}

void Rigidbody::setVelocity(const glm::vec3& v) {
  if (!finite(v)) return;
  if (btRigidBody* b = liveBody(*state_)) {
    b->setLinearVelocity(toBt(v));
    b->activate(true);
  }
}

glm::vec3 Rigidbody::angularVelocity() const {
  btRigidBody* b = liveBody(*state_);
  return b ? toGlm(b->getAngularVelocity()) : glm::vec3(0.0f);
}

void Rigidbody::setAngularVelocity(const glm::vec3& w) {
  if (!finite(w)) return;
  if (btRigidBody* b = liveBody(*state_)) {
    // The angular factor scales each world axis: with a factor of (0, 1, 0), a request of (2, 3,
    // 4) becomes (0, 3, 0).
    b->setAngularVelocity(toBt(w) * b->getAngularFactor());
    b->activate(true);
  }
}

glm::vec3 Rigidbody::pointVelocity(const glm::vec3& p) const {
  btRigidBody* b = liveBody(*state_);
  // Despite its name, the Bullet call takes an offset in world axes from the centre of mass and
  // adds spin cross offset. Velocity (1, 0, 0), spin (0, 2, 0) and offset (0, 0, 3) give (7, 0,
  // 0).
  return b ? toGlm(b->getVelocityInLocalPoint(toBt(p) - b->getCenterOfMassPosition())) : glm::vec3(0.0f);
}

glm::vec3 Rigidbody::centerOfMass() const {
  // A custom centre is returned even without a body. Otherwise it comes from the body state after
  // a sync, or is zero when there is none.
  if (customCom_) return com_;
  if (BodyState* s = *state_) {
    s->world->syncIfNeeded();
    return toGlm(s->com);
  }
  return glm::vec3(0.0f);
}

void Rigidbody::setCenterOfMass(const glm::vec3& local) {
  if (!finite(local)) return;
  customCom_ = true;
  com_ = local;
  refresh(*state_, Change::Structure);
}

void Rigidbody::resetCenterOfMass() {
  customCom_ = false;
  refresh(*state_, Change::Structure);
}

glm::vec3 Rigidbody::worldCenterOfMass() const {
  return object()->position() + object()->rotation() * centerOfMass();
}

glm::vec3 Rigidbody::inertiaTensor() const {
  if (customInertia_) return inertia_;
  if (BodyState* s = *state_) {
    s->world->syncIfNeeded();
    return toGlm(s->autoInertia);
  }
  return glm::vec3(1.0f);
}

void Rigidbody::setInertiaTensor(const glm::vec3& d) {
  // Zero on an axis is accepted; only negative or non-finite values are refused, leaving the old
  // tensor in use.
  if (!finite(d) || d.x < 0 || d.y < 0 || d.z < 0) {
    logWarning("Rigidbody on '{}': inertia tensor needs finite non-negative values", object() ? object()->name() : "");
    return;
  }
  customInertia_ = true;
  inertia_ = d;
  refresh(*state_, Change::Motion);
}

void Rigidbody::resetInertiaTensor() {
  customInertia_ = false;
  refresh(*state_, Change::Motion);
}

namespace {
// Turns a force of the given mode into what Bullet applies this step.
btVector3 asForceOrImpulse(const btRigidBody& b, const btVector3& f, ForceMode mode, bool& impulse, float mass) {
  switch (mode) {
    case ForceMode::Force: impulse = false; return f;
    case ForceMode::Acceleration: impulse = false; return f * mass;
    case ForceMode::Impulse: impulse = true; return f;
    // Bullet divides an impulse by the mass, so multiplying first cancels that: mass 2 and a
    // change of 5 make an impulse of 10, which adds 5 to the velocity.
    case ForceMode::VelocityChange: impulse = true; return f * mass;
  }
  (void)b;
  impulse = false;
  return f;
}
}  // namespace

void Rigidbody::addForce(const glm::vec3& force, ForceMode mode) {
  btRigidBody* b = liveBody(*state_);
  if (!b || kinematic_ || !finite(force)) return;
  bool impulse = false;
  const btVector3 f = asForceOrImpulse(*b, toBt(force), mode, impulse, mass_);
  // An impulse changes the velocity at once, while a force accumulates until the step integrates
  // it.
  if (impulse) b->applyCentralImpulse(f);
  else b->applyCentralForce(f);
  b->activate(true);
}

void Rigidbody::addRelativeForce(const glm::vec3& localForce, ForceMode mode) {
  addForce(object()->rotation() * localForce, mode);
}

void Rigidbody::addForceAtPosition(const glm::vec3& force, const glm::vec3& p, ForceMode mode) {
  btRigidBody* b = liveBody(*state_);
  if (!b || kinematic_ || !finite(force) || !finite(p)) return;
  bool impulse = false;
  const btVector3 f = asForceOrImpulse(*b, toBt(force), mode, impulse, mass_);
  // Bullet expects the lever arm from the centre of mass, not the world point; an arm of zero adds
  // no spin.
  const btVector3 rel = toBt(p) - b->getCenterOfMassPosition();
  if (impulse) b->applyImpulse(f, rel);
  else b->applyForce(f, rel);
  b->activate(true);
}

void Rigidbody::addTorque(const glm::vec3& torque, ForceMode mode) {
  btRigidBody* b = liveBody(*state_);
  if (!b || kinematic_ || !finite(torque)) return;
  btVector3 t = toBt(torque);
  switch (mode) {
    case ForceMode::Force: b->applyTorque(t); break;
    case ForceMode::Impulse: b->applyTorqueImpulse(t); break;
    case ForceMode::Acceleration: {
      // Angular acceleration: scale by the inertia about each local axis.
      const btVector3 local = t * b->getWorldTransform().getBasis();
      const btVector3 inv = b->getInvInertiaDiagLocal();
      // Torque is acceleration divided by inverse inertia: 3 rad/s² at an inverse of 0.5 needs 6.
      // An axis with inverse 0 cannot be turned and gets 0, which also avoids dividing by zero.
      const btVector3 scaled(inv.x() > 0 ? local.x() / inv.x() : 0, inv.y() > 0 ? local.y() / inv.y() : 0,
                             inv.z() > 0 ? local.z() / inv.z() : 0);
      b->applyTorque(b->getWorldTransform().getBasis() * scaled);
      break;
    }
    case ForceMode::VelocityChange:
      // Sets the spin directly, so inertia plays no part; the angular factor still removes locked
      // axes.
      b->setAngularVelocity(b->getAngularVelocity() + t * b->getAngularFactor());
      break;
  }
  b->activate(true);
}

void Rigidbody::addRelativeTorque(const glm::vec3& localTorque, ForceMode mode) {
  addTorque(object()->rotation() * localTorque, mode);
}

glm::vec3 Rigidbody::position() const { return object()->position(); }
glm::quat Rigidbody::rotation() const { return object()->rotation(); }

void Rigidbody::movePosition(const glm::vec3& p) {
  // Moves the object's transform rather than the Bullet body; a non-finite position changes
  // nothing.
  if (finite(p)) object()->setPosition(p);
}

void Rigidbody::moveRotation(const glm::quat& r) { object()->setRotation(glm::normalize(r)); }

bool Rigidbody::isSleeping() const {
  btRigidBody* b = liveBody(*state_);
  // A body merely waiting to fall asleep still counts as awake, and a kinematic one is never
  // reported asleep.
  return b && !kinematic_ && b->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::wakeUp() {
  if (btRigidBody* b = liveBody(*state_)) b->activate(true);
}

void Rigidbody::sleep() {
  if (btRigidBody* b = liveBody(*state_); b && !kinematic_) {
    // Without clearing both velocities, the body would resume its old motion on waking.
    b->setLinearVelocity(btVector3(0, 0, 0));
    b->setAngularVelocity(btVector3(0, 0, 0));
    // The forced call is needed because Bullet's plain setter ignores the request when
    // deactivation is disabled for the body.
    b->forceActivationState(ISLAND_SLEEPING);
  }
}

}  // namespace eng
