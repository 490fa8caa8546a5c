#pragma once
// Internal to the physics layer: the Bullet objects behind colliders, bodies
// and joints, and the world that owns them. Not for use outside physics/.

#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/world.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace eng {
class Joint;
class WheelCollider;
class CharacterController;
}  // namespace eng

namespace eng::physics_detail {

inline btVector3 toBt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
inline glm::vec3 toGlm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
inline btQuaternion toBt(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline glm::quat toGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }
// The object's world pose without scale.
inline btTransform poseOf(const Object& o) { return btTransform(toBt(o.rotation()), toBt(o.position())); }
inline glm::vec3 absScale(const Object& o) { return glm::abs(o.lossyScale()); }

enum class Motion : uint8_t { Static, Kinematic, Dynamic, Controller };

// What a collider's buildShape produces.
struct ShapeBuild {
  bool forceConvex = false;  // in: the collider moves with a dynamic body
  std::unique_ptr<btCollisionShape> shape;
  btVector3 offset{0, 0, 0};  // shape centre in the object's unscaled frame
  float volume = 0;
  bool concave = false;
  std::shared_ptr<const void> keepAlive;  // data the shape reads from
};

struct BodyState;
struct WorldImpl;

// The box our sync gave the broadphase for a static or kinematic object, and
// what it was worked out from. Bullet's own AABB pass in the step works out
// the same box again for every active object; while this still holds, that
// second call changes nothing but the order of the broadphase's stage list.
struct AabbMark {
  const btCollisionShape* shape = nullptr;
  btTransform pose;
  btVector3 min, max;
  int pass = -1;  // the broadphase's pass (m_pid) when the box was set
  // After updateSingleAabb(o): what the broadphase now holds for o.
  void take(const btCollisionObject& o, const btDbvtBroadphase& bp);
  // Whether Bullet's updateSingleAabb(o) would find the box o's proxy has.
  bool holds(const btCollisionObject& o, const btDbvtBroadphase& bp) const;
};

enum : int { kUserCollider = 1, kUserBody = 2 };

// The collision group of a collider's or body's broadphase proxy: its
// object's layer, as of the last sync (never zero, so Bullet's own group
// tests with the all-pass mask every object has let everything through).
// The step's sync brings every one up to date before the pair search, where
// the pair filter reads it instead of the object's layer.
inline int layerGroup(int layer) { return layer + 1; }

struct ColliderState {
  Collider* collider = nullptr;
  Handle<Collider> handle;
  uint64_t id = 0;
  WorldImpl* world = nullptr;
  size_t index = 0;  // in WorldImpl::colliders

  ShapeBuild built;
  bool shapeDirty = true;
  bool forceConvex = false;
  glm::vec3 builtScale{-1.0f};

  // A collider that is not part of a body's shape has its own object.
  std::unique_ptr<btCollisionObject> object;
  bool objectInWorld = false;
  BodyState* member = nullptr;    // part of this body's shape
  BodyState* attached = nullptr;  // moves with this body (member, or a trigger on it)
  // A trigger on the object of a character controller, with no body of its
  // own: it travels with the controller and meets the solid colliders the
  // controller itself only slides along.
  bool ridesController = false;
  bool attachDirty = true;

  glm::mat4 syncedMatrix{0.0f};
  uint64_t syncedStamp = UINT64_MAX;  // the object's transform stamp at the last sync
  Object* syncedParent = nullptr;
  int syncedLayer = -1;
  bool badPose = false;  // its object's transform is not a number (reported once)
  AabbMark aabb;         // standalone object
  btTransform relative = btTransform::getIdentity();  // member: pose in the body object's frame

