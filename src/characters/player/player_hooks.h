#pragma once
// What the local player's controller calls in the layers above it: the input
// controller (the moves, looks and whether a window blocks play), the HUD,
// the upgrades, inventory, building and salt-water spot of survival, the game
// modes, the network client and the looks.
// Each table is installed by the layer that provides it; an empty hook does
// nothing, or answers what the game does while that part is absent (written
// beside each hook). Every hook is a row of docs/seams.md.

#include "core/game_types.h"

#include <glm/glm.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace eng {
class Object;
}
class Character;
class IListener_Upgrades;
class IVehicle;
class IWaterInteraction;

// One inventory slot as the server hears of it (a drop report).
struct ItemOnList {
  ItemType type = ItemType::None;
  int count = 0;
};

// This frame's values of the four axis actions "MoveX", "MoveY", "LookX" and "LookY".
struct PlayerAxes {
  float moveX = 0, moveY = 0, lookX = 0, lookY = 0;
};

// System_InputController (ui).
struct PlayerControlsHooks {
  // System_InputController.singleton exists; empty: no controller (the player's frame does nothing).
  static inline std::function<bool()> inputControllerExists;
  // System_InputController.isAnyGUIBlockingInput; empty: false.
  static inline std::function<bool()> isAnyGUIBlockingInput;
  // The values of the axis actions; empty: all 0 (an absent action reads 0).
  static inline std::function<PlayerAxes()> axes;
};

// System_HUD and UI_HUD (ui).
struct PlayerHudHooks {
  // UI_HUD.UpdateExitVehTouchButtonVis.
  static inline std::function<void()> updateExitVehTouchButtonVis;
  // System_HUD.ToggleCrosshair.
  static inline std::function<void(bool)> toggleCrosshair;
  // UI_HUD.SetScopeVisibility.
  static inline std::function<void(bool)> setScopeVisibility;
  // Dialog_RevokeDeath.Show(cause text): the revive offer; empty: no offer
  // (the player stays spectating until the mode respawns it).
  static inline std::function<void(const std::string&)> showReviveDialog;
};

// The upgrades service, the building and constructing systems and the salt-water spot (survival).
struct PlayerSurvivalHooks {
  // System_Upgrades.GetUpgradeValue(key); empty: 0 (no upgrades bought).
  static inline std::function<float(const std::string&)> upgradeValue;
  // Adds to and removes from System_Upgrades.singleton.eventHandlers.
  static inline std::function<void(IListener_Upgrades*)> addUpgradesListener;
  static inline std::function<void(IListener_Upgrades*)> removeUpgradesListener;
  // BuildSystem.onPlayerAttackDownAfterInterval and
  // ConstructingSystem.onPlayerAttackDownAfterInterval, each on the system that exists.
  static inline std::function<void()> onPlayerAttackDownAfterInterval;
  // System_Inventory.hasItem(type, count); empty: false (no inventory).
  static inline std::function<bool(ItemType, int)> hasItem;
  // Adds a FakeWaterInteraction to the object; empty or null: no salt-water spot.
  static inline std::function<IWaterInteraction*(eng::Object*)> addWaterInteraction;
  // The inventory's slots in order (type and count); empty: no inventory.
  static inline std::function<std::vector<ItemOnList>()> inventorySlots;
  // PlayerLifeFunctionsSystem: food.cur and drink.cur; empty: no life functions.
  static inline std::function<void(float food, float drink)> setFoodAndDrink;
  // BuildSystem.findFloorFarFromEnemies; empty or none: no base floor.
  static inline std::function<std::optional<glm::vec3>()> floorFarFromEnemies;
};

// GameMode_Base, System_GameMode_BR and the air-drop plane (modes).
struct PlayerModeHooks {
  // GameMode_Base.playerTeam; empty: the body keeps its team.
  static inline std::function<AITeam()> playerTeam;
  // System_GameMode_BR.respawnPlayer.
  static inline std::function<void()> respawnPlayer;
  // The vehicle is an AirDropPlane; empty: false.
  static inline std::function<bool(const IVehicle&)> isAirDropPlane;
  // GameMode_BR.timeLeft in seconds; empty: 0 (no round running).
  static inline std::function<float()> timeLeft;
  // UI_PlayerSummary.Show(rank, maxRank, kills, title, subtitle).
  static inline std::function<void(int, int, int, const std::string&, const std::string&)> showPlayerSummary;
  // TriggerTargetZone.onPlayerEntered of the target zone on the object;
  // empty: the object holds no target zone.
  static inline std::function<void(eng::Object* zone, eng::Object* player)> targetZoneEntered;
  // EnemyBoatsManager.removeAllBoats, when the manager exists.
  static inline std::function<void()> removeAllEnemyBoats;
};

// NetGame (net).
struct PlayerNetHooks {
  // NetGame.onAFKTimeReached(whole seconds away).
  static inline std::function<void(int)> onAFKTimeReached;
  // NetGame.OnItemPickedUp(the pickup's network id).
  static inline std::function<void(int)> onItemPickedUp;
  // NetGame.onLocalPlayerDeathDropItems (sent only while playing, state 3).
  static inline std::function<void(const std::vector<ItemOnList>&)> onLocalPlayerDeathDropItems;
};

// The looks (later in this library).
struct PlayerLooksHooks {
  // CharacterAddons.getCurrentAd(category) of the body's add-on holder; empty: -1 (none worn).
  static inline std::function<int(Character&, int)> currentAddon;
};

// Empties every table above (tests, and the end of a run).
void resetAllPlayerHooks();
