/*
 * Turns each report into a small payload and holds it until the server has it. A method with
 * fields to send rewinds one scratch writer through begin(), writes them and calls commit(); that
 * copies the bytes to the end of payloads_ and appends a numbered entry to pending_. writeTo()
 * copies the oldest entries into a packet without removing them, so they go out again until
 * onEventAcked() moves head_ past them. Because the scratch writer is shared, one payload must be
 * committed before the next is begun.
 */
#include "net/net_events_queue.h"

#include "net/binary_utils.h"

#include <algorithm>

namespace net {
namespace {

// The low bits of the caller's integer, as the field's width keeps them.
uint8_t u8(int v) { return static_cast<uint8_t>(v); }
uint16_t u16(int v) { return static_cast<uint16_t>(v); }
// The step through uint16_t keeps the low 16 bits: 40000 is 0x9C40 and is written as -25536.
int16_t i16(int v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }
uint8_t item(ItemType t) { return static_cast<uint8_t>(static_cast<int>(t)); }

void writeVec3(ByteWriter& w, const eng::Vec3& p) {
  w.writeF32(p.x);
  w.writeF32(p.y);
  w.writeF32(p.z);
}

// A text as the server reads it: at most its readers' limit of characters.
void writeText(ByteWriter& w, std::string_view text) {
  // The length is measured by position. Up to the limit plus one byte passes as written; a longer
  // text gets a zero at the limit, which leaves the position just behind it, so commit() queues
  // limit + 1 bytes and nothing beyond.
  const size_t start = w.position();
  BinaryUtils::writeStr(w, text);
  if (w.position() - start <= BinaryUtils::kMaxStringChars + 1) return;
  w.seek(start + BinaryUtils::kMaxStringChars);
  w.writeU8(0);
}

// Past this many acknowledged entries at the front, the lists are moved down.
constexpr size_t kCompactAfter = 64;

}  // namespace

NetEventsQueue::NetEventsQueue() = default;

ByteWriter& NetEventsQueue::begin() {
  // Rewinding is enough, since commit() takes only the bytes before the current position and so
  // ignores what a longer earlier payload left behind.
  mbw.seek(0);
  return mbw;
}

void NetEventsQueue::commit(int type) { addEvent_Raw(mbw.data(), mbw.position(), type); }

void NetEventsQueue::addU16(int type, int value) {
  begin().writeU16(u16(value));
  commit(type);
}

void NetEventsQueue::addI16(int type, int value) {
  begin().writeI16(i16(value));
  commit(type);
}

void NetEventsQueue::addI16U8(int type, int first, int second) {
  ByteWriter& w = begin();
  w.writeI16(i16(first));
  w.writeU8(u8(second));
  commit(type);
}

// Taking and adding share this layout, so the event type alone tells the server the direction.
void NetEventsQueue::addBoxItem(int type, int boxID, ItemType t, int count) {
  ByteWriter& w = begin();
  w.writeU16(u16(boxID));
  w.writeU8(item(t));
  w.writeU16(u16(count));
  commit(type);
}

void NetEventsQueue::addEvent_Raw(const uint8_t* data, size_t len, int type) {
  // Read before the insert, so it names this payload's first byte. An event without a payload
  // still gets the current end here, which keeps offsets from ever decreasing along the list;
  // dropAcknowledged() relies on that. `data` must not point into payloads_, because a vector
  // cannot insert a range of itself.
  const auto offset = static_cast<uint32_t>(payloads_.size());
  if (len > 0) payloads_.insert(payloads_.end(), data, data + len);
  pending_.push_back(Entry{nextEventIndex_, type, offset, static_cast<uint32_t>(len)});
  ++nextEventIndex_;
}

void NetEventsQueue::addEvent_HitPlayer(int hitClientID, int dmg) { addI16U8(CE_HitPlayer, hitClientID, dmg); }

void NetEventsQueue::addEvent_RequestRespawn() { addEvent_Raw(nullptr, 0, CE_RequestRespawn); }

void NetEventsQueue::addEvent_ItemPickedUp(int netPickupID) { addU16(CE_PickedItem, netPickupID); }

void NetEventsQueue::addEvent_ItemDropped(int netPickupID, const eng::Vec3& position) {
  ByteWriter& w = begin();
  w.writeU16(u16(netPickupID));
  writeVec3(w, position);
  commit(CE_DroppedItem);
}

void NetEventsQueue::addEvent_Heal(int healAmount) { addU16(CE_Heal, healAmount); }

void NetEventsQueue::addEvent_DoorStartedOpening(int doorID) { addU16(CE_Door_Open, doorID); }

void NetEventsQueue::addEvent_DoorStartedClosing(int doorID) { addU16(CE_Door_Close, doorID); }

void NetEventsQueue::addEvent_ItemSpawn(int count, ItemType itemType, const eng::Vec3& position) {
  ByteWriter& w = begin();
  w.writeU16(u16(count));
  w.writeU8(item(itemType));
  writeVec3(w, position);
  commit(CE_SpawnedItem);
}

void NetEventsQueue::addEvent_GetBoxContents(int boxID) { addU16(CE_Box_GetContents, boxID); }

void NetEventsQueue::addEvent_TryToTakeItemFromChest(int netBoxID, ItemType t, int ccount) {
  addBoxItem(CE_TryToTakeItemFromBox, netBoxID, t, ccount);
}

void NetEventsQueue::addEvent_TryToAddItemToChest(int netBoxID, ItemType t, int ccount) {
  addBoxItem(CE_TryToAddItemToChest, netBoxID, t, ccount);
}

void NetEventsQueue::addEvent_SetPlayerName(std::string_view newName) {
  writeText(begin(), newName);
  commit(CE_SetName);
}

void NetEventsQueue::addEvent_ClientSpawnItemsList(int clientID, std::span<const NetItemCount> items) {
  ByteWriter& w = begin();
  w.writeU16(u16(clientID));
  // The count keeps its low 8 bits, and exactly that many entries follow.
  const uint8_t n = u8(static_cast<int>(items.size()));
  w.writeU8(n);
  for (size_t i = 0; i < n; ++i) {
    w.writeU8(item(items[i].itemType));
    w.writeU8(u8(items[i].count));
  }
  commit(CE_ClientSpawnItemsList);
}

void NetEventsQueue::addEvent_RequestRespawnAtPos(const eng::Vec3& position) {
  writeVec3(begin(), position);
  commit(CE_RequestRespawnAtPos);
}

void NetEventsQueue::addEvent_MyRocketHitPlayer(int netClientID, int dmg) { addI16U8(CE_MyRocketHitPlayer, netClientID, dmg); }

void NetEventsQueue::addEvent_RequestClientName(int netClientID) { addI16(CE_RequestClientName, netClientID); }

void NetEventsQueue::addEvent_LocalPlayerSay(std::string_view text) {
  writeText(begin(), text);
  commit(CE_PlayerSay);
}

void NetEventsQueue::addEvent_RequestTeamAssign() { addEvent_Raw(nullptr, 0, CE_RequestTeamAssign); }

void NetEventsQueue::addEvent_AFKTimeReached(int time) { addU16(CE_AFKTimeReached, time); }

void NetEventsQueue::addEvent_TankShoot(int networkedID) { addU16(CE_TankShoot, networkedID); }

void NetEventsQueue::addEvent_FellBelowKillPlaneY() { addEvent_Raw(nullptr, 0, CE_FellBelowKillPlaneY); }

void NetEventsQueue::addEvent_PlacedBuildable(int buildableType, int lX, int lY, int lZ, int chosenRotIndex) {
  ByteWriter& w = begin();
  w.writeU8(u8(buildableType));
  w.writeI16(i16(lX));
  w.writeI16(i16(lY));
  w.writeI16(i16(lZ));
  w.writeU8(u8(chosenRotIndex));
  commit(CE_PlacedBuildable);
}

// The order of the writes is the wire layout and differs between events: the item comes before the
// id here, but last in addEvent_LocalPlayerHitVehicle().
void NetEventsQueue::addEvent_BuildableHitByPlayer(int netBuildID, ItemType type) {
  ByteWriter& w = begin();
  w.writeU8(item(type));
  w.writeU16(u16(netBuildID));
  commit(CE_BuildableHitByPlayer);
}

void NetEventsQueue::addEvent_LocalPlayerHitVehicle(int vehicleNetworkID, int dmg, ItemType itemType) {
  ByteWriter& w = begin();
  w.writeU16(u16(vehicleNetworkID));
  w.writeU8(u8(dmg));
  w.writeU8(item(itemType));
  commit(CE_VehicleHitByPlayer);
}

void NetEventsQueue::addEvent_MyRocketHitVehicle(int netVehID, int dmg) { addI16U8(CE_MyRocketHitVehicle, netVehID, dmg); }

void NetEventsQueue::addEvent_MakeSureThatServerIsAwareAboutMapVehicle(int networkedID, const eng::Vec3& position,
                                                                       ItemType itemType) {
  ByteWriter& w = begin();
  w.writeU8(item(itemType));
  w.writeU16(u16(networkedID));
  // This position uses the half-coordinate form, not the three floats of writeVec3(); the two
  // cannot be swapped without changing the payload's layout.
  BinaryUtils::writeHalfVec(w, position.x, position.y, position.z);
  commit(CE_MakeSureThatServerIsAwareAboutMapVehicle);
}

void NetEventsQueue::addEvent_SpawnConstructable(ItemType itemType, const eng::Vec3& position, float yaw) {
  ByteWriter& w = begin();
  w.writeU8(item(itemType));
  BinaryUtils::writeHalfVec(w, position.x, position.y, position.z);
  BinaryUtils::writeHalf(w, yaw);
  commit(CE_SpawnConstructible);
}

void NetEventsQueue::addEvent_LocalPlayerStartedPurifier(int ci) { addI16(CE_StartPurifier, ci); }

void NetEventsQueue::addEvent_WaterTakenFromPuri(int ci) { addU16(CE_WaterTakenFromPurifier, ci); }

void NetEventsQueue::addEvent_LocalPlayerStartedCooker(int ci, ItemType t) {
  addI16U8(CE_StartCooker, ci, static_cast<int>(t));
}

void NetEventsQueue::addEvent_LocalPlayerTakenFoodFromCooker(int ci) { addU16(CE_FoodTakenFromCooker, ci); }

void NetEventsQueue::addEvent_LocalPlayerAddedSeed(int ci, ItemType it, int slotIdx) {
  ByteWriter& w = begin();
  w.writeI16(i16(ci));
  w.writeU8(item(it));
  w.writeU8(u8(slotIdx));
  commit(CE_SeedAddedToSeedBoxSlot);
}

void NetEventsQueue::addEvent_LocalPlayerTakenPlantsFromSeedBox(int ci, bool tookSlot0, bool tookSlot1,
                                                                bool tookSlot2) {
  ByteWriter& w = begin();
  w.writeU16(u16(ci));
  // One bit per slot: slots 0 and 2 taken give 1 + 4 = 5.
  w.writeU8(static_cast<uint8_t>((tookSlot0 ? 1 : 0) + (tookSlot1 ? 2 : 0) + (tookSlot2 ? 4 : 0)));
  commit(CE_SeedBoxSlotTaken);
}

void NetEventsQueue::onLocalPlayerToggledTorch(int netConstructibleIndex, bool active) {
  addI16U8(CE_LocalPlayerChangedStandingTorch, netConstructibleIndex, active ? 1 : 0);
}

void NetEventsQueue::addEvent_ClientGUIResult(ClientGUIResult cgr) {
  begin().writeU8(cgr);
  commit(CE_ClientGUIResult);
}

void NetEventsQueue::addEvent_LocalPlayerTryGetIntoProp(int propID) { addU16(CE_Prop_Enter, propID); }

void NetEventsQueue::addEvent_LocalPlayerLeavesHisProp(int id) { addU16(CE_LocalPlayerLeavesHisProp, id); }

void NetEventsQueue::addEvent_LocalPlayerZoneDamage() { addEvent_Raw(nullptr, 0, CE_PlayerZoneDamage); }

bool NetEventsQueue::hasPendingEventOfType(int t) const {
  // Starts at head_, since acknowledged entries can stay in the vector until the next compaction
  // and must not count as pending.
  return std::any_of(pending_.begin() + static_cast<std::ptrdiff_t>(head_), pending_.end(),
                     [t](const Entry& e) { return e.type == t; });
}

void NetEventsQueue::onEventAcked(uint16_t highestAckedIndex) {
  // The 16-bit subtraction survives the wrap. With 65530 acknowledged, an incoming 4 is 10 ahead
  // and the new value is 65540, whose low bits are 4. A late 65529 comes out as 65535 ahead and is
  // ignored.
  const auto ahead = static_cast<uint16_t>(highestAckedIndex - static_cast<uint16_t>(lastAckedIndex_));
  if (ahead == 0 || ahead > 0x7FFF) return;
  lastAckedIndex_ += ahead;
  dropAcknowledged(lastAckedIndex_);
}

void NetEventsQueue::dropAcknowledged(int32_t upTo) {
  while (head_ < pending_.size() && pending_[head_].eventIndex <= upTo) ++head_;
  // With nothing pending both lists are emptied, and the next payload starts at offset 0 again.
  if (head_ == pending_.size()) {
    pending_.clear();
    payloads_.clear();
    head_ = 0;
    return;
  }
  // Compacting waits until at least half the entries are acknowledged, so no more entries are
  // moved than were dropped: with 300 in the list, head_ at 100 returns and 150 goes on.
  if (head_ < kCompactAfter || head_ * 2 < pending_.size()) return;
  // Read before the erases, while head_ still finds the first entry that stays. Payloads lie in
  // entry order, so all bytes before this one belong to acknowledged events.
  const uint32_t firstByte = pending_[head_].offset;
  payloads_.erase(payloads_.begin(), payloads_.begin() + firstByte);
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(head_));
  head_ = 0;
  // Offsets must follow the moved bytes: with 700 bytes removed, an entry at 900 is now at 200.
  for (Entry& e : pending_) e.offset -= firstByte;
}

