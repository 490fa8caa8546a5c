#pragma once
// Motion that scripts hand to the scene: a built-in gives a target and a
// speed to a small component on the object, the component does the motion
// and, on arrival, wakes the script threads waiting for that object's move
// or rotation to finish. Both components stay on the object after arriving
// and are reused by the next call; a new call replaces the motion in progress
// without waking anybody.

#include "engine/object.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace SVM {

enum class ScriptMoverKind : int { None = 0, SimpleMovePosition = 1, LerpPosAndRot = 2 };

// Moves its object in the physics step (fixed step time, not scaled by the
// game speed).
class ScriptMover : public eng::Component {
  ENG_TYPE(ScriptMover, eng::Component)

 public:
  // A straight move toward a fixed point at speed units per second.
  void beginMovementTowards(const glm::vec3& target, float speed);
  // Follows the target's placement, turning toward its rotation in
  // proportion to the distance covered.
  void beginLerpPosRotTowards(eng::Object* target, float speed);

  void fixedUpdate() override;
  // One step of dt seconds of the move in progress.
  void runMovement(float dt);

  float speed = 1.0f;
  glm::vec3 tg{0.0f};
  eng::Handle<eng::Object> tgTransform;
  ScriptMoverKind bMoving = ScriptMoverKind::None;
  glm::quat startRot{1.0f, 0.0f, 0.0f, 0.0f};
  float startDist = 0.0f;

 private:
  void arrived();
};

// Turns its object's local Euler angles toward a target, each angle the short
// way round, once per frame.
class ScriptRotater : public eng::Component {
  ENG_TYPE(ScriptRotater, eng::Component)

 public:
  // Target local Euler angles in degrees, speed in degrees per second.
  void beginRotationTowards(const glm::vec3& targetEuler, float speed);

  void update() override;
  void runRotation(float dt);

  float speed = 180.0f;
  glm::vec3 tg{0.0f};
  bool bMoving = false;
};

}  // namespace SVM
