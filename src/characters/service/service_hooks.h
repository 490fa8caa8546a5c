#pragma once
// What the characters service asks of the layers above it: the inventory's
// slots and its listener list, dropped pickups and item names (survival),
// the life functions' food and drink (survival), the HUD's timed notices
// (ui) and the network client (net). Each hook is installed by the layer
// that provides it and is a row of docs/seams.md; an empty one answers as
// when that part is absent.

#include "core/game_types.h"

#include <glm/glm.hpp>

#include <functional>
#include <optional>
#include <string>

// One inventory slot as the service sees it. The key names the slot for the
// inventory (its own record); the service never reads through it.
struct InventorySlotView {
  ItemType type = ItemType::None;
  int count = 0;
  SlotType slotType = SlotType::Any;
  const void* key = nullptr;
};

struct CharactersServiceHooks {
  // System_Inventory.getInventorySlotOfSlotType; empty or none: no such slot.
  static inline std::function<std::optional<InventorySlotView>(SlotType)> slotOfType;
  // Sets the count of the slot with that key, when it is still in the inventory.
  static inline std::function<void(const void* key, int count)> setSlotCount;
  // The service joins (true) or leaves (false) System_Inventory.eventHandlers.
  static inline std::function<void(bool)> listenToInventory;
  // A world pickup dropped by the player: ItemManager.instantiateItemPickup,
  // bDroppedByPlayer, the count, the place and its physics body; false when
  // none can be made.
  static inline std::function<bool(ItemType, int count, const glm::vec3&)> spawnDroppedPickup;
  // System_Items.GetItemInfo(type).Name; empty or none: no item info.
  static inline std::function<std::optional<std::string>(ItemType)> itemName;
  // PlayerLifeFunctionsSystem.addDrink / addFood, when the service exists.
  static inline std::function<void(int)> addDrink;
  static inline std::function<void(int)> addFood;
  // System_HUD.TriggerFastNotifcation(text, second line, durations of the default).
  static inline std::function<void(const std::string&, const std::string&, float times)> fastNotification;
  // NetGame.SendItemSpawn(amount, type, point) and NetGame.sendAddHealth.
  static inline std::function<void(int, ItemType, const glm::vec3&)> sendItemSpawn;
  static inline std::function<void(int)> sendAddHealth;
  // Empties every hook above.
  static void reset();
};