void NetEventsQueue::writeTo(ByteWriter& writer) const {
  // The oldest events that fit: at most 255 and kMaxBlockBytes (the first
  // always goes), the rest in a later packet once these are acknowledged.
  size_t count = 0;
  size_t bytes = 0;
  while (count < std::min(pendingCount(), kMaxEventsPerBlock)) {
    // One byte for the type plus the payload.
    const size_t next = 1 + pending_[head_ + count].size;
    // Without the `count > 0` test, an oversized first event would never be sent, hence never
    // acknowledged, and would hold back everything behind it.
    if (count > 0 && bytes + next > kMaxBlockBytes) break;
    bytes += next;
    ++count;
  }
  writer.writeU8(static_cast<uint8_t>(count));
  if (count == 0) return;
  // One number is enough: entries are numbered in steps of one and removed only from the front, so
  // the block's third event is this number plus 2.
  writer.writeI16(i16(pending_[head_].eventIndex));
  for (size_t i = head_; i < head_ + count; ++i) {
    const Entry& e = pending_[i];
    writer.writeU8(static_cast<uint8_t>(e.type));
    // No length is written, so the reader has to know each payload's size from its type or
    // contents.
    if (e.size > 0) writer.writeBytes(payloads_.data() + e.offset, e.size);
  }
}

NetEventData NetEventsQueue::pendingAt(size_t i) const {
  // An index past the end gives index 0 and CE_None, not an error. `i` counts from the oldest
  // pending event, not from the start of the vector.
  if (i >= pendingCount()) return {};
  const Entry& e = pending_[head_ + i];
  if (e.size == 0) return {e.eventIndex, e.type, {}};
  return {e.eventIndex, e.type, std::span<const uint8_t>(payloads_.data() + e.offset, e.size)};
}

void NetEventsQueue::Clear() {
  pending_.clear();
  payloads_.clear();
  head_ = 0;
  // Both numbers must restart together. If the last acknowledged one stayed at 500, a new
  // acknowledgement of 1 would seem 65037 ahead and be ignored.
  nextEventIndex_ = 1;
  lastAckedIndex_ = 0;
}

}  // namespace net
