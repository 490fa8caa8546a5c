#pragma once
// A character controller: an upright capsule moved only by move(), which
// slides along what it touches, climbs steps up to stepOffset and refuses
// slopes steeper than slopeLimit. It is not pushed by bodies; dynamic bodies
// bump into it, and triggers see it. Setting the object's transform
// teleports it; it works while parented to a moving platform.

#include "engine/physics/collider.h"

#include <cstdint>
#include <vector>

namespace eng {

class CharacterController;

enum CollisionFlags : uint8_t { kCollidedNone = 0, kCollidedSides = 1, kCollidedAbove = 2, kCollidedBelow = 4 };

// One contact found while moving.
struct ControllerHit {
  CharacterController* controller = nullptr;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the collider's body, null when it has none
  Object* object = nullptr;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  glm::vec3 moveDirection{0.0f};  // unit direction of the whole move
  float moveLength = 0;
};

// Components on the controller's object that implement this hear every
// contact of a move, after the move.
class ControllerHitHandler {
 public:
  virtual ~ControllerHitHandler() = default;
  virtual void onControllerColliderHit(const ControllerHit& hit) = 0;
};

class CharacterController : public Collider {
  ENG_TYPE(CharacterController, Collider)
 public:
  CharacterController() = default;
  Kind kind() const override { return Kind::Character; }

  // Dimensions in the object's local units (height along Y; the radius
  // scales with the larger of the X and Z scales).
  float height() const { return height_; }
  void setHeight(float h);
  float radius() const { return radius_; }
  void setRadius(float r);
  const glm::vec3& center() const { return center_; }
  void setCenter(const glm::vec3& c);
  float stepOffset() const { return stepOffset_; }
  void setStepOffset(float s) { stepOffset_ = std::max(0.0f, s); }
  float slopeLimit() const { return slopeLimit_; }  // degrees
  void setSlopeLimit(float degrees) { slopeLimit_ = std::clamp(degrees, 0.0f, 180.0f); }
  float skinWidth() const { return skinWidth_; }
  void setSkinWidth(float w) { skinWidth_ = std::max(0.001f, w); }
  float minMoveDistance() const { return minMoveDistance_; }
  void setMinMoveDistance(float d) { minMoveDistance_ = std::max(0.0f, d); }

  // Moves by `motion` (metres, world space) and reports which sides touched.
  // A disabled controller does not move.
  uint8_t move(const glm::vec3& motion);
  // From the last move.
  bool isGrounded() const { return (flags_ & kCollidedBelow) != 0; }
  uint8_t collisionFlags() const { return flags_; }
  // Distance actually moved by the last move over the frame's time.
  const glm::vec3& velocity() const { return velocity_; }

  void onDisable() override;

 protected:
  void buildShape(const glm::vec3& scale, physics_detail::ShapeBuild& out) const override;

 private:
  struct Capsule {
    float radius, halfHeight;
  };
  Capsule capsule() const;

  float height_ = 2;
  float radius_ = 0.5f;
  glm::vec3 center_{0.0f};
  float stepOffset_ = 0.3f;
  float slopeLimit_ = 45;
  float skinWidth_ = 0.08f;
  float minMoveDistance_ = 0.001f;
  uint8_t flags_ = kCollidedNone;
  glm::vec3 velocity_{0.0f};
};

}  // namespace eng
