/*
 * Turns joint settings into Bullet constraints between the body on the joint's object and a
 * connected body, or Bullet's fixed body when there is none. Enabling registers the joint with the
 * world. Changing a setting that shapes the constraint drops the current one and marks the joint
 * dirty, leaving the replacement to a later buildConstraint call. Each joint type starts that call
 * from the pair of matching frames computed here and adds its own limits or motor.
 */
#include "engine/physics/joints.h"

#include "engine/log.h"
#include "engine/physics/world_internal.h"
#include "engine/scene_data/remap.h"

#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <cmath>

namespace eng {

using namespace physics_detail;

// The two Bullet bodies and the joint frame as seen from each one's centre of mass.
struct Joint::Frames {
  btRigidBody* a = nullptr;
  btRigidBody* b = nullptr;
  btTransform inA, inB;
};

// Lists the settings by hand: the run-time state and the onBreak callback are left out, so a copy
// starts without them. A new setting must be added here to survive copying.
Joint::Joint(const Joint& o)
    : Component(o),
      connected_(o.connected_),
      anchor_(o.anchor_),
      axis_(o.axis_),
      connectedAnchor_(o.connectedAnchor_),
      autoConnectedAnchor_(o.autoConnectedAnchor_),
      breakForce_(o.breakForce_),
      breakTorque_(o.breakTorque_),
      enableCollision_(o.enableCollision_),
      preprocessing_(o.preprocessing_) {}

Rigidbody* Joint::connectedBody() const { return connected_.get(); }

void Joint::setConnectedBody(Rigidbody* body) {
  connected_ = body;
  rebuild();
}

void Joint::setAnchor(const glm::vec3& a) {
  anchor_ = a;
  rebuild();
}

void Joint::setAxis(const glm::vec3& a) {
  // Normalizing a zero vector would put NaN into the frames, so the previous axis is kept.
  if (glm::length(a) < 1e-6f) {
    logWarning("joint on '{}': a zero axis is ignored", object() ? object()->name() : "");
    return;
  }
  axis_ = glm::normalize(a);
  rebuild();
}

void Joint::setConnectedAnchor(const glm::vec3& a) {
  connectedAnchor_ = a;
  rebuild();
}

void Joint::setAutoConfigureConnectedAnchor(bool on) {
  autoConnectedAnchor_ = on;
  rebuild();
}

void Joint::setEnableCollision(bool on) {
  enableCollision_ = on;
  rebuild();
}

void Joint::rebuild() {
  JointState* s = *state_;
  // Without state the joint is not registered; the new setting is simply stored and used once it
  // is enabled. A broken joint stays broken.
  if (!s || s->broken) return;
  WorldImpl& w = worldOf(object()->engine());
  if (s->constraint) w.world->removeConstraint(s->constraint.get());
  s->constraint.reset();
  s->dirty = true;
  w.jointsPending = true;
  w.markStructure();
}

glm::vec3 Joint::currentForce() const {
  JointState* s = *state_;
  return s && s->constraint ? toGlm(s->feedback.m_appliedForceBodyA) : glm::vec3(0.0f);
}

glm::vec3 Joint::currentTorque() const {
  JointState* s = *state_;
  return s && s->constraint ? toGlm(s->feedback.m_appliedTorqueBodyA) : glm::vec3(0.0f);
}

bool Joint::isBroken() const {
  JointState* s = *state_;
  return s && s->broken;
}

void Joint::onCreate() {
  if (!object()->getComponent<Rigidbody>()) object()->addComponent<Rigidbody>();
}

void Joint::onEnable() {
  if (!*state_) *state_ = worldOf(object()->engine()).addJoint(this);
}

void Joint::onDisable() {
  // Clearing the pointer before removal makes a second call harmless, which onDestroy relies on
  // when the joint was already disabled.
  JointState* s = *state_;
  if (!s) return;
  *state_ = nullptr;
  worldOf(object()->engine()).removeJoint(s);
}

void Joint::onDestroy() { onDisable(); }

void Joint::remapReferences(const std::vector<std::pair<Object*, Object*>>& map) { remapHandle(connected_, map); }

// Tells the handlers, then onBreak, then destroys the joint. Any of them may destroy it earlier,
// so the handle is tested before each further use of this object.
void Joint::reportBreak(float force) {
  Handle<Joint> self(this);
  forEachComponent(object(), [force](Component* c) {
    if (auto* h = dynamic_cast<JointBreakHandler*>(c)) h->onJointBreak(force);
  });
  if (!self) return;
  if (onBreak) onBreak(*this, force);
  if (self) object()->engine().destroy(this);
}

Joint::Frames Joint::frames(BodyState& own, BodyState* connected, const glm::vec3& secondary) const {
  Frames f;
  f.a = own.body.get();
  f.b = connected ? connected->body.get() : &btTypedConstraint::getFixedBody();
  const Object& o = *object();
  const glm::vec3 anchorWorld = o.transformPoint(anchor_);
  const glm::vec3 x = glm::normalize(o.transformDirection(axis_));
  glm::vec3 y = o.transformDirection(secondary);
  // Removes the part of y along x: axis (1,0,0) with secondary (1,1,0) leaves (0,1,0). If almost
  // nothing is left the two were parallel, and world Y steps in, or world Z when the axis itself
  // is close to Y.
  y = y - x * glm::dot(x, y);
  if (glm::length(y) < 1e-4f) {
    y = glm::abs(x.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
    y = y - x * glm::dot(x, y);
  }
  y = glm::normalize(y);
  const glm::vec3 z = glm::cross(x, y);
  // Bullet takes the elements row by row, so x, y and z end up as the columns.
  const btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
  glm::vec3 otherWorld = anchorWorld;
  if (!autoConnectedAnchor_) {
    Rigidbody* cb = connected_.get();
    otherWorld = cb ? cb->object()->transformPoint(connectedAnchor_) : connectedAnchor_;
  }
  const btTransform worldA(basis, toBt(anchorWorld));
  const btTransform worldB(basis, toBt(otherWorld));
  // Takes the frame from world space into the body's: for an unrotated body centred at (5,0,0), an
  // anchor at (5,1,0) becomes (0,1,0).
  f.inA = f.a->getCenterOfMassTransform().inverse() * worldA;
  f.inB = f.b->getCenterOfMassTransform().inverse() * worldB;
  return f;
}

// --- hinge -----------------------------------------------------------------------

std::unique_ptr<btTypedConstraint> HingeJoint::buildConstraint(BodyState& own, BodyState* connected) {
  Frames f = frames(own, connected, glm::vec3(0, 1, 0));
  // Bullet hinges turn about the frame's Z: put the axis there.
  const btTransform zToX(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI), btVector3(0, 0, 0));
  // The quarter turn about Y carries Z onto X, where frames() put the axis. Both sides get it, so
  // the angle starts at zero.
  auto c = std::make_unique<btHingeConstraint>(*f.a, *f.b, f.inA * zToX, f.inB * zToX);
  if (useLimits) c->setLimit(glm::radians(limits.min), glm::radians(limits.max), 0.9f, 0.3f, 1.0f);
  if (useMotor) {
    const float dt = object()->engine().time().fixedDeltaTime;
    // Bullet wants the largest impulse per step, hence torque times step length: 10 N·m at 0.02 s
    // gives 0.2. A changed fixed step only counts after a rebuild.
    c->enableAngularMotor(true, glm::radians(motor.targetVelocity), motor.force * dt);
  }
  return c;
}

float HingeJoint::angle() const {
  JointState* s = state();
  if (!s || !s->constraint) return 0;
  return glm::degrees(static_cast<btHingeConstraint*>(s->constraint.get())->getHingeAngle());
}

float HingeJoint::velocity() const {
  JointState* s = state();
  if (!s || !s->constraint || !s->a) return 0;
  const btVector3 axisWorld = toBt(object()->transformDirection(axis()));
  btVector3 w = s->a->body->getAngularVelocity();
  // Subtracts the connected body's spin so that only relative turning counts; a joint to the world
  // has nothing to subtract.
  if (s->b) w -= s->b->body->getAngularVelocity();
  return glm::degrees(w.dot(axisWorld.normalized()));
}

// --- fixed -----------------------------------------------------------------------

std::unique_ptr<btTypedConstraint> FixedJoint::buildConstraint(BodyState& own, BodyState* connected) {
  Frames f = frames(own, connected, glm::vec3(0, 1, 0));
  // Holds the pose the two bodies had when the joint was made.
  if (!autoConfigureConnectedAnchor()) return std::make_unique<btFixedConstraint>(*f.a, *f.b, f.inA, f.inB);
  btTransform worldA = f.a->getCenterOfMassTransform() * f.inA;
  btTransform inB = f.b->getCenterOfMassTransform().inverse() * worldA;
  return std::make_unique<btFixedConstraint>(*f.a, *f.b, f.inA, inB);
}

// --- character -------------------------------------------------------------------

std::unique_ptr<btTypedConstraint> CharacterJoint::buildConstraint(BodyState& own, BodyState* connected) {
  Frames f = frames(own, connected, swingAxis);
  // Bullet's twist limit is a span either side of where the frames agree: the
  // connected body's frame is turned about the axis to the middle of the low
  // and high limits, so that the limb twists from low to high and no further
  // (a span of the larger limit let it twist as far the wrong way).
  const float low = std::min(lowTwistLimit.limit, highTwistLimit.limit);
  const float high = std::max(lowTwistLimit.limit, highTwistLimit.limit);
  // With limits -20 and 70 the middle is 25, and the span passed below is 45 to either side.
  const btTransform toMiddle(btQuaternion(btVector3(1, 0, 0), glm::radians(0.5f * (low + high))), btVector3(0, 0, 0));
  auto c = std::make_unique<btConeTwistConstraint>(*f.a, *f.b, f.inA, f.inB * toMiddle);
  // Swing 2 goes in first. Each span is at least one degree, so equal twist limits, which give a
  // span of zero, still leave a little play.
  c->setLimit(glm::radians(std::max(swing2Limit.limit, 1.0f)), glm::radians(std::max(swing1Limit.limit, 1.0f)),
              glm::radians(std::max(0.5f * (high - low), 1.0f)));
  return c;
}

// --- configurable ----------------------------------------------------------------

std::unique_ptr<btTypedConstraint> ConfigurableJoint::buildConstraint(BodyState& own, BodyState* connected) {
  Frames f = frames(own, connected, secondaryAxis);
  auto c = std::make_unique<btGeneric6DofSpring2Constraint>(*f.a, *f.b, f.inA, f.inB);
  // Bullet reads equal bounds as locked and a lower bound above the upper as free, hence 1 and -1
  // for Free.
  auto range = [](JointMotion m, float lo, float hi, btScalar& outLo, btScalar& outHi) {
    switch (m) {
      case JointMotion::Locked: outLo = outHi = 0; break;
      case JointMotion::Limited: outLo = lo; outHi = hi; break;
      case JointMotion::Free: outLo = 1; outHi = -1; break;
    }
  };
  const float l = std::abs(linearLimit.limit);
  btVector3 linLo, linHi;
  range(xMotion, -l, l, linLo[0], linHi[0]);
  range(yMotion, -l, l, linLo[1], linHi[1]);
  range(zMotion, -l, l, linLo[2], linHi[2]);
  c->setLinearLowerLimit(linLo);
  c->setLinearUpperLimit(linHi);
  btVector3 angLo, angHi;
  // Angular X takes separate low and high limits as given, while Y and Z are symmetric: a limit of
  // 30 or -30 means -30 to 30 degrees.
  range(angularXMotion, glm::radians(lowAngularXLimit.limit), glm::radians(highAngularXLimit.limit), angLo[0], angHi[0]);
  const float ay = glm::radians(std::abs(angularYLimit.limit)), az = glm::radians(std::abs(angularZLimit.limit));
  range(angularYMotion, -ay, ay, angLo[1], angHi[1]);
  range(angularZMotion, -az, az, angLo[2], angHi[2]);
  c->setAngularLowerLimit(angLo);
  c->setAngularUpperLimit(angHi);
  return c;
}

}  // namespace eng