  Motion motion() const;
  bool isController() const { return collider->kind() == Collider::Kind::Character; }
  int layer() const { return collider->object()->layer(); }
  // World transform of the shape (its centre offset applied).
  btTransform shapeWorldTransform() const;
  bool containsPoint(const btVector3& p) const;  // convex shapes only
};

struct BodyState {
  Rigidbody* rb = nullptr;
  uint64_t id = 0;
  WorldImpl* world = nullptr;
  size_t index = 0;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  btEmptyShape empty;
  std::vector<ColliderState*> members;
  btVector3 com{0, 0, 0};  // centre of mass in the object's unscaled frame
  btVector3 autoInertia{1, 1, 1};
  bool inWorld = false;
  bool dirty = true;  // members, mass or flags changed
  glm::mat4 syncedMatrix{0.0f};
  uint64_t syncedStamp = UINT64_MAX;  // the object's transform stamp at the last sync
  int syncedLayer = -1;
  bool badPose = false;
  AabbMark aabb;
  // Motion before the last step: contact reports tell the approach speed.
  btVector3 preLinear{0, 0, 0}, preAngular{0, 0, 0}, preCom{0, 0, 0};

  Motion motion() const { return rb->isKinematic() ? Motion::Kinematic : Motion::Dynamic; }
  btTransform comTransform() const;  // world transform of the centre of mass from the object
  void applySettings();              // mass, damping, factors, gravity, detection mode
  void rebuildShape();
  ColliderState* memberAt(int childIndex) const;
};

struct JointState {
  Joint* joint = nullptr;
  Handle<Joint> handle;
  uint64_t id = 0;
  std::unique_ptr<btTypedConstraint> constraint;
  btJointFeedback feedback;
  BodyState* a = nullptr;
  BodyState* b = nullptr;
  bool dirty = true;
  bool broken = false;
};

struct PairInfo {
  uint64_t ka = 0, kb = 0;     // collider ids, ka < kb
  ColliderState* a = nullptr;  // lower id
  ColliderState* b = nullptr;
  bool trigger = false;
  bool fresh = false;  // not touching in the step before
  btVector3 impulseOnA{0, 0, 0};
  std::vector<ContactPoint> points;  // normals towards a
};

// Bullet's pair processing, and a lift for body parts sunk under a terrain.
void terrainNearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);

// What a broadphase entry is to the pair filter: its motion, whether it is a
// trigger, and whether it is a trigger carried by a character controller
// (None: a body without colliders, or nothing of ours, which meets nothing).
enum class PairKind : uint8_t {
  None,
  Static,
  Kinematic,
  Dynamic,
  Controller,
  StaticTrigger,
  KinematicTrigger,
  DynamicTrigger,
  ControllerTrigger,
  Rider
};
inline constexpr int kPairKinds = 10;
PairKind pairKind(const btCollisionObject* o);
// Whether the filter may let two entries of these kinds meet (it then still
// asks their layers, and that they are not parts of one body).
bool kindsMeet(PairKind a, PairKind b);

// Which broadphase pairs become contacts.
struct PairFilter : btOverlapFilterCallback {
  WorldImpl* world = nullptr;
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// Bullet's world, with its AABB pass leaving out the boxes our sync has just
// set (the figures' hit boxes, moved by animation every frame).
struct StepWorld : btDiscreteDynamicsWorld {
  StepWorld(WorldImpl& w, btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s, btCollisionConfiguration* c)
      : btDiscreteDynamicsWorld(d, b, s, c), impl(w) {}
  void updateAabbs() override;
  WorldImpl& impl;
};

// Bullet's tree broadphase, whose pair search leaves out the parts of its
// trees where the pair filter would turn every overlap away (the figures' hit
// boxes among themselves, against their own trigger capsules and against the
// ground). The trees, the pairs found and their order, and the clean-up of
// pairs that no longer overlap are Bullet's own.
struct StepBroadphase : btDbvtBroadphase {
  const uint32_t* layerMatrix = nullptr;  // the world's, set by the world
  void calculateOverlappingPairs(btDispatcher* dispatcher) override;

