// Ray, sweep and overlap queries against the physics world.
#include "engine/log.h"
#include "engine/physics/world_internal.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>
#include <optional>

namespace eng {

using namespace physics_detail;

namespace {
constexpr float kMaxRayLength = 1e6f;

bool validRay(const glm::vec3& origin, const glm::vec3& dir, float& maxDistance, glm::vec3& unit) {
  const float len = glm::length(dir);
  if (!(len > 1e-8f) || !std::isfinite(len) || !std::isfinite(origin.x + origin.y + origin.z)) return false;
  if (!(maxDistance > 0)) return false;
  maxDistance = std::min(maxDistance, kMaxRayLength);
  unit = dir / len;
  return true;
}

// Ray callback: filters by layer mask and trigger option, skips colliders
// that contain the origin, and keeps the nearest hit of each collider.
struct RayCollect : btCollisionWorld::RayResultCallback {
  WorldImpl& w;
  uint32_t mask;
  QueryTriggers triggers;
  btVector3 from, to;
  bool all;
  struct Hit {
    ColliderState* s;
    btScalar fraction;
    btVector3 normal;
    int triangle;
  };
  std::vector<Hit> hits;

  RayCollect(WorldImpl& world, uint32_t m, QueryTriggers t, const btVector3& f, const btVector3& e, bool everything)
      : w(world), mask(m), triggers(t), from(f), to(e), all(everything) {
    m_flags = btTriangleRaycastCallback::kF_FilterBackfaces | btTriangleRaycastCallback::kF_KeepUnflippedNormal |
              btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }

  bool needsCollision(btBroadphaseProxy* proxy) const override { return w.queryMayHit(proxy, mask, triggers); }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    int child = -1, triangle = -1;
    if (r.m_localShapeInfo) {
      if (r.m_localShapeInfo->m_shapePart == -1) child = r.m_localShapeInfo->m_triangleIndex;
      else triangle = r.m_localShapeInfo->m_triangleIndex;
    }
    ColliderState* s = w.resolve(r.m_collisionObject, child);
    if (!s || !w.passesQuery(s, mask, triggers)) return m_closestHitFraction;
    if (s->containsPoint(from)) return m_closestHitFraction;
    if (!s->built.concave && !s->collider->isTerrain() && r.m_hitFraction <= 0) return m_closestHitFraction;
    const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                           : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    auto it = std::find_if(hits.begin(), hits.end(), [s](const Hit& h) { return h.s == s; });
    if (it != hits.end()) {
      if (r.m_hitFraction < it->fraction) *it = Hit{s, r.m_hitFraction, n, triangle};
    } else {
      hits.push_back(Hit{s, r.m_hitFraction, n, triangle});
    }
    m_collisionObject = r.m_collisionObject;
    if (!all) m_closestHitFraction = std::min(m_closestHitFraction, r.m_hitFraction);
    return all ? btScalar(1) : m_closestHitFraction;
  }
};

// The broadphase boxes a ray meets, with the distance along the ray at which
// it enters each (0 from inside), so the nearest hit can be looked for in
// that order and the walk can stop once the boxes lie beyond it: a ray into
// a crowd then tests the few shapes in front, not every one behind them.
struct RayCandidates : btBroadphaseRayCallback {
  WorldImpl& w;
  uint32_t mask;
  QueryTriggers triggers;
  btVector3 from, end, dir;
  const btVector3& to() const { return end; }
  struct Candidate {
    btScalar entry, exit;
    btCollisionObject* object;
  };
  std::vector<Candidate> list;

  RayCandidates(WorldImpl& world, uint32_t m, QueryTriggers t, const btVector3& f, const btVector3& e)
      : w(world), mask(m), triggers(t), from(f), end(e), dir((e - f).normalized()) {
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    m_lambda_max = dir.dot(e - f);
  }

