// The reliable client event queue: the event block it writes, its
// acknowledgements, and every event's payload byte by byte.
#include "net/net_events_queue.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using net::NetEventsQueue;

// The tests write a queue into a buffer and compare the bytes. A block is a count, the 16-bit
// number of its first event with the low byte first, then each event's type and payload; an empty
// queue writes the count alone. Only the first number is sent, so the events in a block are
// consecutive. Writing does not alter the queue: an event is repeated in each block that has room
// for it until an acknowledgement reaches its number.
Bytes block(const NetEventsQueue& q) {
  net::ByteWriter w;
  q.writeTo(w);
  return {w.data(), w.data() + w.position()};
}

// A little-endian float as it goes on the wire.
Bytes f32(float v) {
  // Uses the same writer as the queue, so the float payloads check which value is sent and where,
  // not how a float is encoded.
  net::ByteWriter w;
  w.writeF32(v);
  return {w.data(), w.data() + w.position()};
}

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(NetEventsQueue, BlocksAndAcknowledgements) {
  NetEventsQueue q;
  EXPECT_EQ(block(q), Bytes{0x00}) << "an empty queue";
  q.addEvent_DoorStartedOpening(5);
  q.addEvent_RequestTeamAssign();
  // Read as: 2 events, the first is number 1, then type 6 with door 5 as two bytes, then type 18
  // (0x12) without payload.
  EXPECT_EQ(block(q), (Bytes{0x02, 0x01, 0x00, 0x06, 0x05, 0x00, 0x12}));

  struct Step {
    uint16_t ack;
    Bytes expected;
    int32_t lastAcked;
  };
  const std::vector<Step> steps = {
      {1, {0x01, 0x02, 0x00, 0x12}, 1},  // the door event goes
      {1, {0x01, 0x02, 0x00, 0x12}, 1},  // a repeat changes nothing
      {0, {0x01, 0x02, 0x00, 0x12}, 1},  // nor does an older one
      {5, {0x00}, 5},                    // everything up to 5 goes, 5 is recorded
  };
  for (const Step& s : steps) {
    SCOPED_TRACE("ack " + std::to_string(s.ack));
    // An acknowledgement covers its own number and all earlier ones. Ack 1 removes the door event,
    // and the block then starts at number 2.
    q.onEventAcked(s.ack);
    EXPECT_EQ(block(q), s.expected);
    EXPECT_EQ(q.lastAckedIndex(), s.lastAcked);
  }

  q.addEvent_RequestClientName(7);
  EXPECT_TRUE(q.hasPendingEventOfType(net::CE_RequestClientName));
  EXPECT_FALSE(q.hasPendingEventOfType(net::CE_Door_Open));
  // Numbers follow the events added, not the acks received: two were added before, so this one is
  // 3 although 5 was acknowledged. Since 5 remains the last ack, a higher one, 6, is used to
  // remove it.
  EXPECT_EQ(q.pendingAt(0).eventIndex, 3);
  q.onEventAcked(6);
  EXPECT_FALSE(q.hasPendingEventOfType(net::CE_RequestClientName));

  // Clear resets the last ack as well as the numbering. With 6 still recorded, the ack of 1 below
  // would count as old and remove nothing.
  q.Clear();
  q.addEvent_FellBelowKillPlaneY();
  EXPECT_EQ(block(q), (Bytes{0x01, 0x01, 0x00, 0x15})) << "numbering starts again at 1";
  q.onEventAcked(1);
  EXPECT_EQ(block(q), Bytes{0x00}) << "acknowledgements above 0 apply again";
}

// Only the oldest 255 events fit a block; the rest follow as acks come.
TEST(NetEventsQueue, BlockCarriesAtMostTheOldest255Events) {
  NetEventsQueue q;
  for (int i = 0; i < 300; ++i) q.addEvent_Heal(i);
  Bytes b = block(q);
  // Each Heal event takes 3 bytes, its type and a 16-bit amount, which makes 768 bytes for a full
  // block.
  ASSERT_EQ(b.size(), 1u + 2u + 255u * 3u);
  EXPECT_EQ(b[0], 255);
  EXPECT_EQ(b[1] | (b[2] << 8), 1);
  // Amounts start at 0 and numbers at 1, so event 255 carries 254.
  EXPECT_EQ(Bytes(b.end() - 3, b.end()), (Bytes{net::CE_Heal, 254, 0}));
  q.onEventAcked(255);
  b = block(q);
  // 300 - 255 leaves 45 events, and the first of them is number 256 with the amount 255.
  ASSERT_EQ(b.size(), 1u + 2u + 45u * 3u);
  EXPECT_EQ(b[1] | (b[2] << 8), 256);
  EXPECT_EQ(Bytes(b.begin() + 3, b.begin() + 6), (Bytes{net::CE_Heal, 255, 0}));
}

