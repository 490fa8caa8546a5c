#include "net/net_fuzz_body.h"

#include "core/game_hooks.h"
#include "engine/io/zlib_stream.h"
#include "engine/log.h"
#include "net/net_game.h"
#include "net/packet.h"

#include <algorithm>
#include <vector>

namespace net_test {
namespace {

// The datagram the server sends for a body: framed with the kind, or as it came.
std::vector<uint8_t> datagramOf(uint8_t header, const uint8_t* body, size_t size) {
  const uint8_t kind = static_cast<uint8_t>(header % 6);
  std::vector<uint8_t> bytes(body, body + size);
  if ((header & 0x40) != 0) return bytes;
  if (kind == net::G2C_GameState_ZLIB && (header & 0x80) != 0) bytes = eng::deflateZlib(bytes.data(), bytes.size());
  net::ByteWriter w;
  net::NetSecurity::beginPacket(w, kind);
  w.writeBytes(bytes.data(), bytes.size());
  if (!net::NetSecurity::Encode(w)) return {};
  return {w.data(), w.data() + w.position()};
}

}  // namespace

void fuzzServerDatagram(const uint8_t* data, size_t size) {
  if (size == 0) return;
  eng::LogCapture quiet;
  gameHooks.isMapKnown = [](const std::string& map) { return map.size() % 2 == 0; };
  net::NetGame& game = net::NetGame::Singleton();
  net::NetGame::setState(net::NetGameState::Playing);
  game.lastAckedServerEvent = 0;
  // Events the input makes the client queue (a server's stuff text) are
  // never acknowledged here; each run starts with an empty queue.
  game.eventsQueue.Clear();

  // The first byte picks the kind (0 to 5) and whether a zlib body is
  // deflated here (a valid stream) or taken as it is.
  const std::vector<uint8_t> datagram = datagramOf(static_cast<uint8_t>(data[0] & ~0x40), data + 1, size - 1);
  if (!datagram.empty()) {
    try {
      game.parseServerMessage(datagram.data(), datagram.size());
    } catch (const net::NetGameError&) {
    }
  }
  game.lastAckedServerEvent = 0;
  net::ByteReader block(data + 1, size - 1);
  try {
    game.parsePendingServerEvents(block);
  } catch (const net::NetGameError&) {
  }
  // What the client answers with must always build.
  net::ByteWriter w;
  try {
    game.buildPlayerStatePacket(w);
  } catch (const net::NetGameError&) {
  }
  gameHooks.isMapKnown = nullptr;
}

void fuzzServerStream(const uint8_t* data, size_t size) {
  eng::LogCapture quiet;
  gameHooks.isMapKnown = [](const std::string& map) { return map.size() % 2 == 0; };
  net::NetGame& game = net::NetGame::Singleton();
  game.clearNetGame();
  net::NetGame::setState(net::NetGameState::Playing);
  game.lastAckedServerEvent = 0;
  net::ByteWriter answer;
  size_t at = 0;
  while (at + 3 <= size) {
    const uint8_t header = data[at];
    const size_t length = std::min<size_t>(static_cast<size_t>(data[at + 1] | data[at + 2] << 8), size - at - 3);
    const std::vector<uint8_t> datagram = datagramOf(header, data + at + 3, length);
    at += 3 + length;
    // An ended connection starts again, as a reconnect would.
    if (net::NetGame::state() == net::NetGameState::Offline) net::NetGame::setState(net::NetGameState::Playing);
    if (!datagram.empty()) {
      try {
        game.parseServerMessage(datagram.data(), datagram.size());
      } catch (const net::NetGameError&) {
      }
    }
    try {
      game.buildPlayerStatePacket(answer);
    } catch (const net::NetGameError&) {
    }
    // The server hears everything at once: the queue stays small.
    game.eventsQueue.onEventAcked(static_cast<uint16_t>(game.eventsQueue.nextEventIndex() - 1));
  }
  game.clearNetGame();
  gameHooks.isMapKnown = nullptr;
}

void fuzzGameState(const uint8_t* data, size_t size) {
  fuzzServerDatagram(data, size);
  fuzzServerStream(data, size);
}

}  // namespace net_test
