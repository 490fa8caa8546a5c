#pragma once
// Rocket: a pooled projectile (the weapon table's default rocket and any
// weapon's own projectile). It flies straight along its forward axis, is
// given back to the pool after 5 s of flight, and explodes on the first
// shootable surface that is not its shooter's: the blast hurts at once and
// pushes the bodies it killed 0.2 s later, with the same 12 m radius.

#include "core/game_types.h"

#include "engine/handle.h"
#include "engine/object.h"
#include "engine/scene_data/geometry.h"

#include <glm/glm.hpp>

namespace eng {
class Collider;
}
class Character;

class Rocket : public eng::Component {
  ENG_TYPE(Rocket, eng::Component)

 public:
  static void describe(eng::TypeBuilder<Rocket>& b);

  float speed = 1;  // metres per second; a launch sets 40
  float elapsedTime = 0;
  // The flight-step ray of the most recent rocket step, shared by all rockets.
  static inline eng::Ray r;
  eng::Handle<eng::Object> myFX;  // trail or flame, shown while it flies
  eng::Handle<Character> owner;   // none for a tank's remote shot
  float dieTime = 0;              // positive: exploded, seconds until it goes
  bool bImmediateExplode = false;
  eng::Handle<eng::Object> pfb_explosion;
  ItemType sourceItemType = ItemType::None;

  void update() override;
  void remapReferences(const std::vector<std::pair<eng::Object*, eng::Object*>>& map) override;

  void doExplosion(const glm::vec3& hitPoint);
  // The collider's object or one of its ancestors is the owner's; false without an owner.
  bool isChildOfOwner(const eng::Collider* c) const;
  bool isChildOfOwner_r(const eng::Object* t) const;
  void fixBundlesMaterials_r();

 private:
  void hideFx();
  void backToPool();
};
