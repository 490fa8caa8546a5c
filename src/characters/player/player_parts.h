#pragma once
// What the local player's controller holds of the layers above it, as it
// sees them: the salt-water spot its water probe keeps up to date, and the
// listener it is on the upgrades service. The survival layer derives its
// components from these small bases; each holds only what the controller
// reads or writes.

#include "engine/object.h"

#include <glm/glm.hpp>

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
