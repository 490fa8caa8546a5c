/*
 * Turns each wheel into one suspension ray per fixed step and pushes the body it belongs to with
 * the resulting spring and tyre forces. The world calls physicsStep after its transform sync and
 * before Bullet integrates, so the forces count in that same step; afterPhysicsStep then advances
 * the visible rolling angle. State carried from step to step, such as spin and compression, feeds
 * the next step, and the pose and hit getters read it in between. Wheels on one body also read
 * each other's grounded state to split the mass they act on.
 */
#include "engine/physics/wheel_collider.h"

#include "engine/physics/rigidbody.h"
#include "engine/physics/world_internal.h"

#include <cmath>

namespace eng {

using namespace physics_detail;

namespace {
constexpr int kSpinSubsteps = 8;

float sign(float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }

// Suspension ray: skips triggers and the wheel's own body.
struct WheelRay : btCollisionWorld::RayResultCallback {
  WorldImpl& w;
  const BodyState* own;
  int layer;
  ColliderState* best = nullptr;
  btVector3 normal{0, 1, 0};

  WheelRay(WorldImpl& world, const BodyState* b, int l) : w(world), own(b), layer(l) {
    // Back faces are ignored, so a ray that starts beneath a one-sided mesh surface does not catch
    // on it from behind.
    m_flags = btTriangleRaycastCallback::kF_FilterBackfaces | btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }

  bool needsCollision(btBroadphaseProxy* proxy) const override { return w.moveMayHit(proxy, layer, nullptr, own); }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    int child = -1;
    // For a compound shape Bullet reports part -1 and puts the child index in the triangle field;
    // the child tells which collider of a body was hit.
    if (r.m_localShapeInfo && r.m_localShapeInfo->m_shapePart == -1) child = r.m_localShapeInfo->m_triangleIndex;
    ColliderState* s = w.resolve(r.m_collisionObject, child);
    // Wheels roll over the ground, not over characters.
    if (!s || s->collider->isTrigger() || s->isController() || !w.layersCollide(layer, s->layer()))
      return m_closestHitFraction;
    // Returning the unchanged fraction, here and for rejected colliders above, leaves the ray
    // unclipped, so valid ground further along can still be found.
    if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    best = s;
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return m_closestHitFraction;
  }
};
}  // namespace

// Both pieces are flat at the extremum, so the force has no kink there. With 0.4/1 and 0.8/0.5,
// slip 0.2 gives 0.75, slip 0.6 gives 0.75 and slip 0.8 or more gives 0.5. An asymptoteSlip at or
// below extremumSlip skips the middle piece, so its division never sees zero. The result ignores
// the direction of slip; callers apply the sign.
float WheelFrictionCurve::evaluate(float slip) const {
  const float s = std::abs(slip);
  float v;
  if (extremumSlip <= 0) {
    v = asymptoteValue;
  } else if (s < extremumSlip) {
    const float t = s / extremumSlip;
    v = extremumValue * t * (2 - t);
  } else if (s < asymptoteSlip) {
    const float t = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
    v = extremumValue + (asymptoteValue - extremumValue) * t * t * (3 - 2 * t);
  } else {
    v = asymptoteValue;
  }
  return v * stiffness;
}

void WheelCollider::registerWithWorld() {
  if (*registered_) return;
  *registered_ = true;
  worldOf(object()->engine()).addWheel(this);
}

void WheelCollider::unregisterFromWorld() {
  // Contact state is cleared along with the registration, so no stale body or collider pointer is
  // kept; spin and rolling angle survive.
  if (!*registered_) return;
  *registered_ = false;
  worldOf(object()->engine()).removeWheel(this);
  *body_ = nullptr;
  *grounded_ = false;
  *hit_ = WheelHit{};
}

float WheelCollider::rpm() const { return *spin_ * 60.0f / (2.0f * 3.14159265f); }

bool WheelCollider::getGroundHit(WheelHit& hit) const {
  if (!*grounded_) return false;
  hit = *hit_;
  return true;
}

// Uses the extension from the last step, or full droop when the ray found nothing. Rolling is
// applied first and steering second, so the axle turns with the steer angle.
void WheelCollider::getWorldPose(glm::vec3& position, glm::quat& rotation) const {
  const Object& o = *object();
  const glm::vec3 top = o.transformPoint(center);
  const float ext = *hasExtension_ ? *extension_ : suspensionDistance;
  position = top - glm::normalize(o.up()) * ext;
  rotation = o.rotation() * glm::angleAxis(glm::radians(steerAngle), glm::vec3(0, 1, 0)) *
             glm::angleAxis(*spinAngle_, glm::vec3(1, 0, 0));
}

