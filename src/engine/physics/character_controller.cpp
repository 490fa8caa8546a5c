/*
 * Moves an upright capsule through the Bullet world by sweeping it, without simulating it. move()
 * first pushes the capsule out of overlaps, then attempt() lifts it by the step height, slides it
 * horizontally and lowers it again, gathering position, flags and contacts in one Attempt. If the
 * lowered capsule lands on a slope that is too steep, the whole attempt is repeated from the same
 * start without the lift. The object's position, the flags and the velocity are stored before the
 * hit handlers run, so handlers see the finished move.
 */
#include "engine/physics/character_controller.h"

#include "engine/engine.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/world_internal.h"

#include <cmath>

namespace eng {

using namespace physics_detail;

namespace {
constexpr float kContactOffset = 0.01f;  // gap kept between the capsule and what it touches
const btVector3 kUp(0, 1, 0);

struct Sweep {
  bool hit = false;
  float fraction = 1;
  btVector3 normal{0, 1, 0};
  btVector3 point{0, 0, 0};
  ColliderState* state = nullptr;
};

// Closest blocking contact of the capsule moving from -> to. Contacts the
// capsule moves away from or along are not blocking.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
  WorldImpl& w;
  const btCollisionObject* self;
  int layer;
  btVector3 dir;
  Sweep best;

  SweepCallback(WorldImpl& world, const btCollisionObject* s, int l, const btVector3& d)
      : w(world), self(s), layer(l), dir(d) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override { return w.moveMayHit(proxy, layer, self); }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                           : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // Returning the current closest fraction leaves the search range as it was, so a rejected
    // contact cannot hide a blocking one farther along.
    if (n.dot(dir) > -1e-4f) return m_closestHitFraction;
    int child = -1;
    // For a compound shape Bullet passes part -1 and puts the child's index in the triangle field.
    // For a triangle mesh that field is a real triangle number, so child stays -1.
    if (r.m_localShapeInfo && r.m_localShapeInfo->m_shapePart == -1) child = r.m_localShapeInfo->m_triangleIndex;
    ColliderState* s = w.resolve(r.m_hitCollisionObject, child);
    if (!s || s->collider->isTrigger() || !w.layersCollide(layer, s->layer())) return m_closestHitFraction;
    if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    best = Sweep{true, r.m_hitFraction, n.normalized(), r.m_hitPointLocal, s};
    return m_closestHitFraction;
  }
};

// Keeps only the deepest overlap of the probe; move() repeats the test after each push.
struct Recover : btCollisionWorld::ContactResultCallback {
  WorldImpl& w;
  const btCollisionObject* probe;
  const btCollisionObject* self;
  int layer;
  btVector3 push{0, 0, 0};
  float deepest = 0;

  Recover(WorldImpl& world, const btCollisionObject* p, const btCollisionObject* s, int l)
      : w(world), probe(p), self(s), layer(l) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return proxy->m_clientObject != probe && w.moveMayHit(proxy, layer, self);
  }

  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                           const btCollisionObjectWrapper* w1, int, int i1) override {
    const bool probeIsA = w0->getCollisionObject() == probe;
    const btCollisionObjectWrapper* other = probeIsA ? w1 : w0;
    ColliderState* s = w.resolveShape(other->getCollisionObject(), other->getCollisionShape(), probeIsA ? i1 : i0);
    if (!s || s->collider->isTrigger() || !w.layersCollide(layer, s->layer())) return 0;
    // Bullet reports overlap as a negative distance: -0.02 becomes a depth of 0.02, while a gap of
    // 0.01 becomes -0.01 and never exceeds the starting depth of 0.
    const float depth = -cp.getDistance();
    if (depth > deepest) {
      deepest = depth;
      // The normal points from B towards A, so it is flipped when the probe is B; push then leads
      // the probe outwards.
      push = (probeIsA ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB) * depth;
    }
    return 0;
  }
};
}  // namespace

void CharacterController::setHeight(float h) {
  height_ = std::abs(h);
  shapeChanged();
}

