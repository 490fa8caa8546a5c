#pragma once
// The play scene's bootstrap. For now it holds only the new-game setting the
// registry reads: the map requested for the next match, whose additive scene
// "Additive_" + name becomes the active scene when it loads.

#include "engine/object.h"

#include <string>

class Scene_Play : public eng::Component {
  ENG_TYPE(Scene_Play, eng::Component)

 public:
  static inline std::string requestedMapName;
};
