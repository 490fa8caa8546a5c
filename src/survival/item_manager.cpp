/*
 * Keeps a list of template pickups and serves requests for items by cloning the object of the
 * first template of the wanted type. Registering fills the list and the raft item filter thins it,
 * so a type that was forgotten or never registered yields null from the lookup and from the
 * methods built on it. Spawned items, worn helmets and what overflows the inventory all take that
 * path. The static drop method reaches the manager through Singleton, which is set on create and
 * start and cleared on destroy.
 */
#include "survival/item_manager.h"

#include "characters/body/character_drivers.h"
#include "core/core.h"
#include "core/networked_game_settings.h"
#include "core/running_game.h"
#include "core/scene_play.h"
#include "core/timed_components.h"
#include "survival/inventory.h"
#include "survival/item_pickup.h"
#include "survival/pickup_behaviours.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/random.h"

#include <algorithm>

const std::array<ItemType, 7> ItemManager::helmetTypes = {
    ItemType::Helmet_AmericanFootball, ItemType::Helmet_Barbute, ItemType::Helmet_Bust,  ItemType::Helmet_M88,
    ItemType::Helmet_rx7gp,            ItemType::Helmet_Spartan, ItemType::Helmet_Stanhelm,
};

void ItemManager::registerItem(eng::Object* go) {
  if (go) registerItem(go->getComponent<ItemPickup>());
}

void ItemManager::registerItem(ItemPickup* go) {
  if (!go) return;
  // Compares pointers, not types: the same pickup is stored once, while a second pickup of a known
  // type is kept behind the first and is not used by the lookup as long as the first is there.
  if (std::any_of(pickups.begin(), pickups.end(), [go](const auto& p) { return p.get() == go; })) return;
  pickups.emplace_back(go);
}

void ItemManager::registerNewItems(std::span<ItemPickup* const> items) {
  for (ItemPickup* item : items) registerItem(item);
  // Filters again after the batch, since it may bring back types that onStart already dropped.
  removeUnwantedItems();
}

ItemPickup* ItemManager::findPickupForItemType(ItemType t) const {
  for (const auto& p : pickups)
    if (ItemPickup* pickup = p.get(); pickup && pickup->itemType == t) return pickup;
  return nullptr;
}

ItemPickup* ItemManager::instantiateItemPickup(ItemType t) {
  ItemPickup* pfb = findPickupForItemType(t);
  if (!pfb) return nullptr;
  eng::Object* copy = object()->engine().instantiate(pfb->object());
  return copy->getComponent<ItemPickup>();
}

ItemPickup* ItemManager::instantiateItemPickup(ItemType t, const glm::vec3& p, int itemCount, int netItemIndex,
                                               float removeTime) {
  if (t == ItemType::None) return nullptr;
  ItemPickup* pfb = findPickupForItemType(t);
  if (!pfb) {
    Core::DebugLog("Failed to find pickup for " + itemTypeName(t));
    return nullptr;
  }
  // The copy stays inactive until its id, count and position are set, so it never becomes active
  // with the template's values.
  eng::Object* copy = object()->engine().instantiateInactive(pfb->object());
  ItemPickup* pickup = copy->getComponent<ItemPickup>();
  pickup->netPickupID = netItemIndex;
  pickup->count = itemCount;
  copy->setPosition(p);
  copy->setActive(true);
  // Zero or a negative time adds no timer; giveToPlayerOrDrop passes -1 for this.
  if (removeTime > 0) copy->addComponent<RemoveAfterTime>()->timeout = removeTime;
  return pickup;
}

ItemPickup* ItemManager::instantiateItemPickupAndSetupPhysics(ItemType t, const glm::vec3& p, int itemCount,
                                                              int netItemIndex, float removeTime) {
  ItemPickup* pickup = instantiateItemPickup(t, p, itemCount, netItemIndex, removeTime);
  if (!pickup) return nullptr;
  pickup->enableRigidBody();
  pickup->object()->addComponent<RemoveRigidBodyAfterFall>();
  return pickup;
}

void ItemManager::giveToPlayerOrDrop(ItemType t, int count, const glm::vec3& fallback) {
  System_Inventory* inventory = System_Inventory::singleton;
  // Without an inventory the whole count is left over. With 10 items and room for 4, left is 6 and
  // one pickup with a count of 6 is made.
  const int left = inventory ? inventory->addItemAndCountLeft(t, count) : count;
  if (left <= 0 || RunningGame::isNetworkGame()) return;
  const IPlayerCharacter* pc = IPlayerCharacter::Singleton.get();
  const glm::vec3 at = pc ? pc->object()->position() + glm::vec3(0, 1, 0) : fallback;
  ItemPickup* p = Singleton ? Singleton->instantiateItemPickupAndSetupPhysics(
                                  t, at, left, ItemPickup::getAndIncreaseNetItemCounter(), -1)
                            : nullptr;
  if (!p) {
    eng::logWarning("{} {} found no place in the inventory and no pickup to lie in the world", left, itemTypeName(t));
    return;
  }
  eng::logInfo("{} {} found no place in the inventory: a pickup at ({:.2f}, {:.2f}, {:.2f})", left, itemTypeName(t),
               at.x, at.y, at.z);
}

eng::Object* ItemManager::instanceHelmetForId(ItemType v) {
  ItemPickup* pfb = findPickupForItemType(v);
  if (!pfb) return nullptr;
  eng::Object* copy = object()->engine().instantiateInactive(pfb->object());
  // The pickup is switched off before the object is activated, so the helmet is never active as
  // something to take.
  copy->getComponent<ItemPickup>()->setEnabled(false);
  copy->setActive(true);
  return copy;
}

ItemType ItemManager::getRandomHelmetType() {
  // Relies on rangeInt leaving out its upper bound: with 7 helmets the index has to stay within
  // 0..6.
  return helmetTypes[static_cast<size_t>(eng::random().rangeInt(0, static_cast<int>(helmetTypes.size())))];
}

void ItemManager::removeUnwantedItems() {
  if (NetworkedGameSettings::removeRaftItems(RunningGame::isNetworkGame(), Scene_Play::requestedMapName))
    removeRaftItems();
}

void ItemManager::removeRaftItems() {
  // Walks the enumeration by value with both ends included, so a type added between the two limits
  // is forgotten as well.
  for (int v = static_cast<int>(kFirstRaftItem); v <= static_cast<int>(kLastRaftItem); ++v)
    forgetAboutItem(static_cast<ItemType>(v));
}

void ItemManager::forgetAboutItem(ItemType t) {
  // Erases every template of the type, so no later duplicate takes its place. Copies already in
  // the world are untouched.
  std::erase_if(pickups, [t](const auto& p) { return p && p->itemType == t; });
}

void ItemManager::onCreate() { Singleton = this; }

void ItemManager::onStart() {
  Singleton = this;
  removeUnwantedItems();
}

void ItemManager::onDestroy() {
  // A manager that has since taken over Singleton keeps it.
  if (Singleton == this) Singleton = nullptr;
}