  bool process(const btBroadphaseProxy* proxy) override {
    if (!w.queryMayHit(proxy, mask, triggers)) return true;
    // Slab test of the box against the ray (the tree already found it meets it).
    btScalar enter = 0, leave = m_lambda_max;
    for (int i = 0; i < 3; ++i) {
      btScalar a = (proxy->m_aabbMin[i] - from[i]) * m_rayDirectionInverse[i];
      btScalar b = (proxy->m_aabbMax[i] - from[i]) * m_rayDirectionInverse[i];
      if (a > b) std::swap(a, b);
      enter = std::max(enter, a);
      leave = std::min(leave, b);
    }
    if (enter <= leave) list.push_back({enter, leave, static_cast<btCollisionObject*>(proxy->m_clientObject)});
    return true;
  }
};

// Exact ray tests for the shapes bodies and hit boxes are made of (a sphere,
// a box, a capsule), in place of Bullet's iterative convex cast. The ray is
// from + dir * t, t in [0, length], in the shape's own frame; false when it
// misses or starts inside (a ray never hits the shape it starts in).
bool raySphere(const btVector3& o, const btVector3& d, btScalar r, btScalar length, btScalar& t, btVector3& n) {
  const btScalar b = o.dot(d), c = o.length2() - r * r;
  if (c <= 0) return false;
  const btScalar disc = b * b - c;
  if (b > 0 || disc < 0) return false;
  t = -b - btSqrt(disc);
  if (t > length) return false;
  n = (o + d * t) / r;
  return true;
}

bool rayBox(const btVector3& o, const btVector3& d, const btVector3& h, btScalar length, btScalar& t, btVector3& n) {
  btScalar enter = -BT_LARGE_FLOAT, leave = BT_LARGE_FLOAT;
  int axis = -1;
  for (int i = 0; i < 3; ++i) {
    if (btFabs(d[i]) < btScalar(1e-12)) {
      if (o[i] < -h[i] || o[i] > h[i]) return false;
      continue;
    }
    btScalar a = (-h[i] - o[i]) / d[i], b = (h[i] - o[i]) / d[i];
    if (a > b) std::swap(a, b);
    if (a > enter) {
      enter = a;
      axis = i;
    }
    leave = std::min(leave, b);
  }
  if (axis < 0 || enter > leave || enter <= 0 || enter > length) return false;
  t = enter;
  n = btVector3(0, 0, 0);
  n[axis] = d[axis] > 0 ? btScalar(-1) : btScalar(1);
  return true;
}

bool rayCapsule(const btVector3& o, const btVector3& d, int up, btScalar halfHeight, btScalar r, btScalar length,
                btScalar& t, btVector3& n) {
  // Inside: within r of the core segment.
  const btScalar along = btClamped(o[up], -halfHeight, halfHeight);
  btVector3 core(0, 0, 0);
  core[up] = along;
  if ((o - core).length2() <= r * r) return false;
  bool found = false;
  btScalar best = BT_LARGE_FLOAT;
  // The side: the infinite cylinder, kept where it lies between the caps.
  btVector3 op = o, dp = d;
  op[up] = 0;
  dp[up] = 0;
  const btScalar a = dp.length2();
  if (a > btScalar(1e-12)) {
    const btScalar b = op.dot(dp), c = op.length2() - r * r;
    const btScalar disc = b * b - a * c;
    if (disc >= 0) {
      const btScalar ts = (-b - btSqrt(disc)) / a;
      const btScalar y = o[up] + d[up] * ts;
      if (ts > 0 && y >= -halfHeight && y <= halfHeight) {
        best = ts;
        found = true;
        n = op + dp * ts;
        n /= r;
      }
    }
  }
  // The two caps.
  for (const btScalar end : {-halfHeight, halfHeight}) {
    btVector3 centre(0, 0, 0);
    centre[up] = end;
    btScalar tc;
    btVector3 nc;
    if (raySphere(o - centre, d, r, length, tc, nc) && tc < best) {
      const btScalar y = o[up] + d[up] * tc;
      if ((end > 0 && y >= end) || (end < 0 && y <= end)) {
        best = tc;
        n = nc;
        found = true;
      }
    }
  }
  if (!found || best > length) return false;
  t = best;
  return true;
}

// The exact test when the object's shape is one of those; nullopt otherwise.
std::optional<bool> rayPrimitive(const btCollisionObject* object, const btVector3& from, const btVector3& dir,
                                 btScalar length, btScalar& t, btVector3& worldNormal) {
  const btCollisionShape* shape = object->getCollisionShape();
  const btTransform& xf = object->getWorldTransform();
  const btVector3 o = xf.invXform(from), d = xf.getBasis().transpose() * dir;
  btVector3 n;
  bool hit;
  switch (shape->getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE:
      hit = raySphere(o, d, static_cast<const btSphereShape*>(shape)->getRadius(), length, t, n);
      break;
    case BOX_SHAPE_PROXYTYPE:
      hit = rayBox(o, d, static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), length, t, n);
      break;
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto* c = static_cast<const btCapsuleShape*>(shape);
      hit = rayCapsule(o, d, c->getUpAxis(), c->getHalfHeight(), c->getRadius(), length, t, n);
      break;
    }
    default: return std::nullopt;
  }
  if (hit) worldNormal = xf.getBasis() * n;
  return hit;
}

