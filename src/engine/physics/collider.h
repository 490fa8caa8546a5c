#pragma once
// Colliders: the shapes the physics world collides and queries against.
// A collider on an object (or below it) with an enabled Rigidbody moves with
// that body; otherwise it is a static collider that follows its object's
// transform (moving it by code is allowed: the next query or step sees it).

#include "engine/object.h"
#include "engine/math.h"
#include "engine/physics/transient.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class btCollisionShape;

namespace eng {

class Mesh;

class Rigidbody;
class PhysicsWorld;
namespace physics_detail {
struct ColliderState;
struct ShapeBuild;
struct WorldImpl;
}  // namespace physics_detail

class Collider : public Component {
  ENG_TYPE(Collider, Component)
 public:
  enum class Kind { Box, Sphere, Capsule, Mesh, Terrain, Character, Wheel };
  virtual Kind kind() const = 0;
  bool isTerrain() const { return kind() == Kind::Terrain; }

  bool isTrigger() const { return trigger_; }
  void setTrigger(bool trigger);
  // Friction (0..1, both static and sliding) and bounciness (0..1).
  float friction() const { return friction_; }
  void setFriction(float f);
  float bounciness() const { return bounciness_; }
  void setBounciness(float b);

  // The body this collider moves with: the nearest enabled Rigidbody on its
  // object or an ancestor; null for a static collider.
  Rigidbody* attachedRigidbody() const;
  // World-space box around the collider (at the object's position, zero size,
  // while the collider is not in the world).
  Bounds bounds() const;

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

  // Internal: run-time state owned by the physics world.
  physics_detail::ColliderState* state() const { return *state_; }

 protected:
  Collider() = default;
  Collider(const Collider&) = default;
  // Builds this collider's shape for the given world scale; no shape means the
  // collider takes no part in collision (wheels).
  virtual void buildShape(const glm::vec3& scale, physics_detail::ShapeBuild& out) const = 0;
  // Settings changed: the shape is rebuilt before the next step or query.
  void shapeChanged();
  // True when data the shape was built from changed elsewhere (terrain data).
  virtual bool shapeOutdated() const { return false; }
  // Registers with the world on enable; wheels and controllers override.
  virtual void registerWithWorld();
  virtual void unregisterFromWorld();

 private:
  friend struct physics_detail::ColliderState;
  friend struct physics_detail::WorldImpl;
  friend class PhysicsWorld;
  bool trigger_ = false;
  float friction_ = 0.6f;
  float bounciness_ = 0;
  Transient<physics_detail::ColliderState*> state_;
};

class BoxCollider : public Collider {
  ENG_TYPE(BoxCollider, Collider)
 public:
  BoxCollider() = default;
  BoxCollider(const BoxCollider& o);
  Kind kind() const override { return Kind::Box; }
  // Centre and size in the object's local space.
  const glm::vec3& center() const { return center_; }
  void setCenter(const glm::vec3& c);
  const glm::vec3& size() const { return size_; }
  void setSize(const glm::vec3& s);

  // Fits the box to what the object shows when the box is added: by default
  // the local bounds of its mesh filter's mesh; when there is none (or a
  // provider set here answers nothing) the box stays 1 x 1 x 1 at the origin.
  using BoundsProvider = std::function<std::optional<Bounds>(const Object&)>;
  static void setBoundsProvider(BoundsProvider provider);

  void onCreate() override;

 protected:
  void buildShape(const glm::vec3& scale, physics_detail::ShapeBuild& out) const override;

 private:
  glm::vec3 center_{0.0f};
  glm::vec3 size_{1.0f};
  bool fitPending_ = true;
};

class SphereCollider : public Collider {
  ENG_TYPE(SphereCollider, Collider)
 public:
  SphereCollider() = default;
  Kind kind() const override { return Kind::Sphere; }
  const glm::vec3& center() const { return center_; }
  void setCenter(const glm::vec3& c);
  float radius() const { return radius_; }
  void setRadius(float r);

 protected:
  void buildShape(const glm::vec3& scale, physics_detail::ShapeBuild& out) const override;

 private:
  glm::vec3 center_{0.0f};
  float radius_ = 0.5f;
};

class CapsuleCollider : public Collider {
  ENG_TYPE(CapsuleCollider, Collider)
 public:
  enum class Axis { X = 0, Y = 1, Z = 2 };
  CapsuleCollider() = default;
  Kind kind() const override { return Kind::Capsule; }
  const glm::vec3& center() const { return center_; }
  void setCenter(const glm::vec3& c);
  float radius() const { return radius_; }
  void setRadius(float r);
  // Total height, end caps included (at least twice the radius).
  float height() const { return height_; }
  void setHeight(float h);
  Axis direction() const { return direction_; }
  void setDirection(Axis a);

 protected:
  void buildShape(const glm::vec3& scale, physics_detail::ShapeBuild& out) const override;

 private:
  glm::vec3 center_{0.0f};
  float radius_ = 0.5f;
  float height_ = 2.0f;
  Axis direction_ = Axis::Y;
};

// Triangles in an object's local space, shared between mesh colliders (the
// render layer makes one from a render mesh). Front faces are the side seen
// clockwise; rays hit front faces only.
struct CollisionMesh {
  std::vector<glm::vec3> vertices;
  std::vector<uint32_t> indices;  // three per triangle
  Bounds bounds() const;
  // The triangles of every sub-mesh of a render mesh.
  static std::shared_ptr<CollisionMesh> fromMesh(const Mesh& mesh);
  // Internal: the triangle tree built once per mesh for concave colliders.
  mutable std::shared_ptr<void> cache;
};

class MeshCollider : public Collider {
  ENG_TYPE(MeshCollider, Collider)
 public:
  MeshCollider() = default;
  Kind kind() const override { return Kind::Mesh; }
  const std::shared_ptr<const CollisionMesh>& mesh() const { return mesh_; }
  void setMesh(std::shared_ptr<const CollisionMesh> mesh);
  // Convex: the hull of the vertices (needed on dynamic bodies). Concave: the
  // triangles themselves, for static and kinematic colliders.
  bool convex() const { return convex_; }
  void setConvex(bool convex);

 protected:
  void buildShape(const glm::vec3& scale, physics_detail::ShapeBuild& out) const override;

 private:
  std::shared_ptr<const CollisionMesh> mesh_;
  bool convex_ = false;
};

}  // namespace eng
