// The characters service: the scenes it loads, the mirrored weapon slots
// and the active one, the buttons, drops and deletions, and consumables.
#include "characters/service/system_characters.h"

#include "characters/body/character.h"
#include "characters/body/character_hooks.h"
#include "characters/player/player_character.h"

#include "core/hook_call.h"
#include "core/core.h"
#include "core/running_game.h"

#include "engine/log.h"

namespace {

// Keeps which of four weapon slots the local player has in hand, and turns inventory news and
// button presses into changes of it. The inventory is reached through hooks; mySlots is a copy
// that OnInventoryModified refreshes, and activeItem is an index into that copy.
// onActiveItemChange derives the item type from the two and raises the event, and OnUpdate passes
// the type on to the player. This state is static and outlives a service instance, so OnReady
// starts it afresh.
std::optional<InventorySlotView> slotOf(SlotType t) {
  return CharactersServiceHooks::slotOfType ? CharactersServiceHooks::slotOfType(t) : std::nullopt;
}

// Null both without a local player and while the player has no body, so callers test the result
// once.
Character* playerBody() {
  PlayerCharacter* pc = PlayerCharacter::Singleton();
  return pc ? pc->ch.get() : nullptr;
}

void notice(const std::string& text, float times = 1) {
  call(CharactersServiceHooks::fastNotification, text, std::string(), times);
}

}  // namespace

// A hook added to the struct needs its line here too, or it survives the reset.
void CharactersServiceHooks::reset() {
  slotOfType = nullptr;
  setSlotCount = nullptr;
  listenToInventory = nullptr;
  spawnDroppedPickup = nullptr;
  itemName = nullptr;
  addDrink = nullptr;
  addFood = nullptr;
  fastNotification = nullptr;
  sendItemSpawn = nullptr;
  sendAddHealth = nullptr;
}

void System_Characters::resetStatics() {
  singleton = nullptr;
  activeItem = -1;
  mySlots = {};
  activeItemType = ItemType::None;
  CharacterEvents::activeItemSlot = SlotType::Any;
}

// --- the service -------------------------------------------------------------------------------------

void System_Characters::Load() {
  ISystem::Load();
  singleton = this;
  for (const char* name : kScenes) myLoadScene(name);
}

void System_Characters::myLoadScene(const std::string& name) {
  // Unload walks this list, so a scene loaded without being recorded here would stay behind.
  loadedScenes.push_back(name);
  Core::LoadScene(name, eng::LoadMode::Additive);
}

void System_Characters::OnReady() {
  ISystem::OnReady();
  activeItem = -1;
  mySlots = {};
  activeItemType = ItemType::None;
  CharacterEvents::activeItemSlot = SlotType::Any;
  call(CharactersServiceHooks::listenToInventory, true);
  // The trigger stores its argument, so the active slot type ends as Fists, not as the Any set
  // above.
  CharacterEvents::Trigger_OnLocalPlayerChangedActiveWeapon(SlotType::Fists);
}

void System_Characters::Unload() {
  ISystem::Unload();
  for (const std::string& name : loadedScenes) Core::UnloadScene(name);
  loadedScenes.clear();
  // Another instance may have registered itself since; its pointer is left alone.
  if (singleton == this) singleton = nullptr;
  call(CharactersServiceHooks::listenToInventory, false);
}

void System_Characters::OnUpdate() {
  // Sent every frame even when unchanged, so a player that appears after the slot change still
  // gets the weapon.
  if (PlayerCharacter* pc = PlayerCharacter::Singleton()) pc->onActiveItemChange(activeItemType);
}

// --- the inventory's news ------------------------------------------------------------------------------

