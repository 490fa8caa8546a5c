/*
 * Connects the inventory, items, crafting and gold to the characters, weapons, input and world
 * code by filling their hook tables with small lambdas. declareSurvivalServices enters the
 * component types, declares the services and installs the bridges; registerSurvivalServiceScenes
 * supplies the scene builders. Lambdas that need a singleton look it up at each call instead of
 * capturing it, so they can be installed before the services exist and give a fallback answer
 * while one is absent. Inventory events travel the other way, through a listener that turns slots
 * into plain views for the characters service.
 */
#include "survival/survival_services.h"

#include "characters/body/character_hooks.h"
#include "characters/player/player_character.h"
#include "characters/player/player_hooks.h"
#include "characters/service/system_characters.h"
#include "characters/weapons/weapon.h"
#include "characters/weapons/weapon_manager.h"
#include "core/game_hooks.h"
#include "core/system_classes.h"
#include "survival/box_of_items.h"
#include "survival/building_services.h"
#include "survival/crafting.h"
#include "survival/gold.h"
#include "survival/harvest_lock.h"
#include "survival/inventory.h"
#include "survival/item_desc_setter.h"
#include "survival/item_manager.h"
#include "survival/item_pickup.h"
#include "survival/item_table.h"
#include "survival/pickup_behaviours.h"
#include "survival/pickup_templates.h"
#include "survival/salt_water.h"
#include "survival/survival_hooks.h"
#include "survival/ui_bridge.h"
#include "ui/input/input_controller_hooks.h"
#include "world/content_seams.h"

#include "engine/engine.h"

#include <climits>

