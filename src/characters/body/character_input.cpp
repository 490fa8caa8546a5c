/*
 * Registers the input record's fields by name and turns a world direction into the two move axes.
 * The result is relative to yaw, so yaw must be up to date before the call.
 */
#include "characters/body/character_input.h"

#include "engine/log.h"

#include <cmath>

void CharacterInput::describe(eng::TypeBuilder<CharacterInput>& b) {
  b.field("forwardMove", &CharacterInput::forwardMove);
  b.field("sideMove", &CharacterInput::sideMove);
  b.field("bAimScope", &CharacterInput::bAimScope);
  b.field("bAttack", &CharacterInput::bAttack);
  b.field("bAim", &CharacterInput::bAim);
  b.field("yaw", &CharacterInput::yaw);
  b.field("pitch", &CharacterInput::pitch);
  b.field("bSprint", &CharacterInput::bSprint);
  b.field("camYaw", &CharacterInput::camYaw);
}

void CharacterInput::setupMovingTowards(const glm::vec3& dir) {
  // dir.y is not tested because the heading uses only x and z.
  if (!std::isfinite(dir.x) || !std::isfinite(dir.z) || !std::isfinite(yaw)) {
    eng::logWarning("CharacterInput.setupMovingTowards: direction ({}, {}, {}) is not a number; the moves stay",
                    dir.x, dir.y, dir.z);
    return;
  }
  // Measured from +z toward +x: (1, 0, 0) gives 90 degrees.
  const float h = glm::degrees(std::atan2(dir.x, dir.z));
  const float a = glm::radians(h - yaw);
  forwardMove = -std::cos(a);
  sideMove = -std::sin(a);
}
