#pragma once
// DelayedDamageZone: a box volume that, 30 s after it appears, hurts every
// living character strictly inside it by 10 points of zone damage each
// second. The box is its object's box collider, tested in the box's own
// frame (a point on a face is outside).

#include "engine/handle.h"
#include "engine/object.h"

#include <glm/glm.hpp>

#include <vector>

namespace eng {
class BoxCollider;
}
class Character;

class DelayedDamageZone : public eng::Component {
  ENG_TYPE(DelayedDamageZone, eng::Component)

 public:
  static void describe(eng::TypeBuilder<DelayedDamageZone>& b);
  DelayedDamageZone() = default;
  DelayedDamageZone(const DelayedDamageZone& other)
      : eng::Component(other), timeUntilCanDamage(other.timeUntilCanDamage) {}

  static constexpr float kDamage = 10;
  float timeUntilCanDamage = 30;
  eng::Handle<eng::BoxCollider> bc;

  // The position lies strictly inside the collider's box.
  static bool PointInOABB(const glm::vec3& position, const eng::BoxCollider& box);

  void onStart() override;
  void update() override;

 private:
  std::vector<Character*> victims_;  // kept between hits: no allocation per hit
};