void System_Characters::OnInventoryModified() {
  Character* body = playerBody();
  if (body)
    if (ICharacterAnimator* a = body->ca.get()) {
      const std::optional<InventorySlotView> head = slotOf(SlotType::Head);
      a->setHelmet(head ? head->type : ItemType::None);
    }
  // Asked before the reset below overwrites activeItemSlot, so this is the slot that was active on
  // entry.
  const std::optional<InventorySlotView> active = slotOf(CharacterEvents::activeItemSlot);
  for (size_t i = 0; i < mySlots.size(); ++i) {
    const std::optional<InventorySlotView> s = slotOf(kWeaponSlots[i]);
    mySlots[i] = s ? *s : InventorySlotView{};
  }
  // The active slot is gone or holds another type, so the player falls back to fists and does not
  // silently get the new item. If the second slot swaps one weapon for another, activeItem goes
  // from 1 to -1. While the inventory has no slot for the active type, this branch runs on each
  // call and raises the Fists event again.
  if (!active || active->type != activeItemType) {
    activeItem = -1;
    activeItemType = ItemType::None;
    CharacterEvents::activeItemSlot = SlotType::Any;
    onActiveItemChange();
    if (!active) return;
  }
  // A slot that keeps its type at count 0 asks for a reload without the button.
  if (active->count == 0)
    if (PlayerCharacter* pc = PlayerCharacter::Singleton()) pc->requestReload();
}

void System_Characters::OnInventorySlotEquipped(const InventorySlotView&) {
  int found = -1, qualifying = 0;
  for (int i = 0; i < 4; ++i) {
    const std::optional<InventorySlotView> s = slotOf(kWeaponSlots[i]);
    // Slots with count 0 do not qualify: with weapons at counts 0 and 30 in the first two slots,
    // qualifying is 1 and found is 1, so the second is drawn.
    if (s && s->count != 0 && s->type != ItemType::None) {
      ++qualifying;
      found = i;
    }
  }
  if (qualifying != 1) return;
  // Only a lone weapon is drawn; equipping more leaves the held one.
  CharacterEvents::activeItemSlot = kWeaponSlots[found];
  activeItem = found;
  // Reads mySlots[found], not the views fetched above, so OnInventoryModified has to have copied
  // the new item before this runs.
  onActiveItemChange();
}

void System_Characters::OnInventorySlotDropped(const InventorySlotView& slot, int amount) {
  eng::logInfo("System_Character::OnInventorySlotDropped: {} {}!", itemTypeName(slot.type), slotTypeName(slot.slotType));
  if (PlayerCharacter* pc = PlayerCharacter::Singleton()) {
    eng::Object* o = pc->object();
    // One unit ahead of the player and half a unit up.
    const glm::vec3 point = o->position() + o->forward() + glm::vec3(0, 0.5f, 0);
    pc->onItemDropped(slot.type);
    if (RunningGame::isNetworkGame()) {
      // Online only the server makes the pickup, for everyone.
      call(CharactersServiceHooks::sendItemSpawn, amount, slot.type, point);
    } else if (!CharactersServiceHooks::spawnDroppedPickup ||
               !CharactersServiceHooks::spawnDroppedPickup(slot.type, amount, point)) {
      eng::logWarning("FAILED TO SPAWN PICKUP FOR {} {}!", itemTypeName(slot.type), slotTypeName(slot.slotType));
    }
  }
  // Runs even without a player or after a failed spawn, so the active slot is let go either way.
  handleSlotRemoval(slot);
}

void System_Characters::OnInventorySlotDeleted(const InventorySlotView& slot) {
  Core::DebugLog("System_Character::OnInventorySlotDeleted: " + itemTypeName(slot.type) + " " +
                 slotTypeName(slot.slotType) + "!");
  handleSlotRemoval(slot);
}

void System_Characters::handleSlotRemoval(const InventorySlotView& slot) {
  // Losing a slot that is not active leaves the held weapon alone. mySlots keeps the removed entry
  // until the next OnInventoryModified.
  if (slot.slotType != CharacterEvents::activeItemSlot) return;
  // Takes the weapon away now; activeItemType alone would reach the player only at the next
  // OnUpdate.
  if (PlayerCharacter* pc = PlayerCharacter::Singleton()) pc->immediatelyRemoveNextOrCurWeapon();
  activeItem = -1;
  activeItemType = ItemType::None;
  CharacterEvents::Trigger_OnLocalPlayerChangedActiveWeapon(SlotType::Fists);
}