 private:
  // A tree node as the pair search reads it: its box, its children (-1 at
  // a leaf), and the classes (a kind and a layer each) of the leaves under
  // it, with the classes any of them may meet.
  struct Node {
    float mi[3], mx[3];
    int child[2];
    uint64_t classes, reach;
    const btDbvtNode* node;
  };
  void collide(btDispatcher* dispatcher);
  void copyTree(const btDbvtNode* root, std::vector<Node>& out);
  int nodeCopy(const btDbvtNode* n, std::vector<Node>& out);
  void summarise(std::vector<Node>& tree) const;
  int classOf(const btDbvtProxy* proxy);
  void classRows();
  void search(const std::vector<Node>& a, const std::vector<Node>& b, bool self);
  void pairUp(const btDbvtNode* na, const btDbvtNode* nb, bool mayMeet);

  static constexpr int kClasses = 64;  // the last stands for every class past 63
  uint8_t classIds_[kPairKinds][32];
  PairKind classKind_[kClasses];
  int classLayer_[kClasses];
  int classCount_ = 0;
  uint64_t rows_[kClasses];  // the classes each class may meet
  uint32_t rowsMatrix_[32];  // the layer matrix the rows were worked out for
  bool rowsStale_ = true;
  bool classesSet_ = false;
  bool skipping_ = false;  // skipping parts of the trees (see collide)
  int skipped_ = 0;        // node pairs the last search passed over
  static constexpr int kPlainSteps = 15;
  int plainSteps_ = 0;  // steps left that take Bullet's own search
  std::vector<Node> dynamicTree_, fixedTree_;
  std::vector<std::pair<int, int>> stack_;
};

struct WorldImpl {
  // Room for a few thousand resting contacts (terrain triangles under many
  // bodies) before Bullet falls back to the heap.
  static btDefaultCollisionConstructionInfo poolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 16384;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 16384;
    return info;
  }
  explicit WorldImpl(Engine& e, PhysicsWorld& owner);
  ~WorldImpl();

  Engine& engine;
  PhysicsWorld& owner;
  btDefaultCollisionConfiguration config{poolSizes()};
  btCollisionDispatcher dispatcher{&config};
  StepBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  std::unique_ptr<StepWorld> world;
  PairFilter filter;
  uint32_t layerMatrix[32];

  std::vector<std::unique_ptr<ColliderState>> colliders;
  std::vector<std::unique_ptr<BodyState>> bodies;
  std::vector<std::unique_ptr<JointState>> joints;
  std::vector<WheelCollider*> wheels;
  uint64_t nextId = 1;
  uint64_t syncedEpoch = ~0ull;
  uint64_t syncedTerrainEpoch = ~0ull;
  bool structureDirty = true;
  bool jointsPending = false;  // some joint waits to be built (buildJoints has work)
  // Left unsettled by the last sync (a pose not a number, a shape rebuilt on
  // the next pass): the next sync visits them again.
  std::vector<ColliderState*> pendingColliders;
  std::vector<BodyState*> pendingBodies;
  std::vector<ColliderState*> syncColliders;  // scratch of syncMoved
  std::vector<BodyState*> syncBodies;
  std::vector<uint8_t> syncMarks;  // scratch of the ordering of those lists
  // The colliders and bodies of this world on each object that has any, by
  // the object's handle slot: a moved object's are found without looking at
  // each of its components.
  struct OnObject {
    const Object* object = nullptr;
    std::vector<ColliderState*> colliders;
    std::vector<BodyState*> bodies;
  };
  std::vector<std::unique_ptr<OnObject>> onObject;
  OnObject& entryOf(const Object* o);
  OnObject* findEntry(const Object* o) const {
    const uint32_t slot = o->slot();
    OnObject* e = slot < onObject.size() ? onObject[slot].get() : nullptr;
    return e && e->object == o ? e : nullptr;
  }
  std::vector<PairInfo> touching;  // after the last step, sorted by ids
  std::vector<PairInfo> scratch;   // this step's pairs (kept to reuse its memory)
  float dampingDt = -1;
  int hookId = 0;
  bool stepping = false;