namespace {

constexpr const char* kRaftItemsScene = "Additive_RaftItems";

// The static initialiser runs the list once per process, however often this is called. The results
// of typeOf are dropped because only the registration matters.
void registerSurvivalTypes() {
  static const bool done = [] {
    eng::typeOf<ItemPickup>();
    eng::typeOf<ItemManager>();
    eng::typeOf<ItemDescSetter>();
    eng::typeOf<ItemsIconData>();
    eng::typeOf<RemoveRigidBodyAfterFall>();
    eng::typeOf<DroppedItemWaterPhysics>();
    eng::typeOf<ItemRotateInAir>();
    eng::typeOf<ItemPickupText>();
    eng::typeOf<ExtraWeaponPack>();
    eng::typeOf<BoxOfItems>();
    eng::typeOf<UI_GoldWindow>();
    eng::typeOf<HarvestableObjectCounter>();
    eng::typeOf<FakeWaterInteraction>();
    return true;
  }();
  (void)done;
}

// What the weapons ask of the inventory (the clip is the count of the active
// weapon slot), the item names and the harvest lock, and what the inventory
// and package pickups ask of the weapon table.
void installWeaponBridge() {
  using C = CharacterSurvivalHooks;
  // Gives null both without an inventory and without a slot of that type, so the hooks below need
  // to test only the slot.
  auto slotOf = [](SlotType t) -> SlotRef {
    return System_Inventory::singleton ? System_Inventory::singleton->getInventorySlotOfSlotType(t) : nullptr;
  };
  // An empty optional means there is no such slot, which differs from a slot that holds 0: an
  // empty clip still answers 0.
  C::slotCount = [slotOf](SlotType t) -> std::optional<int> {
    const SlotRef slot = slotOf(t);
    return slot ? std::optional<int>(slot->count) : std::nullopt;
  };
  // Writes the count field and nothing else; telling the listeners is a separate step, through the
  // onInventoryModified hook.
  C::setSlotCount = [slotOf](SlotType t, int n) {
    if (const SlotRef slot = slotOf(t)) slot->count = n;
  };
  // Without an inventory the && stops at false, so the caller sees a take that failed. addItem
  // below reports the same way.
  C::takeFunds = [](ItemType t, int n) {
    return System_Inventory::singleton && System_Inventory::singleton->takeFunds(t, n);
  };
  C::onInventoryModified = [] {
    if (System_Inventory::singleton) System_Inventory::singleton->onInventoryModified();
  };
  // A non-null slot proves that the inventory exists, so the singleton is used here without a test
  // of its own.
  C::deleteSlotOfType = [slotOf](SlotType t) {
    if (const SlotRef slot = slotOf(t)) System_Inventory::singleton->deleteIventorySlot(slot);
  };
  C::addItem = [](ItemType t, int n) {
    return System_Inventory::singleton && System_Inventory::singleton->addItem(t, n, false, false);
  };
  C::findItemTypeForString = [](const std::string& name) { return System_Items::findItemTypeForString(name); };
  C::canBeHitAgain = [](eng::Object* go, float& cooldown) {
    return HarvestableObjectCounter::canBeHitAgainWrapper(go, cooldown);
  };
  C::recordHit = [](eng::Object* go) { HarvestableObjectCounter::recordHit(go); };
  survivalHooks().isWeapon = [](ItemType t) {
    const WeaponManager* table = WeaponManager::Singleton.get();
    return table && table->isWeapon(t);
  };
  // False only while the table is missing, which keeps the package trying. Dead handles and
  // templates without a Weapon are skipped and the call still counts as done: three handles, one
  // of them dead, can register two weapons and return true.
  survivalHooks().registerNewWeapons = [](const std::vector<eng::Handle<eng::Object>>& templates) {
    WeaponManager* table = WeaponManager::Singleton.get();
    if (!table) return false;
    std::vector<Weapon*> weapons;
    for (const auto& h : templates)
      if (Weapon* w = h ? h->getComponent<Weapon>() : nullptr) weapons.push_back(w);
    table->registerNewWeapons(weapons);
    return true;
  };
}

// What the local player's life cycle asks of the inventory: its slots for
// the drop report and the pickup limit, and the pickups it takes.
void installPlayerBridge() {
  // Copies type and count out of the non-null slots, so the caller gets a snapshot that later
  // inventory changes don't touch. No inventory gives an empty list.
  PlayerSurvivalHooks::inventorySlots = [] {
    std::vector<ItemOnList> out;
    if (System_Inventory* inv = System_Inventory::singleton)
      for (const SlotRef& slot : inv->slots)
        if (slot) out.push_back({slot->type, slot->count});
    return out;
  };
  // The extras' prices and which food offers have pickups.
  PlayerExtrasHooks::goldValue = [](ItemType t) { return System_Items::getGoldValue(t); };
  // False as well while there is no item manager, so no food is offered that could not be spawned.
  PlayerExtrasHooks::hasPickupTemplate = [](ItemType t) {
    return ItemManager::Singleton && ItemManager::Singleton->findPickupForItemType(t) != nullptr;
  };
  // Packs the pickup's data and two callbacks into a PickupTake, so that the player code can take
  // the item without knowing the ItemPickup type. Nothing happens without a local player.
  survivalHooks().pickupItem = [](ItemPickup& pickup) {
    PlayerCharacter* pc = PlayerCharacter::Singleton();
    if (!pc) return;
    PickupTake take;
    take.object = pickup.object();
    take.type = pickup.itemType;
    take.count = pickup.count;
    take.droppedByPlayer = pickup.bDroppedByPlayer;
    take.netPickupID = pickup.netPickupID;
    // The callbacks capture a handle and not the reference, because the pickup may be gone when
    // they run. The first then does nothing and the second returns false, so nothing counts as
    // moved.
    eng::Handle<ItemPickup> h(&pickup);
    take.callOnPickupCallbacks = [h](eng::Object* taker) {
      if (ItemPickup* p = h.get()) p->callOnPickupCallbacks(taker);
    };
    take.moveIntoInventory = [h](int amount) {
      ItemPickup* p = h.get();
      return p && p->moveIntoInventory(amount);
    };
    pc->pickupItem(take);
  };
}

// The slot's address goes along as the last member and serves as the key that setSlotCount looks
// for later. A null slot gives a default view.
InventorySlotView viewOf(const SlotRef& slot) {
  return slot ? InventorySlotView{slot->type, slot->count, slot->slotType, slot.get()} : InventorySlotView{};
}

// Tells the characters service what happens to the inventory.
class CharactersServiceListener : public IListener_Inventory {
 public:
  // The event is dropped while there is no characters service; the four overrides below do the
  // same.
  void OnInventoryModified() override {
    if (System_Characters::singleton) System_Characters::singleton->OnInventoryModified();
  }
  void OnInventorySlotDropped(const SlotRef& slot, int amount) override {
    if (System_Characters::singleton) System_Characters::singleton->OnInventorySlotDropped(viewOf(slot), amount);
  }
  void OnInventorySlotDeleted(const SlotRef& slot) override {
    if (System_Characters::singleton) System_Characters::singleton->OnInventorySlotDeleted(viewOf(slot));
  }
  void OnInventorySlotUse(const SlotRef& slot) override {
    if (System_Characters::singleton) System_Characters::singleton->OnInventorySlotUse(viewOf(slot));
  }
  void OnInventorySlotEquipped(const SlotRef& slot) override {
    if (System_Characters::singleton) System_Characters::singleton->OnInventorySlotEquipped(viewOf(slot));
  }
};

// What the characters service asks of the inventory, the items and the pickups.
void installCharactersServiceBridge() {
  using H = CharactersServiceHooks;
  H::slotOfType = [](SlotType t) -> std::optional<InventorySlotView> {
    if (!System_Inventory::singleton) return std::nullopt;
    const SlotRef slot = System_Inventory::singleton->getInventorySlotOfSlotType(t);
    return slot ? std::optional<InventorySlotView>(viewOf(slot)) : std::nullopt;
  };
  // The key is the address that viewOf handed out. It is compared with the live slots and never
  // dereferenced, so a key that matches no slot changes nothing.
  H::setSlotCount = [](const void* key, int count) {
    if (!System_Inventory::singleton) return;
    for (const SlotRef& slot : System_Inventory::singleton->slots)
      if (slot.get() == key) slot->count = count;
  };
  // The listener is static because joining and leaving must pass the same address, and because it
  // has to outlive its registration.
  H::listenToInventory = [](bool join) {
    static CharactersServiceListener listener;
    if (join) System_Inventory::eventHandlers.AddHandler(&listener);
    else System_Inventory::eventHandlers.RemoveHandler(&listener);
  };
  // False tells the caller that nothing was spawned, either for want of an item manager or because
  // no pickup could be made for the type. The position is set before the rigid body is enabled, so
  // that the physics starts from the drop point.
  H::spawnDroppedPickup = [](ItemType t, int count, const glm::vec3& at) {
    ItemPickup* p = ItemManager::Singleton ? ItemManager::Singleton->instantiateItemPickup(t) : nullptr;
    if (!p) return false;
    p->bDroppedByPlayer = true;
    p->count = count;
    p->object()->setPosition(at);
    p->enableRigidBody();
    return true;
  };
  // The name is copied into the result, so the caller doesn't depend on the table entry. A type
  // without an entry gives an empty optional, not an empty name.
  H::itemName = [](ItemType t) -> std::optional<std::string> {
    const ItemInfo* info = System_Items::GetItemInfo(t);
    return info ? std::optional<std::string>(info->Name) : std::nullopt;
  };
}

}  // namespace

