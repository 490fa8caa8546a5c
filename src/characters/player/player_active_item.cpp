// The local player's side of the characters service: its body follows the
// active inventory slot, and the reload request with its refusals.
#include "characters/player/player_character.h"

#include "characters/body/character.h"
#include "characters/body/character_hooks.h"
#include "characters/body/character_parts.h"
#include "characters/service/character_events.h"
#include "characters/service/service_hooks.h"
#include "characters/weapons/tool_parts.h"
#include "characters/weapons/weapon.h"
#include "characters/weapons/weapon_manager.h"

#include "core/core.h"
#include "core/engine_systems.h"

#include "engine/engine.h"
#include "engine/log.h"

namespace {

// Looks the slot up afresh on each call, so a count is never older than the question. Empty when
// the service has not filled its hook or the lookup finds no slot.
std::optional<InventorySlotView> activeSlot() {
  if (!CharactersServiceHooks::slotOfType) return std::nullopt;
  return CharactersServiceHooks::slotOfType(CharacterEvents::activeItemSlot);
}

}  // namespace

// Turns the item into a weapon table id and hands the body a new instance to raise, or null to
// empty the hands. It may be called again with the same item, so the early returns keep a switch
// under way from starting over.
void PlayerCharacter::onActiveItemChange(ItemType activeItemType) {
  Character* body = ch.get();
  const WeaponManager* table = WeaponManager::Singleton.get();
  if (!body || !table || body->isInProp()) return;
  // A manned turret puts its own gun in the hands; the slots wait until the body leaves it.
  if (body->usingTurret) return;
  // A negative id stands both for empty hands and for an item the table does not know; either way
  // the body ends up putting its gun away.
  const int id = table->getIndexForitemType(activeItemType);
  if (id < 0 && activeItemType != ItemType::None)
    Core::DebugLog("onActiveItemChange: item " + itemTypeName(activeItemType) + " has no sccritped weapon?");
  if (id == body->getCurWeaponID()) return;
  // Already putting the gun away for empty hands: asking again would restart it every frame.
  if (id < 0 && body->wpState == CharWeaponState::Lower && !body->nextWeapon) return;
  if (Weapon* next = body->nextWeapon.get()) {
    if (next->itemType == activeItemType) {
      // Already on its way up: the animator applies its state again.
      if (ICharacterAnimator* a = body->ca.get()) a->forceRefresh();
      return;
    }
    // The pending weapon is a scene object of its own, so it is destroyed before another item
    // takes its place; otherwise quick slot changes would leave stray weapons behind.
    object()->engine().destroy(next->object());
    body->nextWeapon.reset();
  }
  body->setNextWeapon(id < 0 ? nullptr : table->instanceWeaponForId(id));
}

// The active slot's item count serves as the clip count; without a slot it is 0, so the clip then
// reads as empty.
int PlayerCharacter::getCurClipCount() const {
  const std::optional<InventorySlotView> s = activeSlot();
  return s ? s->count : 0;
}

bool PlayerCharacter::isClipEmpty() const { return getCurClipCount() == 0; }

bool PlayerCharacter::isClipFull() const {
  const std::optional<InventorySlotView> s = activeSlot();
  const WeaponManager* table = WeaponManager::Singleton.get();
  // With nothing to measure against, the clip counts as full, which makes requestReload refuse.
  if (!s || !table) return true;
  return s->count == table->getMaxClipSizeForItemType(s->type);
}

// More than a query: a refusal for lack of ammo also notifies the player and moves the time of the
// last notice.
bool PlayerCharacter::canReloadCurrentWeapon() {
  Character* body = ch.get();
  const Weapon* w = body ? body->curWeapon.get() : nullptr;
  if (!w) {
    Core::DebugLog("Cant erload because has no weapon");
    return false;
  }
  // An unset inventory hook is treated like a count of zero.
  if (CharacterSurvivalHooks::inventoryItemCount && CharacterSurvivalHooks::inventoryItemCount(w->ammoType) != 0)
    return true;
  const float now = static_cast<float>(object()->engine().time().time);
  // At most one notice a second, with 0 meaning none yet: after a refusal at 10.0 s, one at 10.4 s
  // is silent and one at 11.0 s shows again.
  if (now - lastFastNotifToReloadTime >= 1 || lastFastNotifToReloadTime == 0) {
    lastFastNotifToReloadTime = now;
    if (CharactersServiceHooks::fastNotification)
      CharactersServiceHooks::fastNotification("Cant reload because has no ammo for the weapon!", "", 1);
    eng::logInfo("Cant reload because has no ammo for the weapon");
  }
  return false;
}

// The checks run in order and the first refusal ends the request. The ammo check comes last, so
// its notice appears only when a reload was otherwise possible.
void PlayerCharacter::requestReload() {
  const SlotType active = CharacterEvents::activeItemSlot;
  if (active == SlotType::Fists) {
    Core::DebugLog("You cant reload fists");
    return;
  }
  if (!activeSlot()) {
    Core::DebugLog("Cant reload, failed to find slot");
    return;
  }
  Character* body = ch.get();
  if (body && body->hasMeleeWeapon()) {
    System_UINotification::SafeShow("Can't reload melee weapon.");
    return;
  }
  if (isClipFull()) {
    Core::DebugLog("Can't reload - clip is already full");
    return;
  }
  if (canReloadCurrentWeapon() && body) {
    Core::DebugLog("RELOADING!");
    body->startReload();
  }
}

// True from the throw until the hook is back in the hand; a body without a hook or hook logic has
// nothing pending.
bool PlayerCharacter::isHookActionPending() const {
  const Character* body = ch.get();
  if (!body || !body->hasHookEquipped()) return false;
  const IHookLogic* hook = body->heldHookLogic();
  if (!hook) return false;
  const HookState s = hook->hookState;
  return s == HookState::FlyingToTarget || s == HookState::AtTarget || s == HookState::ReturningToHand;
}

void PlayerCharacter::immediatelyRemoveNextOrCurWeapon() {
  if (Character* body = ch.get()) body->immediatelyRemoveNextOrCurWeapon();
}

void PlayerCharacter::onItemDropped(ItemType t) { playPickupSound(t); }

void PlayerCharacter::playPickupSound(ItemType t) {
  Character* body = ch.get();
  if (ICharacterAudio* audio = body ? body->chrAudio.get() : nullptr) audio->OnPickupItem(true, t);
}

// Reloading does not count as switching, only raising or lowering.
bool PlayerCharacter::isCurrentlySwitchingWeapon() const {
  const Character* body = ch.get();
  return body && (body->wpState == CharWeaponState::Raise || body->wpState == CharWeaponState::Lower);
}

// Holding the hammer is not enough: the mode starts once it is fully raised and ends as soon as it
// starts to go down.
bool PlayerCharacter::isBuildingModeActive() const { return holdsWeapon(ItemType::Hammer) && !isCurrentlySwitchingWeapon(); }

bool PlayerCharacter::isConstructingModeActive() const {
  return holdsWeapon(ItemType::WP_Wrench) && !isCurrentlySwitchingWeapon();
}
