#pragma once
// The physics layer in one include, and static shorthands that act on the
// current engine's world.
//
// Decisions that hold for every caller:
// - Positions, rotations and velocities pass to Bullet unchanged (the same
//   numbers in the left-handed frame); angles in the API are degrees, angular
//   velocities rad/s.
// - Queries ignore trigger colliders unless QueryTriggers::Collide is passed;
//   a ray or sphere that starts inside a collider does not hit it; mesh and
//   terrain surfaces are hit from their front only; disabled colliders never.
// - Contact hooks go to every component of the collider's object and of its
//   body's object, once per event, after the step. A pair reports only when at
//   least one side has a body or is a character controller: triggers with
//   anything; dynamic bodies with anything; kinematic bodies with kinematic
//   and dynamic ones. Character controllers report trigger contacts only
//   (their other contacts come through ControllerHitHandler).
// - A collider switched off or destroyed ends its contacts without exit hooks.
// - The layer matrix decides which layers collide; for a body made of several
//   colliders the body object's layer counts.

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