  // Registration (from the components' enable/disable).
  ColliderState* addCollider(Collider* c);
  // The other colliders of a character controller's object look again at what carries them.
  void controllerChanged(Object* o);
  void removeCollider(ColliderState* s);
  BodyState* addBody(Rigidbody* rb);
  void removeBody(BodyState* s);
  JointState* addJoint(Joint* j);
  void removeJoint(JointState* s);
  void addWheel(WheelCollider* w);
  void removeWheel(WheelCollider* w);
  template <class T>
  void forgetOnObject(const Object* o, T* s);
  void markStructure() { structureDirty = true; }

  // Bullet <-> objects.
  void syncIfNeeded();
  // Brings Bullet up to date with the objects: every collider and body on a
  // step (fullStep) or after a change of structure or terrain, else only those
  // on objects that moved (Engine::watchedMoves) and those left unsettled.
  void sync(bool fullStep);
  void syncMoved();
  void endSync();
  void takeMoved(bool collect);
  void step(float dt);

  // Lookups for queries and contacts.
  ColliderState* resolve(const btCollisionObject* o, int childIndex) const;
  ColliderState* resolveShape(const btCollisionObject* o, const btCollisionShape* shape, int childIndex) const;
  bool layersCollide(int a, int b) const { return (layerMatrix[a & 31] >> (b & 31)) & 1u; }
  bool passesQuery(const ColliderState* s, uint32_t mask, QueryTriggers triggers) const;
  // Broadphase tests of the query callbacks. Queries: objects that may hold a
  // collider passing the mask and trigger option (bodies are checked per
  // collider later). Moves (controller sweeps, wheel rays): solid colliders
  // whose layer collides with `layer`, except `self` and the colliders of
  // `ownBody`.
  bool queryMayHit(const btBroadphaseProxy* proxy, uint32_t mask, QueryTriggers triggers,
                   const btCollisionObject* exclude = nullptr) const;
  bool moveMayHit(const btBroadphaseProxy* proxy, int layer, const btCollisionObject* self,
                  const BodyState* ownBody = nullptr) const;

  void resolveAttachment(ColliderState* s);
  void syncCollider(ColliderState* s, bool fullStep);
  // The pose and shape part of syncCollider; false when the pose was refused.
  bool syncColliderPose(ColliderState* s);
  void syncBody(BodyState* b);
  void placeStandalone(ColliderState* s);
  // updateSingleAabb, remembering the box for the step's AABB pass.
  void updateAabb(btCollisionObject& o, AabbMark& mark);
  AabbMark* markOf(const btCollisionObject& o) const;
  void buildJoints();
  void writeBack();
  void collectContacts(std::vector<PairInfo>& out);
  void dispatchContacts(std::vector<PairInfo>& now);
  bool wasTouching(uint64_t ka, uint64_t kb) const;
  void checkJointBreaks(float dt);
  void refilterPairs();
  // Wakes the dynamic bodies near an object moved by code (Bullet leaves
  // sleeping bodies floating when what they rest on moves away).
  // Wakes sleeping dynamic bodies near o, or near o and the box it came from.
  void wakeAround(const btCollisionObject* o, const btVector3* fromMin = nullptr, const btVector3* fromMax = nullptr);
  // The sleeping dynamic bodies, listed once a sync (wakeAround's candidates).
  void listSleepers();
  std::vector<BodyState*> sleepers;
  bool sleepersListed = false;
  bool inSync = false;
  void forgetPairs(uint64_t colliderId);
};

WorldImpl& worldOf(Engine& e);
// Bumped when terrain data changes, so queries resync heightfields.
uint64_t& terrainEpoch();

// Sends fn(component) to every live component of obj, from a snapshot.
template <class Fn>
void forEachComponent(Object* obj, Fn&& fn) {
  if (!obj) return;
  std::vector<Handle<Component>> targets;
  targets.reserve(obj->components().size());
  for (const auto& c : obj->components())
    if (!c->isDestroyed()) targets.emplace_back(c.get());
  for (auto& h : targets)
    if (Component* c = h.get())
      if (!c->isDestroyed()) fn(c);
}

}  // namespace eng::physics_detail
