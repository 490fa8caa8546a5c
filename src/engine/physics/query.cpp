// Ray, sweep and overlap queries against the physics world.
#include "engine/log.h"
#include "engine/physics/world_internal.h"

#include <algorithm>
#include <cmath>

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

bool PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit* hit, float maxDistance,
                           uint32_t layerMask, QueryTriggers triggers) {
  glm::vec3 unit;
  if (!validRay(origin, direction, maxDistance, unit)) return false;
  WorldImpl& w = *impl_;
  w.syncIfNeeded();
  const btVector3 from = toBt(origin), to = toBt(origin + unit * maxDistance);
  RayCollect cb(w, layerMask, triggers, from, to, false);
  w.world->rayTest(from, to, cb);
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
