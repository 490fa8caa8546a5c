#pragma once
// The tools a body holds whose working belongs to survival, as the weapon
// code sees them: the grappling hook's logic, the fishing rod and the hand
// torch. Survival's HookLogic, FishingRod and Torch derive from these; each
// sits on the held weapon's object (or below it) and holds only what the
// weapon code reads or calls.

#include "engine/handle.h"
#include "engine/object.h"

#include <glm/glm.hpp>

// Where the grappling hook is.
enum class HookState : int {
  InHand = 0, FlyingToTarget = 1, AtTarget = 2, ReturningToHand = 3, WaitForReleaseBeforeReturningToHand = 4,
  FishingRod_FlyingToTarget = 5,
};

// The thrown grappling hook of the harpoon (survival's HookLogic).
class IHookLogic : public eng::Component {
  ENG_TYPE(IHookLogic, eng::Component)

 public:
  HookState hookState = HookState::InHand;
  bool bTargetWater = false;
  bool bAutoPullNow = false;  // keeps coming back without the button
  eng::Handle<eng::Object> ownerHand;

  // Back in hand: what the hook carries is picked up; state InHand.
  virtual void onHookPulledOut() = 0;
  // Thrown toward target from the hand, farther the longer the button was held.
  virtual void startHookThrow(float newForce, eng::Object* hand, const glm::vec3& target) = 0;
};

// The fishing rod's float and line (survival's FishingRod).
class IFishingRod : public eng::Component {
  ENG_TYPE(IFishingRod, eng::Component)

 public:
  // Takes the float out: a fish when one bites, else an empty reel.
  virtual void doPull() = 0;
  // Casts the float from the rod tip along dir.
  virtual void doThrow(const glm::vec3& dir) = 0;
  virtual bool isFloaterThrown() const = 0;
};

// The hand torch's fire (survival's Torch).
class ITorch : public eng::Component {
  ENG_TYPE(ITorch, eng::Component)

 public:
  virtual void toggleTorch() = 0;
};
