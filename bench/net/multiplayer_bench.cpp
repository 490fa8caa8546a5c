// The multiplayer client's per-frame and per-message costs: parsing a large
// rooms list, queueing a client event (counting heap allocations), writing
// the event block of a player-state packet, and the service's idle frame.

#include "net/master_requests.h"
#include "net/binary_utils.h"
#include "net/net_events_queue.h"
#include "net/packet.h"
#include "net/system_multiplayer.h"

#include "../allocation_counter.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

// Heap allocations so far (the game client's benchmarks count with it too).
long benchAllocations() { return g_allocations.load(); }

namespace {

std::vector<uint8_t> roomsList(int count) {
  net::ByteWriter w;
  net::NetSecurity::beginPacket(w, net::M2C_ServersList);
  w.writeU16(static_cast<uint16_t>(count));
  for (int i = 0; i < count; ++i) {
    net::BinaryUtils::writeStr(w, "Room number " + std::to_string(i));
    net::BinaryUtils::writeStr(w, i % 3 == 0 ? "RandomIsland-" + std::to_string(i) : "QX_Dust");
    const uint8_t type = i % 5 == 0 ? 7 : 2;
    w.writeU8(type);
    w.writeU8(static_cast<uint8_t>(i % 16));
    w.writeU8(16);
    w.writeU16(static_cast<uint16_t>(40000 + i));
    if (type == 7) net::BinaryUtils::writeStr(w, "Hide and seek");
  }
  net::NetSecurity::Encode(w);
  return {w.data(), w.data() + w.position()};
}

void BM_ParseRoomsList500(benchmark::State& state) {
  const auto reply = roomsList(500);
  net::ServerList rooms;
  for (auto _ : state) {
    benchmark::DoNotOptimize(net::parseRoomsList(reply.data(), reply.size(), rooms));
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 500);
}
BENCHMARK(BM_ParseRoomsList500)->Unit(benchmark::kMicrosecond);

// One event queued and the oldest acknowledged, with 64 waiting, as a
// connection runs; after warm-up no allocation is expected.
void BM_QueueEvent(benchmark::State& state) {
  net::NetEventsQueue queue;
  for (int i = 0; i < 4096; ++i) {
    queue.addEvent_ItemDropped(i, {1.0f, 2.0f, 3.0f});
    if (i >= 64) queue.onEventAcked(static_cast<uint16_t>(queue.lastAckedIndex() + 1));
  }
  const long before = g_allocations.load();
  int id = 0;
  for (auto _ : state) {
    queue.addEvent_ItemDropped(++id, {1.0f, 2.0f, 3.0f});
    queue.onEventAcked(static_cast<uint16_t>(queue.lastAckedIndex() + 1));
  }
  state.counters["allocs/event"] =
      benchmark::Counter(static_cast<double>(g_allocations.load() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_QueueEvent);

void BM_WriteEventBlock64(benchmark::State& state) {
  net::NetEventsQueue queue;
  for (int i = 0; i < 64; ++i) {
    if (i % 2 == 0) {
      queue.addEvent_ItemDropped(i, {1.0f, 2.0f, 3.0f});
    } else {
      queue.addEvent_HitPlayer(i, 25);
    }
  }
  net::ByteWriter packet;
  for (auto _ : state) {
    packet.seek(0);
    queue.writeTo(packet);
    benchmark::DoNotOptimize(packet.data());
  }
}
BENCHMARK(BM_WriteEventBlock64);

// No request pending, no game client and no promotion socket: the frame of
// every menu and match that is not online.
void BM_MultiplayerIdleFrame(benchmark::State& state) {
  for (auto _ : state) net::System_Multiplayer::step(1.0f / 60.0f);
}
BENCHMARK(BM_MultiplayerIdleFrame);

}  // namespace
