// Raising the character events: each walks the listener list in order.
#include "characters/service/character_events.h"

#include "characters/body/character_hooks.h"

// Each trigger hands its arguments to the listeners through eventHandlers, and the weapon change
// also leaves its slot in activeItemSlot for later readers. installBodyHooks points the body's
// hooks at these same triggers, so an event raised by the body and one raised directly reach the
// same listeners.
void CharacterEvents::Trigger_OnLocalPlayerDamage(const glm::vec3& pos, DamageSource damageSource) {
  eventHandlers.Notify([&](IListener_Character& l) { l.OnLocalPlayerDamage(pos, damageSource); });
}

// The new slot is not compared with the stored one, so raising the same slot twice notifies the
// listeners twice.
void CharacterEvents::Trigger_OnLocalPlayerChangedActiveWeapon(SlotType slot) {
  activeItemSlot = slot;
  eventHandlers.Notify([&](IListener_Character& l) { l.OnLocalPlayerChangedActiveWeapon(slot); });
}

void CharacterEvents::Trigger_OnLocalPlayerFire(SlotType activeSlot) {
  eventHandlers.Notify([&](IListener_Character& l) { l.OnLocalPlayerFire(activeSlot); });
}

void CharacterEvents::Trigger_OnPlayerDeath(const std::string& nicknameVictim, const std::string& nicknameAttacker,
                                            ItemType weapon) {
  eventHandlers.Notify([&](IListener_Character& l) { l.OnPlayerDeath(nicknameVictim, nicknameAttacker, weapon); });
}

void CharacterEvents::Trigger_OnPlayerSpawn(PlayerCharacter* character) {
  eventHandlers.Notify([&](IListener_Character& l) { l.OnPlayerSpawn(character); });
}

void CharacterEvents::Trigger_OnLocalPlayerBecameSpectator() {
  eventHandlers.Notify([](IListener_Character& l) { l.OnLocalPlayerBecameSpectator(); });
}

// The hooks are assigned, not appended to, so a second call replaces them and no event is raised
// double.
void CharacterEvents::installBodyHooks() {
  CharacterPlayerHooks::onLocalPlayerDamage = Trigger_OnLocalPlayerDamage;
  CharacterPlayerHooks::onPlayerDeath = Trigger_OnPlayerDeath;
  CharacterPlayerHooks::onLocalPlayerFire = Trigger_OnLocalPlayerFire;
  CharacterPlayerHooks::onLocalPlayerChangedActiveWeapon = Trigger_OnLocalPlayerChangedActiveWeapon;
  // Reads the static when called, so the body gets the current slot and not the one at install
  // time.
  CharacterPlayerHooks::activeItemSlot = [] { return activeItemSlot; };
}
