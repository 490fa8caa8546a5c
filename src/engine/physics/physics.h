#pragma once
// The physics layer in one include, and static shorthands that act on the
// current engine's world.

#include "engine/engine.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/joints.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/terrain.h"
#include "engine/physics/wheel_collider.h"
#include "engine/physics/world.h"

namespace eng {

struct Physics {
  static constexpr uint32_t kAllLayers = PhysicsWorld::kAllLayers;
  static constexpr uint32_t kDefaultRaycastLayers = PhysicsWorld::kDefaultRaycastLayers;
  static constexpr float kInfinity = PhysicsWorld::kInfinity;

  static PhysicsWorld& world() { return physics(Engine::current()); }

  static bool raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit* hit = nullptr,
                      float maxDistance = kInfinity, uint32_t layerMask = kDefaultRaycastLayers,
                      QueryTriggers triggers = QueryTriggers::Ignore) {
    return world().raycast(origin, direction, hit, maxDistance, layerMask, triggers);
  }
  static std::vector<RaycastHit> raycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                            float maxDistance = kInfinity, uint32_t layerMask = kDefaultRaycastLayers,
                                            QueryTriggers triggers = QueryTriggers::Ignore, size_t maxHits = 32) {
    return world().raycastAll(origin, direction, maxDistance, layerMask, triggers, maxHits);
  }
  static bool linecast(const glm::vec3& start, const glm::vec3& end, RaycastHit* hit = nullptr,
                       uint32_t layerMask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::Ignore) {
    return world().linecast(start, end, hit, layerMask, triggers);
  }
  static bool sphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit* hit = nullptr,
                         float maxDistance = kInfinity, uint32_t layerMask = kDefaultRaycastLayers,
                         QueryTriggers triggers = QueryTriggers::Ignore) {
    return world().sphereCast(origin, radius, direction, hit, maxDistance, layerMask, triggers);
  }
  static std::vector<Collider*> overlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                                           const glm::quat& rotation = glm::quat(1, 0, 0, 0),
                                           uint32_t layerMask = kAllLayers,
                                           QueryTriggers triggers = QueryTriggers::Ignore) {
    return world().overlapBox(center, halfExtents, rotation, layerMask, triggers);
  }
  static std::vector<Collider*> overlapSphere(const glm::vec3& center, float radius, uint32_t layerMask = kAllLayers,
                                              QueryTriggers triggers = QueryTriggers::Ignore) {
    return world().overlapSphere(center, radius, layerMask, triggers);
  }
  static glm::vec3 gravity() { return world().gravity(); }
  static void setGravity(const glm::vec3& g) { world().setGravity(g); }
  static void ignoreLayerCollision(int a, int b, bool ignore = true) { world().ignoreLayerCollision(a, b, ignore); }
  static bool getIgnoreLayerCollision(int a, int b) { return !world().layersCollide(a, b); }
  static void syncTransforms() { world().syncTransforms(); }
};

}  // namespace eng
