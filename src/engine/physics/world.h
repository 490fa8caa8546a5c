#pragma once
// The physics world of one Engine, on Bullet. Made on first use (the first
// collider or body, or a query); it steps once per fixed step (gravity
// -9.81 m/s² along Y) after the components' fixed updates, writes the moved
// bodies back to their objects, then sends the contact hooks and joint-break
// notices. It goes away with the engine.
//
// Transforms are synchronised both ways: a collider or body moved by setting
// its object's transform is where the next query and the next step see it.

#include "engine/math.h"
#include "engine/physics/contact.h"

#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace eng {

class Engine;
class Collider;

namespace physics_detail {
struct WorldImpl;
}

class PhysicsWorld {
 public:
  static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
  // Every layer but "Ignore Raycast" (2).
  static constexpr uint32_t kDefaultRaycastLayers = ~(1u << 2);
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  Engine& engine() const;

  glm::vec3 gravity() const;
  void setGravity(const glm::vec3& g);

  // The 32 x 32 layer collision matrix (all pairs collide at first). Queries
  // use their own masks instead.
  void ignoreLayerCollision(int layerA, int layerB, bool ignore = true);
  bool layersCollide(int layerA, int layerB) const;

  // Pushes moved transforms and changed settings into the world now. Queries
  // and steps do this themselves when anything changed.
  void syncTransforms();

  // Nearest hit along the ray (direction need not be unit). Trigger colliders
  // count only with QueryTriggers::Collide; a collider that contains the
  // origin is not hit, and mesh and terrain surfaces only from their front.
  bool raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit* hit = nullptr,
               float maxDistance = kInfinity, uint32_t layerMask = kDefaultRaycastLayers,
               QueryTriggers triggers = QueryTriggers::Ignore);
  // Every collider on the ray, nearest first, one hit each, at most maxHits.
  std::vector<RaycastHit> raycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                     float maxDistance = kInfinity, uint32_t layerMask = kDefaultRaycastLayers,
                                     QueryTriggers triggers = QueryTriggers::Ignore, size_t maxHits = 32);
  bool linecast(const glm::vec3& start, const glm::vec3& end, RaycastHit* hit = nullptr,
                uint32_t layerMask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::Ignore);
  // A sphere swept along the ray; colliders it overlaps at the start are skipped.
  bool sphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit* hit = nullptr,
                  float maxDistance = kInfinity, uint32_t layerMask = kDefaultRaycastLayers,
                  QueryTriggers triggers = QueryTriggers::Ignore);
  // Colliders touching or inside the volume, in the order they were added.
  std::vector<Collider*> overlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                    const glm::quat& rotation = glm::quat(1, 0, 0, 0),
                                    uint32_t layerMask = kAllLayers, QueryTriggers triggers = QueryTriggers::Ignore);
  std::vector<Collider*> overlapSphere(const glm::vec3& center, float radius, uint32_t layerMask = kAllLayers,
                                       QueryTriggers triggers = QueryTriggers::Ignore);

  // Colliders and bodies currently in the world.
  int colliderCount() const;
  int bodyCount() const;

  physics_detail::WorldImpl& impl() { return *impl_; }

 private:
  std::unique_ptr<physics_detail::WorldImpl> impl_;
};

// The engine's physics world, made on first use.
PhysicsWorld& physics(Engine& engine);
// The engine's physics world, or null when nothing made it yet.
PhysicsWorld* physicsIfCreated(const Engine& engine);

}  // namespace eng