// A ray against a height field, walked a stretch at a time. Bullet's own
// walk visits every cell under the whole ray: past the field's edges and past
// the ground it meets, 10 km for a bullet. Here the walk covers only the part
// of the ray inside the field's box, up to a distance the caller asks for, so
// the nearest hit along the ray can be found with every shape in distance
// order. Each triangle is still tested against the whole ray, as Bullet does,
// so a hit is the same to the bit.
class HeightFieldRay : public btTriangleRaycastCallback {
 public:
  HeightFieldRay(const btCollisionObject* object, const btVector3& from, const btVector3& to, btScalar enter,
                 btScalar exit, btCollisionWorld::RayResultCallback& result)
      : btTriangleRaycastCallback(object->getWorldTransform().invXform(from), object->getWorldTransform().invXform(to),
                                  result.m_flags),
        object_(object),
        field_(static_cast<const btHeightfieldTerrainShape*>(object->getCollisionShape())),
        result_(&result),
        walked_(enter),
        exit_(exit) {
    // A cell of overlap between stretches keeps the cells at a seam in both.
    // No stretch is shorter than a block of the field's accelerator (16
    // cells): Bullet walks a shorter one cell by cell and then by blocks too.
    const btVector3& cell = field_->getLocalScaling();
    seam_ = std::max(cell.x(), cell.z());
    stretch_ = std::max<btScalar>(stretch_, 16 * seam_);
  }

  static bool is(const btCollisionObject* o) { return o->getCollisionShape()->getShapeType() == TERRAIN_SHAPE_PROXYTYPE; }

  // Tests every cell up to `distance` (of `length`, the whole ray) not tested
  // yet, in stretches of growing length, stopping once a hit nearer than the
  // walked part is known.
  void walkTo(btScalar distance, btScalar length) {
    distance = std::min(distance, exit_);
    while (walked_ < distance && result_->m_closestHitFraction * length > walked_) {
      const btScalar end = std::min(exit_, std::max(distance, walked_ + stretch_));
      const btScalar a = std::max<btScalar>(0, walked_ - seam_) / length, b = std::min(length, end + seam_) / length;
      m_hitFraction = result_->m_closestHitFraction;
      field_->performRaycast(this, m_from + (m_to - m_from) * a, m_from + (m_to - m_from) * b);
      walked_ = end;
      stretch_ *= 4;
    }
  }

  btScalar reportHit(const btVector3& hitNormalLocal, btScalar hitFraction, int partId, int triangleIndex) override {
    btCollisionWorld::LocalShapeInfo info;
    info.m_shapePart = partId;
    info.m_triangleIndex = triangleIndex;
    btCollisionWorld::LocalRayResult r(object_, &info, object_->getWorldTransform().getBasis() * hitNormalLocal,
                                       hitFraction);
    return result_->addSingleResult(r, true);
  }

 private:
  const btCollisionObject* object_;
  const btHeightfieldTerrainShape* field_;
  btCollisionWorld::RayResultCallback* result_;
  btScalar walked_, exit_;
  btScalar stretch_ = 32;
  btScalar seam_ = 1;
};

RaycastHit toHit(const RayCollect::Hit& h, const btVector3& from, const btVector3& to, float length) {
  RaycastHit out;
  out.collider = h.s->collider;
  out.point = toGlm(from.lerp(to, h.fraction));
  out.normal = glm::normalize(toGlm(h.normal));
  out.distance = h.fraction * length;
  out.triangleIndex = h.triangle;
  return out;
}
}  // namespace

namespace {

// Lends a kept list to a query for its duration (emptied, capacity kept) and
// takes it back after.
template <class T>
struct Lend {
  std::vector<T>& used;
  std::vector<T>& spare;
  Lend(std::vector<T>& u, std::vector<T>& s) : used(u), spare(s) {
    used.swap(spare);
    used.clear();
  }
  ~Lend() { used.swap(spare); }
  Lend(const Lend&) = delete;
  Lend& operator=(const Lend&) = delete;
};

}  // namespace

