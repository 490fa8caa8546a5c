/*
 * Connects collider components to the physics world and turns their settings into Bullet shapes.
 * While a collider is registered, *state_ points to its world record; otherwise it is null and
 * setters only store their values. Friction and bounciness go straight to the live Bullet objects,
 * while changes of shape or trigger mode mark the record dirty, and queries sync the world before
 * reading it. Each buildShape() fills in a shape, an offset and a volume for the given scale, with
 * minimum sizes that prevent degenerate shapes. Concave mesh colliders share one triangle tree
 * cached on their mesh.
 */
#include "engine/physics/collider.h"

#include "engine/scene_data/mesh.h"
#include "engine/scene_data/renderer.h"

#include "engine/log.h"
#include "engine/physics/world_internal.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btShapeHull.h>

#include <algorithm>
#include <cmath>

namespace eng {

using namespace physics_detail;

Object* RaycastHit::object() const { return collider ? collider->object() : nullptr; }
Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

// --- base ------------------------------------------------------------------------

void Collider::registerWithWorld() {
  if (*state_) return;
  WorldImpl& world = worldOf(object()->engine());
  *state_ = world.addCollider(this);
  // Runs after the collider has been added, and on removal after it is gone, so the world learns
  // of the controller in its new state.
  if (kind() == Kind::Character) world.controllerChanged(object());
}

void Collider::unregisterFromWorld() {
  ColliderState* s = *state_;
  // Both disabling and destroying lead here; whichever comes second finds null and does nothing.
  if (!s) return;
  *state_ = nullptr;
  WorldImpl* world = s->world;
  world->removeCollider(s);
  if (kind() == Kind::Character) world->controllerChanged(object());
}

void Collider::onEnable() { registerWithWorld(); }
void Collider::onDisable() { unregisterFromWorld(); }
void Collider::onDestroy() { unregisterFromWorld(); }

void Collider::setTrigger(bool trigger) {
  if (trigger_ == trigger) return;
  trigger_ = trigger;
  if (ColliderState* s = *state_) {
    // The object leaves the world at once, and objectInWorld must follow, because
    // CharacterController::move() relies on it.
    if (s->objectInWorld) {
      s->world->world->removeCollisionObject(s->object.get());
      s->objectInWorld = false;
    }
    s->world->forgetPairs(s->id);
    s->attachDirty = true;
    s->world->markStructure();
  }
}

void Collider::setFriction(float f) {
  friction_ = std::clamp(f, 0.0f, 1.0f);
  if (ColliderState* s = *state_) {
    if (s->object) s->object->setFriction(friction_);
    // Bullet stores friction per collision object, so the value goes to the collider's own object
    // and to the body it is a member of, whichever exist.
    if (s->member) s->member->body->setFriction(friction_);
  }
}

void Collider::setBounciness(float b) {
  bounciness_ = std::clamp(b, 0.0f, 1.0f);
  if (ColliderState* s = *state_) {
    if (s->object) s->object->setRestitution(bounciness_);
    if (s->member) s->member->body->setRestitution(bounciness_);
  }
}

// Only marks the record, so setting several dimensions in a row does not build a shape for each
// call.
void Collider::shapeChanged() {
  if (ColliderState* s = *state_) {
    s->shapeDirty = true;
    s->world->markStructure();
  }
}

Rigidbody* Collider::attachedRigidbody() const {
  if (ColliderState* s = *state_) {
    // The attachment may be out of date after a change, so it is brought up to date before the
    // pointer is read.
    if (s->attachDirty) s->world->syncIfNeeded();
    return s->attached ? s->attached->rb : nullptr;
  }
  // An unregistered collider has no record, so the nearest body is searched for from its own
  // object upwards.
  for (Object* o = object(); o; o = o->parent())
    if (auto* rb = o->getComponent<Rigidbody>()) return rb;
  return nullptr;
}

Bounds Collider::bounds() const {
  ColliderState* s = *state_;
  // Without a record the result is a zero-size box at the object's position, or at the origin when
  // there is no object.
  if (!s) return Bounds{object() ? object()->position() : glm::vec3(0.0f), glm::vec3(0.0f)};
  s->world->syncIfNeeded();
  // The shape is null when buildShape() produced none, as for a mesh collider without a usable
  // mesh.
  if (!s->built.shape) return Bounds{object()->position(), glm::vec3(0.0f)};
  btTransform t = s->shapeWorldTransform();
  btVector3 mn, mx;
  // The box encloses the rotated shape: a unit cube turned 45 degrees about Y reports a width of
  // about 1.41.
  s->built.shape->getAabb(t, mn, mx);
  return Bounds::fromMinMax(toGlm(mn), toGlm(mx));
}

// --- box -------------------------------------------------------------------------

namespace {
// By default a box fits the local bounds of the mesh its object shows.
std::optional<Bounds> shownMeshBounds(const Object& o) {
  if (const auto* filter = o.getComponent<MeshFilter>(); filter && filter->sharedMesh() &&
                                                          filter->sharedMesh()->vertexCount() > 0)
    return filter->sharedMesh()->bounds();
  return std::nullopt;
}

BoxCollider::BoundsProvider& boundsProviderSlot() {
  // A function-local static is created on first use, so it is ready even for calls made during
  // static initialization.
  static BoxCollider::BoundsProvider provider = shownMeshBounds;
  return provider;
}
constexpr float kMinExtent = 1e-4f;
}  // namespace

// A copy keeps the source's size; with the fit still pending, onCreate() would replace it with the
// mesh bounds.
BoxCollider::BoxCollider(const BoxCollider& o) : Collider(o), center_(o.center_), size_(o.size_), fitPending_(false) {}

// Affects boxes whose onCreate() runs afterwards. An empty provider turns fitting off, and they
// keep their default size.
void BoxCollider::setBoundsProvider(BoundsProvider provider) { boundsProviderSlot() = std::move(provider); }

// Fits at most once, and not at all if a setter ran earlier, since both setters clear the pending
// flag. When the provider returns nothing, the defaults stay.
void BoxCollider::onCreate() {
  if (!fitPending_) return;
  fitPending_ = false;
  if (auto& provider = boundsProviderSlot()) {
    if (std::optional<Bounds> b = provider(*object())) {
      center_ = b->center;
      size_ = glm::abs(b->size());
    }
  }
}

void BoxCollider::setCenter(const glm::vec3& c) {
  fitPending_ = false;
  center_ = c;
  shapeChanged();
}

void BoxCollider::setSize(const glm::vec3& s) {
  fitPending_ = false;
  size_ = glm::abs(s);
  shapeChanged();
}

void BoxCollider::buildShape(const glm::vec3& scale, ShapeBuild& out) const {
  // The minimum gives a flat box, such as one fitted to a plane, some thickness.
  const glm::vec3 half = glm::max(size_ * scale * 0.5f, glm::vec3(kMinExtent));
  auto box = std::make_unique<btBoxShape>(toBt(half));
  // Bullet keeps a box's margin inside its half extents, so a thin box needs a smaller one: a
  // smallest half size of 0.02 gives 0.005, while 0.5 gives the full 0.04.
  box->setMargin(std::min(0.04f, std::min({half.x, half.y, half.z}) * 0.25f));
  out.shape = std::move(box);
  out.offset = toBt(center_ * scale);
  out.volume = 8 * half.x * half.y * half.z;
}

// --- sphere ----------------------------------------------------------------------

void SphereCollider::setCenter(const glm::vec3& c) {
  center_ = c;
  shapeChanged();
}

void SphereCollider::setRadius(float r) {
  radius_ = std::abs(r);
  shapeChanged();
}

void SphereCollider::buildShape(const glm::vec3& scale, ShapeBuild& out) const {
  // A sphere cannot be stretched, so the largest scale wins: radius 0.5 at scale (1, 2, 1) becomes
  // 1.
  const float r = std::max(radius_ * std::max({scale.x, scale.y, scale.z}), kMinExtent);
  out.shape = std::make_unique<btSphereShape>(r);
  out.offset = toBt(center_ * scale);
  out.volume = 4.18879f * r * r * r;
}

// --- capsule ---------------------------------------------------------------------

void CapsuleCollider::setCenter(const glm::vec3& c) {
  center_ = c;
  shapeChanged();
}

void CapsuleCollider::setRadius(float r) {
  radius_ = std::abs(r);
  shapeChanged();
}

void CapsuleCollider::setHeight(float h) {
  height_ = std::abs(h);
  shapeChanged();
}

void CapsuleCollider::setDirection(Axis a) {
  direction_ = a;
  shapeChanged();
}

void CapsuleCollider::buildShape(const glm::vec3& scale, ShapeBuild& out) const {
  const int axis = static_cast<int>(direction_);
  const float along = scale[axis];
  // The remainder wraps round to the two other axes: for Z (2) they are 0 and 1.
  const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
  const float r = std::max(radius_ * across, kMinExtent);
  // The height includes both caps: height 2 with radius 0.5 leaves a cylinder of 1. A height below
  // twice the radius leaves 0, which is a sphere.
  const float cyl = std::max(height_ * along - 2 * r, 0.0f);
  if (axis == 0) out.shape = std::make_unique<btCapsuleShapeX>(r, cyl);
  else if (axis == 2) out.shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
  else out.shape = std::make_unique<btCapsuleShape>(r, cyl);
  out.offset = toBt(center_ * scale);
  out.volume = 3.14159265f * r * r * cyl + 4.18879f * r * r * r;
}

// --- mesh ------------------------------------------------------------------------

Bounds CollisionMesh::bounds() const {
  if (vertices.empty()) return {};
  glm::vec3 mn = vertices.front(), mx = vertices.front();
  for (const glm::vec3& v : vertices) {
    mn = glm::min(mn, v);
    mx = glm::max(mx, v);
  }
  return Bounds::fromMinMax(mn, mx);
}

namespace {
// The triangle tree of one mesh, shared by every concave collider using it.
struct MeshTree {
  // Bullet reads these arrays through pointers without copying them, so they must live as long as
  // the shape and stay unchanged. Members are destroyed in reverse order, so the shape goes before
  // the array it refers to.
  std::vector<btVector3> points;
  std::vector<int> indices;
  std::unique_ptr<btTriangleIndexVertexArray> array;
  std::unique_ptr<btBvhTriangleMeshShape> shape;
};

std::shared_ptr<MeshTree> treeOf(const CollisionMesh& mesh) {
  // The first collider to need the tree builds it. Later edits to the mesh's vertices are not
  // picked up while the cache is set.
  if (auto t = std::static_pointer_cast<MeshTree>(mesh.cache)) return t;
  auto t = std::make_shared<MeshTree>();
  t->points.reserve(mesh.vertices.size());
  for (const glm::vec3& v : mesh.vertices) t->points.push_back(toBt(v));
  // Indices beyond the last full triangle are dropped: 7 indices give 2 triangles.
  const size_t triCount = mesh.indices.size() / 3;
  t->indices.reserve(triCount * 3);
  for (size_t i = 0; i < triCount * 3; ++i) t->indices.push_back(static_cast<int>(mesh.indices[i]));
  btIndexedMesh im;
  im.m_numTriangles = static_cast<int>(triCount);
  im.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(t->indices.data());
  im.m_triangleIndexStride = 3 * sizeof(int);
  im.m_numVertices = static_cast<int>(t->points.size());
  im.m_vertexBase = reinterpret_cast<const unsigned char*>(t->points.data());
  // btVector3 carries a fourth, padding float, so the stride is its full size and not three
  // floats.
  im.m_vertexStride = sizeof(btVector3);
  im.m_indexType = PHY_INTEGER;
  im.m_vertexType = PHY_FLOAT;
  t->array = std::make_unique<btTriangleIndexVertexArray>();
  t->array->addIndexedMesh(im, PHY_INTEGER);
  t->shape = std::make_unique<btBvhTriangleMeshShape>(t->array.get(), true, true);
  t->shape->setMargin(0.01f);
  mesh.cache = t;
  return t;
}

bool meshUsable(const CollisionMesh* mesh, const Object& owner) {
  if (!mesh || mesh->vertices.empty()) return false;
  // Bullet does not check indices itself, so one outside the vertices would make it read past the
  // array.
  for (uint32_t i : mesh->indices)
    if (i >= mesh->vertices.size()) {
      logError("mesh collider on '{}': triangle index {} is outside the {} vertices", owner.name(), i,
               mesh->vertices.size());
      return false;
    }
  return true;
}
}  // namespace

void MeshCollider::setMesh(std::shared_ptr<const CollisionMesh> mesh) {
  mesh_ = std::move(mesh);
  shapeChanged();
}

void MeshCollider::setConvex(bool convex) {
  convex_ = convex;
  shapeChanged();
}

void MeshCollider::buildShape(const glm::vec3& scale, ShapeBuild& out) const {
  // Returning early leaves out.shape null, and the collider has no shape.
  if (!meshUsable(mesh_.get(), *object())) return;
  const Bounds b = mesh_->bounds();
  const glm::vec3 size = glm::max(b.size() * scale, glm::vec3(kMinExtent));
  // The bounding box stands in for the mesh's real volume.
  out.volume = size.x * size.y * size.z;
  out.keepAlive = mesh_;
  // With fewer than three indices there is no triangle to build a tree from, so the points become
  // a hull.
  const bool wantConvex = convex_ || out.forceConvex || mesh_->indices.size() < 3;
  if (wantConvex) {
    btConvexHullShape raw;
    for (const glm::vec3& v : mesh_->vertices) raw.addPoint(toBt(v * scale), false);
    raw.recalcLocalAabb();
    std::unique_ptr<btConvexHullShape> hull;
    // Larger meshes are reduced to a simpler hull. Repeated vertices count towards the 64.
    if (mesh_->vertices.size() > 64) {
      btShapeHull reducer(&raw);
      reducer.buildHull(raw.getMargin());
      hull = std::make_unique<btConvexHullShape>();
      for (int i = 0; i < reducer.numVertices(); ++i) hull->addPoint(reducer.getVertexPointer()[i], false);
    } else {
      // A mesh repeats its corners once per face; the hull's every support
      // query walks its points, so each corner goes in once.
      hull = std::make_unique<btConvexHullShape>();
      std::vector<glm::vec3> corners;
      corners.reserve(mesh_->vertices.size());
      // A linear search is enough, as this branch handles at most 64 vertices.
      for (const glm::vec3& v : mesh_->vertices)
        if (std::find(corners.begin(), corners.end(), v) == corners.end()) corners.push_back(v);
      for (const glm::vec3& v : corners) hull->addPoint(toBt(v * scale), false);
    }
    // The points were added without updating the bounds, so they are computed once here.
    hull->recalcLocalAabb();
    hull->setMargin(0.01f);
    out.shape = std::move(hull);
    return;
  }
  auto tree = treeOf(*mesh_);
  // The shared tree is unscaled and this wrapper applies the scale, so colliders of different
  // sizes can use the same tree.
  out.shape = std::make_unique<btScaledBvhTriangleMeshShape>(tree->shape.get(), toBt(scale));
  out.concave = true;
  // The wrapper holds only a raw pointer into the tree, so the tree replaces the mesh as the thing
  // kept alive.
  out.keepAlive = tree;
}

}  // namespace eng

namespace eng {

std::shared_ptr<CollisionMesh> CollisionMesh::fromMesh(const Mesh& mesh) {
  auto out = std::make_shared<CollisionMesh>();
  out->vertices = mesh.vertices();
  // A negative index wraps to a huge value, -1 to 4294967295, which meshUsable() then rejects as
  // out of range.
  for (int t : mesh.triangles()) out->indices.push_back(static_cast<uint32_t>(t));
  return out;
}

}  // namespace eng
