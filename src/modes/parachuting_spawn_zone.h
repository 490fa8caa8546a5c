#pragma once
// ParachutingSpawnZone: a box over which paratroopers and parachuting players
// appear, on the top face of its mesh's world bounds. Zones list themselves
// when created and leave when destroyed.

#include "engine/math.h"
#include "engine/object.h"

#include <glm/glm.hpp>

#include <vector>

class ParachutingSpawnZone : public eng::Component {
  ENG_TYPE(ParachutingSpawnZone, eng::Component)

 public:
  static inline std::vector<ParachutingSpawnZone*> zones;
  eng::Bounds bb;

  static bool hasParaZones() { return !zones.empty(); }
  // A random zone's random spawn; without zones, a point at height 500 near the origin.
  static glm::vec3 getRandomSpawnInAnyZone();
  glm::vec3 getRandomSpawn() const;

  void onCreate() override;
  void onDestroy() override;
};
