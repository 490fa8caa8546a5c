// The physics world: registration of colliders, bodies, joints and wheels,
// synchronisation with the objects' transforms, and the fixed step.
#include "engine/physics/world_internal.h"

#include "engine/log.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/joints.h"
#include "engine/physics/wheel_collider.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <type_traits>

namespace eng {

namespace physics_detail {

namespace {
// Never destroyed: an engine that lives until the program exits (a static one)
// frees its world on shutdown, which may come after other statics have gone.
std::map<const Engine*, std::unique_ptr<PhysicsWorld>>& registry() {
  static auto* worlds = new std::map<const Engine*, std::unique_ptr<PhysicsWorld>>;
  return *worlds;
}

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

// --- world ---------------------------------------------------------------------

WorldImpl::WorldImpl(Engine& e, PhysicsWorld& o) : engine(e), owner(o) {
  world = std::make_unique<StepWorld>(*this, &dispatcher, &broadphase, &solver, &config);
  world->setGravity(btVector3(0, -9.81f, 0));
  world->setForceUpdateAllAabbs(false);
  // Pairs of moved objects are found once per step, not at every move.
  broadphase.m_deferedcollide = true;
  dispatcher.setNearCallback(terrainNearCallback);
  filter.world = this;
  broadphase.layerMatrix = layerMatrix;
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
  entryOf(c->object()).colliders.push_back(raw);
  c->object()->watchMoves(true);
  markStructure();
  return raw;
}

void WorldImpl::controllerChanged(Object* o) {
  for (Collider* c : o->getComponents<Collider>())
    if (ColliderState* cs = c->state(); cs && !cs->isController()) cs->attachDirty = true;
  markStructure();
}

void WorldImpl::removeCollider(ColliderState* s) {
  forgetPairs(s->id);
  if (s->member) {
    std::erase(s->member->members, s);
    s->member->dirty = true;
  }
  if (s->objectInWorld) world->removeCollisionObject(s->object.get());
  s->collider->object()->watchMoves(false);
  forgetOnObject(s->collider->object(), s);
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
  // A body sleeps once it moves slower than 0.1 m/s and turns slower than
  // 1 rad/s (about 0.005 J a kilogram for a limb-sized body). A stricter test
  // kept ragdolls twitching awake for good, and their removal waits for rest.
  s->body->setSleepingThresholds(0.1f, 1.0f);
  BodyState* raw = s.get();
  bodies.push_back(std::move(s));
  entryOf(rb->object()).bodies.push_back(raw);
  rb->object()->watchMoves(true);
  std::vector<Collider*> below;
  rb->object()->getComponentsInChildren<Collider>(below, true);
  for (Collider* c : below)
    if (c->state()) c->state()->attachDirty = true;
  markStructure();
  return raw;
}

void WorldImpl::removeBody(BodyState* s) {
  std::erase(sleepers, s);
  for (auto& j : joints)
    if (j->a == s || j->b == s) {
      if (j->constraint) world->removeConstraint(j->constraint.get());
      j->constraint.reset();
      j->a = j->b = nullptr;
      j->dirty = true;
      jointsPending = true;
    }
  for (auto& c : colliders)
    if (c->member == s || c->attached == s) {
      if (c->member) forgetPairs(c->id);
      c->member = nullptr;
      c->attached = nullptr;
      c->attachDirty = true;
    }
  if (s->inWorld) world->removeRigidBody(s->body.get());
  s->rb->object()->watchMoves(false);
  forgetOnObject(s->rb->object(), s);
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
  jointsPending = true;
  markStructure();
  return raw;
}

void WorldImpl::removeJoint(JointState* s) {
  if (s->constraint) world->removeConstraint(s->constraint.get());
  std::erase_if(joints, [s](const auto& p) { return p.get() == s; });
}

WorldImpl::OnObject& WorldImpl::entryOf(const Object* o) {
  const uint32_t slot = o->slot();
  if (slot >= onObject.size()) onObject.resize(slot + 1);
  std::unique_ptr<OnObject>& e = onObject[slot];
  // A slot left by a gone object is taken over (its entry is empty by then).
  if (!e || e->object != o) {
    e = std::make_unique<OnObject>();
    e->object = o;
  }
  return *e;
}

template <class T>
void WorldImpl::forgetOnObject(const Object* o, T* s) {
  OnObject* e = findEntry(o);
  if (!e) return;
  if constexpr (std::is_same_v<T, ColliderState>) std::erase(e->colliders, s);
  else std::erase(e->bodies, s);
  if (e->colliders.empty() && e->bodies.empty()) onObject[o->slot()].reset();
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
  // Bullet cannot move triangle meshes dynamically: such a mesh collides as its hull.
  const bool wantConvex = wantMember && !target->rb->isKinematic();
  if (wantConvex != s->forceConvex && s->collider->kind() == Collider::Kind::Mesh) {
    if (wantConvex && s->built.concave)
      logWarning("mesh collider on '{}': a concave mesh on a dynamic body collides as its convex hull",
                 s->collider->object()->name());
    s->forceConvex = wantConvex;
    if (s->built.concave == wantConvex) {
      s->shapeDirty = true;
      s->attachDirty = true;
      markStructure();
      return;  // rebuilt and attached on the next pass
    }
  }
  if (s->member != wantMember) {
    if (s->member) {
      std::erase(s->member->members, s);
      s->member->dirty = true;
    }
    forgetPairs(s->id);
    s->member = wantMember;
    if (wantMember) {
      Object* bo = wantMember->rb->object();
      Object* o = s->collider->object();
      s->relative = bo == o ? btTransform::getIdentity() : poseOf(*bo).inverse() * poseOf(*o);
      wantMember->members.push_back(s);
      wantMember->dirty = true;
    }
  }
  bool rides = false;
  if (!target && s->collider->isTrigger() && kind != Collider::Kind::Character)
    if (auto* cc = s->collider->object()->getComponent<CharacterController>(); cc && cc->state()) rides = true;
  const bool motionChanged = s->attached != target || s->ridesController != rides;
  s->attached = target;
  s->ridesController = rides;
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
      world->addCollisionObject(&o, layerGroup(s->layer()), btBroadphaseProxy::AllFilter);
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
  const btBroadphaseProxy* proxy = o.getBroadphaseHandle();
  const btVector3 wasMin = proxy ? proxy->m_aabbMin : btVector3(0, 0, 0);
  const btVector3 wasMax = proxy ? proxy->m_aabbMax : btVector3(0, 0, 0);
  o.setWorldTransform(s->shapeWorldTransform());
  if (s->motion() == Motion::Static) o.forceActivationState(ACTIVE_TAG);
  updateAabb(o, s->aabb);
  if (proxy) wakeAround(&o, &wasMin, &wasMax);
  else wakeAround(&o);
}

void AabbMark::take(const btCollisionObject& o, const btDbvtBroadphase& bp) {
  const btBroadphaseProxy* p = o.getBroadphaseHandle();
  // A dynamic body's box in the step also covers where it is predicted to go.
  if (!p || !o.isStaticOrKinematicObject() || o.getActivationState() == DISABLE_SIMULATION) {
    pass = -1;
    return;
  }
  shape = o.getCollisionShape();
  pose = o.getWorldTransform();
  min = p->m_aabbMin;
  max = p->m_aabbMax;
  pass = bp.m_pid;
}

bool AabbMark::holds(const btCollisionObject& o, const btDbvtBroadphase& bp) const {
  const auto* p = static_cast<const btDbvtProxy*>(o.getBroadphaseHandle());
  // The box is a function of the shape and the pose alone; the broadphase has
  // not passed since (its stage and trees are as the update left them).
  return pass == bp.m_pid && p && p->leaf && p->stage == bp.m_stageCurrent && shape == o.getCollisionShape() &&
         std::memcmp(&pose, &o.getWorldTransform(), sizeof pose) == 0 &&
         std::memcmp(&min, &p->m_aabbMin, sizeof min) == 0 && std::memcmp(&max, &p->m_aabbMax, sizeof max) == 0 &&
         p->leaf->volume.Contain(btDbvtVolume::FromMM(min, max));
}

void WorldImpl::updateAabb(btCollisionObject& o, AabbMark& mark) {
  world->updateSingleAabb(&o);
  mark.take(o, broadphase);
}

AabbMark* WorldImpl::markOf(const btCollisionObject& o) const {
  if (o.getUserIndex() == kUserCollider) return &static_cast<ColliderState*>(o.getUserPointer())->aabb;
  if (o.getUserIndex() == kUserBody) return &static_cast<BodyState*>(o.getUserPointer())->aabb;
  return nullptr;
}

// Bullet's pass, object by object in its order. For a box our sync has set
// since the broadphase last ran, Bullet's update would find the leaf holding
// it already and only move the proxy to the front of the current stage's
// list (and count the call): that is done here without working the box out.
void StepWorld::updateAabbs() {
  btDbvtBroadphase& bp = impl.broadphase;
  for (int i = 0; i < m_collisionObjects.size(); ++i) {
    btCollisionObject* o = m_collisionObjects[i];
    if (!m_forceUpdateAllAabbs && !o->isActive()) continue;
    const AabbMark* mark = impl.markOf(*o);
    if (!mark || !mark->holds(*o, bp)) {
      updateSingleAabb(o);
      continue;
    }
    auto* p = static_cast<btDbvtProxy*>(o->getBroadphaseHandle());
    ++bp.m_updates_call;
    if (p->links[0]) p->links[0]->links[1] = p->links[1];
    else bp.m_stageRoots[p->stage] = p->links[1];
    if (p->links[1]) p->links[1]->links[0] = p->links[0];
    p->links[0] = nullptr;
    p->links[1] = bp.m_stageRoots[bp.m_stageCurrent];
    if (p->links[1]) p->links[1]->links[0] = p;
    bp.m_stageRoots[bp.m_stageCurrent] = p;
  }
}

void WorldImpl::wakeAround(const btCollisionObject* o, const btVector3* fromMin, const btVector3* fromMax) {
  const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
  if (!proxy) return;
  const btVector3 pad(0.05f, 0.05f, 0.05f);
  btVector3 lo = proxy->m_aabbMin, hi = proxy->m_aabbMax;
  if (fromMin && fromMax) {
    lo.setMin(*fromMin);
    hi.setMax(*fromMax);
  }
  // Only a sleeping dynamic body can be woken, and every one is ours: their
  // broadphase leaves are tested as the broadphase's box query tests them,
  // without walking the tree of every collider (a frame moves hundreds of
  // hit boxes, and sleepers are few).
  const btDbvtVolume bounds = btDbvtVolume::FromMM(lo - pad, hi + pad);
  if (!sleepersListed) listSleepers();
  for (BodyState* b : sleepers) {
    btRigidBody* rb = b->body.get();
    if (!rb || rb == o || rb->isStaticOrKinematicObject() || rb->isActive()) continue;
    const auto* leafProxy = static_cast<const btDbvtProxy*>(rb->getBroadphaseHandle());
    if (leafProxy && leafProxy->leaf && Intersect(leafProxy->leaf->volume, bounds)) rb->activate(true);
  }
  if (!inSync) sleepersListed = false;
}

// Only Bullet's step puts bodies to sleep, so the list taken when a sync
// starts holds every sleeper the sync can meet.
void WorldImpl::listSleepers() {
  sleepers.clear();
  for (const auto& bp : bodies) {
    const btRigidBody* rb = bp->body.get();
    if (rb && !rb->isStaticOrKinematicObject() && !rb->isActive()) sleepers.push_back(bp.get());
  }
  sleepersListed = true;
}

void WorldImpl::syncCollider(ColliderState* s, bool fullStep) {
  const Collider* c = s->collider;
  const Object* o = c->object();
  // Most colliders stay put between syncs: nothing to compare or rebuild.
  const bool unchanged = o->transformStamp() == s->syncedStamp && o->parent() == s->syncedParent &&
                         !s->shapeDirty && !s->attachDirty && !c->shapeOutdated();
  if (!unchanged && !syncColliderPose(s)) {
    // It stays where it was, but meets by its new layer as it did before.
    if (fullStep && s->objectInWorld) s->object->getBroadphaseHandle()->m_collisionFilterGroup = layerGroup(s->layer());
    return;
  }
  if (fullStep && s->objectInWorld && s->syncedLayer != s->layer()) {
    s->syncedLayer = s->layer();
    world->removeCollisionObject(s->object.get());
    world->addCollisionObject(s->object.get(), layerGroup(s->layer()), btBroadphaseProxy::AllFilter);
    s->object->forceActivationState(s->motion() == Motion::Static ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
  }
}

bool WorldImpl::syncColliderPose(ColliderState* s) {
  Collider* c = s->collider;
  Object* o = c->object();
  if (o->parent() != s->syncedParent) {
    s->syncedParent = o->parent();
    s->attachDirty = true;
  }
  const glm::mat4& m = o->localToWorld();
  const bool moved = m != s->syncedMatrix;
  // A body's own colliders are reported by the body.
  if (moved && (s->member ? !finiteMatrix(m) : rejectPose(*o, m, s->badPose))) return false;
  if (moved || s->shapeDirty || c->shapeOutdated()) {
    const glm::vec3 scale = absScale(*o);
    if (s->shapeDirty || c->shapeOutdated() || glm::any(glm::greaterThan(glm::abs(scale - s->builtScale), glm::vec3(1e-5f)))) {
      ShapeBuild b;
      b.forceConvex = s->forceConvex;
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
      // A collider on its body's own object keeps the identity as its
      // relative pose (the test below finds nothing to change then).
      if (bo != o || !(s->relative == btTransform::getIdentity())) {
        btTransform rel = btTransform::getIdentity();
        if (bo != o) rel = poseOf(*bo).inverse() * poseOf(*o);
        // Moving with the body leaves the relative pose as it was (up to rounding).
        const btVector3 d = rel.getOrigin() - s->relative.getOrigin();
        const btQuaternion q = rel.getRotation() * s->relative.getRotation().inverse();
        if (d.length2() > 1e-8f || std::abs(q.getW()) < 1 - 1e-7f) {
          s->member->dirty = true;
          s->relative = rel;
        }
      }
    } else if (s->objectInWorld) {
      placeStandalone(s);
    }
  }
  s->syncedStamp = o->transformStamp();
  return true;
}

void WorldImpl::syncBody(BodyState* b) {
  Object* o = b->rb->object();
  if (!b->dirty && o->transformStamp() == b->syncedStamp && b->syncedLayer == o->layer()) return;
  const glm::mat4& m = o->localToWorld();
  if (m != b->syncedMatrix && rejectPose(*o, m, b->badPose)) {
    // It stays where it was, but meets by its new layer as it did before.
    if (b->inWorld) b->body->getBroadphaseHandle()->m_collisionFilterGroup = layerGroup(o->layer());
    return;
  }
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
    world->addRigidBody(b->body.get(), layerGroup(o->layer()), btBroadphaseProxy::AllFilter);
    b->body->forceActivationState(ACTIVE_TAG);
    b->body->setDeactivationTime(0);
    b->inWorld = true;
    b->syncedMatrix = m;
    b->syncedLayer = o->layer();
    b->syncedStamp = o->transformStamp();
    return;
  }
  if (b->syncedLayer != o->layer()) {
    // Pairs are chosen by layer when objects enter the broadphase.
    b->syncedLayer = o->layer();
    if (b->inWorld) {
      world->removeRigidBody(b->body.get());
      world->addRigidBody(b->body.get(), layerGroup(o->layer()), btBroadphaseProxy::AllFilter);
      b->body->forceActivationState(ACTIVE_TAG);
    }
  }
  if (m != b->syncedMatrix) {
    b->syncedMatrix = m;
    const btTransform t = b->comTransform();
    const bool kinematic = b->rb->isKinematic();
    // A moved kinematic body wakes what sleeps where it was and where it is.
    const btBroadphaseProxy* proxy = b->body->getBroadphaseHandle();
    const btVector3 wasMin = proxy ? proxy->m_aabbMin : btVector3(0, 0, 0);
    const btVector3 wasMax = proxy ? proxy->m_aabbMax : btVector3(0, 0, 0);
    b->body->setWorldTransform(t);
    // A kinematic body at rest may sleep; moving it wakes it (and Bullet then
    // gives it the velocity of the move).
    if (!kinematic) b->body->setInterpolationWorldTransform(t);
    b->body->activate(true);
    updateAabb(*b->body, b->aabb);
    if (kinematic && proxy) wakeAround(b->body.get(), &wasMin, &wasMax);
    else if (kinematic) wakeAround(b->body.get());
  }
  b->syncedStamp = o->transformStamp();
}

namespace {

// Nothing for a sync to do until the collider's object moves again.
bool settled(const ColliderState* s) {
  const Object* o = s->collider->object();
  return o->transformStamp() == s->syncedStamp && o->parent() == s->syncedParent && !s->shapeDirty &&
         !s->attachDirty;
}

bool settled(const BodyState* b) {
  const Object* o = b->rb->object();
  return !b->dirty && o->transformStamp() == b->syncedStamp && b->syncedLayer == o->layer();
}

// In the order of the world's list `all`, each once. A short list is sorted;
// a long one (a step after every figure walked) is picked out of `all` by a
// mark per index, which reads memory in order instead of sorting.
template <class T>
void sortByIndex(std::vector<T*>& v, const std::vector<std::unique_ptr<T>>& all, std::vector<uint8_t>& marks) {
  if (v.size() * 8 < all.size()) {
    std::sort(v.begin(), v.end(), [](const T* a, const T* b) { return a->index < b->index; });
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return;
  }
  marks.assign(all.size(), 0);
  for (const T* p : v) marks[p->index] = 1;
  v.clear();
  for (size_t i = 0; i < all.size(); ++i)
    if (marks[i]) v.push_back(all[i].get());
}

}  // namespace

// Empties the engine's list of moved objects; with collect, their colliders
// and bodies in this world go to the scratch lists.
void WorldImpl::takeMoved(bool collect) {
  std::vector<Handle<Object>>& moved = engine.watchedMoves();
  for (const Handle<Object>& h : moved) {
    Object* o = h.get();
    if (!o) continue;
    o->clearMoveListed();
    if (!collect) continue;
    // Both lists are sorted by index before they are synced.
    const OnObject* e = findEntry(o);
    if (!e) continue;
    syncColliders.insert(syncColliders.end(), e->colliders.begin(), e->colliders.end());
    syncBodies.insert(syncBodies.end(), e->bodies.begin(), e->bodies.end());
  }
  moved.clear();
}

// What every sync ends with, whole or of the moved objects only.
void WorldImpl::endSync() {
  inSync = false;
  sleepersListed = false;
  buildJoints();
  structureDirty = false;
  syncedEpoch = Object::transformEpoch();
}

// The same work as a full sync for what can have changed, in the same order.
void WorldImpl::syncMoved() {
  inSync = true;
  sleepersListed = false;
  syncColliders.assign(pendingColliders.begin(), pendingColliders.end());
  syncBodies.assign(pendingBodies.begin(), pendingBodies.end());
  pendingColliders.clear();
  pendingBodies.clear();
  takeMoved(true);
  sortByIndex(syncColliders, colliders, syncMarks);
  for (ColliderState* s : syncColliders) {
    // The bodies it leaves or joins are looked at after the colliders.
    if (s->member) syncBodies.push_back(s->member);
    syncCollider(s, false);
    if (s->member) syncBodies.push_back(s->member);
    if (!settled(s)) pendingColliders.push_back(s);
  }
  sortByIndex(syncBodies, bodies, syncMarks);
  for (BodyState* b : syncBodies) {
    syncBody(b);
    if (!settled(b)) pendingBodies.push_back(b);
  }
  endSync();
}

// A step visits everything: most of what is in the world (the figures' hit
// boxes) has moved since the last step anyway, and the visit in order costs
// less than listing and ordering what moved.
void WorldImpl::sync(bool fullStep) {
  if (!fullStep && !structureDirty && terrainEpoch() == syncedTerrainEpoch) {
    syncMoved();
    return;
  }
  inSync = true;
  sleepersListed = false;
  takeMoved(false);
  pendingColliders.clear();
  pendingBodies.clear();
  for (size_t i = 0; i < colliders.size(); ++i) {
    ColliderState* s = colliders[i].get();
    syncCollider(s, fullStep);
    if (!settled(s)) pendingColliders.push_back(s);
  }
  for (size_t i = 0; i < bodies.size(); ++i) {
    BodyState* b = bodies[i].get();
    syncBody(b);
    if (!settled(b)) pendingBodies.push_back(b);
  }
  endSync();
  syncedTerrainEpoch = terrainEpoch();
}

// Most syncs have no joint to build: the pass runs after a joint was added,
// changed or lost a body, and while one still waits for its bodies.
void WorldImpl::buildJoints() {
  if (!jointsPending) return;
  bool waiting = false;
  for (auto& js : joints) {
    if (!js->dirty || js->broken) continue;
    Joint* j = js->joint;
    auto* own = j->object()->getComponent<Rigidbody>();
    BodyState* a = own ? own->state() : nullptr;
    if (!a || !a->inWorld) {
      waiting = true;
      continue;
    }
    BodyState* b = nullptr;
    if (Rigidbody* other = j->connectedBody()) {
      b = other->state();
      if (!b || !b->inWorld) {
        waiting = true;
        continue;
      }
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
  jointsPending = waiting;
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
    // A body's layer decides for all of its colliders, so a layer the mover
    // ignores is left out before any shape test (a body's own hit boxes).
    auto* b = static_cast<const BodyState*>(o->getUserPointer());
    return b != ownBody && !b->members.empty() && layersCollide(layer, b->rb->object()->layer());
  }
  return false;
}

void WorldImpl::refilterPairs() {
  // Re-inserting every object drops pairs the matrix no longer allows and
  // finds the ones it now allows.
  for (auto& c : colliders)
    if (c->objectInWorld) {
      world->removeCollisionObject(c->object.get());
      world->addCollisionObject(c->object.get(), layerGroup(c->layer()), btBroadphaseProxy::AllFilter);
      c->object->forceActivationState(c->motion() == Motion::Static ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
    }
  for (auto& b : bodies)
    if (b->inWorld) {
      world->removeRigidBody(b->body.get());
      world->addRigidBody(b->body.get(), layerGroup(b->rb->object()->layer()), btBroadphaseProxy::AllFilter);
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
