#pragma once
// What the player can use: items on the ground, boxes, doors, stations,
// turrets, vehicle parts, teammates, script triggers. Each such component
// also derives from Interactionable and lists itself with the interaction
// service (ui) when it starts, through its layer's hook, and unlists itself
// when it goes. Every layer sees this contract; the service that picks the
// object the player looks at is the user interface's.

#include "engine/math.h"

#include <string>

namespace eng {
class Object;
}

// The hint's icon, as GetInteractionIcoType numbers it.
enum class InteractionIconType : int { Pickup = 0, Door = 1, Airdrop = 2, Chest = 3 };

class Interactionable {
 public:
  virtual ~Interactionable() = default;
  // The object that stands for the thing; none or inactive: not offered. A ray
  // hit on it (or on anything under its topmost parent) does not hide it.
  virtual eng::Object* GetTarget() const = 0;
  // Where distance and angle are measured and the hint is drawn (world).
  virtual glm::vec3 GetInteractionablePosition() const = 0;
  // The verb phrase; shown upper-cased after "TO ".
  virtual std::string GetHint() const = 0;
  // An InteractionIconType value.
  virtual int GetInteractionIcoType() const = 0;
  virtual void OnLocalPlayerInteraction() = 0;
  // False while it offers nothing.
  virtual bool GetState() const = 0;
};
