#pragma once
// ItemsSpawnBox: the volume of a map in which the match set-up scatters
// random items. The volume is the combined bounds of the meshes of the marker
// and its children, each counted at its local position only (rotation and
// scale ignored); in the world it moves with the marker and grows with its
// overall scale, and random points fill its central part.

#include "engine/handle.h"
#include "engine/math.h"
#include "engine/object.h"

#include <glm/glm.hpp>

class ItemsSpawnBox : public eng::Component {
  ENG_TYPE(ItemsSpawnBox, eng::Component)

 public:
  static inline eng::Handle<ItemsSpawnBox> Singleton;
  static inline eng::Bounds bounds;
  static inline eng::Bounds worldBounds;

  // Each coordinate: centre + 0.8 x a random value in [-extent / 2, extent / 2].
  static glm::vec3 getRandomPos();
  void RecalculateBounds();
  eng::Bounds WorldBounds() const;

  void onCreate() override;
};
