#pragma once
// The airdrop components a map places: the drop areas (hidden boxes the
// referee picks supply-drop points in), the marker of a landing area, and the
// component that removes airdrops from the map altogether.

#include "engine/handle.h"
#include "engine/object.h"

#include <glm/glm.hpp>

#include <vector>

namespace eng {
class BoxCollider;
}

class AirDropSpawnAreaManager : public eng::Component {
  ENG_TYPE(AirDropSpawnAreaManager, eng::Component)

 public:
  static inline eng::Handle<AirDropSpawnAreaManager> singleton;
  std::vector<eng::Handle<eng::BoxCollider>> spawnAreas;

  // A random point at height 0 inside the box of the area; the origin for an index it has no area for.
  glm::vec3 randomPointInArea(int index) const;

  void onCreate() override;
  void onStart() override;
  void onDestroy() override;

 private:
  void hideAreas();
};

// Marks where airdrops may land; carries nothing.
class AirDropLandArea : public eng::Component {
  ENG_TYPE(AirDropLandArea, eng::Component)
};

// Destroys the airdrop manager as soon as there is one, then itself.
class RemoveAirDropsSystem : public eng::Component {
  ENG_TYPE(RemoveAirDropsSystem, eng::Component)

 public:
  void update() override;
};
