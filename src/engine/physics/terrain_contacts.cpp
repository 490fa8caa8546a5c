// Terrain is solid below its surface. Bullet's height field is a sheet of
// triangles: a body part whose centre lies under it (a ragdoll's leg that went
// limp inside a slope) was pushed further down and fell through the island.
// Such a part loses the contacts that push it down and gets contacts that push
// its deepest points back out, as solid ground would.
#include "engine/physics/world_internal.h"

#include "engine/physics/terrain.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <cmath>

namespace eng::physics_detail {

namespace {

// The field's triangles at world (x, z), split as Bullet splits each cell:
// the height and the triangle's upward normal; false outside the field.
bool surfaceAt(const TerrainCollider& t, btScalar x, btScalar z, btScalar& y, btVector3& normal) {
  const TerrainData* d = t.terrainData().get();
  if (!d) return false;
  const int res = d->heightmapResolution();
  const glm::vec3 size = d->size();
  const glm::vec3 origin = t.object()->position();
  if (res < 2 || !(size.x > 0) || !(size.z > 0)) return false;
  const float cellX = size.x / static_cast<float>(res - 1), cellZ = size.z / static_cast<float>(res - 1);
  const float gx = (x - origin.x) / cellX, gz = (z - origin.z) / cellZ;
  if (!(gx >= 0 && gz >= 0 && gx <= static_cast<float>(res - 1) && gz <= static_cast<float>(res - 1))) return false;
  const int ix = std::min(static_cast<int>(gx), res - 2), iz = std::min(static_cast<int>(gz), res - 2);
  const float fx = gx - static_cast<float>(ix), fz = gz - static_cast<float>(iz);
  const float h00 = d->height(ix, iz), h10 = d->height(ix + 1, iz), h01 = d->height(ix, iz + 1),
              h11 = d->height(ix + 1, iz + 1);
  // The cell's diagonal runs from (x + 1, z) to (x, z + 1).
  float h, slopeX, slopeZ;
  if (fx + fz <= 1) {
    slopeX = h10 - h00;
    slopeZ = h01 - h00;
    h = h00 + slopeX * fx + slopeZ * fz;
  } else {
    slopeX = h11 - h01;
    slopeZ = h11 - h10;
    h = h11 - slopeX * (1 - fx) - slopeZ * (1 - fz);
  }
  y = origin.y + h;
  normal = btVector3(-slopeX / cellX, 1, -slopeZ / cellZ).normalized();
  return true;
}

const TerrainCollider* terrainOf(const btCollisionObject* o) {
  if (o->getUserIndex() != kUserCollider) return nullptr;
  const Collider* c = static_cast<const ColliderState*>(o->getUserPointer())->collider;
  return c && c->isTerrain() ? static_cast<const TerrainCollider*>(c) : nullptr;
}

bool isDynamicBody(const btCollisionObject* o) {
  return o->getUserIndex() == kUserBody && !o->isStaticOrKinematicObject();
}

// A contact that pushes `deepest` out of the ground along the ground's normal.
void lift(const TerrainCollider& t, const btVector3& deepest, bool terrainFirst, btManifoldResult& result) {
  btScalar ground;
  btVector3 n;
  if (!surfaceAt(t, deepest.x(), deepest.z(), ground, n)) return;
  const btScalar depth = (deepest.y() - ground) * n.y();
  if (!(depth < 0)) return;
  // The normal is given on the second object, pointing towards the first.
  if (terrainFirst) result.addContactPoint(-n, deepest, depth);
  else result.addContactPoint(n, deepest - n * depth, depth);
}

// The ground's normal under p when p lies under the ground.
bool below(const TerrainCollider& t, const btVector3& p, btVector3& normal) {
  btScalar ground;
  return surfaceAt(t, p.x(), p.z(), ground, normal) && p.y() < ground;
}

// A convex part whose core lies under the surface is pushed out from the
// points that lie deepest, as a plane of ground would meet it: a capsule from
// each end of its axis (one end of a limb can be buried while the other is
// out), a box from its corners, any other shape from its deepest point and
// four around it.
void liftPart(const TerrainCollider& t, const btConvexShape& part, const btTransform& xf, bool terrainFirst,
              btManifoldResult& result) {
  btVector3 n;
  if (part.getShapeType() == CAPSULE_SHAPE_PROXYTYPE) {
    const auto& capsule = static_cast<const btCapsuleShape&>(part);
    btVector3 axis(0, 0, 0);
    axis[capsule.getUpAxis()] = capsule.getHalfHeight();
    for (const btVector3& end : {xf * axis, xf * -axis})
      if (below(t, end, n)) lift(t, end - n * capsule.getRadius(), terrainFirst, result);
    return;
  }
  if (!below(t, xf.getOrigin(), n)) return;
  if (part.getShapeType() == BOX_SHAPE_PROXYTYPE) {
    const btVector3 h = static_cast<const btBoxShape&>(part).getHalfExtentsWithMargin();
    for (int i = 0; i < 8; ++i)
      lift(t, xf * btVector3(i & 1 ? h.x() : -h.x(), i & 2 ? h.y() : -h.y(), i & 4 ? h.z() : -h.z()), terrainFirst,
           result);
    return;
  }
  btVector3 u, v;
  btPlaneSpace1(n, u, v);
  const btMatrix3x3 toLocal = xf.getBasis().transpose();
  for (const btVector3& dir : {-n, -n + u * 0.5f, -n - u * 0.5f, -n + v * 0.5f, -n - v * 0.5f})
    lift(t, xf * part.localGetSupportingVertex(toLocal * dir), terrainFirst, result);
}

}  // namespace

void terrainNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
  if (!pair.m_algorithm) return;
  const auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  const auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  const TerrainCollider* terrain = terrainOf(o0);
  const btCollisionObject* body = o1;
  if (!terrain) {
    terrain = terrainOf(o1);
    body = o0;
  }
  if (!terrain || !isDynamicBody(body) || !dispatcher.needsCollision(o0, o1)) return;
  btManifoldArray manifolds;
  pair.m_algorithm->getAllContactManifolds(manifolds);
  if (manifolds.size() == 0) return;
  // A contact that pushes the body down into the ground is the sheet's
  // underside at work: solid ground has none. Contact points speak of their
  // manifold's first and second object.
  for (int m = 0; m < manifolds.size(); ++m) {
    btPersistentManifold* manifold = manifolds[m];
    const bool terrainFirst = manifold->getBody0() != body;
    for (int i = manifold->getNumContacts() - 1; i >= 0; --i) {
      const btScalar upward = manifold->getContactPoint(i).m_normalWorldOnB.y();
      if (terrainFirst ? upward > 0 : upward < 0) manifold->removeContactPoint(i);
    }
  }
  const bool terrainFirst = manifolds[0]->getBody0() != body;
  const btCollisionObjectWrapper w0(nullptr, o0->getCollisionShape(), o0, o0->getWorldTransform(), -1, -1);
  const btCollisionObjectWrapper w1(nullptr, o1->getCollisionShape(), o1, o1->getWorldTransform(), -1, -1);
  btManifoldResult result(&w0, &w1);
  result.setPersistentManifold(manifolds[0]);
  const btCollisionShape* shape = body->getCollisionShape();
  const btTransform& xf = body->getWorldTransform();
  if (shape->isCompound()) {
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    for (int i = 0; i < compound->getNumChildShapes(); ++i)
      if (compound->getChildShape(i)->isConvex())
        liftPart(*terrain, *static_cast<const btConvexShape*>(compound->getChildShape(i)),
                 xf * compound->getChildTransform(i), terrainFirst, result);
  } else if (shape->isConvex()) {
    liftPart(*terrain, *static_cast<const btConvexShape*>(shape), xf, terrainFirst, result);
  }
}

}  // namespace eng::physics_detail