void System_Characters::OnInventorySlotUse(const InventorySlotView& slot) {
  Core::DebugLog("System_Character::OnInventorySlotUse: " + itemTypeName(slot.type) + " " + slotTypeName(slot.slotType) +
                 "!");
  // Applies the effects only; lowering the count is left to useConsumable.
  useItemCharge(slot.type);
}

// --- the active slot and the buttons ---------------------------------------------------------------------

void System_Characters::onActiveItemChange() {
  if (activeItem < 0) {
    activeItemType = ItemType::None;
    CharacterEvents::Trigger_OnLocalPlayerChangedActiveWeapon(SlotType::Fists);
    return;
  }
  // Callers set activeItem first, to 3 at most. Both type and slot type come from the copy, so
  // they are as fresh as its last refresh.
  const InventorySlotView& s = mySlots[static_cast<size_t>(activeItem)];
  activeItemType = s.type;
  CharacterEvents::Trigger_OnLocalPlayerChangedActiveWeapon(s.slotType);
}

// Does not ask canChangeNowWeapon, so a pending hook action does not hold it back. mySlots stays
// filled, and the weapon buttons can draw the weapon again.
void System_Characters::clearActiveItem() {
  activeItem = -1;
  onActiveItemChange();
}

bool System_Characters::canChangeNowWeapon() {
  PlayerCharacter* pc = PlayerCharacter::Singleton();
  return !pc || !pc->isHookActionPending();
}

// Goes by type and not by count, so an empty weapon still counts here, unlike in
// OnInventorySlotEquipped.
bool System_Characters::hasAnyWeapon() {
  for (const InventorySlotView& s : mySlots)
    if (s.type != ItemType::None) return true;
  return false;
}

void System_Characters::cycle(int step, const char* name) {
  if (!canChangeNowWeapon()) return;
  if (!hasAnyWeapon()) {
    if (step > 0) Core::DebugLog("onNextWeaponButton: can't change because player has no weapons");
    return;
  }
  // The ring -1, 0, 1, 2, 3: fists sit between the last slot and the first.
  const int start = activeItem;
  // Steps once before testing, to get off the current slot. With weapons at 0 and 2, next goes
  // from 0 past 1 to 2, then past 3 to -1; previous from -1 wraps to 3, which is empty, and stops
  // at 2. The test for -1 must come first, as it guards the index into mySlots.
  do {
    activeItem += step;
    if (activeItem >= 4) activeItem = -1;
    if (activeItem < -1) activeItem = 3;
  } while (activeItem != -1 && activeItem != start && mySlots[static_cast<size_t>(activeItem)].type == ItemType::None);
  if (activeItem != start) onActiveItemChange();
  eng::logInfo("{}: prev item: {}, cur item: {}!", name, start, activeItem);
}

void System_Characters::onNextWeaponButton() { cycle(1, "onNextWeaponButton"); }
void System_Characters::onPrevWeaponButton() { cycle(-1, "onPrevWeaponButton"); }

void System_Characters::onReloadRequestButton() {
  // Any weapon in the copy is enough, so the request also goes out while fists are active.
  if (!hasAnyWeapon()) return;
  if (PlayerCharacter* pc = PlayerCharacter::Singleton()) pc->requestReload();
}

void System_Characters::onPlayerSpawn(PlayerCharacter* character) {
  call(CharacterHudHooks::setGrappleButtonVisible, false);
  call(CharacterHudHooks::setSpecMode, false);
  if (character) character->onActiveWeaponStateChange();
}

// --- consumables -------------------------------------------------------------------------------------------

