#pragma once
// The salt-water spot: a point on the sea ahead of the player that the
// player controller keeps up to date while the player holds an empty mug.
// Using it fills one empty mug with salt water, for the water purifier.

#include "characters/player/player_parts.h"
#include "core/interactionable.h"

#include "engine/object.h"

#include <glm/glm.hpp>

#include <string>

// accessible and targetPos (the base's) are the player's controller's to write.
class FakeWaterInteraction : public IWaterInteraction, public Interactionable {
  ENG_TYPE(FakeWaterInteraction, IWaterInteraction)

 public:
  static void describe(eng::TypeBuilder<FakeWaterInteraction>& b);
  static constexpr int kInteractionIconAirdrop = 2;
  static constexpr float kGlideSpeed = 4.0f;    // m/s towards targetPos
  static constexpr float kUseInterval = 0.25f;  // seconds between uses

  float timeUntilNextUse = 0;

  // As an interactable.
  eng::Object* GetTarget() const override { return object(); }
  glm::vec3 GetInteractionablePosition() const override { return object()->position(); }
  std::string GetHint() const override { return "FILL MUG WITH SALT WATER"; }
  int GetInteractionIcoType() const override { return kInteractionIconAirdrop; }
  bool GetState() const override { return timeUntilNextUse <= 0 && accessible; }
  void OnLocalPlayerInteraction() override;

  void onStart() override;
  void onDestroy() override;
  void update() override;

 private:
  bool registered_ = false;
};
