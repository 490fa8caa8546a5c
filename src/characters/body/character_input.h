#pragma once
// The input record of one body: the moves, the view angles and the buttons
// that exactly one controller writes each frame (the local player's
// controller, a bot's brain or a network player) and the body, its weapon
// step and its animator read. A component beside the Character.

#include "engine/object.h"

#include <glm/glm.hpp>

class CharacterInput : public eng::Component {
  ENG_TYPE(CharacterInput, eng::Component)

 public:
  static void describe(eng::TypeBuilder<CharacterInput>& b);

  float forwardMove = 0;  // -1..1, forward positive
  float sideMove = 0;     // -1..1, right positive
  bool bAimScope = false;
  bool bAttack = false;
  bool bAim = false;
  float yaw = 0;  // degrees, the body's heading
  float pitch = 0;
  bool bSprint = false;
  float camYaw = 0;

  // Sets the move axes so that the body walks toward a world direction: with
  // h the heading of dir and a = h - yaw (radians), forward = -cos a and
  // side = -sin a. A direction (or a yaw) that is not a number is refused
  // with a warning and changes nothing.
  void setupMovingTowards(const glm::vec3& dir);
};
