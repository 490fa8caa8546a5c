#pragma once
// The reliable client event queue: every event the client reports is
// numbered, kept until the server acknowledges it, and written into every
// player-state packet meanwhile. Numbers are 32-bit here; the wire carries
// their low 16 bits, and a block carries at most the oldest 255 events that
// fit 32 KB.

#include "core/game_types.h"
#include "engine/math.h"
#include "net/byte_stream.h"
#include "net/client_events.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace net {

// One queued event as the queue holds it; `data` points into the queue and
// stays valid until the queue changes.
struct NetEventData {
  int32_t eventIndex = 0;
  int32_t type = CE_None;
  std::span<const uint8_t> data;
};

// One entry of a spawned-items list.
struct NetItemCount {
  ItemType itemType = ItemType{};
  int count = 0;
};

class NetEventsQueue {
 public:
  static constexpr size_t kMaxEventsPerBlock = 255;
  // Bytes of events a block carries at most, so that the player-state packet
  // always fits a datagram (texts are cut to the server's limit when queued).
  static constexpr size_t kMaxBlockBytes = 32 * 1024;

  NetEventsQueue();

  // Numbers a copy of the first `len` bytes as the next event of that type.
  void addEvent_Raw(const uint8_t* data, size_t len, int type);

  // Ids, counts and damage are the caller's integers cut to the field's
  // width (a damage above 255 keeps its low 8 bits).
  void addEvent_HitPlayer(int hitClientID, int dmg);
  void addEvent_RequestRespawn();
  void addEvent_ItemPickedUp(int netPickupID);
  void addEvent_ItemDropped(int netPickupID, const eng::Vec3& position);
  void addEvent_Heal(int healAmount);
  void addEvent_DoorStartedOpening(int doorID);
  void addEvent_DoorStartedClosing(int doorID);
  void addEvent_ItemSpawn(int count, ItemType itemType, const eng::Vec3& position);
  void addEvent_GetBoxContents(int boxID);
  void addEvent_TryToTakeItemFromChest(int netBoxID, ItemType t, int ccount);
  void addEvent_TryToAddItemToChest(int netBoxID, ItemType t, int ccount);
  void addEvent_SetPlayerName(std::string_view newName);
  void addEvent_ClientSpawnItemsList(int clientID, std::span<const NetItemCount> items);
  void addEvent_RequestRespawnAtPos(const eng::Vec3& position);
  void addEvent_MyRocketHitPlayer(int netClientID, int dmg);
  void addEvent_RequestClientName(int netClientID);
  void addEvent_LocalPlayerSay(std::string_view text);
  void addEvent_RequestTeamAssign();
  void addEvent_AFKTimeReached(int time);
  void addEvent_TankShoot(int networkedID);
  void addEvent_FellBelowKillPlaneY();
  void addEvent_PlacedBuildable(int buildableType, int lX, int lY, int lZ, int chosenRotIndex);
  void addEvent_BuildableHitByPlayer(int netBuildID, ItemType type);
  // `vehicleNetworkID` is the vehicle's network id.
  void addEvent_LocalPlayerHitVehicle(int vehicleNetworkID, int dmg, ItemType itemType);
  void addEvent_MyRocketHitVehicle(int netVehID, int dmg);
  void addEvent_MakeSureThatServerIsAwareAboutMapVehicle(int networkedID, const eng::Vec3& position,
                                                         ItemType itemType);
  // The yaw travels as a coordinate: steps of 0.05 degrees.
  void addEvent_SpawnConstructable(ItemType itemType, const eng::Vec3& position, float yaw);
  void addEvent_LocalPlayerStartedPurifier(int ci);
  void addEvent_WaterTakenFromPuri(int ci);
  void addEvent_LocalPlayerStartedCooker(int ci, ItemType t);
  void addEvent_LocalPlayerTakenFoodFromCooker(int ci);
  void addEvent_LocalPlayerAddedSeed(int ci, ItemType it, int slotIdx);
  void addEvent_LocalPlayerTakenPlantsFromSeedBox(int ci, bool tookSlot0, bool tookSlot1, bool tookSlot2);
  void onLocalPlayerToggledTorch(int netConstructibleIndex, bool active);
  void addEvent_ClientGUIResult(ClientGUIResult cgr);
  void addEvent_LocalPlayerTryGetIntoProp(int propID);
  void addEvent_LocalPlayerLeavesHisProp(int id);
  void addEvent_LocalPlayerZoneDamage();

  bool hasPendingEventOfType(int t) const;
  // Applies the server's acknowledgement (the low 16 bits of the highest
  // number it has): the number with those bits at most 32,767 above the last
  // one acknowledged; anything else is a repeat or a late arrival and changes
  // nothing. Removes every pending event up to that number.
  void onEventAcked(uint16_t highestAckedIndex);
  // The event block: count (u8), first number (i16) when any, then each
  // event's type and payload, oldest first, as many as fit (above).
  void writeTo(ByteWriter& writer) const;
  // Forgets every event; numbering starts again at 1.
  void Clear();

  size_t pendingCount() const { return pending_.size() - head_; }
  NetEventData pendingAt(size_t i) const;
  int32_t nextEventIndex() const { return nextEventIndex_; }
  int32_t lastAckedIndex() const { return lastAckedIndex_; }

 private:
  struct Entry {
    int32_t eventIndex;
    int32_t type;
    uint32_t offset;  // into payloads_
    uint32_t size;
  };

  // The scratch writer, at position 0.
  ByteWriter& begin();
  void commit(int type);
  // Payloads of one shape: a u16; an i16; an i16 and a u8; box, item, count.
  void addU16(int type, int value);
  void addI16(int type, int value);
  void addI16U8(int type, int first, int second);
  void addBoxItem(int type, int boxID, ItemType t, int count);
  void dropAcknowledged(int32_t upTo);

  ByteWriter mbw;
  // Pending events from head_ on; their payloads back to back. Both keep
  // their capacity, so queueing does not allocate once they have grown.
  std::vector<Entry> pending_;
  size_t head_ = 0;
  std::vector<uint8_t> payloads_;
  int32_t nextEventIndex_ = 1;
  int32_t lastAckedIndex_ = 0;
};

}  // namespace net
