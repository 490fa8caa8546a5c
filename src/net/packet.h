#pragma once
// Framing shared by the master-server and game-server packets: a seven-byte
// header (kind u8, total length u16, CRC-32 of the body u32), then the body.
// The checksum only detects damaged or cut packets; nothing is enciphered.

#include "net/byte_stream.h"
#include "net/crc32.h"

#include <cstddef>
#include <cstdint>

namespace net {

inline constexpr size_t kPacketHeaderSize = 7;
inline constexpr size_t kMaxPacketSize = 65535;

// Client to master server (TCP).
enum C2M : uint8_t {
  C2M_Error = 0,
  C2M_GetServersList_Protocol1 = 1,
  C2M_RegisterWaiter = 2,
  C2M_GetServersList_Protocol2 = 3,
  C2M_GetServersList_Protocol3 = 4,
};

// Master server to client (TCP).
enum M2C : uint8_t {
  M2C_Error = 0,
  M2C_ServersList = 1,
  M2C_WaiterNone = 2,
  M2C_WaiterGoToServer = 3,
};

// Client to game server (UDP).
enum C2G : uint8_t {
  C2G_Error = 0,
  C2G_Connect = 1,
  C2G_PlayerState = 2,
  C2G_Disconnect = 3,
};

// Game server to client (UDP).
enum G2C : uint8_t {
  G2C_Error = 0,
  G2C_Connected = 1,
  G2C_Disconnect = 2,
  G2C_GameState = 3,
  G2C_GameState_ZLIB = 4,
};

enum class PacketCheck {
  Ok,
  TooShort,        // fewer than seven bytes
  LengthMismatch,  // the length field is not the number of bytes received
  BadChecksum,     // the body's CRC-32 is not the one in the header
};

const char* packetCheckName(PacketCheck check);

struct NetSecurity {
  // The one shared CRC table, built at compile time.
  static constexpr Crc32 crc{};

  // Writes the kind byte and zero placeholders for length and checksum.
  static void beginPacket(ByteWriter& writer, uint8_t kind);

  // Finishes a packet in place: the writer's position is the packet length;
  // writes it at offset 1 and the CRC-32 of bytes [7, length) at offset 3,
  // then puts the position back at the end. A packet over 65,535 bytes
  // cannot be framed: it is logged and false is returned; do not send it.
  static bool Encode(ByteWriter& writer);

  // The receiver's test: length field equal to the received size, checksum
  // equal to the CRC-32 of the body. Only an Ok packet may be parsed.
  static PacketCheck checkPacket(const uint8_t* bytes, size_t size);
};

}  // namespace net
