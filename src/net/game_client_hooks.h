#pragma once
// What the UDP game client asks of, and orders from, the parts of the game
// that hold the bodies, the world's things and the windows: the local player,
// the other players' bodies, items, doors, boxes, buildings, stations,
// turrets, vehicles, the HUD and the dialogs. Each is installed by the layer
// that provides it (docs/seams.md); an empty hook does what its comment says,
// so the wire stays in step whatever is missing.

#include "core/game_types.h"
#include "engine/math.h"
#include "modes/player_summary.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace net {

class NetPlayer;

// The local player as the player-state packet carries it.
struct LocalPlayerSnapshot {
  eng::Vec3 position{0.0f};  // of the vehicle it sits in, otherwise its own
  float pitch = 0;           // the input pitch, degrees
  float yaw = 0;             // the body's yaw, degrees
  int weaponNumber = 0;      // weapon-table index + 1 of the weapon switched to (or held); 0 none
  // PF_InAir, PF_Crouched, PF_Sprinting, PF_Aiming, PF_Attack, PF_Reloading,
  // PF_HasParachute as the body has them.
  int32_t bodyFlags = 0;
  std::optional<eng::Vec3> weaponTargetPoint;  // the thrown hook or the visible float, outside vehicles
  struct Vehicle {
    int networkedID = 0;
    eng::Vec3 angles{0.0f};  // degrees
    bool armed = false;
    float targetTurretRot = 0;
  };
  std::optional<Vehicle> vehicle;
  std::optional<int> turretID;
};

// One other player's record of the game state, decoded.
struct PlayerRecord {
  int playerID = 0;
  eng::Vec3 position{0.0f};
  float pitch = 0, yaw = 0;
  int weaponNumber = 0;
  uint32_t flags = 0;
  int health = 0;
  AITeam team = AITeam::None;
  std::optional<eng::Vec3> weaponTargetPoint;
  std::optional<int> vehicleID;
  eng::Vec3 vehicleAngles{0.0f};
  std::optional<float> turretRotation;
  std::optional<int> turretID;
  std::optional<int> propElementID;
};

// One row of the end-of-match summary: the summary window's own row.
using PlayerSummary = ::PlayerSummary;

struct InventorySlotCount {
  int count = 0;
  ItemType itemType = ItemType{};
};

enum class SpecialMode : uint8_t { SM_Bad = 0, SM_Flying = 1, SM_Speed = 2, SM_Jumping = 3, SM_Invis = 4, SM_All = 5 };

// The survival stations' server events, passed to the construction.
enum class StationEvent : uint8_t {
  PurifierStarted = 52,
  PurifierReady = 53,
  StartCooker = 54,
  CookerReady = 55,
  FoodTakenFromCooker = 56,
  WaterTakenFromPurifier = 57,
  SeedboxSlotFinished = 58,
  SeedboxSlotStarted = 59,
  SetTorchState = 60,
  SeedboxSlotTaken = 61,
};

struct GameClientHooks {
  // --- local player (characters, game modes) -------------------------------------------
  // The local player's state; empty or none: no local player (15 zero bytes).
  std::function<std::optional<LocalPlayerSnapshot>()> localPlayer;
  // The local body's health; empty or none: no local player.
  std::function<std::optional<int>()> localHealth;
  // Sets it, tells Character.onHealthChange and, at 0 or below,
  // PlayerCharacter.onPlayerDeath(ItemType.None, no notification); empty: nothing.
  std::function<void(int)> setLocalHealth;
  // System_GameMode_BR.doCharacterSpawnIfNeeded; empty: no play scene, nothing.
  std::function<void()> spawnLocalPlayerIfNeeded;
  // SE_Teleport: enable the body, set the body's and GameMode_Base.playerTeam's
  // team when given, spawn if needed, dress for the team and
  // PlayerCharacter.respawnAt(pos, spectator, parachute); false when there is
  // no local player. Empty: none.
  std::function<bool(const eng::Vec3&, bool, bool, std::optional<AITeam>)> teleportLocalPlayer;
  // GameMode_Base.playerTeam = team, then System_GameMode_BR.respawnPlayer.
  std::function<void(AITeam)> respawnPlayerForTeam;
  // PlayerCharacter.setTeam.
  std::function<void(AITeam)> setLocalPlayerTeam;
  // System_GameMode_BR.spawnOverrideTeam (an AITeam number, 5 none).
  std::function<void(int)> setSpawnOverrideTeam;
  // PlayerCharacter.setPlayerPosition.
  std::function<void(const eng::Vec3&)> setLocalPlayerPosition;
  // PlayerCharacter.startSpectator and PlayerCharacter.onNetEventZombify.
  std::function<void()> startSpectator;
  std::function<void()> zombify;
  // The local body into the prop of a networked element / out of its prop.
  std::function<void(int)> wearProp;
  std::function<void()> leaveProp;
  // One special mode (never SM_All) started for the duration / stopped.
  std::function<void(SpecialMode, float)> enableSpecialMode;
  std::function<void(SpecialMode)> stopSpecialMode;
  // System_Characters.Trigger_OnLocalPlayerDamage(from, DamageSource.Character).
  std::function<void(const eng::Vec3&)> localPlayerDamagedFrom;
  // System_Water.SetWaterLevel; empty: the world's own call.
  std::function<void(float)> setWaterLevel;