bool PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit* hit, float maxDistance,
                           uint32_t layerMask, QueryTriggers triggers) {
  glm::vec3 unit;
  if (!validRay(origin, direction, maxDistance, unit)) return false;
  WorldImpl& w = *impl_;
  w.syncIfNeeded();
  const btVector3 from = toBt(origin), to = toBt(origin + unit * maxDistance);
  RayCollect cb(w, layerMask, triggers, from, to, false);
  RayCandidates candidates(w, layerMask, triggers, from, to);
  // The lists live on between rays: a game casting many rays a frame (bots'
  // sight) allocates nothing once they have grown.
  static thread_local std::vector<RayCollect::Hit> spareHits;
  static thread_local std::vector<RayCandidates::Candidate> spareCandidates;
  Lend<RayCollect::Hit> lentHits(cb.hits, spareHits);
  Lend<RayCandidates::Candidate> lentCandidates(candidates.list, spareCandidates);
  w.world->getBroadphase()->rayTest(from, to, candidates);
  std::sort(candidates.list.begin(), candidates.list.end(),
            [](const auto& a, const auto& b) { return a.entry < b.entry; });
  const btTransform fromT(btQuaternion::getIdentity(), from), toT(btQuaternion::getIdentity(), to);
  const btVector3 dir = toBt(unit);
  // Height fields are walked alongside: up to each box's entry before its test.
  static thread_local std::vector<HeightFieldRay> fields;
  fields.clear();
  for (const auto& c : candidates.list) {
    for (HeightFieldRay& f : fields) f.walkTo(c.entry, maxDistance);
    // Boxes that begin beyond the nearest hit so far cannot hold a nearer one.
    if (c.entry > cb.m_closestHitFraction * maxDistance) break;
    if (HeightFieldRay::is(c.object)) {
      fields.emplace_back(c.object, from, to, c.entry, c.exit, cb);
      continue;
    }
    btScalar t;
    btVector3 n;
    if (const std::optional<bool> exact = rayPrimitive(c.object, from, dir, maxDistance, t, n)) {
      if (!*exact) continue;
      btCollisionWorld::LocalRayResult r(c.object, nullptr, n, t / maxDistance);
      cb.addSingleResult(r, true);
      continue;
    }
    btCollisionWorld::rayTestSingle(fromT, toT, c.object, c.object->getCollisionShape(), c.object->getWorldTransform(), cb);
  }
  for (HeightFieldRay& f : fields) f.walkTo(maxDistance, maxDistance);
  if (cb.hits.empty()) return false;
  auto best = std::min_element(cb.hits.begin(), cb.hits.end(), [](auto& a, auto& b) { return a.fraction < b.fraction; });
  if (hit) *hit = toHit(*best, from, to, maxDistance);
  return true;
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                                 uint32_t layerMask, QueryTriggers triggers, size_t maxHits) {
  std::vector<RaycastHit> out;
  glm::vec3 unit;
  if (maxHits == 0 || !validRay(origin, direction, maxDistance, unit)) return out;
  WorldImpl& w = *impl_;
  w.syncIfNeeded();
  const btVector3 from = toBt(origin), to = toBt(origin + unit * maxDistance);
  RayCollect cb(w, layerMask, triggers, from, to, true);
  w.world->rayTest(from, to, cb);
  std::sort(cb.hits.begin(), cb.hits.end(), [](auto& a, auto& b) {
    return a.fraction < b.fraction || (a.fraction == b.fraction && a.s->id < b.s->id);
  });
  for (size_t i = 0; i < cb.hits.size() && out.size() < maxHits; ++i) out.push_back(toHit(cb.hits[i], from, to, maxDistance));
  return out;
}

bool PhysicsWorld::linecast(const glm::vec3& start, const glm::vec3& end, RaycastHit* hit, uint32_t layerMask,
                            QueryTriggers triggers) {
  const float len = glm::length(end - start);
  if (!(len > 1e-8f)) return false;
  return raycast(start, end - start, hit, len, layerMask, triggers);
}

namespace {
struct SweepCollect : btCollisionWorld::ConvexResultCallback {
  WorldImpl& w;
  uint32_t mask;
  QueryTriggers triggers;
  btVector3 from;
  float radius;
  ColliderState* best = nullptr;
  btVector3 normal, point;

