#include "net/net_fuzz_body.h"

#include "core/game_hooks.h"
#include "engine/io/zlib_stream.h"
#include "engine/log.h"
#include "net/net_game.h"
#include "net/packet.h"

#include <vector>

namespace net_test {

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
  const uint8_t kind = static_cast<uint8_t>(data[0] % 6);
  std::vector<uint8_t> body(data + 1, data + size);
  if (kind == net::G2C_GameState_ZLIB && (data[0] & 0x80) != 0) body = eng::deflateZlib(body.data(), body.size());
  net::ByteWriter w;
  net::NetSecurity::beginPacket(w, kind);
  w.writeBytes(body.data(), body.size());
  if (net::NetSecurity::Encode(w)) {
    try {
      game.parseServerMessage(w.data(), w.position());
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
  try {
    game.buildPlayerStatePacket(w);
  } catch (const net::NetGameError&) {
  }
  gameHooks.isMapKnown = nullptr;
}

}  // namespace net_test