void System_Characters::useConsumable(const std::optional<InventorySlotView>& given) {
  // A copy taken before the effects run: a use at count 3 writes back 2, whatever the effects did
  // to the inventory meanwhile.
  const std::optional<InventorySlotView> cs = given ? given : slotOf(SlotType::Consumable);
  if (!cs || cs->count <= 0) {
    notice("YOUR CONSUMABLE SLOT IS EMPTY!");
    return;
  }
  if (singleton) singleton->OnInventorySlotUse(*cs);
  call(CharactersServiceHooks::setSlotCount, cs->key, cs->count - 1);
  if (CharactersServiceHooks::itemName)
    if (std::optional<std::string> name = CharactersServiceHooks::itemName(cs->type))
      notice("YOU HAVE USED CONSUMABLE: " + *name, 2);
  eng::logInfo("Local player used {}", itemTypeName(cs->type));
  // Comes after the count is written, so whoever reacts reads the lowered one.
  call(CharacterSurvivalHooks::onInventoryModified);
}

void System_Characters::doHealing(int val) {
  // The network client is told and the local body is healed as well, without waiting for an
  // answer.
  call(CharactersServiceHooks::sendAddHealth, val);
  if (Character* body = playerBody()) body->addHealth(val);
}

void System_Characters::addStamina(int val) {
  Core::DebugLog("Adding stamina - " + std::to_string(val));
  if (Character* body = playerBody()) body->addStamina(static_cast<float>(val));
}

void System_Characters::useItemCharge(ItemType t) {
  struct Charge {
    ItemType type;
    const char* line;
    int heal, stamina, drink, food;
    bool mug;
  };
  // A zero skips that effect and a null line skips the log. ColaDrink gives 10 health, 10 stamina
  // and 40 drink; DrinkableWaterMug gives 5 health and 40 drink, then adds one EmptyMug.
  static constexpr Charge kCharges[] = {
      {ItemType::Adrenaline, "useItemCharge: used ADRENALINE!!!", 5, 90, 0, 0, false},
      {ItemType::Pills, "useItemCharge: used PILLS!!!", 20, 25, 0, 0, false},
      {ItemType::Bandage, "useItemCharge: used BANDAGE!!!", 30, 0, 0, 0, false},
      {ItemType::FirstAidKit, "useItemCharge: used FIRST AID KIT!!!", 75, 0, 0, 0, false},
      {ItemType::ColaDrink, "useItemCharge: used ColaDrink!!!", 10, 10, 40, 0, false},
      {ItemType::BottleOfWater, "useItemCharge: used BottleOfWater!!!", 5, 0, 60, 0, false},
      {ItemType::Potato, nullptr, 5, 0, 0, 15, false},
      {ItemType::Fish, nullptr, 5, 0, 0, 15, false},
      {ItemType::Fish2, nullptr, 5, 0, 0, 15, false},
      {ItemType::Fish_Cooked, nullptr, 30, 0, 0, 40, false},
      {ItemType::Fish2_Cooked, nullptr, 30, 0, 0, 40, false},
      {ItemType::Potato_Cooked, nullptr, 15, 0, 0, 25, false},
      {ItemType::SaltWaterMug, nullptr, 1, 0, 5, 0, true},
      {ItemType::DrinkableWaterMug, nullptr, 5, 0, 40, 0, true},
  };
  for (const Charge& c : kCharges) {
    // The first matching row ends the search, so a second row for the same type would never apply.
    if (c.type != t) continue;
    if (c.line) Core::DebugLog(c.line);
    if (c.heal) doHealing(c.heal);
    if (c.stamina) addStamina(c.stamina);
    if (c.drink) call(CharactersServiceHooks::addDrink, c.drink);
    if (c.food) call(CharactersServiceHooks::addFood, c.food);
    // A mug comes back empty.
    if (c.mug) call(CharacterSurvivalHooks::addItem, ItemType::EmptyMug, 1);
    return;
  }
  // A type without a row has no effect, yet useConsumable still takes one from its slot; a new
  // consumable needs a row above.
  eng::logWarning("useItemCharge: unhandled item type {}!!", itemTypeName(t));
}
