#pragma once
// Records handed to contact hooks and returned by queries.

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace eng {

class Object;
class Collider;
class Rigidbody;

struct ContactPoint {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};  // points from the other collider towards this one
  float separation = 0;    // negative while penetrating
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

// What a collision enter/exit hook receives; every pointer is valid during the call.
struct Collision {
  Collider* collider = nullptr;    // the other collider
  Rigidbody* rigidbody = nullptr;  // the other collider's body, null when it has none
  Object* object = nullptr;        // the other collider's object
  Collider* thisCollider = nullptr;
  glm::vec3 relativeVelocity{0.0f};  // the other's velocity minus this one's, at the contact
  glm::vec3 impulse{0.0f};           // total impulse of this step's contact on this side (N·s)
  std::vector<ContactPoint> contacts;  // empty on exit
};

struct RaycastHit {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0;
  Collider* collider = nullptr;
  int triangleIndex = -1;  // mesh and terrain hits
  Object* object() const;
  Rigidbody* rigidbody() const;
};

enum class QueryTriggers : uint8_t { Ignore, Collide };

enum class ForceMode : uint8_t { Force, Acceleration, Impulse, VelocityChange };

enum class CollisionDetectionMode : uint8_t { Discrete, Continuous, ContinuousDynamic, ContinuousSpeculative };

enum class RigidbodyInterpolation : uint8_t { None, Interpolate, Extrapolate };

// Bits of Rigidbody::constraints().
enum RigidbodyConstraints : uint32_t {
  kFreezeNone = 0,
  kFreezePositionX = 1u << 1,
  kFreezePositionY = 1u << 2,
  kFreezePositionZ = 1u << 3,
  kFreezeRotationX = 1u << 4,
  kFreezeRotationY = 1u << 5,
  kFreezeRotationZ = 1u << 6,
  kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
  kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
  kFreezeAll = kFreezePosition | kFreezeRotation,
};

}  // namespace eng