  SweepCollect(WorldImpl& world, uint32_t m, QueryTriggers t, const btVector3& f, float r)
      : w(world), mask(m), triggers(t), from(f), radius(r) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override { return w.queryMayHit(proxy, mask, triggers); }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    int child = -1;
    if (r.m_localShapeInfo && r.m_localShapeInfo->m_shapePart == -1) child = r.m_localShapeInfo->m_triangleIndex;
    ColliderState* s = w.resolve(r.m_hitCollisionObject, child);
    if (!s || !w.passesQuery(s, mask, triggers)) return m_closestHitFraction;
    // A collider the sphere already overlaps at the start is not hit.
    if (r.m_hitFraction <= 0 || s->containsPoint(from)) return m_closestHitFraction;
    if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    best = s;
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    point = r.m_hitPointLocal;
    return m_closestHitFraction;
  }
};
}  // namespace

bool PhysicsWorld::sphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit* hit,
                              float maxDistance, uint32_t layerMask, QueryTriggers triggers) {
  glm::vec3 unit;
  if (!(radius > 0) || !validRay(origin, direction, maxDistance, unit)) return false;
  WorldImpl& w = *impl_;
  w.syncIfNeeded();
  btSphereShape sphere(radius);
  const btVector3 from = toBt(origin), to = toBt(origin + unit * maxDistance);
  SweepCollect cb(w, layerMask, triggers, from, radius);
  w.world->convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                           btTransform(btQuaternion::getIdentity(), to), cb, 0);
  if (!cb.best) return false;
  if (hit) {
    hit->collider = cb.best->collider;
    hit->point = toGlm(cb.point);
    hit->normal = glm::normalize(toGlm(cb.normal));
    hit->distance = cb.m_closestHitFraction * maxDistance;
    hit->triangleIndex = -1;
  }
  return true;
}

namespace {
struct OverlapCollect : btCollisionWorld::ContactResultCallback {
  WorldImpl& w;
  const btCollisionObject* probe;
  uint32_t mask;
  QueryTriggers triggers;
  std::vector<ColliderState*> found;

  OverlapCollect(WorldImpl& world, const btCollisionObject* p, uint32_t m, QueryTriggers t)
      : w(world), probe(p), mask(m), triggers(t) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override { return w.queryMayHit(proxy, mask, triggers, probe); }

  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                           const btCollisionObjectWrapper* w1, int, int i1) override {
    const btCollisionObjectWrapper* other = w0->getCollisionObject() == probe ? w1 : w0;
    const int index = w0->getCollisionObject() == probe ? i1 : i0;
    if (cp.getDistance() > 0) return 0;
    ColliderState* s = w.resolveShape(other->getCollisionObject(), other->getCollisionShape(), index);
    if (!s || !w.passesQuery(s, mask, triggers)) return 0;
    if (std::find(found.begin(), found.end(), s) == found.end()) found.push_back(s);
    return 0;
  }
};

std::vector<Collider*> overlap(WorldImpl& w, btCollisionShape& shape, const btTransform& t, uint32_t mask,
                               QueryTriggers triggers) {
  w.syncIfNeeded();
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(t);
  OverlapCollect cb(w, &probe, mask, triggers);
  w.world->contactTest(&probe, cb);
  std::sort(cb.found.begin(), cb.found.end(), [](auto* a, auto* b) { return a->id < b->id; });
  std::vector<Collider*> out;
  out.reserve(cb.found.size());
  for (ColliderState* s : cb.found) out.push_back(s->collider);
  return out;
}
}  // namespace

std::vector<Collider*> PhysicsWorld::overlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                                const glm::quat& rotation, uint32_t layerMask, QueryTriggers triggers) {
  const glm::vec3 h = glm::abs(halfExtents);
  if (!(h.x > 0 && h.y > 0 && h.z > 0)) return {};
  btBoxShape box(toBt(h));
  box.setMargin(std::min(0.01f, std::min({h.x, h.y, h.z}) * 0.25f));
  return overlap(*impl_, box, btTransform(toBt(glm::normalize(rotation)), toBt(center)), layerMask, triggers);
}

std::vector<Collider*> PhysicsWorld::overlapSphere(const glm::vec3& center, float radius, uint32_t layerMask,
                                                   QueryTriggers triggers) {
  if (!(radius > 0)) return {};
  btSphereShape sphere(radius);
  return overlap(*impl_, sphere, btTransform(btQuaternion::getIdentity(), toBt(center)), layerMask, triggers);
}

}  // namespace eng
