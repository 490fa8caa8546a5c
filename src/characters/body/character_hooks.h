#pragma once
// What a body and its weapons call in the layers above them: the HUD and
// interaction, the local player's character events, the bots, the game
// modes, survival, the network client, the vehicles and the content layer.
// Each table is installed by the layer that provides it; an empty hook does
// nothing, or answers what the game does while that part is absent (written
// beside each hook). Every hook is a row of docs/seams.md.

#include "characters/body/character_types.h"

#include "core/game_types.h"

#include "engine/math.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace eng {
class Component;
class Object;
struct Ray;
}  // namespace eng
class Character;
class IVehicle;
class Weapon;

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
  // System_HUD.setGrappleButtonVisible.
  static inline std::function<void(bool)> setGrappleButtonVisible;
  // System_Interaction.RegisterInteraction / UnregisterInteraction of a
  // turret; empty: not listed (nobody is offered it).
  static inline std::function<void(eng::Component*)> registerInteraction;
  static inline std::function<void(eng::Component*)> unregisterInteraction;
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
  // System_Characters.activeItemSlot: the slot type whose inventory slot is
  // the held weapon's clip; empty: Any (the service's first value).
  static inline std::function<SlotType()> activeItemSlot;
  // System_Characters.Trigger_OnLocalPlayerFire(active slot type).
  static inline std::function<void(SlotType)> onLocalPlayerFire;
  // System_Characters.Trigger_OnLocalPlayerChangedActiveWeapon(slot type).
  static inline std::function<void(SlotType)> onLocalPlayerChangedActiveWeapon;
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
  // AIManager.OnCharacterShoot(body, shot ray, weapon): the shot's noise.
  static inline std::function<void(Character*, const eng::Ray&, Weapon*)> onCharacterShoot;
  // CharacterAI.getRandomCampSpot(team, true): the position of a free camp
  // spot of that team in the safe zone; empty or none: there is none.
  static inline std::function<std::optional<glm::vec3>(AITeam)> randomCampSpot;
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
  // BarrelExplosive.explodeBarrel(attacker) of the barrel on an object a
  // rocket hit, when it carries one.
  static inline std::function<void(eng::Object*, Character*)> explodeBarrel;
};

// System_Inventory, System_Items, Buildable, HarvestableObjectCounter and
// BuildSystem (survival).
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
  // The count of System_Inventory.getInventorySlotOfSlotType(type) (for a
  // weapon slot, its clip); empty or none: no such slot.
  static inline std::function<std::optional<int>(SlotType)> slotCount;
  // Sets that slot's count (the clip after a shot or a reload).
  static inline std::function<void(SlotType, int)> setSlotCount;
  // System_Inventory.takeFunds(type, count); empty: false (nothing is held).
  static inline std::function<bool(ItemType, int)> takeFunds;
  // System_Inventory.onInventoryModified.
  static inline std::function<void()> onInventoryModified;
  // System_Inventory.deleteIventorySlot of the first slot of a type (the broken helmet).
  static inline std::function<void(SlotType)> deleteSlotOfType;
  // System_Inventory.addItem(type, count, false, false); empty: nothing added.
  static inline std::function<bool(ItemType, int)> addItem;
  // System_Items.findItemTypeForString; empty: the item types' own names, any case.
  static inline std::function<ItemType(const std::string&)> findItemTypeForString;
  // HarvestableObjectCounter.canBeHitAgainWrapper(object, out seconds left);
  // empty: always (no hit records).
  static inline std::function<bool(eng::Object*, float&)> canBeHitAgain;
  // HarvestableObjectCounter.recordHit.
  static inline std::function<void(eng::Object*)> recordHit;
  // BuildSystem.layer_buildable; empty: the "Buildable" layer.
  static inline std::function<int()> buildableLayer;
  // BuildSystem.refreshBuildingHUD.
  static inline std::function<void()> refreshBuildingHUD;
  // BuildSystem.restoreObjectColor / setObjectColor (the axe's aim highlight).
  static inline std::function<void(eng::Object*)> restoreObjectColor;
  static inline std::function<void(eng::Object*, const eng::Color&)> setObjectColor;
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
  // NetGame.onCharacterHitCharacter(shooter, target, damage): CE_HitPlayer
  // when the shooter is the local player.
  static inline std::function<void(Character*, Character*, int)> onCharacterHitCharacter;
  // NetGame.OnLocalPlayerHitVehicle(vehicle, damage, item type).
  static inline std::function<void(IVehicle*, int, ItemType)> onLocalPlayerHitVehicle;
  // NetGame.onBuildableHitByLocalPlayer(shooter, the piece's network build id).
  static inline std::function<void(Character*, int)> onBuildableHitByLocalPlayer;
  // NetGame.onRocketHitCharacter / onRocketHitVehicle(owner, victim, damage):
  // reported when the owner is the local player's body.
  static inline std::function<void(Character*, Character*, int)> onRocketHitCharacter;
  static inline std::function<void(Character*, IVehicle*, int)> onRocketHitVehicle;
};

// Vehicle.allVehs (vehicles).
struct CharacterVehicleHooks {
  // Every vehicle of the scene; empty: none.
  static inline std::function<std::vector<IVehicle*>()> allVehicles;
};

// BundlesMaterialsFixer (content).
struct CharacterContentHooks {
  // BundlesMaterialsFixer.fixMaterialsFromObject: re-binds the shaders of
  // every renderer under the object (a weapon from a downloaded package).
  static inline std::function<void(eng::Object*)> fixMaterialsFromObject;
};

// Empties every table above (tests, and the end of a run).
void resetAllCharacterHooks();
