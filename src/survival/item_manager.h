#pragma once
// The scene's item manager: one pickup template per item type (the first
// registered wins), from the scene and from content packages, and the world
// items made from them, with or without falling physics. Online on maps
// that are no generated island the survival items' templates are forgotten,
// unless the server says otherwise.

#include "core/game_types.h"

#include "engine/handle.h"
#include "engine/object.h"

#include <glm/glm.hpp>

#include <array>
#include <span>
#include <vector>

class ItemPickup;

class ItemManager : public eng::Component {
  ENG_TYPE(ItemManager, eng::Component)

 public:
  static inline ItemManager* Singleton = nullptr;
  static const std::array<ItemType, 7> helmetTypes;
  // The survival items, forgotten together: WP_Wrench (45) to Stone (73).
  static constexpr ItemType kFirstRaftItem = ItemType::WP_Wrench;
  static constexpr ItemType kLastRaftItem = ItemType::Stone;

  std::vector<eng::Handle<ItemPickup>> pickups;

  void registerItem(eng::Object* go);
  void registerItem(ItemPickup* go);
  void registerNewItems(std::span<ItemPickup* const> items);
  ItemPickup* findPickupForItemType(ItemType t) const;

  // A copy of the template: no physics, no position, no network id.
  ItemPickup* instantiateItemPickup(ItemType t);
  // A copy placed at p and activated with the id and count; a positive
  // removal time removes it after that many seconds. None for None or
  // without a template.
  ItemPickup* instantiateItemPickup(ItemType t, const glm::vec3& p, int itemCount, int netItemIndex,
                                    float removeTime);
  // The same, falling under physics until it settles.
  ItemPickup* instantiateItemPickupAndSetupPhysics(ItemType t, const glm::vec3& p, int itemCount, int netItemIndex,
                                                   float removeTime);
  // Puts count items of t into the inventory; what finds no place there
  // lies in the world as a pickup at the local player's feet (at `fallback`
  // without a player), so nothing the player gains is lost. Online the
  // server owns the world's items and only the inventory is tried.
  static void giveToPlayerOrDrop(ItemType t, int count, const glm::vec3& fallback);
  // A copy of a helmet's template whose pickup is switched off (the worn form).
  eng::Object* instanceHelmetForId(ItemType v);
  static ItemType getRandomHelmetType();

  void removeUnwantedItems();
  void removeRaftItems();
  void forgetAboutItem(ItemType t);
  void addRaftItems() {}

  void onCreate() override;
  void onStart() override;
  void onDestroy() override;
};
