/*
 * Frames outgoing packets and tests incoming ones. A sender calls beginPacket, writes the body,
 * then calls Encode, which fills the reserved header fields; checkPacket reads the same fields
 * back in the same order.
 */
#include "net/packet.h"

#include "engine/log.h"

namespace net {

const char* packetCheckName(PacketCheck check) {
  switch (check) {
    case PacketCheck::Ok: return "Ok";
    case PacketCheck::TooShort: return "TooShort";
    case PacketCheck::LengthMismatch: return "LengthMismatch";
    case PacketCheck::BadChecksum: return "BadChecksum";
  }
  // Reached only by a value outside the enum.
  return "BadChecksum";
}

void NetSecurity::beginPacket(ByteWriter& writer, uint8_t kind) {
  writer.writeU8(kind);
  writer.writeU16(0);
  writer.writeU32(0);
}

bool NetSecurity::Encode(ByteWriter& writer) {
  const size_t length = writer.position();
  // The upper bound keeps the cast to uint16_t below from losing bits.
  if (length < kPacketHeaderSize || length > kMaxPacketSize) {
    eng::logError("Packet of {} bytes cannot be framed (allowed {} to {})", length, kPacketHeaderSize,
                  kMaxPacketSize);
    return false;
  }
  writer.seek(1);
  writer.writeU16(static_cast<uint16_t>(length));
  const uint32_t checksum = crc.ComputeChecksumFromTo(writer, static_cast<int>(kPacketHeaderSize),
                                                      static_cast<int>(length));
  writer.seek(3);
  writer.writeU32(checksum);
  writer.seek(length);
  return true;
}

PacketCheck NetSecurity::checkPacket(const uint8_t* bytes, size_t size) {
  if (bytes == nullptr || size < kPacketHeaderSize) return PacketCheck::TooShort;
  ByteReader reader(bytes, size);
  reader.readU8();
  const uint16_t length = reader.readU16();
  // Tested before the checksum, because length bounds the bytes that the checksum reads.
  if (length != size) return PacketCheck::LengthMismatch;
  const uint32_t checksum = reader.readU32();
  if (checksum != crc.ComputeChecksumFromTo(bytes, static_cast<int>(kPacketHeaderSize), static_cast<int>(length))) {
    return PacketCheck::BadChecksum;
  }
  return PacketCheck::Ok;
}

}  // namespace net