void CharacterController::setRadius(float r) {
  radius_ = std::abs(r);
  shapeChanged();
}

void CharacterController::setCenter(const glm::vec3& c) {
  center_ = c;
  shapeChanged();
}

// Must use the same formulas as buildShape(), or the swept capsule would differ from the one that
// others collide with. The half height is never below the radius: height 2 and radius 0.5 at scale
// (1, 1, 3) give radius 1.5 and half height 1.5, a sphere.
CharacterController::Capsule CharacterController::capsule() const {
  const glm::vec3 s = glm::abs(object()->lossyScale());
  const float r = std::max(radius_ * std::max(s.x, s.z), 0.01f);
  return Capsule{r, std::max(height_ * s.y * 0.5f, r)};
}

void CharacterController::buildShape(const glm::vec3& scale, ShapeBuild& out) const {
  const float r = std::max(radius_ * std::max(scale.x, scale.z), 0.01f);
  const float hh = std::max(height_ * scale.y * 0.5f, r);
  // Bullet's capsule height excludes the round caps: radius 0.5 with half height 1 gives a
  // straight part of 1.
  out.shape = std::make_unique<btCapsuleShape>(r, 2 * (hh - r));
  out.offset = toBt(center_ * scale);
  // The straight cylinder plus two half-sphere caps, which together make one sphere.
  out.volume = 3.14159265f * r * r * 2 * (hh - r) + 4.18879f * r * r * r;
}

// Without the reset, isGrounded() and velocity() would go on reporting the last move of a disabled
// controller.
void CharacterController::onDisable() {
  Collider::onDisable();
  flags_ = kCollidedNone;
  velocity_ = glm::vec3(0.0f);
}

