// The game client's per-message and per-frame costs: a game state of 32
// players and 40 events parsed, the same with 64 events applied to bodies and
// the world through the game client's own installed calls, a 4 KB zlib state
// inflated and parsed, the player-state packet built (counting heap
// allocations), and one frame of updateNetGame while playing against a
// loopback server.

#include "bench_net_bodies.h"
#include "engine/io/socket.h"
#include "engine/io/zlib_stream.h"
#include "engine/log.h"
#include "net/binary_utils.h"
#include "net/net_game.h"
#include "net/game_client_install.h"
#include "net/net_hooks.h"
#include "net/network_settings.h"
#include "net/packet.h"
#include "net/server_info.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

long benchAllocations();

namespace {

std::vector<uint8_t> stateBody(int players, int events, size_t chatLength) {
  net::ByteWriter w;
  w.writeU16(0);
  w.writeU16(1);
  w.writeU8(2);
  w.writeU8(100);
  w.writeU8(static_cast<uint8_t>(players));
  for (int i = 0; i < players; ++i) {
    w.writeU16(static_cast<uint16_t>(i + 1));
    net::BinaryUtils::writeHalfVec(w, 10.0f * i, 2, -3.0f * i);
    w.writeU8(10);
    w.writeU8(20);
    w.writeU8(3);
    w.writeU32(i % 4 == 0 ? net::PF_InVehicle | net::PF_VehicleHasTurret : net::PF_Sprinting);
    w.writeU8(90);
    if (i % 4 == 0) {
      w.writeU16(static_cast<uint16_t>(100 + i));
      w.writeU8(1);
      w.writeU8(2);
      w.writeU8(3);
      w.writeU8(4);
    }
  }
  w.writeU8(0);
  w.writeU8(static_cast<uint8_t>(events));
  w.writeI16(1);
  const std::string chat(chatLength, 'x');
  for (int i = 0; i < events; ++i) {
    switch (i % 4) {
      case 0: w.writeU8(20); net::BinaryUtils::writeStr(w, chat); break;
      case 1: w.writeU8(11); w.writeU8(5); w.writeU8(9); break;
      case 2: w.writeU8(4); w.writeU16(static_cast<uint16_t>(i)); break;
      default: w.writeU8(6); w.writeU16(static_cast<uint16_t>(i)); w.writeU8(11); w.writeU16(2);
               w.writeF32(1); w.writeF32(2); w.writeF32(3); break;
    }
  }
  return {w.data(), w.data() + w.position()};
}

std::vector<uint8_t> framed(uint8_t kind, const std::vector<uint8_t>& body) {
  net::ByteWriter w;
  net::NetSecurity::beginPacket(w, kind);
  w.writeBytes(body.data(), body.size());
  net::NetSecurity::Encode(w);
  return {w.data(), w.data() + w.position()};
}

net::NetGame& playingClient() {
  net::NetGame& game = net::NetGame::Singleton();
  eng::LogCapture quiet;
  net::NetGame::setState(net::NetGameState::Playing);
  return game;
}

void BM_ParseGameState32Players40Events(benchmark::State& state) {
  const auto message = framed(net::G2C_GameState, stateBody(32, 40, 12));
  net::NetGame& game = playingClient();
  for (auto _ : state) {
    game.lastAckedServerEvent = 0;
    game.parseServerMessage(message.data(), message.size());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_ParseGameState32Players40Events)->Unit(benchmark::kMicrosecond);

// 32 players on bodies (built-in figures without their animation, as the
// play scene's bodies are made by its character manager) and 64 events a
// message: elements placed, counts, chat and water; every call is the game
// client's installed one.
void BM_ApplyGameState32Players64Events(benchmark::State& state) {
  eng::setLogToStderr(false);
  eng::Engine engine;
  net::installGameClient();
  net::gameClientHooks.spawnNetPlayerBody = [&engine](int id) {
    return net_bench::figureNetPlayer(engine, {id * 3.0f, 0, 0});
  };
  net::ByteWriter w;
  w.writeU16(0);
  w.writeU16(1);
  w.writeU8(2);
  w.writeU8(100);
  w.writeU8(32);
  for (int i = 0; i < 32; ++i) {
    w.writeU16(static_cast<uint16_t>(i + 1));
    net::BinaryUtils::writeHalfVec(w, 3.0f * i, 0, 0);
    w.writeU8(10);
    w.writeU8(20);
    w.writeU8(0);
    w.writeU32(i % 2 == 0 ? net::PF_Reds | net::PF_Sprinting : net::PF_Blues);
    w.writeU8(90);
  }
  w.writeU8(0);
  w.writeU8(64);
  w.writeI16(1);
  for (int i = 0; i < 64; ++i) {
    switch (i % 4) {
      case 0: w.writeU8(68); w.writeU16(static_cast<uint16_t>(i + 1)); w.writeF32(1); w.writeF32(2); w.writeF32(3); break;
      case 1: w.writeU8(11); w.writeU8(5); w.writeU8(9); break;
      case 2: w.writeU8(20); net::BinaryUtils::writeStr(w, "good game"); break;
      default: w.writeU8(63); w.writeF32(12); break;
    }
  }
  const auto message = framed(net::G2C_GameState, {w.data(), w.data() + w.position()});
  net::NetGame& game = playingClient();
  game.parseServerMessage(message.data(), message.size());  // the bodies and elements are made once
  for (auto _ : state) {
    game.lastAckedServerEvent = 0;
    game.parseServerMessage(message.data(), message.size());
  }
  net::NetGame::resetForTests();
  net::gameClientHooks = {};
  net::NetHooks::resetAll();  // the other figures measure the client without the game
}
BENCHMARK(BM_ApplyGameState32Players64Events)->Unit(benchmark::kMicrosecond);

void BM_InflateAndParse4KZlibState(benchmark::State& state) {
  const auto body = stateBody(32, 40, 330);
  const auto message = framed(net::G2C_GameState_ZLIB, eng::deflateZlib(body.data(), body.size()));
  net::NetGame& game = playingClient();
  for (auto _ : state) {
    game.lastAckedServerEvent = 0;
    game.parseServerMessage(message.data(), message.size());
  }
  state.counters["inflated bytes"] = static_cast<double>(body.size());
  state.counters["wire bytes"] = static_cast<double>(message.size());
}
BENCHMARK(BM_InflateAndParse4KZlibState)->Unit(benchmark::kMicrosecond);

void BM_InflateOnly4K(benchmark::State& state) {
  const auto body = stateBody(32, 40, 330);
  const auto stream = eng::deflateZlib(body.data(), body.size());
  for (auto _ : state) benchmark::DoNotOptimize(eng::inflateZlib(stream.data(), stream.size(), 1 << 20));
  state.counters["inflated bytes"] = static_cast<double>(body.size());
}
BENCHMARK(BM_InflateOnly4K)->Unit(benchmark::kMicrosecond);

// With a few events pending, as while playing.
void BM_BuildPlayerStatePacket(benchmark::State& state) {
  net::NetGame& game = playingClient();
  game.eventsQueue.Clear();
  for (int i = 0; i < 4; ++i) game.eventsQueue.addEvent_HitPlayer(i, 20);
  net::ByteWriter packet;
  game.buildPlayerStatePacket(packet);
  const long before = benchAllocations();
  for (auto _ : state) {
    game.buildPlayerStatePacket(packet);
    benchmark::DoNotOptimize(packet.data());
  }
  state.counters["allocs/packet"] = benchmark::Counter(static_cast<double>(benchAllocations() - before),
                                                       benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BuildPlayerStatePacket);

// One frame at 60 Hz: the server's 32-player state arrives each frame and
// the client sends its state every 0.125 s.
void BM_UpdateNetGamePlaying(benchmark::State& state) {
  eng::UdpSocket server;
  server.open(eng::IpFamily::V4);
  server.bind(*eng::Endpoint::parse("127.0.0.1", 0));
  const uint16_t port = server.localEndpoint()->port();
  net::NetworkSettings::MASTER_IP = "127.0.0.1";
  auto room = std::make_shared<net::ServerInfo>();
  room->port = port;
  net::NetGame& game = net::NetGame::Singleton();
  {
    eng::LogCapture quiet;
    game.BeginConnect(room);
    game.updateNetGame(0.3f);
    net::NetGame::setState(net::NetGameState::Playing);
  }
  uint8_t buffer[65536];
  eng::Endpoint client;
  server.recvFrom(buffer, sizeof buffer, client);
  const auto message = framed(net::G2C_GameState, stateBody(32, 0, 0));
  for (auto _ : state) {
    server.sendTo(message.data(), message.size(), client);
    game.updateNetGame(1.0f / 60.0f);
    eng::Endpoint from;
    server.recvFrom(buffer, sizeof buffer, from);
  }
}
BENCHMARK(BM_UpdateNetGamePlaying)->Unit(benchmark::kMicrosecond);

}  // namespace
