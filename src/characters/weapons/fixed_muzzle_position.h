#pragma once
// The muzzle's pose as the animator left it after its bone adjustments in
// this frame (the animator writes it); shots start from it when it is there,
// so the shot leaves where the gun is drawn rather than where the plain pose
// put it.

#include "engine/object.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

class FixedMuzzlePosition : public eng::Component {
  ENG_TYPE(FixedMuzzlePosition, eng::Component)

 public:
  static void describe(eng::TypeBuilder<FixedMuzzlePosition>& b) {
    b.field("savedPosition", &FixedMuzzlePosition::savedPosition);
    b.field("savedRotation", &FixedMuzzlePosition::savedRotation);
    b.field("savedRight", &FixedMuzzlePosition::savedRight);
  }
  glm::vec3 savedPosition{0.0f};
  glm::quat savedRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 savedRight{1.0f, 0.0f, 0.0f};
};