  // --- other players' bodies (characters) ---------------------------------------------------
  // Spawns a random playable character with a NetPlayer for a new network
  // player and returns that component (none: no body); empty: no body.
  std::function<NetPlayer*(int)> spawnNetPlayerBody;
  // Destroys the body of a network player; empty: none.
  std::function<void(int)> destroyNetPlayerBody;
  // Applies a record to the body (parachute, vehicle, turret, prop, team,
  // respawn at once when `respawn`, health); empty: no body follows.
  std::function<void(const PlayerRecord&, bool respawn)> applyPlayerRecord;
  // The looks events on a player's body, then makeSureThatTeamGameSkinIsSet.
  std::function<void(int, const std::array<uint8_t, 4>&, const std::array<uint8_t, 4>&, uint8_t)>
      setPlayerSkinQX;
  std::function<void(int, uint8_t, uint8_t, uint8_t, uint8_t)> setPlayerSkinZPL;
  std::function<void(int, uint8_t, uint8_t)> setPlayerSkinBlocky;

  // --- HUD and windows (ui, modes) -------------------------------------------------------------
  // UI_HUD.CHAT_OUTPUT(text, colour, duration); empty: no HUD.
  std::function<void(const std::string&, const eng::Color&, float)> chatOutput;
  // System_HUD.TriggerKillNotifcation_Custom(text).
  std::function<void(const std::string&)> killNotification;
  // System_HUD.TriggerFastNotifcation(left, right, seconds).
  std::function<void(const std::string&, const std::string&, float)> fastNotification;
  // System_UINotification.SafeShow; empty: the core's toast hook.
  std::function<void(const std::string&)> showToast;
  // UI_HUD.UpdatePlayerNum / UpdatePlayerNumTeam (with the local zombies) /
  // UpdatePlayerNumZombie.
  std::function<void(int, int, int, int)> updatePlayerNum;
  std::function<void(int, int, int, int, int, int)> updatePlayerNumTeam;
  std::function<void(int, int, int, int)> updatePlayerNumZombie;
  // WeaponManager.getWeaponByIndexSafe(index)'s item type; empty or none: no weapon.
  std::function<std::optional<ItemType>(int)> weaponItemTypeAt;
  // System_Characters.Trigger_OnPlayerDeath(victim, attacker, weapon).
  std::function<void(const std::string&, const std::string&, ItemType)> playerDeath;
  // UI_GameSummary: the rows, Show("GAME FINISHED"), StartRoundEndTimer(15).
  std::function<void(const std::vector<PlayerSummary>&)> showGameSummary;
  // The platform's debug line (from, to, colour, seconds).
  std::function<void(const eng::Vec3&, const eng::Vec3&, const eng::Color&, float)> debugLine;
  // System_SimplyDialog.SHOW_MESSAGEBOX_DIALOG / SHOW_YESNO_DIALOG opened by
  // the server (its answers come back through NetGame.onNetSimpleDialog*).
  std::function<void(const std::string&, const std::string&)> showServerMessageBox;
  std::function<void(const std::string&, const std::string&)> showServerYesNo;
  // UI_ActionChooser loaded: SetTitle and ShowActions(choices (label, name)),
  // and HideActions; empty: no chooser.
  std::function<void(const std::string&, const std::vector<std::pair<std::string, std::string>>&)>
      showActionChooser;
  std::function<void()> hideActionChooser;