namespace {
struct MoveContext {
  WorldImpl& w;
  btConvexShape& shape;
  const btCollisionObject* self;
  int layer;
  float halfHeight;
  float stepOffset;
  // The smallest normal Y that still counts as walkable, about 0.707 for a limit of 45 degrees.
  float slopeCos;
  btVector3 heading;  // horizontal unit direction of the move, zero when none
};

// Straight down from just above `from`: the normal of walkable ground there, if any.
struct GroundProbe : btCollisionWorld::ClosestRayResultCallback {
  WorldImpl& w;
  const btCollisionObject* self;
  int layer;
  GroundProbe(WorldImpl& world, const btCollisionObject* s, int l, const btVector3& a, const btVector3& b)
      : ClosestRayResultCallback(a, b), w(world), self(s), layer(l) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override { return w.moveMayHit(proxy, layer, self); }
};

// A steep contact at a step's edge: is there walkable ground just past it?
bool walkableEdge(const MoveContext& c, const btVector3& point, const btVector3& capsuleCentre) {
  btVector3 inward = capsuleCentre - point;
  inward.setY(0);
  // The top of the step may lie ahead along the move or under the capsule's axis, so both
  // directions are tried. A missing direction is the zero vector, which the loop skips.
  const btVector3 dirs[2] = {c.heading, inward.length2() > 1e-8f ? inward.normalized() : btVector3(0, 0, 0)};
  for (const btVector3& d : dirs) {
    if (d.length2() < 0.5f) continue;
    // The ray starts 3 cm past the contact and 5 cm above it, and ends 5 cm below it.
    const btVector3 from = point + d * 0.03f + kUp * 0.05f, to = from - kUp * 0.1f;
    GroundProbe probe(c.w, c.self, c.layer, from, to);
    c.w.world->rayTest(from, to, probe);
    if (probe.hasHit() && probe.m_hitNormalWorld.normalized().y() >= c.slopeCos) return true;
  }
  return false;
}

Sweep sweep(const MoveContext& c, const btVector3& from, const btVector3& to) {
  const btVector3 d = to - from;
  // A zero-length move has no direction to normalize, so it counts as free.
  if (d.length2() < 1e-12f) return {};
  SweepCallback cb(c.w, c.self, c.layer, d.normalized());
  // Both ends use the identity rotation, so the capsule stays upright however the object is
  // turned.
  c.w.world->convexSweepTest(&c.shape, btTransform(btQuaternion::getIdentity(), from),
                             btTransform(btQuaternion::getIdentity(), to), cb, 0);
  return cb.best;
}

struct Attempt {
  btVector3 pos;
  uint8_t flags = 0;
  bool steepLanding = false;
  std::vector<Sweep> hits;
};

// Moves along `delta` sliding over what it meets; returns the distance left.
void slide(const MoveContext& c, Attempt& a, btVector3 delta, int iterations, bool downPass, float footY) {
  for (int i = 0; i < iterations && delta.length2() > 1e-12f; ++i) {
    const Sweep h = sweep(c, a.pos, a.pos + delta);
    if (!h.hit) {
      a.pos += delta;
      return;
    }
    const float len = delta.length();
    const btVector3 dir = delta / len;
    // Stops short of the contact to keep the gap: a hit halfway along 0.2 m gives 0.09 m of
    // travel. Inside the gap already, the result is clamped to 0 so the capsule does not back off.
    const float travel = std::max(0.0f, h.fraction * len - kContactOffset);
    a.pos += dir * travel;
    a.hits.push_back(h);
    const bool walkable = h.normal.y() >= c.slopeCos;
    btVector3 left = delta - dir * travel;
    if (downPass) {
      if (h.normal.y() > 1e-3f) a.flags |= kCollidedBelow;
      // Stopping here, with the rest of the drop unused, keeps the capsule from creeping down
      // walkable slopes.
      if (walkable) return;
      // The rounded bottom can meet a step's edge with a steep normal. If the edge is within step
      // height and walkable ground lies beside it, the capsule rests there as on flat ground.
      if (h.normal.y() > 1e-3f && h.point.y() <= footY + c.stepOffset + 1e-3f && walkableEdge(c, h.point, a.pos)) return;
      if (h.normal.y() > 1e-3f) a.steepLanding = true;
      else return;  // a ceiling or wall below: stop
      // On a steep surface the part of the drop that points into it is removed, and the capsule
      // slides down with the rest.
      left -= h.normal * left.dot(h.normal);
      delta = left;
      continue;
    }
    a.flags |= kCollidedSides;
    btVector3 n = h.normal;
    const bool aboveStep = h.point.y() > footY + c.stepOffset + 1e-3f;
    // Walls and steep slopes are flattened to a horizontal normal, so pushing against them cannot
    // lift the capsule. Walkable contacts within step height keep their normal, so the slide
    // follows the ramp upwards.
    if (!walkable || aboveStep) {
      n.setY(0);
      // A vertical normal has no horizontal part left to normalize, so the original one is used.
      if (n.length2() < 1e-8f) n = h.normal;
      n.normalize();
    }
    delta = left - n * left.dot(n);
  }
}

Attempt attempt(const MoveContext& c, const btVector3& start, const glm::vec3& motion, float stepUp) {
  Attempt a;
  a.pos = start;
  const float vertical = motion.y;
  const btVector3 horizontal(motion.x, 0, motion.z);
  float climbed = 0;
  const float upMove = stepUp + std::max(vertical, 0.0f);
  if (upMove > 0) {
    const Sweep h = sweep(c, a.pos, a.pos + kUp * upMove);
    climbed = h.hit ? std::max(0.0f, h.fraction * upMove - kContactOffset) : upMove;
    if (h.hit) {
      a.flags |= kCollidedAbove;
      a.hits.push_back(h);
    }
    a.pos += kUp * climbed;
  }
  // Only the part of the climb owed to the step is taken back later. With a lift of 0.3 and upward
  // motion of 0.2, a free climb of 0.5 is lowered by 0.3 and nets 0.2; if a ceiling allows only
  // 0.1, all of it is taken back.
  const float stepped = std::min(climbed, stepUp);
  // Measured before the lift, so step heights count from where the capsule stood.
  const float footY = start.y() - c.halfHeight;
  slide(c, a, horizontal, 4, false, footY);
  const float downMove = stepped + std::max(-vertical, 0.0f);
  if (downMove > 0) slide(c, a, -kUp * downMove, 3, true, footY);
  return a;
}
}  // namespace

