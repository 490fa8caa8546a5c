#pragma once
// Builders of what a game server sends (connected, disconnect, the game state
// plain or zlib, player records, event blocks) and a fake game server on a
// loopback UDP port that answers the client it last heard from.

#include "engine/io/zlib_stream.h"
#include "net/binary_utils.h"
#include "net/fake_udp_peer.h"
#include "net/master_replies.h"
#include "net/packet.h"

#include <optional>
#include <string>
#include <vector>

namespace net_test {

inline std::vector<uint8_t> framed(uint8_t kind, const std::vector<uint8_t>& body) {
  net::ByteWriter w;
  net::NetSecurity::beginPacket(w, kind);
  w.writeBytes(body.data(), body.size());
  net::NetSecurity::Encode(w);
  return bytesOf(w);
}

inline std::vector<uint8_t> connectedMessage(const std::string& map, int id) {
  net::ByteWriter w;
  net::BinaryUtils::writeStr(w, map);
  w.writeU16(static_cast<uint16_t>(id));
  return framed(net::G2C_Connected, bytesOf(w));
}

inline std::vector<uint8_t> disconnectMessage(const std::string& reason) {
  net::ByteWriter w;
  net::BinaryUtils::writeStr(w, reason);
  return framed(net::G2C_Disconnect, bytesOf(w));
}

// One other player's record; the optional fields follow the flags.
struct Record {
  int id = 0;
  float x = 0, y = 0, z = 0;
  uint32_t flags = 0;
  int health = 100;
  int weapon = 0;
  int vehicle = 0;
  int turret = 5;
  int prop = 6;
};

inline void writeRecord(net::ByteWriter& w, const Record& r) {
  w.writeU16(static_cast<uint16_t>(r.id));
  net::BinaryUtils::writeHalfVec(w, r.x, r.y, r.z);
  w.writeU8(0);
  w.writeU8(0);
  w.writeU8(static_cast<uint8_t>(r.weapon));
  w.writeU32(r.flags);
  w.writeU8(static_cast<uint8_t>(r.health));
  if (r.flags & net::PF_WeaponHasTargetPos) net::BinaryUtils::writeHalfVec(w, 1, 2, 3);
  if (r.flags & net::PF_InVehicle) {
    w.writeU16(static_cast<uint16_t>(r.vehicle));
    w.writeU8(0);
    w.writeU8(0);
    w.writeU8(0);
    if (r.flags & net::PF_VehicleHasTurret) w.writeU8(0);
  }
  if (r.flags & net::PF_InTurret) w.writeU16(static_cast<uint16_t>(r.turret));
  if (r.flags & net::PF_InsideProp) w.writeU16(static_cast<uint16_t>(r.prop));
}

// An event block: the count, the first number (i16) and the events' bytes
// (each its type and payload) as given.
struct Events {
  int first = 1;
  std::vector<std::vector<uint8_t>> events;
};

// The physics block of a game state, when there is one: the ids this client
// shall simulate and the records of targets (id, position, angles, velocity,
// angular velocity).
struct PhysRecord {
  int id = 0;
  eng::Vec3 position{0.0f}, angles{0.0f}, velocity{0.0f}, angularVelocity{0.0f};
};
struct Physics {
  std::vector<int> simulated;
  std::vector<PhysRecord> records;
};

inline std::vector<uint8_t> stateBody(int ack, const std::vector<Record>& players, const Events& events,
                                      int health = 100, int stage = 2, const std::optional<Physics>& physics = {}) {
  net::ByteWriter w;
  w.writeU16(0);
  w.writeU16(static_cast<uint16_t>(ack));
  w.writeU8(static_cast<uint8_t>(stage));
  w.writeU8(static_cast<uint8_t>(health));
  w.writeU8(static_cast<uint8_t>(players.size()));
  for (const Record& r : players) writeRecord(w, r);
  w.writeU8(physics ? 1 : 0);
  if (physics) {
    w.writeU8(static_cast<uint8_t>(physics->simulated.size()));
    for (int id : physics->simulated) w.writeU16(static_cast<uint16_t>(id));
    w.writeU8(static_cast<uint8_t>(physics->records.size()));
    for (const PhysRecord& r : physics->records) {
      w.writeU16(static_cast<uint16_t>(r.id));
      for (const eng::Vec3& v : {r.position, r.angles, r.velocity, r.angularVelocity})
        net::BinaryUtils::writeHalfVec(w, v.x, v.y, v.z);
    }
  }
  w.writeU8(static_cast<uint8_t>(events.events.size()));
  if (!events.events.empty()) {
    w.writeI16(static_cast<int16_t>(events.first));
    for (const auto& e : events.events) w.writeBytes(e.data(), e.size());
  }
  return bytesOf(w);
}

inline std::vector<uint8_t> stateMessage(const std::vector<uint8_t>& body, bool zlib = false) {
  if (!zlib) return framed(net::G2C_GameState, body);
  return framed(net::G2C_GameState_ZLIB, eng::deflateZlib(body.data(), body.size()));
}

// Event bytes: the type, then little-endian fields.
class Ev {
 public:
  explicit Ev(uint8_t type) { w_.writeU8(type); }
  Ev& u8(int v) { w_.writeU8(static_cast<uint8_t>(v)); return *this; }
  Ev& u16(int v) { w_.writeU16(static_cast<uint16_t>(v)); return *this; }
  Ev& i16(int v) { w_.writeI16(static_cast<int16_t>(v)); return *this; }
  Ev& i32(int v) { w_.writeI32(v); return *this; }
  Ev& f32(float v) { w_.writeF32(v); return *this; }
  Ev& vec(float x, float y, float z) { return f32(x).f32(y).f32(z); }
  Ev& half(float v) { net::BinaryUtils::writeHalf(w_, v); return *this; }
  Ev& str(const std::string& s) { net::BinaryUtils::writeStr(w_, s); return *this; }
  operator std::vector<uint8_t>() const { return bytesOf(w_); }

 private:
  net::ByteWriter w_;
};

// The acknowledgement of a player-state packet whose physics block is empty:
// the u16 before that one byte.
inline int playerStateAck(const std::vector<uint8_t>& p) { return p[p.size() - 3] | p[p.size() - 2] << 8; }

// Whether a player-state packet (no optional fields, empty physics block)
// carries a body on foot: without one its position, view and weapon are zero.
inline bool playerStateCarriesBody(const std::vector<uint8_t>& p) {
  if (p.size() < 29) return false;
  for (size_t i = p.size() - 22; i < p.size() - 10; ++i)
    if (p[i] != 0) return true;
  return false;
}

// A game server on 127.0.0.1 or ::1: it keeps the endpoint of the last
// datagram so that it can answer.
class FakeGameServer {
 public:
  explicit FakeGameServer(const std::string& address) : peer_(address) {}
  bool open() const { return peer_.open(); }
  uint16_t port() const { return peer_.port(); }
  std::optional<testing_support::Datagram> receive(int tries = 50) {
    auto d = peer_.receive(tries);
    if (d) client_ = d->from;
    return d;
  }
  // Every datagram waiting now.
  std::vector<std::vector<uint8_t>> drain() {
    std::vector<std::vector<uint8_t>> all;
    while (auto d = receive(3)) all.push_back(d->bytes);
    return all;
  }
  bool send(const std::vector<uint8_t>& bytes) { return client_ && peer_.sendTo(bytes, *client_); }

 private:
  testing_support::FakeUdpPeer peer_;
  std::optional<eng::Endpoint> client_;
};

}  // namespace net_test
