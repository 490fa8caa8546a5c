#pragma once
// What the local player's movement controller does with what it touches:
// riding platforms (on the map "Arena4") and pushing loose objects (in the
// base-building mode and when the player controller asks for it).

#include "engine/object.h"
#include "engine/physics/character_controller.h"

// While touching an object tagged "Platform" the body rides along as its
// child; touching anything else lets go.
class CharacterPlatformsSupport : public eng::Component, public eng::ControllerHitHandler {
  ENG_TYPE(CharacterPlatformsSupport, eng::Component)

 public:
  void onControllerColliderHit(const eng::ControllerHit& hit) override;
};

// Pushes the dynamic bodies the controller walks into: on physics layer 24
// (unless the touch is steeply downward) the body slides away at pushPower;
// a hinged body (a door) takes the controller's velocity.
class CharacterPushing : public eng::Component, public eng::ControllerHitHandler {
  ENG_TYPE(CharacterPushing, eng::Component)

 public:
  static void describe(eng::TypeBuilder<CharacterPushing>& b) { b.field("pushPower", &CharacterPushing::pushPower); }
  float pushPower = 20;
  void onControllerColliderHit(const eng::ControllerHit& hit) override;
};