// Each hook assigned below replaces whatever was installed in it before, so a substitute for one
// of them has to be set after this call.
void declareSurvivalServices() {
  registerSurvivalTypes();
  SystemClasses::Declare<System_Items>();
  SystemClasses::Declare<System_Crafting>();
  SystemClasses::Declare<System_Inventory>();
  SystemClasses::Declare<System_Gold>();
  declareBuildingServices();
  installSurvivalUiBridge();
  gameHooks.giveGold = [](int amount, float volume) { System_Gold::GiveGold(amount, volume); };
  // The body asks how much the player holds (a count no rule reacts to while
  // the inventory is not loaded) and empties the inventory when the player
  // dies, turns zombie or is reset.
  CharacterSurvivalHooks::inventoryItemCount = [](ItemType t) {
    // With 0 as the fallback, a test for too few items would come out true before the inventory is
    // loaded; INT_MAX keeps such a test false.
    return System_Inventory::singleton ? System_Inventory::singleton->getItemCount(t) : INT_MAX;
  };
  CharacterSurvivalHooks::deleteAllInventorySlots = [] {
    if (System_Inventory::singleton) System_Inventory::singleton->deleteAllIventorySlots();
  };
  // A worn helmet is a copy of the item's pickup without its pickup behaviour.
  CharacterSurvivalHooks::instanceHelmetForId = [](ItemType t) -> eng::Object* {
    return ItemManager::Singleton ? ItemManager::Singleton->instanceHelmetForId(t) : nullptr;
  };
  // The player's water probe looks for the sea ahead while the player holds an empty mug.
  PlayerSurvivalHooks::hasItem = [](ItemType t, int count) {
    // A missing inventory counts as not holding the item, the opposite choice to
    // inventoryItemCount above.
    return System_Inventory::singleton && System_Inventory::singleton->hasItem(t, count);
  };
  PlayerSurvivalHooks::addWaterInteraction = [](eng::Object* o) -> IWaterInteraction* {
    return o->addComponent<FakeWaterInteraction>();
  };
  // The gold window stops play while it is open.
  inputControllerHooks().goldWindowOpen = [] {
    // Either the service or its window can be absent, and both cases count as closed, so play goes
    // on.
    const UI_GoldWindow* w = System_Gold::singleton ? System_Gold::singleton->ui_goldWindow.get() : nullptr;
    return w && w->IsVisibile();
  };
  installWeaponBridge();
  installPlayerBridge();
  installCharactersServiceBridge();
  // Starter items of a survival base: a falling pickup with the next network
  // id and no removal time, then dropped onto the ground below it.
  SurvivalItemSeams::instantiateItemPickup = [](ItemType type, const glm::vec3& pos, int count) -> eng::Object* {
    // Tested before the network id is drawn, so no id is used up while there is no item manager.
    if (!ItemManager::Singleton) return nullptr;
    ItemPickup* pickup = ItemManager::Singleton->instantiateItemPickupAndSetupPhysics(
        type, pos, count, ItemPickup::getAndIncreaseNetItemCounter(), -1);
    return pickup ? pickup->object() : nullptr;
  };
  // Accepts null, so the result of instantiateItemPickup can be passed on untested. An object
  // without an ItemPickup stays where it is.
  SurvivalItemSeams::dropToTerrain = [](eng::Object* pickup) {
    if (auto* p = pickup ? pickup->getComponent<ItemPickup>() : nullptr) p->dropToTerrain();
  };
}

// A scene already registered under one of the two names below wins, so other content for them must
// be registered before this call.
void registerSurvivalServiceScenes(eng::Engine& engine) {
  if (!engine.hasScene(kRaftItemsScene))
    engine.registerScene(kRaftItemsScene, [](eng::Engine& e, eng::Scene&) { buildRaftItemsScene(e); });
  if (!engine.hasScene(System_Gold::kScene))
    engine.registerScene(System_Gold::kScene, [](eng::Engine& e, eng::Scene&) { buildGoldWindowScene(e); });
  registerBuildingServiceScenes(engine);
}
