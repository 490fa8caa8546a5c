#pragma once
// The reliable events the client reports to the game server, by their wire
// numbers. A server reads each payload by the event's type, so the numbers
// and payload layouts never change.

#include <cstdint>

namespace net {

enum ClientEvent : uint8_t {
  CE_None = 0,
  CE_HitPlayer = 1,
  CE_RequestRespawn = 2,
  CE_PickedItem = 3,
  CE_DroppedItem = 4,
  CE_Heal = 5,
  CE_Door_Open = 6,
  CE_Door_Close = 7,
  CE_SpawnedItem = 8,
  CE_Box_GetContents = 9,
  CE_TryToTakeItemFromBox = 10,
  CE_TryToAddItemToChest = 11,
  CE_SetName = 12,
  CE_ClientSpawnItemsList = 13,
  CE_RequestRespawnAtPos = 14,
  CE_MyRocketHitPlayer = 15,
  CE_RequestClientName = 16,
  CE_PlayerSay = 17,
  CE_RequestTeamAssign = 18,
  CE_AFKTimeReached = 19,
  CE_TankShoot = 20,
  CE_FellBelowKillPlaneY = 21,
  CE_PlacedBuildable = 22,
  CE_BuildableHitByPlayer = 23,
  CE_VehicleHitByPlayer = 24,
  CE_MyRocketHitVehicle = 25,
  CE_MakeSureThatServerIsAwareAboutMapVehicle = 26,
  CE_SpawnConstructible = 27,
  CE_StartPurifier = 28,
  CE_WaterTakenFromPurifier = 29,
  CE_StartCooker = 30,
  CE_FoodTakenFromCooker = 31,
  CE_SeedAddedToSeedBoxSlot = 32,
  CE_SeedBoxSlotTaken = 33,
  CE_LocalPlayerChangedStandingTorch = 34,
  CE_ClientGUIResult = 35,
  CE_ClientSelectResult = 36,
  CE_Prop_Enter = 37,
  CE_LocalPlayerLeavesHisProp = 38,
  CE_PlayerZoneDamage = 39,
};

inline constexpr int kClientEventCount = 40;

// The player's answer to a dialog the server opened.
enum ClientGUIResult : uint8_t { CGR_None = 0, CGR_Closed = 1, CGR_Yes = 2, CGR_No = 3 };

}  // namespace net
