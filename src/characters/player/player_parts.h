#pragma once
// What the local player's controller holds of the layers above it, as it
// sees them: the salt-water spot its water probe keeps up to date, and the
// listener it is on the upgrades service. The survival layer derives its
// components from these small bases; each holds only what the controller
// reads or writes.

#include "engine/object.h"

#include "core/game_types.h"

#include <glm/glm.hpp>

#include <functional>

#include <string>

// The spot on the sea ahead of the player (survival's FakeWaterInteraction).
class IWaterInteraction : public eng::Component {
  ENG_TYPE(IWaterInteraction, eng::Component)

 public:
  static void describe(eng::TypeBuilder<IWaterInteraction>& b) {
    b.field("accessible", &IWaterInteraction::accessible).field("targetPos", &IWaterInteraction::targetPos);
  }
  bool accessible = false;    // the probe found water ahead
  glm::vec3 targetPos{0.0f};  // the water point ahead
};

// Told whenever an upgrade level changes (survival's upgrades service).
class IListener_Upgrades {
 public:
  virtual ~IListener_Upgrades() = default;
  virtual void OnUpgradeValueChanged(const std::string& upgradeKey, float oldValue, float newValue) = 0;
};

// A world pickup as the player takes it (survival's ItemPickup): what it
// holds and the two things only the pickup can do.
struct PickupTake {
  eng::Object* object = nullptr;  // null: the pickup is gone
  ItemType type = ItemType::None;
  int count = 0;
  bool droppedByPlayer = false;
  int netPickupID = 0;
  // ItemPickup.callOnPickupCallbacks(taker).
  std::function<void(eng::Object* taker)> callOnPickupCallbacks;
  // Puts amount into the inventory: the object goes when all of it fits,
  // and stays in the world with the rest otherwise.
  std::function<bool(int amount)> moveIntoInventory;
};
