// Bullet shapes and bodies behind colliders and rigid bodies: compound
// shapes, mass, inertia and the body settings.
#include "engine/physics/world_internal.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <cmath>

namespace eng::physics_detail {


// The checks run in order of precedence: a controller stays a controller even when attached to a
// body, and an attached collider takes its body's motion. Only a loose collider looks at
// ridesController, which turns it from static to kinematic.
Motion ColliderState::motion() const {
  if (isController()) return Motion::Controller;
  if (attached) return attached->motion();
  return ridesController ? Motion::Kinematic : Motion::Static;
}

btTransform ColliderState::shapeWorldTransform() const {
  return poseOf(*collider->object()) * btTransform(btQuaternion::getIdentity(), built.offset);
}

// Gives false for a missing or concave shape. The exact tests are strict, so a point on the
// surface counts as outside.
bool ColliderState::containsPoint(const btVector3& p) const {
  const btCollisionShape* shape = built.shape.get();
  if (!shape || !shape->isConvex()) return false;
  btTransform t;
  if (member && member->body) {
    // The position in members doubles as the compound's child index, because rebuildShape adds one
    // child per member in that order. Without a compound the body's own transform places the
    // shape.
    const int i = static_cast<int>(std::find(member->members.begin(), member->members.end(), this) - member->members.begin());
    if (member->compound && i < member->compound->getNumChildShapes())
      t = member->body->getWorldTransform() * member->compound->getChildTransform(i);
    else
      t = member->body->getWorldTransform();
  } else if (object) {
    t = object->getWorldTransform();
  } else {
    return false;
  }
  // The shapes bodies are mostly made of are tested exactly.
  const btVector3 q = t.invXform(p);
  switch (shape->getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE: {
      const btScalar r = static_cast<const btSphereShape*>(shape)->getRadius();
      return q.length2() < r * r;
    }
    case BOX_SHAPE_PROXYTYPE: {
      const btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
      return btFabs(q.x()) < h.x() && btFabs(q.y()) < h.y() && btFabs(q.z()) < h.z();
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto* c = static_cast<const btCapsuleShape*>(shape);
      btVector3 core(0, 0, 0);
      // The nearest point on the capsule's core segment: with a half height of 0.5, a point 0.8 up
      // the axis clamps to 0.5 and lies 0.3 from the core, inside a radius of 0.4.
      core[c->getUpAxis()] = btClamped(q[c->getUpAxis()], -c->getHalfHeight(), c->getHalfHeight());
      return (q - core).length2() < c->getRadius() * c->getRadius();
    }
    default: break;
  }
  btGjkEpaSolver2::sResults res;
  // Takes the world point p with the shape's transform t, not the local q; a margin of 0 makes the
  // probe a bare point, and a negative distance means inside.
  const btScalar d = btGjkEpaSolver2::SignedDistance(p, 0, static_cast<const btConvexShape*>(shape), t, res);
  return d < 0;
}

// The pose times (identity, com). Its basis times the identity is the basis
// itself, bit for bit, while no entry is zero (a zero takes its sign from the
// sum of three products) or not a number; the origin is worked out as the
// product works it out.
btTransform BodyState::comTransform() const {
  const btTransform pose = poseOf(*rb->object());
  const btMatrix3x3& r = pose.getBasis();
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (!(r[i][j] != 0 && std::isfinite(r[i][j]))) return pose * btTransform(btMatrix3x3::getIdentity(), com);
  return btTransform(r, pose(com));
}

ColliderState* BodyState::memberAt(int childIndex) const {
  if (members.empty()) return nullptr;
  // Without a compound the sole shape is the body's own, so the child index carries no
  // information.
  if (!compound) return members.front();
  if (childIndex >= 0 && childIndex < static_cast<int>(members.size())) return members[static_cast<size_t>(childIndex)];
  // Hits on a triangle mesh inside the body report the triangle, not the
  // child: take the body's mesh.
  for (ColliderState* m : members)
    if (m->built.concave) return m;
  return nullptr;
}

void BodyState::rebuildShape() {
  // Sorting by id makes child order, and the front member whose friction applySettings uses,
  // independent of the order colliders were attached.
  std::sort(members.begin(), members.end(), [](auto* a, auto* b) { return a->id < b->id; });
  compound.reset();
  btCollisionShape* use = &empty;
  // Bullet treats zero mass as immovable, hence the small floor.
  const float mass = std::max(rb->mass(), 1e-7f);
  // Child frames in the object's unscaled frame.
  std::vector<btTransform> frames;
  float totalVolume = 0;
  btVector3 centroid(0, 0, 0);
  for (ColliderState* m : members) {
    frames.push_back(m->relative * btTransform(btQuaternion::getIdentity(), m->built.offset));
    // The floor keeps shapes without volume in the weighting and totalVolume above zero. Volumes 1
    // and 3 at x = 0 and 4 put the centroid at x = 3.
    const float v = std::max(m->built.volume, 1e-6f);
    totalVolume += v;
    centroid += frames.back().getOrigin() * v;
  }
  if (totalVolume > 0) centroid /= totalVolume;
  com = rb->customCom_ ? toBt(rb->com_) : (members.empty() ? btVector3(0, 0, 0) : centroid);
  btVector3 inertia(0.1f * mass, 0.1f * mass, 0.1f * mass);
  // A single unrotated shape can serve directly with the body's origin at its centre. A rotation
  // or custom centre of mass needs a compound to hold the child transform.
  const bool direct = members.size() == 1 && !rb->customCom_ &&
                      frames[0].getBasis() == btMatrix3x3::getIdentity();
  if (direct) {
    use = members[0]->built.shape.get();
    com = frames[0].getOrigin();
    use->calculateLocalInertia(mass, inertia);
  } else if (!members.empty()) {
    compound = std::make_unique<btCompoundShape>(true, static_cast<int>(members.size()));
    btMatrix3x3 sum(0, 0, 0, 0, 0, 0, 0, 0, 0);
    // Bullet's body origin is the centre of mass, so children are shifted to be relative to it.
    const btTransform toCom(btQuaternion::getIdentity(), -com);
    for (size_t i = 0; i < members.size(); ++i) {
      const btTransform child = toCom * frames[i];
      compound->addChildShape(child, members[i]->built.shape.get());
      // Uses the same volume floor as the total, so the shares add up to mass: mass 8 over volumes
      // 1 and 3 gives 2 and 6.
      const float mi = mass * std::max(members[i]->built.volume, 1e-6f) / totalVolume;
      btVector3 li;
      members[i]->built.shape->calculateLocalInertia(mi, li);
      const btMatrix3x3& r = child.getBasis();
      btMatrix3x3 local(li.x(), 0, 0, 0, li.y(), 0, 0, 0, li.z());
      btMatrix3x3 rotated = r * local * r.transpose();
      const btVector3 d = child.getOrigin();
      const btScalar d2 = d.length2();
      // Parallel axis term per unit mass: d = (2, 0, 0) gives the diagonal 0, 4, 4, so a part of
      // mass 2 adds 0, 8, 8.
      btMatrix3x3 shift(d2 - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(), -d.y() * d.x(), d2 - d.y() * d.y(),
                        -d.y() * d.z(), -d.z() * d.x(), -d.z() * d.y(), d2 - d.z() * d.z());
      for (int r0 = 0; r0 < 3; ++r0)
        for (int c0 = 0; c0 < 3; ++c0) sum[r0][c0] += rotated[r0][c0] + shift[r0][c0] * mi;
    }
    // Bullet takes inertia as three values along the body's axes, so the off-diagonal terms are
    // dropped.
    inertia = btVector3(sum[0][0], sum[1][1], sum[2][2]);
    use = compound.get();
  }
  autoInertia = inertia;
  body->setCollisionShape(use);
}

// Reads autoInertia and the body's shape, so it must follow rebuildShape whenever the members
// change.
void BodyState::applySettings() {
  btRigidBody& b = *body;
  const bool kin = rb->isKinematic();
  int flags = b.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (kin) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  b.setCollisionFlags(flags);
  if (kin) {
    // Zero mass makes Bullet set the static flag, so the flags have to be written again after this
    // call.
    b.setMassProps(0, btVector3(0, 0, 0));
    // Not flagged static, so Bullet lets a kinematic body at rest fall asleep
    // (an awake one keeps everything touching it awake).
    b.setCollisionFlags((b.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                        btCollisionObject::CF_KINEMATIC_OBJECT);
  } else {
    const btVector3 inertia = rb->customInertia_ ? toBt(rb->inertia_) : autoInertia;
    b.setMassProps(std::max(rb->mass(), 1e-7f), inertia);
  }
  b.updateInertiaTensor();
  const float dt = world->dampingDt > 0 ? world->dampingDt : world->engine.time().fixedDeltaTime;
  auto damping = [dt](float drag) {
    if (drag <= 0 || dt <= 0) return 0.0f;
    // Bullet scales velocity by (1 - damping)^dt each step, so this yields a factor of 1 / (1 +
    // drag * dt). Drag 1 with dt 0.5 gives damping of about 0.556 and a step factor of 0.667.
    return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
  };
  b.setDamping(damping(rb->drag()), damping(rb->angularDrag()));
  const uint32_t c = rb->constraints();
  b.setLinearFactor(btVector3((c & kFreezePositionX) ? 0 : 1, (c & kFreezePositionY) ? 0 : 1, (c & kFreezePositionZ) ? 0 : 1));
  b.setAngularFactor(btVector3((c & kFreezeRotationX) ? 0 : 1, (c & kFreezeRotationY) ? 0 : 1, (c & kFreezeRotationZ) ? 0 : 1));
  if (rb->useGravity()) {
    b.setFlags(b.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    b.setGravity(world->world->getGravity());
  } else {
    // The flag keeps the world from giving the body its own gravity; the zero vector clears what
    // was set before.
    b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.setGravity(btVector3(0, 0, 0));
  }
  if (rb->collisionDetectionMode() != CollisionDetectionMode::Discrete) {
    btVector3 mn, mx;
    b.getCollisionShape()->getAabb(btTransform::getIdentity(), mn, mx);
    const btVector3 ext = (mx - mn) * 0.5f;
    // The thinnest half extent sets the scale: 0.1 gives a motion threshold of 0.05 and a swept
    // sphere of 0.08, which stays within the shape's thickness.
    const float r = std::max(0.01f, std::min({ext.x(), ext.y(), ext.z()}));
    b.setCcdMotionThreshold(r * 0.5f);
    b.setCcdSweptSphereRadius(r * 0.8f);
  } else {
    // A zero threshold turns Bullet's continuous test off, whatever swept radius remains.
    b.setCcdMotionThreshold(0);
  }
  if (!members.empty()) {
    // A body has one friction and one bounciness, taken from the member with the lowest id; with
    // no members the previous values stay.
    b.setFriction(members.front()->collider->friction());
    b.setRestitution(members.front()->collider->bounciness());
  }
}

}  // namespace eng::physics_detail
