#pragma once
// What content placement asks of the survival items: making a world pickup
// of a starter item and dropping it onto the ground. The items layer installs
// these; while they are empty no pickup is made (the draws still happen, so
// later draws of the island stay where they were).

#include "core/game_types.h"
#include "engine/object.h"

#include <glm/glm.hpp>

#include <functional>

struct SurvivalItemSeams {
  // Makes the pickup of count items of the type at pos, with the next network
  // item id and no removal time; null when none was made.
  static inline std::function<eng::Object*(ItemType, const glm::vec3& pos, int count)> instantiateItemPickup;
  // Puts a pickup 0.25 m above the ground below it.
  static inline std::function<void(eng::Object* pickup)> dropToTerrain;

  static void resetAll() {
    instantiateItemPickup = nullptr;
    dropToTerrain = nullptr;
  }
};
