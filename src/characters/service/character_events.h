#pragma once
// The character events the HUD listens to: the local player's damage, active
// weapon, shots and spectating, and every body's death. One list of
// listeners; anyone in the game raises an event through the Trigger_
// operations, which work whether or not the characters service is loaded.

#include "characters/body/character_types.h"

#include "core/event_handlers.h"
#include "core/game_types.h"

#include "engine/math.h"

#include <string>

class PlayerCharacter;

class IListener_Character {
 public:
  virtual ~IListener_Character() = default;
  virtual void OnLocalPlayerDamage(const glm::vec3& /*pos*/, DamageSource /*damageSource*/) {}
  virtual void OnLocalPlayerChangedActiveWeapon(SlotType /*slot*/) {}
  virtual void OnLocalPlayerFire(SlotType /*slot*/) {}
  virtual void OnPlayerDeath(const std::string& /*nicknameVictim*/, const std::string& /*nicknameAttacker*/,
                             ItemType /*weapon*/) {}
  virtual void OnPlayerSpawn(PlayerCharacter* /*character*/) {}
  virtual void OnLocalPlayerBecameSpectator() {}
};

struct CharacterEvents {
  static inline EventHandlers<IListener_Character> eventHandlers;
  // The slot type of the active weapon slot; Fists when none is active.
  static inline SlotType activeItemSlot = SlotType::Any;

  static void Trigger_OnLocalPlayerDamage(const glm::vec3& pos, DamageSource damageSource);
  // Stores the slot type first, so listeners that read it see the new one.
  static void Trigger_OnLocalPlayerChangedActiveWeapon(SlotType slot);
  static void Trigger_OnLocalPlayerFire(SlotType activeSlot);
  static void Trigger_OnPlayerDeath(const std::string& nicknameVictim, const std::string& nicknameAttacker,
                                    ItemType weapon);
  static void Trigger_OnPlayerSpawn(PlayerCharacter* character);
  static void Trigger_OnLocalPlayerBecameSpectator();
  // Fills the body's hooks that raise these events (once per run is enough).
  static void installBodyHooks();
};
