#pragma once
// What a body calls in the layers above it: the HUD and interaction, the
// local player's character events, the bots, the game modes, survival, the
// network client, and the weapon part of this library that comes later.
// Each table is installed by the layer that provides it; an empty hook does
// nothing, or answers what the game does while that part is absent (written
// beside each hook). Every hook is a row of docs/seams.md.

#include "characters/body/character_types.h"

#include "core/game_types.h"

#include "engine/math.h"

#include <functional>
#include <optional>
#include <string>

namespace eng {
class Component;
class Object;
}  // namespace eng
class Character;

// System_HUD, UI_HUD, System_Interaction and the name censor (ui).
struct CharacterHudHooks {
  // System_HUD.UpdateHpBar(fraction of maxHealth, fraction of the upgraded maximum).
  static inline std::function<void(float, float)> updateHpBar;
  // System_HUD.UpdateStaminaBar(fraction of the base, fraction of the upgraded capacity).
  static inline std::function<void(float, float)> updateStaminaBar;
  // UI_HUD.UpdateAirBar and UI_HUD.SetAirBarVisible.
  static inline std::function<void(float, float)> updateAirBar;
  static inline std::function<void(bool)> setAirBarVisible;
  // UI_HUD.UpdateLeftScreenLabel: the special-mode and escort lines.
  static inline std::function<void(const std::string&)> updateLeftScreenLabel;
  // System_HUD.TriggerKillNotifcation_Custom: a kill-feed line.
  static inline std::function<void(const std::string&)> killNotificationCustom;
  // System_HUD.TriggerFastNotifcation(text, second line) for the default duration.
  static inline std::function<void(const std::string&, const std::string&)> fastNotification;
  // UI_HUD.SetSpecMode.
  static inline std::function<void(bool)> setSpecMode;
  // System_Interaction.SetActive.
  static inline std::function<void(bool)> setInteractionActive;
  // Censorship.censorTextForUsernamesAndTexts; empty: the text as it is.
  static inline std::function<std::string(const std::string&)> censorUserText;
};

// System_Characters and the spectator camera (the local player, later in this library).
struct CharacterPlayerHooks {
  // System_Characters.Trigger_OnLocalPlayerDamage(where from, source).
  static inline std::function<void(const glm::vec3&, DamageSource)> onLocalPlayerDamage;
  // System_Characters.Trigger_OnPlayerDeath(victim's nickname, killer's name, cause).
  static inline std::function<void(const std::string&, const std::string&, ItemType)> onPlayerDeath;
  // System_Characters.clearActiveItem.
  static inline std::function<void()> clearActiveItem;
  // Destroys at once a SpectatorCamera on the main camera.
  static inline std::function<void()> removeSpectatorCamera;
};

// DifficultyManager and AIManager (bots).
struct CharacterBotHooks {
  // DifficultyManager.difficulty; empty: the new-game difficulty (1..3).
  static inline std::function<Difficulty()> difficulty;
  // DifficultyManager.shouldSkipThisPlayerShot; empty: never skipped.
  static inline std::function<bool()> shouldSkipThisPlayerShot;
  // AIManager.onCharacterBecameInvisible.
  static inline std::function<void(Character*)> onCharacterBecameInvisible;
  // System_AI.aiMgr exists; empty: false (no walking noise is made).
  static inline std::function<bool()> aiManagerExists;
  // AIManager.OnCharacterWalking(body, ground, speed).
  static inline std::function<void(Character*, GroundType, float)> onCharacterWalking;
};

// GameMode_Base, System_GameZone and KillBelowThisPlaneY (modes).
struct CharacterModeHooks {
  // GameMode_Base.Singleton.refreshPlayerCounts, when the mode object exists.
  static inline std::function<void()> refreshPlayerCounts;
  // System_GameZone.gameZone exists; empty: no zone.
  static inline std::function<bool()> gameZoneExists;
  // System_GameZone.isWithinGameZone; empty: false (as without a zone).
  static inline std::function<bool(const glm::vec3&)> isWithinGameZone;
  // The height of KillBelowThisPlaneY.Singleton; empty or none: no kill plane.
  static inline std::function<std::optional<float>()> killPlaneY;
};

// System_Inventory, Buildable and HookLogic (survival).
struct CharacterSurvivalHooks {
  // System_Inventory.getItemCount; empty: no inventory (the rule that reads it is skipped).
  static inline std::function<int(ItemType)> inventoryItemCount;
  // System_Inventory.deleteAllIventorySlots.
  static inline std::function<void()> deleteAllInventorySlots;
  // The object has a Buildable of type Ladder; empty: nothing is a ladder.
  static inline std::function<bool(eng::Object*)> isLadder;
  // ItemManager.instanceHelmetForId: a worn copy of a helmet item (its
  // pickup behaviour off) that the caller owns; empty or null: none.
  static inline std::function<eng::Object*(ItemType)> instanceHelmetForId;
  // The grappling hook of the body's held weapon while it is AtTarget and
  // hangs on no parent; empty or null: no such hook.
  static inline std::function<eng::Object*(Character&)> hookAtTarget;
};

// NetGame and its event queue (net).
struct CharacterNetHooks {
  // NetGame.onLocalPlayerZoneDamage.
  static inline std::function<void()> onLocalPlayerZoneDamage;
  // NetEventsQueue.addEvent_FellBelowKillPlaneY.
  static inline std::function<void()> fellBelowKillPlane;
  // NetGame.onLocalPlayerLeavesHisProp(the prop's network element id).
  static inline std::function<void(int)> onLocalPlayerLeavesHisProp;
  // NetElement.netElementID of an object; empty: -1.
  static inline std::function<int(eng::Object*)> netElementIdOf;
  // NetGame.Singleton exists; empty: false.
  static inline std::function<bool()> clientExists;
  // NetGame.Singleton.timeSinceLastServerPacket; empty: 0.
  static inline std::function<float()> timeSinceLastServerPacket;
};

// The weapon half of the body (the weapons, later in this library).
struct CharacterWeaponHooks {
  // Character.updateCharacterWeapon: the per-frame weapon step.
  static inline std::function<void(Character&)> updateCharacterWeapon;
  // Character.immediatelyRemoveNextOrCurWeapon.
  static inline std::function<void(Character&)> immediatelyRemoveNextOrCurWeapon;
  // Character.getWeaponName; empty: "None".
  static inline std::function<std::string(Character&)> getWeaponName;
  // WeaponManager.Singleton.pfb_fire1, the burning body's fire; empty or null: no fire effect.
  static inline std::function<eng::Object*()> fireEffectTemplate;
  // Character.setupHookBackInHand(hook).
  static inline std::function<void(Character&, eng::Object*)> setupHookBackInHand;
};

// Empties every table above (tests, and the end of a run).
void resetAllCharacterHooks();
