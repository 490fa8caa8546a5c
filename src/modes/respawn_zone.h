#pragma once
// RespawnZone: the box of a map from which free spots are sampled when the
// map has no spawn points, and the far-from-others choice that every
// respawn without a fixed place uses: the best of 100 draws, as far as
// possible from every character.

#include "core/game_types.h"

#include "engine/handle.h"
#include "engine/object.h"

#include <glm/glm.hpp>

class RespawnZone : public eng::Component {
  ENG_TYPE(RespawnZone, eng::Component)

 public:
  static inline eng::Handle<RespawnZone> Singleton;
  static constexpr int kDraws = 100;

  // A random spot over the zone's horizontal extent at a fixed height; without
  // a zone, around (500, 200, 500).
  static glm::vec3 getRandomSpawnPoint_Any();
  // The ground straight below p is tagged "Terrain" or "Road".
  static bool isDirectlyOnTerrain(const glm::vec3& p);
  static glm::vec3 getRandomSpawnPoint_FarFromOthers(AITeam team);

  void onCreate() override;
  void onStart() override;
};
