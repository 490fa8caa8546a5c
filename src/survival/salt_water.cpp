/*
 * Glides a usable spot towards targetPos each frame and trades one empty mug for a salt water mug
 * when the player uses it. onStart registers the spot for interaction and onDestroy withdraws it.
 * A use starts timeUntilNextUse, update runs it down, and GetState refuses further uses until
 * then.
 */
#include "survival/salt_water.h"

#include "core/engine_systems.h"
#include "survival/inventory.h"
#include "survival/item_manager.h"
#include "survival/survival_hooks.h"

#include "engine/engine.h"

#include <string>

void FakeWaterInteraction::describe(eng::TypeBuilder<FakeWaterInteraction>& b) {
  b.field("timeUntilNextUse", &FakeWaterInteraction::timeUntilNextUse);
}

void FakeWaterInteraction::OnLocalPlayerInteraction() {
  // Set before the mug is taken, so a use without an empty mug also starts the wait.
  timeUntilNextUse = kUseInterval;
  System_Inventory* inventory = System_Inventory::singleton;
  if (!inventory || !inventory->takeFunds(ItemType::EmptyMug, 1)) return;
  ItemManager::giveToPlayerOrDrop(ItemType::SaltWaterMug, 1, object()->position());
  System_UINotification::SafeShow("You have filled empty mug with salt water. Now you have " +
                                  std::to_string(inventory->getItemCount(ItemType::EmptyMug)) + " empty mugs and " +
                                  std::to_string(inventory->getItemCount(ItemType::SaltWaterMug)) +
                                  " salt water mugs.");
}

void FakeWaterInteraction::onStart() { registered_ = registerInteractable(this); }

void FakeWaterInteraction::onDestroy() { unregisterInteractable(this, registered_); }

void FakeWaterInteraction::update() {
  const float dt = object()->engine().time().deltaTime;
  if (timeUntilNextUse >= 0) timeUntilNextUse -= dt;
  const glm::vec3 at = object()->position();
  const glm::vec3 to = targetPos - at;
  const float step = kGlideSpeed * dt;
  const float distance = glm::length(to);
  // The last step lands exactly on the target instead of overshooting. At dt 0.02 the step is 0.08
  // m, so a target 2 m away is approached by 0.04 of the vector.
  object()->setPosition(distance <= step || distance == 0 ? targetPos : at + to * (step / distance));
}