  // --- items, doors, boxes, supply drops (survival, world, modes) -------------------------------
  // ItemPickup.findItemForID: hide it / move it there, show it, switch its body on.
  std::function<void(int)> removeItem;
  std::function<void(int, const eng::Vec3&)> dropItem;
  // Door.findDoorForID: startOpening / startClosing.
  std::function<void(int)> doorOpen;
  std::function<void(int)> doorClose;
  // ItemManager.instantiateItemPickupAndSetupPhysics(type, pos, count, id, never removed).
  std::function<void(ItemType, const eng::Vec3&, int, int)> spawnWorldItem;
  // AirDropManager.doAirDrop(target, box id, start time, Items, 1).
  std::function<void(const eng::Vec3&, int, int)> startSupplyDrop;
  // BoxOfItems.findBoxForID(id).setContents(slots).
  std::function<void(int, const std::vector<InventorySlotCount>&)> setBoxContents;
  // System_Inventory.addItem / deleteAllIventorySlots / removeAllItemsOfType.
  std::function<void(ItemType, int)> addInventoryItem;
  std::function<void()> takeAllItems;
  std::function<void(ItemType)> takeAllItemsOfType;
  // ConstructingSystem.findConstructibleByNetID(construction).box.netBoxID = box.
  std::function<void(int, int)> linkBoxToChest;

  // --- buildings, stations, turrets, vehicles (survival, characters, vehicles) ------------
  // VehicleManager.isVehicle, WeaponManager.isTurret, WeaponManager.isConstructible; empty: false.
  std::function<bool(ItemType)> isVehicle;
  std::function<bool(ItemType)> isTurret;
  std::function<bool(ItemType)> isConstructible;
  // netSpawnVehicle's world side: find by id or spawn from the type's
  // template, place, set id, yaw and turret yaw; false when no vehicle
  // service or template. Empty: false.
  std::function<bool(int, ItemType, const eng::Vec3&, float, float)> spawnVehicle;
  // WeaponManager.instantiateTurret, dropped to the floor, netTurretID set.
  std::function<void(int, ItemType, const eng::Vec3&)> spawnTurret;
  // ConstructingSystem: the construction of the type at the position (made
  // when missing), placed, netTurrID set.
  std::function<void(int, ItemType, const eng::Vec3&)> spawnConstructible;
  // Vehicle.findByNetVehicleID: doNetworkedRocketAttack / driver out and
  // destroyed / driver out and killThisVehWithExplosion.
  std::function<void(int)> vehicleShoot;
  std::function<void(int)> removeVehicle;
  std::function<void(int)> vehicleShowDestroyed;
  // Turret.findByNetTurretID: user off, destroyed.
  std::function<void(int)> removeTurret;
  // BuildSystem: removeFrom then spawnOnGrid(type, cell, rotation, build index);
  // removeBuildableByNetIndex.
  std::function<void(int, int, int, int, int, int)> spawnBuild;
  std::function<void(int)> removeBuild;
  // ConstructingSystem.findConstructibleByNetID(id) and the station's
  // netEvent* call with its two arguments (item type or slot, growing time).
  std::function<void(StationEvent, int, int, float)> stationEvent;
  // The world's vehicles not driven through the network (no network-vehicle
  // component) and not reported yet, in the world's order, at most `max`:
  // each is marked reported (Vehicle.bSentNotifToServer). Empty: none.
  struct MapVehicle {
    int networkedID = 0;
    eng::Vec3 position{0.0f};
    ItemType itemType = ItemType{};
  };
  std::function<std::vector<MapVehicle>(size_t max)> takeMapVehiclesToReport;
};

// The installed hooks; `gameClientHooks = {}` empties them all.
inline GameClientHooks gameClientHooks;

}  // namespace net