// Past 65,535 events the wire numbers wrap; acks still find the right event,
// and a late ack from before the wrap removes nothing.
TEST(NetEventsQueue, NumbersKeepCountingPastTheWireWidth) {
  NetEventsQueue q;
  for (int i = 1; i <= 70000; ++i) {
    q.addEvent_RequestTeamAssign();
    // Acks stay ten events behind and arrive as 16 bits. At i = 66000 the ack for 65990 is sent as
    // 454, and the queue has to work out which full number is meant.
    if (i % 1000 == 0) q.onEventAcked(static_cast<uint16_t>(i - 10));
  }
  EXPECT_EQ(q.lastAckedIndex(), 69990);
  EXPECT_EQ(q.pendingCount(), 10u);
  const Bytes b = block(q);
  // 69991 - 65536 = 4455 is what the block shows, while the queue itself goes on counting in full.
  EXPECT_EQ(b[1] | (b[2] << 8), 69991 & 0xFFFF) << "the low 16 bits of the first number";
  // Arrives as 3464 and is understood as 69000, which is below the last ack of 69990, so all ten
  // events stay.
  q.onEventAcked(static_cast<uint16_t>(69000));  // late, from before
  EXPECT_EQ(q.pendingCount(), 10u);
  // Events 69991 to 69995 go, which leaves 69996 to 70000.
  q.onEventAcked(static_cast<uint16_t>(69995));
  EXPECT_EQ(q.lastAckedIndex(), 69995);
  EXPECT_EQ(q.pendingCount(), 5u);
  EXPECT_EQ(q.pendingAt(0).eventIndex, 69996);
}