void WheelCollider::physicsStep(float dt) {
  if (!isActiveAndEnabled() || dt <= 0) return;
  WorldImpl& w = worldOf(object()->engine());
  Object& o = *object();
  Rigidbody* rb = nullptr;
  // The nearest Rigidbody wins, starting with the wheel's own object.
  for (Object* p = &o; p && !rb; p = p->parent()) rb = p->getComponent<Rigidbody>();
  *body_ = rb;
  BodyState* b = rb ? rb->state() : nullptr;
  const bool drives = b && b->inWorld && !rb->isKinematic();

  const float r = std::max(radius, 0.01f);
  // Inertia of a solid disc: mass 20 and radius 0.5 give 2.5. The lower bounds keep the divisions
  // below finite.
  const float inertia = std::max(0.5f * std::max(mass, 0.1f) * r * r, 0.01f);
  const glm::vec3 up = glm::normalize(o.up());
  const glm::vec3 top = o.transformPoint(center);
  const float reach = std::max(suspensionDistance, 0.0f) + r;
  WheelRay ray(w, b, o.layer());
  const btVector3 from = toBt(top), to = toBt(top - up * reach);
  w.world->rayTest(from, to, ray);
  const bool wasGrounded = *grounded_;
  *grounded_ = ray.best != nullptr;

  if (!*grounded_) {
    // Free wheel: only the motor, brake and bearing damping act on the spin.
    float spin = *spin_ + dt * motorTorque / inertia;
    const float brake = dt * std::max(brakeTorque, 0.0f) / inertia;
    // Braking stops the spin at zero instead of reversing it.
    spin = std::abs(spin) <= brake ? 0 : spin - sign(spin) * brake;
    spin -= spin * std::min(1.0f, dt * wheelDampingRate / inertia);
    *spin_ = spin;
    *hasExtension_ = false;
    *hit_ = WheelHit{};
    return;
  }

  const float dist = ray.m_closestHitFraction * reach;
  // The ray covers travel plus radius, so the radius comes off. With the default settings, a hit
  // at 0.6 gives extension 0.1 and compression 0.2, which is 0.05 past the target of 0.15: 1750 N
  // before damping.
  const float ext = std::clamp(dist - r, 0.0f, std::max(suspensionDistance, 0.0f));
  *extension_ = ext;
  *hasExtension_ = true;
  const float compression = suspensionDistance - ext;
  // On the first step of contact the stored compression is from an earlier contact, so the damper
  // stays out.
  const float compressionSpeed = wasGrounded ? (compression - *compression_) / dt : 0.0f;
  *compression_ = compression;
  const float target = std::clamp(suspensionSpring.targetPosition, 0.0f, 1.0f) * suspensionDistance;
  // Never negative: the suspension can push the body up but not pull it down.
  const float load =
      std::max(0.0f, suspensionSpring.spring * (compression - target) + suspensionSpring.damper * compressionSpeed);

  const glm::vec3 n = glm::normalize(toGlm(ray.normal));
  const glm::vec3 point = toGlm(from.lerp(to, ray.m_closestHitFraction));
  const glm::vec3 heading = o.rotation() * glm::angleAxis(glm::radians(steerAngle), glm::vec3(0, 1, 0)) * glm::vec3(0, 0, 1);
  // The steered heading is flattened onto the ground plane; if it points straight along the
  // normal, a fixed axis stands in.
  glm::vec3 fwd = heading - n * glm::dot(heading, n);
  fwd = glm::length(fwd) > 1e-5f ? glm::normalize(fwd) : glm::vec3(0, 0, 1);
  const glm::vec3 side = glm::cross(n, fwd);

  WheelHit hit;
  hit.point = point;
  hit.normal = n;
  hit.forwardDir = fwd;
  hit.sidewaysDir = side;
  hit.force = load;
  hit.collider = ray.best->collider;

  glm::vec3 velocity(0.0f);
  float bodyMass = 1;
  if (b && b->inWorld) {
    velocity = toGlm(b->body->getVelocityInLocalPoint(toBt(point) - b->body->getCenterOfMassPosition()));
    bodyMass = std::max(rb->mass(), 1e-3f);
  }
  // Wheels later in the list still show their state from the previous step. This wheel counts
  // regardless, as its own contact is already known.
  int sharing = 0;
  for (WheelCollider* other : w.wheels)
    // The body each wheel found in its own step: looking it up again for every
    // pair of wheels would cost more than the rest of the step.
    if (other->isActiveAndEnabled() && (other == this || *other->grounded_) && *other->body_ == rb) ++sharing;
  // Mass the tyre moves along each direction at the contact (turning
  // included), split between the wheels on the ground.
  auto massAlong = [&](const glm::vec3& d) {
    if (!b || !b->inWorld || rb->isKinematic()) return bodyMass / std::max(sharing, 1);
    const float denom = b->body->computeImpulseDenominator(toBt(point), toBt(d));
    return (denom > 0 ? 1.0f / denom : bodyMass) / std::max(sharing, 1);
  };
  const float share = massAlong(fwd);
  const float sideShare = massAlong(side);

  const float vLong = glm::dot(velocity, fwd);
  const float vSide = glm::dot(velocity, side);
  // The 1 m/s floor keeps slip finite near standstill: 0.5 m/s sideways at 0.2 m/s forward reads
  // 0.5, not 2.5.
  const float sideSlip = vSide / std::max(std::abs(vLong), 1.0f);
  float fy = -sign(vSide) * sidewaysFriction.evaluate(sideSlip) * load;
  // At most half of what would stop the sideways motion this step: the four
  // wheels act on one body, and a full share each would overshoot.
  const float sideLimit = 0.5f * sideShare * std::abs(vSide) / dt;
  fy = std::clamp(fy, -sideLimit, sideLimit);

  // Spin and ground speed pull towards each other through the tyre force; a
  // few sub-steps keep the stiff coupling stable.
  const float h = dt / kSpinSubsteps;
  float spin = *spin_, vl = vLong, fxSum = 0, slip = 0;
  for (int k = 0; k < kSpinSubsteps; ++k) {
    const float gap = spin * r - vl;
    slip = gap / std::max(std::abs(vl), 1.0f);
    float fx = sign(slip) * forwardFriction.evaluate(slip) * load;
    // The force that would close the speed gap within one sub-step, counting both wheel and body.
    // With r 0.5, inertia 2.5, share 300, h 0.0025 and a gap of 1 m/s it is about 3871 N. More
    // would overshoot and make the spin oscillate.
    const float settle = std::abs(gap) / (h * (r * r / inertia + 1.0f / share));
    fx = std::clamp(fx, -settle, settle);
    spin += h * (motorTorque - fx * r) / inertia;
    const float brake = h * std::max(brakeTorque, 0.0f) / inertia;
    spin = std::abs(spin) <= brake ? 0 : spin - sign(spin) * brake;
    spin -= spin * std::min(1.0f, h * wheelDampingRate / inertia);
    // Only a local estimate of ground speed; the body itself moves when Bullet steps.
    vl += h * fx / share;
    fxSum += fx;
  }
  *spin_ = spin;
  // The average over the sub-steps, applied for the whole step, delivers the same impulse as the
  // sub-steps did.
  float fx = fxSum / kSpinSubsteps;
  const float grip = load * std::max(forwardFriction.extremumValue * forwardFriction.stiffness,
                                     sidewaysFriction.extremumValue * sidewaysFriction.stiffness);
  const float total = std::sqrt(fx * fx + fy * fy);
  // Both directions share one grip budget and are scaled together, keeping the direction of the
  // force. With grip 4000, forces of 3000 and 4000 become 2400 and 3200.
  if (total > grip && total > 0) {
    fx *= grip / total;
    fy *= grip / total;
  }
  hit.forwardSlip = slip;
  hit.sidewaysSlip = sideSlip;
  *hit_ = hit;

  // Without a dynamic body the hit and spin are still updated, but no force is applied.
  if (drives) {
    // applyForce expects an offset from the centre of mass, not a world position.
    const btVector3 at = toBt(point + up * forceAppPointDistance) - b->body->getCenterOfMassPosition();
    b->body->applyForce(toBt(up * load + fwd * fx + side * fy), at);
    b->body->activate(true);
  }
}

void WheelCollider::afterPhysicsStep(float dt) {
  float a = *spinAngle_ + *spin_ * dt;
  // Wrapping to within one turn keeps float precision however long the wheel rolls; the sign is
  // kept.
  a = std::fmod(a, 2.0f * 3.14159265f);
  *spinAngle_ = a;
}

}  // namespace eng