uint8_t CharacterController::move(const glm::vec3& motion) {
  ColliderState* s = state();
  if (!s || !isActiveAndEnabled()) return kCollidedNone;
  // One NaN or infinity makes the sum non-finite, and opposite infinities add up to NaN, so a
  // single test covers all three parts.
  if (!std::isfinite(motion.x + motion.y + motion.z)) return flags_;
  if (glm::length(motion) < minMoveDistance_) return flags_;
  WorldImpl& w = *s->world;
  w.syncIfNeeded();
  if (!s->objectInWorld) return flags_;
  Object* o = object();
  const Capsule cap = capsule();
  btCapsuleShape shape(cap.radius, std::max(0.0f, 2 * (cap.halfHeight - cap.radius)));
  btVector3 heading(motion.x, 0, motion.z);
  heading = heading.length2() > 1e-12f ? heading.normalized() : btVector3(0, 0, 0);
  const MoveContext ctx{w, shape, s->object.get(), o->layer(), cap.halfHeight, stepOffset_,
                        std::cos(glm::radians(slopeLimit_)) - 1e-4f, heading};
  const btVector3 origin = toBt(o->transformPoint(center_));
  btVector3 start = origin;

  // Step out of anything that moved into the capsule since the last move.
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  // Leaving one collider can push the capsule into another, so up to four rounds each resolve the
  // deepest overlap. Half the contact gap is added so that the capsule does not end up exactly
  // touching.
  for (int i = 0; i < 4; ++i) {
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), start));
    Recover rc(w, &probe, s->object.get(), o->layer());
    w.world->contactTest(&probe, rc);
    if (rc.deepest < 1e-4f) break;
    start += rc.push + rc.push.normalized() * (kContactOffset * 0.5f);
  }

  // A purely vertical move has no step to climb, so it gets no lift.
  const bool horizontalMove = motion.x * motion.x + motion.z * motion.z > 1e-12f;
  Attempt a = attempt(ctx, start, motion, horizontalMove ? stepOffset_ : 0.0f);
  if (horizontalMove && stepOffset_ > 0 && a.steepLanding) a = attempt(ctx, start, motion, 0.0f);

  // Measured from the position before recovery, so the push out of overlaps also counts in the
  // object's position and velocity.
  const glm::vec3 delta = toGlm(a.pos - origin);
  o->setPosition(o->position() + delta);
  flags_ = a.flags;
  const float dt = o->engine().time().deltaTime;
  velocity_ = dt > 0 ? delta / dt : glm::vec3(0.0f);

  if (a.hits.empty()) return flags_;
  const float len = glm::length(motion);
  const glm::vec3 dir = len > 0 ? motion / len : glm::vec3(0.0f);
  // A handler may destroy colliders or this controller. The contacts are therefore copied out of
  // the collider states before the first call, and the handles are tested again before each
  // contact is delivered.
  std::vector<std::pair<Handle<Collider>, ControllerHit>> hits;
  for (const Sweep& h : a.hits) {
    ControllerHit hit;
    hit.controller = this;
    hit.collider = h.state->collider;
    hit.rigidbody = h.state->attached ? h.state->attached->rb : nullptr;
    hit.object = hit.collider->object();
    hit.point = toGlm(h.point);
    hit.normal = toGlm(h.normal);
    hit.moveDirection = dir;
    hit.moveLength = len;
    hits.emplace_back(hit.collider, hit);
  }
  Handle<CharacterController> self(this);
  for (auto& entry : hits) {
    if (!self || !entry.first) continue;
    const auto& hit = entry.second;  // clang before 16 cannot capture a structured binding
    forEachComponent(o, [&hit](Component* c) {
      if (auto* handler = dynamic_cast<ControllerHitHandler*>(c)) handler->onControllerColliderHit(hit);
    });
  }
  // flags_ belongs to this controller, so it is read only if the controller outlived its handlers.
  return self ? flags_ : static_cast<uint8_t>(kCollidedNone);
}

}  // namespace eng