// Each event on a fresh queue: its block is 01, number 1, the type and the payload.
TEST(NetEventsQueue, EveryEventPayload) {
  const eng::Vec3 p{1.5f, -2.0f, 3.25f};
  const Bytes xyz = cat({f32(1.5f), f32(-2.0f), f32(3.25f)});
  // Coordinates: 1.5 -> 30, -2 -> -40, 3.25 -> 65 steps.
  const Bytes halfXyz = {30, 0, 0xD8, 0xFF, 65, 0};
  // The second count does not fit the single byte it is sent in: 300 goes out as 44.
  const net::NetItemCount items[] = {{ItemType{3}, 7}, {ItemType{9}, 300}};
  struct Case {
    int type;
    std::function<void(NetEventsQueue&)> add;
    Bytes payload;
  };
  // Payloads hold numbers low byte first, so 513 is written 1, 2, and negative ids in two's
  // complement, so -2 is 0xFE, 0xFF. Values too wide for their field lose the upper bits instead
  // of being capped. Plant flags share one byte: true, false, true gives 1 + 4 = 5. In texts é
  // becomes a single question mark. Type 36 is not in this table; the raw event test below writes
  // it.
  const std::vector<Case> cases = {
      {1, [](auto& q) { q.addEvent_HitPlayer(-2, 300); }, {0xFE, 0xFF, 44}},  // damage keeps its low 8 bits
      {2, [](auto& q) { q.addEvent_RequestRespawn(); }, {}},
      {3, [](auto& q) { q.addEvent_ItemPickedUp(65535); }, {0xFF, 0xFF}},
      {4, [&](auto& q) { q.addEvent_ItemDropped(258, p); }, cat({{2, 1}, xyz})},
      {5, [](auto& q) { q.addEvent_Heal(70000); }, {0x70, 0x11}},  // 70000 keeps its low 16 bits
      {6, [](auto& q) { q.addEvent_DoorStartedOpening(5); }, {5, 0}},
      {7, [](auto& q) { q.addEvent_DoorStartedClosing(6); }, {6, 0}},
      {8, [&](auto& q) { q.addEvent_ItemSpawn(3, ItemType{17}, p); }, cat({{3, 0, 17}, xyz})},
      {9, [](auto& q) { q.addEvent_GetBoxContents(9); }, {9, 0}},
      {10, [](auto& q) { q.addEvent_TryToTakeItemFromChest(4, ItemType{20}, 2); }, {4, 0, 20, 2, 0}},
      {11, [](auto& q) { q.addEvent_TryToAddItemToChest(4, ItemType{21}, 513); }, {4, 0, 21, 1, 2}},
      {12, [](auto& q) { q.addEvent_SetPlayerName("Ab"); }, {'A', 'b', 0}},
      {13, [&](auto& q) { q.addEvent_ClientSpawnItemsList(12, items); }, {12, 0, 2, 3, 7, 9, 44}},
      {13, [](auto& q) { q.addEvent_ClientSpawnItemsList(12, {}); }, {12, 0, 0}},
      {14, [&](auto& q) { q.addEvent_RequestRespawnAtPos(p); }, xyz},
      {15, [](auto& q) { q.addEvent_MyRocketHitPlayer(3, 90); }, {3, 0, 90}},
      {16, [](auto& q) { q.addEvent_RequestClientName(-1); }, {0xFF, 0xFF}},
      {17, [](auto& q) { q.addEvent_LocalPlayerSay("hi é"); }, {'h', 'i', ' ', '?', 0}},
      // A text past the server readers' limit is cut to it.
      {17, [](auto& q) { q.addEvent_LocalPlayerSay(std::string(9000, 'z')); }, cat({Bytes(8191, 'z'), {0}})},
      {18, [](auto& q) { q.addEvent_RequestTeamAssign(); }, {}},
      {19, [](auto& q) { q.addEvent_AFKTimeReached(120); }, {120, 0}},
      {20, [](auto& q) { q.addEvent_TankShoot(33); }, {33, 0}},
      {21, [](auto& q) { q.addEvent_FellBelowKillPlaneY(); }, {}},
      {22, [](auto& q) { q.addEvent_PlacedBuildable(3, -1, 2, 300, 2); }, {3, 0xFF, 0xFF, 2, 0, 0x2C, 1, 2}},
      {23, [](auto& q) { q.addEvent_BuildableHitByPlayer(513, ItemType{5}); }, {5, 1, 2}},  // item type first
      {24, [](auto& q) { q.addEvent_LocalPlayerHitVehicle(7, 25, ItemType{6}); }, {7, 0, 25, 6}},
      {25, [](auto& q) { q.addEvent_MyRocketHitVehicle(8, 100); }, {8, 0, 100}},
      {26, [&](auto& q) { q.addEvent_MakeSureThatServerIsAwareAboutMapVehicle(9, p, ItemType{40}); },
       cat({{40, 9, 0}, halfXyz})},
      {27, [&](auto& q) { q.addEvent_SpawnConstructable(ItemType{50}, p, 90.0f); },
       cat({{50}, halfXyz, {0x08, 0x07}})},  // yaw 90 degrees = 1800 steps
      {28, [](auto& q) { q.addEvent_LocalPlayerStartedPurifier(-3); }, {0xFD, 0xFF}},
      {29, [](auto& q) { q.addEvent_WaterTakenFromPuri(4); }, {4, 0}},
      {30, [](auto& q) { q.addEvent_LocalPlayerStartedCooker(5, ItemType{60}); }, {5, 0, 60}},
      {31, [](auto& q) { q.addEvent_LocalPlayerTakenFoodFromCooker(6); }, {6, 0}},
      {32, [](auto& q) { q.addEvent_LocalPlayerAddedSeed(7, ItemType{61}, 2); }, {7, 0, 61, 2}},
      {33, [](auto& q) { q.addEvent_LocalPlayerTakenPlantsFromSeedBox(8, true, false, true); }, {8, 0, 5}},
      {34, [](auto& q) { q.onLocalPlayerToggledTorch(9, true); }, {9, 0, 1}},
      {35, [](auto& q) { q.addEvent_ClientGUIResult(net::CGR_No); }, {3}},
      {37, [](auto& q) { q.addEvent_LocalPlayerTryGetIntoProp(10); }, {10, 0}},
      {38, [](auto& q) { q.addEvent_LocalPlayerLeavesHisProp(11); }, {11, 0}},
      {39, [](auto& q) { q.addEvent_LocalPlayerZoneDamage(); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("event " + std::to_string(c.type));
    NetEventsQueue q;
    // This event takes number 1 and is acknowledged at once, so the event under test is number 2.
    // That is why the expected block begins with 1, 2, 0.
    q.addEvent_SetPlayerName("a longer earlier payload");  // stale scratch bytes must not leak
    q.onEventAcked(1);
    c.add(q);
    ASSERT_EQ(q.pendingCount(), 1u);
    EXPECT_EQ(block(q), cat({{1, 2, 0, static_cast<uint8_t>(c.type)}, c.payload}));
    // The payload read back from the queue must match the one on the wire, without the type byte
    // in front.
    const net::NetEventData e = q.pendingAt(0);
    EXPECT_EQ(e.type, c.type);
    EXPECT_EQ(Bytes(e.data.begin(), e.data.end()), c.payload);
  }
}

// A raw event keeps a copy of its bytes; the caller's buffer may change.
TEST(NetEventsQueue, RawEventsCopyTheirBytes) {
  NetEventsQueue q;
  uint8_t bytes[] = {1, 2, 3, 4};
  // Only the first 3 of the 4 bytes are handed over, so the 4 must not appear in the block.
  q.addEvent_Raw(bytes, 3, net::CE_ClientSelectResult);
  bytes[0] = 9;
  // A length of zero is allowed: the event is queued and written as its type byte alone, the final
  // 0 in the block.
  q.addEvent_Raw(bytes, 0, net::CE_None);
  EXPECT_EQ(block(q), (Bytes{2, 1, 0, 36, 1, 2, 3, 0}));
}

}  // namespace
