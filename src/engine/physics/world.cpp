#include "engine/physics/world_internal.h"

#include "engine/log.h"
#include "engine/physics/joints.h"
#include "engine/physics/wheel_collider.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <map>
#include <cmath>

namespace eng {

namespace physics_detail {

namespace {
std::map<const Engine*, std::unique_ptr<PhysicsWorld>>& registry() {
  static std::map<const Engine*, std::unique_ptr<PhysicsWorld>> worlds;
  return worlds;
}

constexpr float kSolidTouch = 0.01f;  // a resting contact may float this far apart
constexpr float kTriggerTouch = 0.0f;

bool finiteMatrix(const glm::mat4& m) {
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      if (!std::isfinite(m[c][r])) return false;
  return true;
}

// A pose that is not a number would corrupt Bullet's trees: keep the last good one.
bool rejectPose(const Object& o, const glm::mat4& m, bool& reported) {
  if (finiteMatrix(m)) {
    reported = false;
    return false;
  }
  if (!reported)
    logError("physics: '{}' has a transform that is not a number; it stays where it was last seen", o.name());
  reported = true;
  return true;
}

template <class T>
void swapRemove(std::vector<std::unique_ptr<T>>& v, T* item) {
  const size_t i = item->index;
  if (i >= v.size() || v[i].get() != item) return;
  if (i + 1 != v.size()) {
    std::swap(v[i], v.back());
    v[i]->index = i;
  }
  v.pop_back();
}

}  // namespace

uint64_t& terrainEpoch() {
  static uint64_t epoch = 0;
  return epoch;
}

WorldImpl& worldOf(Engine& e) { return physics(e).impl(); }

// --- states --------------------------------------------------------------------

Motion ColliderState::motion() const {
  if (isController()) return Motion::Controller;
  if (attached) return attached->motion();
  return Motion::Static;
}

btTransform ColliderState::shapeWorldTransform() const {
  return poseOf(*collider->object()) * btTransform(btQuaternion::getIdentity(), built.offset);
}

bool ColliderState::containsPoint(const btVector3& p) const {
  const btCollisionShape* shape = built.shape.get();
  if (!shape || !shape->isConvex()) return false;
  btTransform t;
  if (member && member->body) {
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
  btGjkEpaSolver2::sResults res;
  const btScalar d = btGjkEpaSolver2::SignedDistance(p, 0, static_cast<const btConvexShape*>(shape), t, res);
  return d < 0;
}

btTransform BodyState::comTransform() const {
  return poseOf(*rb->object()) * btTransform(btQuaternion::getIdentity(), com);
}

ColliderState* BodyState::memberAt(int childIndex) const {
  if (members.empty()) return nullptr;
  if (!compound) return members.front();
  if (childIndex >= 0 && childIndex < static_cast<int>(members.size())) return members[static_cast<size_t>(childIndex)];
  // Hits on a triangle mesh inside the body report the triangle, not the
  // child: take the body's mesh.
  for (ColliderState* m : members)
    if (m->built.concave) return m;
  return nullptr;
}

void BodyState::rebuildShape() {
  std::sort(members.begin(), members.end(), [](auto* a, auto* b) { return a->id < b->id; });
  compound.reset();
  btCollisionShape* use = &empty;
  const float mass = std::max(rb->mass(), 1e-7f);
  // Child frames in the object's unscaled frame.
  std::vector<btTransform> frames;
  float totalVolume = 0;
  btVector3 centroid(0, 0, 0);
  for (ColliderState* m : members) {
    frames.push_back(m->relative * btTransform(btQuaternion::getIdentity(), m->built.offset));
    const float v = std::max(m->built.volume, 1e-6f);
    totalVolume += v;
    centroid += frames.back().getOrigin() * v;
  }
  if (totalVolume > 0) centroid /= totalVolume;
  com = rb->customCom_ ? toBt(rb->com_) : (members.empty() ? btVector3(0, 0, 0) : centroid);
  btVector3 inertia(0.1f * mass, 0.1f * mass, 0.1f * mass);
  const bool direct = members.size() == 1 && !rb->customCom_ &&
                      frames[0].getBasis() == btMatrix3x3::getIdentity();
  if (direct) {
    use = members[0]->built.shape.get();
    com = frames[0].getOrigin();
    use->calculateLocalInertia(mass, inertia);
  } else if (!members.empty()) {
    compound = std::make_unique<btCompoundShape>(true, static_cast<int>(members.size()));
    btMatrix3x3 sum(0, 0, 0, 0, 0, 0, 0, 0, 0);
    const btTransform toCom(btQuaternion::getIdentity(), -com);
    for (size_t i = 0; i < members.size(); ++i) {
      const btTransform child = toCom * frames[i];
      compound->addChildShape(child, members[i]->built.shape.get());
      const float mi = mass * std::max(members[i]->built.volume, 1e-6f) / totalVolume;
      btVector3 li;
      members[i]->built.shape->calculateLocalInertia(mi, li);
      const btMatrix3x3& r = child.getBasis();
      btMatrix3x3 local(li.x(), 0, 0, 0, li.y(), 0, 0, 0, li.z());
      btMatrix3x3 rotated = r * local * r.transpose();
      const btVector3 d = child.getOrigin();
      const btScalar d2 = d.length2();
      btMatrix3x3 shift(d2 - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(), -d.y() * d.x(), d2 - d.y() * d.y(),
                        -d.y() * d.z(), -d.z() * d.x(), -d.z() * d.y(), d2 - d.z() * d.z());
      for (int r0 = 0; r0 < 3; ++r0)
        for (int c0 = 0; c0 < 3; ++c0) sum[r0][c0] += rotated[r0][c0] + shift[r0][c0] * mi;
    }
    inertia = btVector3(sum[0][0], sum[1][1], sum[2][2]);
    use = compound.get();
  }
  autoInertia = inertia;
  body->setCollisionShape(use);
}

void BodyState::applySettings() {
  btRigidBody& b = *body;
  const bool kin = rb->isKinematic();
  int flags = b.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (kin) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  b.setCollisionFlags(flags);
  if (kin) {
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
    b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.setGravity(btVector3(0, 0, 0));
  }
  if (rb->collisionDetectionMode() != CollisionDetectionMode::Discrete) {
    btVector3 mn, mx;
    b.getCollisionShape()->getAabb(btTransform::getIdentity(), mn, mx);
    const btVector3 ext = (mx - mn) * 0.5f;
    const float r = std::max(0.01f, std::min({ext.x(), ext.y(), ext.z()}));
    b.setCcdMotionThreshold(r * 0.5f);
    b.setCcdSweptSphereRadius(r * 0.8f);
  } else {
    b.setCcdMotionThreshold(0);
  }
  if (!members.empty()) {
    b.setFriction(members.front()->collider->friction());
    b.setRestitution(members.front()->collider->bounciness());
  }
}

// --- filter --------------------------------------------------------------------

namespace {
struct PairSide {
  Motion motion = Motion::Static;
  int layer = 0;
  bool trigger = false;
  const BodyState* body = nullptr;
  bool empty = false;
};

PairSide sideOf(const btCollisionObject* o) {
  PairSide s;
  if (o->getUserIndex() == kUserBody) {
    auto* b = static_cast<const BodyState*>(o->getUserPointer());
    s.motion = b->motion();
    s.layer = b->rb->object()->layer();
    s.body = b;
    s.empty = b->members.empty();
  } else if (o->getUserIndex() == kUserCollider) {
    auto* c = static_cast<const ColliderState*>(o->getUserPointer());
    s.motion = c->motion();
    s.layer = c->layer();
    s.trigger = c->collider->isTrigger();
    s.body = c->attached;
  } else {
    s.empty = true;
  }
  return s;
}
}  // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  const PairSide a = sideOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
  const PairSide b = sideOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
  if (a.empty || b.empty) return false;
  if (a.body && a.body == b.body) return false;
  if (a.motion == Motion::Static && b.motion == Motion::Static) return false;
  if (!world->layersCollide(a.layer, b.layer)) return false;
  if (a.trigger || b.trigger) return true;
  if (a.motion == Motion::Controller) return b.motion == Motion::Dynamic;
  if (b.motion == Motion::Controller) return a.motion == Motion::Dynamic;
  if (a.motion == Motion::Dynamic || b.motion == Motion::Dynamic) return true;
  return a.motion == Motion::Kinematic && b.motion == Motion::Kinematic;
}

// --- world ---------------------------------------------------------------------

WorldImpl::WorldImpl(Engine& e, PhysicsWorld& o) : engine(e), owner(o) {
  world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
  world->setGravity(btVector3(0, -9.81f, 0));
  world->setForceUpdateAllAabbs(false);
  filter.world = this;
  world->getPairCache()->setOverlapFilterCallback(&filter);
  for (uint32_t& row : layerMatrix) row = 0xFFFFFFFFu;
  hookId = engine.addHook(Phase::FixedStep, 0, [this] { step(engine.time().fixedDeltaTime); });
}

WorldImpl::~WorldImpl() {
  for (auto& j : joints)
    if (j->constraint) world->removeConstraint(j->constraint.get());
  for (auto& c : colliders)
    if (c->objectInWorld) world->removeCollisionObject(c->object.get());
  for (auto& b : bodies)
    if (b->inWorld) world->removeRigidBody(b->body.get());
  engine.removeHook(hookId);
}

ColliderState* WorldImpl::addCollider(Collider* c) {
  auto s = std::make_unique<ColliderState>();
  s->collider = c;
  s->handle = c;
  s->id = nextId++;
  s->world = this;
  s->index = colliders.size();
  ColliderState* raw = s.get();
  colliders.push_back(std::move(s));
  markStructure();
  return raw;
}

void WorldImpl::removeCollider(ColliderState* s) {
  forgetPairs(s->id);
  if (s->member) {
    std::erase(s->member->members, s);
    s->member->dirty = true;
  }
  if (s->objectInWorld) world->removeCollisionObject(s->object.get());
  swapRemove(colliders, s);
  markStructure();
}

BodyState* WorldImpl::addBody(Rigidbody* rb) {
  auto s = std::make_unique<BodyState>();
  s->rb = rb;
  s->id = nextId++;
  s->world = this;
  s->index = bodies.size();
  btRigidBody::btRigidBodyConstructionInfo ci(std::max(rb->mass(), 1e-7f), nullptr, &s->empty, btVector3(1, 1, 1));
  s->body = std::make_unique<btRigidBody>(ci);
  s->body->setUserPointer(s.get());
  s->body->setUserIndex(kUserBody);
  s->body->setSleepingThresholds(0.05f, 0.05f);
  BodyState* raw = s.get();
  bodies.push_back(std::move(s));
  std::vector<Collider*> below;
  rb->object()->getComponentsInChildren<Collider>(below, true);
  for (Collider* c : below)
    if (c->state()) c->state()->attachDirty = true;
  markStructure();
  return raw;
}

void WorldImpl::removeBody(BodyState* s) {
  for (auto& j : joints)
    if (j->a == s || j->b == s) {
      if (j->constraint) world->removeConstraint(j->constraint.get());
      j->constraint.reset();
      j->a = j->b = nullptr;
      j->dirty = true;
    }
  for (auto& c : colliders)
    if (c->member == s || c->attached == s) {
      if (c->member) forgetPairs(c->id);
      c->member = nullptr;
      c->attached = nullptr;
      c->attachDirty = true;
    }
  if (s->inWorld) world->removeRigidBody(s->body.get());
  swapRemove(bodies, s);
  markStructure();
}

JointState* WorldImpl::addJoint(Joint* j) {
  auto s = std::make_unique<JointState>();
  s->joint = j;
  s->handle = j;
  s->id = nextId++;
  JointState* raw = s.get();
  joints.push_back(std::move(s));
  markStructure();
  return raw;
}

void WorldImpl::removeJoint(JointState* s) {
  if (s->constraint) world->removeConstraint(s->constraint.get());
  std::erase_if(joints, [s](const auto& p) { return p.get() == s; });
}

void WorldImpl::addWheel(WheelCollider* w) { wheels.push_back(w); }
void WorldImpl::removeWheel(WheelCollider* w) { std::erase(wheels, w); }

void WorldImpl::forgetPairs(uint64_t id) {
  std::erase_if(touching, [id](const PairInfo& p) { return p.ka == id || p.kb == id; });
}

// --- synchronisation -------------------------------------------------------------

void WorldImpl::syncIfNeeded() {
  if (stepping) return;
  if (Object::transformEpoch() == syncedEpoch && !structureDirty && terrainEpoch() == syncedTerrainEpoch) return;
  sync(false);
}

void WorldImpl::resolveAttachment(ColliderState* s) {
  s->attachDirty = false;
  BodyState* target = nullptr;
  const Collider::Kind kind = s->collider->kind();
  if (kind != Collider::Kind::Character && kind != Collider::Kind::Wheel) {
    for (Object* o = s->collider->object(); o; o = o->parent())
      if (auto* rb = o->getComponent<Rigidbody>(); rb && rb->state()) {
        target = rb->state();
        break;
      }
  }
  const bool hasShape = s->built.shape != nullptr;
  BodyState* wantMember = (target && hasShape && !s->collider->isTrigger()) ? target : nullptr;
  if (wantMember && s->built.concave && !target->rb->isKinematic()) {
    logWarning("mesh collider on '{}': a concave mesh cannot move with a dynamic body; make it convex",
               s->collider->object()->name());
  }
  if (s->member != wantMember) {
    if (s->member) {
      std::erase(s->member->members, s);
      s->member->dirty = true;
    }
    forgetPairs(s->id);
    s->member = wantMember;
    if (wantMember) {
      wantMember->members.push_back(s);
      wantMember->dirty = true;
    }
  }
  const bool motionChanged = s->attached != target;
  s->attached = target;
  const bool standalone = !s->member && hasShape;
  if (standalone) {
    if (!s->object) {
      s->object = std::make_unique<btCollisionObject>();
      s->object->setUserPointer(s);
      s->object->setUserIndex(kUserCollider);
    }
    if (s->objectInWorld && (motionChanged || s->object->getCollisionShape() != s->built.shape.get())) {
      world->removeCollisionObject(s->object.get());
      s->objectInWorld = false;
    }
    if (!s->objectInWorld) {
      btCollisionObject& o = *s->object;
      o.setCollisionShape(s->built.shape.get());
      int flags = 0;
      const Motion m = s->motion();
      if (s->collider->isTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
      flags |= (m == Motion::Static) ? btCollisionObject::CF_STATIC_OBJECT : btCollisionObject::CF_KINEMATIC_OBJECT;
      o.setCollisionFlags(flags);
      o.setFriction(s->collider->friction());
      o.setRestitution(s->collider->bounciness());
      o.setWorldTransform(s->shapeWorldTransform());
      o.setInterpolationWorldTransform(o.getWorldTransform());
      world->addCollisionObject(&o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
      o.forceActivationState(m == Motion::Static ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
      s->objectInWorld = true;
      s->syncedMatrix = s->collider->object()->localToWorld();
      s->syncedLayer = s->layer();
    }
  } else if (s->objectInWorld) {
    world->removeCollisionObject(s->object.get());
    s->objectInWorld = false;
  }
}

void WorldImpl::placeStandalone(ColliderState* s) {
  btCollisionObject& o = *s->object;
  wakeAround(&o);
  o.setWorldTransform(s->shapeWorldTransform());
  if (s->motion() == Motion::Static) o.forceActivationState(ACTIVE_TAG);
  world->updateSingleAabb(&o);
  wakeAround(&o);
}

void WorldImpl::wakeAround(const btCollisionObject* o) {
  if (!o->getBroadphaseHandle()) return;
  struct Waker : btBroadphaseAabbCallback {
    const btCollisionObject* self;
    bool process(const btBroadphaseProxy* proxy) override {
      auto* other = static_cast<btCollisionObject*>(proxy->m_clientObject);
      if (other == self) return true;
      if (auto* rb = btRigidBody::upcast(other); rb && !rb->isStaticOrKinematicObject() && !rb->isActive()) rb->activate(true);
      return true;
    }
  } waker;
  waker.self = o;
  const btVector3 pad(0.05f, 0.05f, 0.05f);
  broadphase.aabbTest(o->getBroadphaseHandle()->m_aabbMin - pad, o->getBroadphaseHandle()->m_aabbMax + pad, waker);
}

void WorldImpl::syncCollider(ColliderState* s, bool fullStep) {
  Collider* c = s->collider;
  Object* o = c->object();
  if (o->parent() != s->syncedParent) {
    s->syncedParent = o->parent();
    s->attachDirty = true;
  }
  const glm::mat4& m = o->localToWorld();
  const bool moved = m != s->syncedMatrix;
  // A body's own colliders are reported by the body.
  if (moved && (s->member ? !finiteMatrix(m) : rejectPose(*o, m, s->badPose))) return;
  if (moved || s->shapeDirty || c->shapeOutdated()) {
    const glm::vec3 scale = absScale(*o);
    if (s->shapeDirty || c->shapeOutdated() || glm::any(glm::greaterThan(glm::abs(scale - s->builtScale), glm::vec3(1e-5f)))) {
      ShapeBuild b;
      c->buildShape(scale, b);
      if (b.shape) b.shape->setUserPointer(s);
      if (s->objectInWorld) {
        world->removeCollisionObject(s->object.get());
        s->objectInWorld = false;
      }
      if (s->member) s->member->dirty = true;
      s->built = std::move(b);
      s->builtScale = scale;
      s->shapeDirty = false;
      s->attachDirty = true;
    }
  }
  if (s->attachDirty) resolveAttachment(s);
  if (moved) {
    s->syncedMatrix = m;
    if (s->member) {
      Object* bo = s->member->rb->object();
      btTransform rel = btTransform::getIdentity();
      if (bo != o) rel = poseOf(*bo).inverse() * poseOf(*o);
      // Moving with the body leaves the relative pose as it was (up to rounding).
      const btVector3 d = rel.getOrigin() - s->relative.getOrigin();
      const btQuaternion q = rel.getRotation() * s->relative.getRotation().inverse();
      if (d.length2() > 1e-8f || std::abs(q.getW()) < 1 - 1e-7f) {
        s->member->dirty = true;
        s->relative = rel;
      }
    } else if (s->objectInWorld) {
      placeStandalone(s);
    }
  }
  if (fullStep && s->objectInWorld && s->syncedLayer != s->layer()) {
    s->syncedLayer = s->layer();
    world->removeCollisionObject(s->object.get());
    world->addCollisionObject(s->object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    s->object->forceActivationState(s->motion() == Motion::Static ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
  }
}

void WorldImpl::syncBody(BodyState* b) {
  Object* o = b->rb->object();
  const glm::mat4& m = o->localToWorld();
  if (m != b->syncedMatrix && rejectPose(*o, m, b->badPose)) return;
  if (b->dirty) {
    b->dirty = false;
    if (b->inWorld) world->removeRigidBody(b->body.get());
    const btVector3 lin = b->body->getLinearVelocity();
    const btVector3 ang = b->body->getAngularVelocity();
    b->rebuildShape();
    b->applySettings();
    const btTransform t = b->comTransform();
    b->body->setWorldTransform(t);
    b->body->setInterpolationWorldTransform(t);
    b->body->setCenterOfMassTransform(t);
    if (!b->rb->isKinematic()) {
      b->body->setLinearVelocity(lin);
      b->body->setAngularVelocity(ang);
    } else {
      b->body->setLinearVelocity(btVector3(0, 0, 0));
      b->body->setAngularVelocity(btVector3(0, 0, 0));
    }
    world->addRigidBody(b->body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    b->body->forceActivationState(ACTIVE_TAG);
    b->body->setDeactivationTime(0);
    b->inWorld = true;
    b->syncedMatrix = m;
    b->syncedLayer = o->layer();
    return;
  }
  if (b->syncedLayer != o->layer()) {
    // Pairs are chosen by layer when objects enter the broadphase.
    b->syncedLayer = o->layer();
    if (b->inWorld) {
      world->removeRigidBody(b->body.get());
      world->addRigidBody(b->body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
      b->body->forceActivationState(ACTIVE_TAG);
    }
  }
  if (m != b->syncedMatrix) {
    b->syncedMatrix = m;
    const btTransform t = b->comTransform();
    if (b->rb->isKinematic()) wakeAround(b->body.get());
    b->body->setWorldTransform(t);
    // A kinematic body at rest may sleep; moving it wakes it (and Bullet then
    // gives it the velocity of the move).
    if (!b->rb->isKinematic()) b->body->setInterpolationWorldTransform(t);
    b->body->activate(true);
    world->updateSingleAabb(b->body.get());
    if (b->rb->isKinematic()) wakeAround(b->body.get());
  }
}

void WorldImpl::sync(bool fullStep) {
  for (size_t i = 0; i < colliders.size(); ++i) syncCollider(colliders[i].get(), fullStep);
  for (size_t i = 0; i < bodies.size(); ++i) syncBody(bodies[i].get());
  buildJoints();
  structureDirty = false;
  syncedEpoch = Object::transformEpoch();
  syncedTerrainEpoch = terrainEpoch();
}

void WorldImpl::buildJoints() {
  for (auto& js : joints) {
    if (!js->dirty || js->broken) continue;
    Joint* j = js->joint;
    auto* own = j->object()->getComponent<Rigidbody>();
    BodyState* a = own ? own->state() : nullptr;
    if (!a || !a->inWorld) continue;
    BodyState* b = nullptr;
    if (Rigidbody* other = j->connectedBody()) {
      b = other->state();
      if (!b || !b->inWorld) continue;
    }
    js->constraint = j->buildConstraint(*a, b);
    if (!js->constraint) {
      js->dirty = false;
      continue;
    }
    js->a = a;
    js->b = b;
    js->constraint->setJointFeedback(&js->feedback);
    world->addConstraint(js->constraint.get(), !j->enableCollision());
    a->body->activate(true);
    if (b) b->body->activate(true);
    js->dirty = false;
  }
}

void WorldImpl::writeBack() {
  for (auto& bp : bodies) {
    BodyState* b = bp.get();
    if (!b->inWorld || b->rb->isKinematic()) continue;
    const btTransform t = b->body->getWorldTransform() * btTransform(btQuaternion::getIdentity(), -b->com);
    Object* o = b->rb->object();
    if (!b->body->isActive()) {
      const btTransform cur = b->comTransform();
      if (cur.getOrigin().distance2(b->body->getWorldTransform().getOrigin()) < 1e-12f) continue;
    }
    o->setPositionAndRotation(toGlm(t.getOrigin()), glm::normalize(toGlm(t.getRotation())));
    b->syncedMatrix = o->localToWorld();
  }
}

// --- stepping --------------------------------------------------------------------

void WorldImpl::step(float dt) {
  if (dt <= 0) return;
  stepping = true;
  if (dampingDt != dt) {
    dampingDt = dt;
    for (auto& b : bodies)
      if (b->inWorld) b->applySettings();
  }
  sync(true);
  stepping = false;
  for (WheelCollider* w : std::vector<WheelCollider*>(wheels)) w->physicsStep(dt);
  stepping = true;
  for (auto& j : joints) j->feedback = btJointFeedback();
  for (auto& b : bodies) {
    b->preLinear = b->body->getLinearVelocity();
    b->preAngular = b->body->getAngularVelocity();
    b->preCom = b->body->getCenterOfMassPosition();
  }
  // Static colliders moved by code wake what they touch for this step only.
  world->stepSimulation(dt, 0, dt);
  writeBack();
  for (auto& c : colliders)
    if (c->objectInWorld && c->motion() == Motion::Static && c->object->getActivationState() == ACTIVE_TAG)
      c->object->forceActivationState(ISLAND_SLEEPING);
  sync(false);
  stepping = false;
  for (WheelCollider* w : std::vector<WheelCollider*>(wheels)) w->afterPhysicsStep(dt);
  collectContacts(scratch);
  dispatchContacts(scratch);
  checkJointBreaks(dt);
}

namespace {
bool pairBefore(const PairInfo& x, const PairInfo& y) { return x.ka < y.ka || (x.ka == y.ka && x.kb < y.kb); }
}  // namespace

bool WorldImpl::wasTouching(uint64_t ka, uint64_t kb) const {
  PairInfo probe;
  probe.ka = ka;
  probe.kb = kb;
  auto it = std::lower_bound(touching.begin(), touching.end(), probe, pairBefore);
  return it != touching.end() && it->ka == ka && it->kb == kb;
}

void WorldImpl::collectContacts(std::vector<PairInfo>& out) {
  out.clear();
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    for (int p = 0; p < m->getNumContacts(); ++p) {
      const btManifoldPoint& pt = m->getContactPoint(p);
      ColliderState* s0 = resolve(o0, pt.m_index0);
      ColliderState* s1 = resolve(o1, pt.m_index1);
      if (!s0 || !s1 || s0 == s1) continue;
      const bool trigger = s0->collider->isTrigger() || s1->collider->isTrigger();
      if (pt.getDistance() > (trigger ? kTriggerTouch : kSolidTouch)) continue;
      if (!trigger && (s0->isController() || s1->isController())) continue;
      const bool zeroFirst = s0->id < s1->id;
      ColliderState* a = zeroFirst ? s0 : s1;
      ColliderState* b = zeroFirst ? s1 : s0;
      // Points of one manifold mostly belong to one pair: extend the last entry.
      if (out.empty() || out.back().ka != a->id || out.back().kb != b->id) {
        out.emplace_back();
        PairInfo& info = out.back();
        info.ka = a->id;
        info.kb = b->id;
        info.a = a;
        info.b = b;
        info.trigger = trigger;
        info.fresh = !trigger && !wasTouching(info.ka, info.kb);
      }
      if (trigger) continue;
      PairInfo& info = out.back();
      const btVector3 towardA = zeroFirst ? pt.m_normalWorldOnB : -pt.m_normalWorldOnB;
      info.impulseOnA += towardA * pt.getAppliedImpulse();
      // Contact points are only reported on enter.
      if (info.fresh) {
        const btVector3 mid = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
        info.points.push_back(ContactPoint{toGlm(mid), toGlm(towardA), pt.getDistance(), a->collider, b->collider});
      }
    }
  }
  std::stable_sort(out.begin(), out.end(), pairBefore);
  // Merge entries of the same pair (compound bodies, several manifolds).
  size_t w = 0;
  for (size_t r = 0; r < out.size(); ++r) {
    if (w > 0 && out[w - 1].ka == out[r].ka && out[w - 1].kb == out[r].kb) {
      out[w - 1].impulseOnA += out[r].impulseOnA;
      out[w - 1].points.insert(out[w - 1].points.end(), out[r].points.begin(), out[r].points.end());
    } else {
      if (w != r) out[w] = std::move(out[r]);
      ++w;
    }
  }
  out.resize(w);
}

namespace {
glm::vec3 velocityAt(const ColliderState* s, const glm::vec3& p) {
  if (!s->attached || !s->attached->inWorld) return glm::vec3(0.0f);
  const BodyState& b = *s->attached;
  return toGlm(b.preLinear + b.preAngular.cross(toBt(p) - b.preCom));
}

enum class EventKind { CollisionEnter, CollisionExit, TriggerEnter, TriggerStay, TriggerExit };

struct PendingEvent {
  EventKind kind;
  Handle<Collider> a, b;
  ColliderState* sa;
  ColliderState* sb;
  PairInfo info;
};

// Objects that hear about a collider's contacts: its own and its body's.
void sendToSide(Collider* self, const std::function<void(Component*)>& fn) {
  Object* own = self->object();
  forEachComponent(own, fn);
  if (Rigidbody* rb = self->attachedRigidbody(); rb && rb->object() != own) forEachComponent(rb->object(), fn);
}

Collision makeCollision(const PairInfo& info, bool forA, bool exit) {
  Collision c;
  const ColliderState* self = forA ? info.a : info.b;
  const ColliderState* other = forA ? info.b : info.a;
  c.collider = other->collider;
  c.thisCollider = self->collider;
  c.object = other->collider->object();
  c.rigidbody = other->attached ? other->attached->rb : nullptr;
  glm::vec3 at = self->collider->object()->position();
  if (!info.points.empty()) at = info.points.front().point;
  c.relativeVelocity = velocityAt(other, at) - velocityAt(self, at);
  if (exit) return c;
  c.impulse = toGlm(forA ? info.impulseOnA : -info.impulseOnA);
  c.contacts.reserve(info.points.size());
  for (const ContactPoint& p : info.points) {
    ContactPoint q = p;
    if (!forA) {
      q.normal = -p.normal;
      std::swap(q.thisCollider, q.otherCollider);
    }
    c.contacts.push_back(q);
  }
  return c;
}
}  // namespace

void WorldImpl::dispatchContacts(std::vector<PairInfo>& now) {
  std::vector<PendingEvent> events;
  size_t j = 0;  // walks the previous pairs alongside
  for (PairInfo& info : now) {
    while (j < touching.size() && pairBefore(touching[j], info)) {
      const PairInfo& gone = touching[j++];
      events.push_back({gone.trigger ? EventKind::TriggerExit : EventKind::CollisionExit, gone.a->handle,
                        gone.b->handle, gone.a, gone.b, gone});
    }
    const bool was = j < touching.size() && touching[j].ka == info.ka && touching[j].kb == info.kb;
    if (was) ++j;
    if (info.trigger) {
      events.push_back({was ? EventKind::TriggerStay : EventKind::TriggerEnter, info.a->handle, info.b->handle, info.a,
                        info.b, {}});
    } else if (!was) {
      events.push_back({EventKind::CollisionEnter, info.a->handle, info.b->handle, info.a, info.b, info});
    }
  }
  for (; j < touching.size(); ++j) {
    const PairInfo& gone = touching[j];
    events.push_back({gone.trigger ? EventKind::TriggerExit : EventKind::CollisionExit, gone.a->handle,
                      gone.b->handle, gone.a, gone.b, gone});
  }
  std::swap(touching, now);
  for (PairInfo& p : touching) p.points.clear();  // only needed for this step's enter events
  for (PendingEvent& e : events) {
    Collider* a = e.a.get();
    Collider* b = e.b.get();
    // A handler may have destroyed or switched off a collider of a later event.
    if (!a || !b || a->isDestroyed() || b->isDestroyed() || a->state() != e.sa || b->state() != e.sb) continue;
    switch (e.kind) {
      case EventKind::TriggerEnter:
        sendToSide(a, [b](Component* c) { c->onTriggerEnter(b); });
        if ((a = e.a.get()) && (b = e.b.get())) sendToSide(b, [a](Component* c) { c->onTriggerEnter(a); });
        break;
      case EventKind::TriggerStay:
        sendToSide(a, [b](Component* c) { c->onTriggerStay(b); });
        if ((a = e.a.get()) && (b = e.b.get())) sendToSide(b, [a](Component* c) { c->onTriggerStay(a); });
        break;
      case EventKind::TriggerExit:
        sendToSide(a, [b](Component* c) { c->onTriggerExit(b); });
        if ((a = e.a.get()) && (b = e.b.get())) sendToSide(b, [a](Component* c) { c->onTriggerExit(a); });
        break;
      case EventKind::CollisionEnter:
      case EventKind::CollisionExit: {
        const bool exit = e.kind == EventKind::CollisionExit;
        const Collision forA = makeCollision(e.info, true, exit);
        const Collision forB = makeCollision(e.info, false, exit);
        sendToSide(a, [&](Component* c) { exit ? c->onCollisionExit(forA) : c->onCollisionEnter(forA); });
        if ((a = e.a.get()) && (b = e.b.get()) && b->state() == e.sb)
          sendToSide(b, [&](Component* c) { exit ? c->onCollisionExit(forB) : c->onCollisionEnter(forB); });
        break;
      }
    }
  }
}

void WorldImpl::checkJointBreaks(float) {
  struct Notice {
    Handle<Joint> joint;
    float force;
  };
  std::vector<Notice> notices;
  for (auto& js : joints) {
    if (!js->constraint || js->broken) continue;
    Joint* j = js->joint;
    const float force = js->feedback.m_appliedForceBodyA.length();
    const float torque = js->feedback.m_appliedTorqueBodyA.length();
    if (force > j->breakForce() || torque > j->breakTorque()) {
      world->removeConstraint(js->constraint.get());
      js->constraint.reset();
      js->broken = true;
      notices.push_back({js->handle, force});
    }
  }
  for (Notice& n : notices)
    if (Joint* j = n.joint.get()) j->reportBreak(n.force);
}

// --- lookups ---------------------------------------------------------------------

ColliderState* WorldImpl::resolve(const btCollisionObject* o, int childIndex) const {
  if (!o) return nullptr;
  if (o->getUserIndex() == kUserCollider) return static_cast<ColliderState*>(o->getUserPointer());
  if (o->getUserIndex() == kUserBody) return static_cast<const BodyState*>(o->getUserPointer())->memberAt(childIndex);
  return nullptr;
}

ColliderState* WorldImpl::resolveShape(const btCollisionObject* o, const btCollisionShape* shape, int childIndex) const {
  if (shape && shape->getUserPointer()) {
    auto* s = static_cast<ColliderState*>(shape->getUserPointer());
    if (s->world == this && (s->object.get() == o || (s->member && s->member->body.get() == o))) return s;
  }
  return resolve(o, childIndex);
}

bool WorldImpl::passesQuery(const ColliderState* s, uint32_t mask, QueryTriggers triggers) const {
  if (!s || !s->collider || s->collider->isDestroyed()) return false;
  if (!((mask >> (s->layer() & 31)) & 1u)) return false;
  if (s->collider->isTrigger() && triggers == QueryTriggers::Ignore) return false;
  return true;
}

bool WorldImpl::queryMayHit(const btBroadphaseProxy* proxy, uint32_t mask, QueryTriggers triggers,
                            const btCollisionObject* exclude) const {
  auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  if (o == exclude) return false;
  if (o->getUserIndex() == kUserCollider) return passesQuery(static_cast<ColliderState*>(o->getUserPointer()), mask, triggers);
  if (o->getUserIndex() == kUserBody) return !static_cast<const BodyState*>(o->getUserPointer())->members.empty();
  return false;
}

bool WorldImpl::moveMayHit(const btBroadphaseProxy* proxy, int layer, const btCollisionObject* self,
                           const BodyState* ownBody) const {
  auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  if (o == self) return false;
  if (o->getUserIndex() == kUserCollider) {
    auto* s = static_cast<const ColliderState*>(o->getUserPointer());
    return !s->collider->isTrigger() && (!ownBody || s->attached != ownBody) && layersCollide(layer, s->layer());
  }
  if (o->getUserIndex() == kUserBody) {
    auto* b = static_cast<const BodyState*>(o->getUserPointer());
    return b != ownBody && !b->members.empty();
  }
  return false;
}

void WorldImpl::refilterPairs() {
  // Re-inserting every object drops pairs the matrix no longer allows and
  // finds the ones it now allows.
  for (auto& c : colliders)
    if (c->objectInWorld) {
      world->removeCollisionObject(c->object.get());
      world->addCollisionObject(c->object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
      c->object->forceActivationState(c->motion() == Motion::Static ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
    }
  for (auto& b : bodies)
    if (b->inWorld) {
      world->removeRigidBody(b->body.get());
      world->addRigidBody(b->body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
      b->body->forceActivationState(ACTIVE_TAG);
    }
}

}  // namespace physics_detail

// --- public world ------------------------------------------------------------------

using namespace physics_detail;

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<WorldImpl>(engine, *this)) {}
PhysicsWorld::~PhysicsWorld() = default;

Engine& PhysicsWorld::engine() const { return impl_->engine; }

glm::vec3 PhysicsWorld::gravity() const { return toGlm(impl_->world->getGravity()); }

void PhysicsWorld::setGravity(const glm::vec3& g) {
  impl_->world->setGravity(toBt(g));
  for (auto& b : impl_->bodies) {
    if (b->rb->useGravity()) b->body->setGravity(toBt(g));
    b->body->activate(true);
  }
}

void PhysicsWorld::ignoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    logError("ignoreLayerCollision: layers {} and {} must be 0..31", a, b);
    return;
  }
  const bool before = impl_->layersCollide(a, b);
  auto set = [&](int r, int c) {
    if (ignore) impl_->layerMatrix[r] &= ~(1u << c);
    else impl_->layerMatrix[r] |= 1u << c;
  };
  set(a, b);
  set(b, a);
  if (before != impl_->layersCollide(a, b)) impl_->refilterPairs();
}

bool PhysicsWorld::layersCollide(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return impl_->layersCollide(a, b);
}

void PhysicsWorld::syncTransforms() {
  if (!impl_->stepping) impl_->sync(false);
}

int PhysicsWorld::colliderCount() const { return static_cast<int>(impl_->colliders.size()); }
int PhysicsWorld::bodyCount() const { return static_cast<int>(impl_->bodies.size()); }

PhysicsWorld& physics(Engine& engine) {
  auto& reg = registry();
  auto it = reg.find(&engine);
  if (it != reg.end()) return *it->second;
  auto w = std::make_unique<PhysicsWorld>(engine);
  PhysicsWorld& ref = *w;
  reg.emplace(&engine, std::move(w));
  engine.onShutdown([e = &engine] { registry().erase(e); });
  return ref;
}

PhysicsWorld* physicsIfCreated(const Engine& engine) {
  auto& reg = registry();
  auto it = reg.find(&engine);
  return it == reg.end() ? nullptr : it->second.get();
}

}  // namespace eng
