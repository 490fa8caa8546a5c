/*
 * Frames packets and checks them again, reading the header fields straight from the bytes. A
 * packet is begun with its kind, filled with a body and closed by Encode, which writes the length
 * and the checksum into the seven header bytes; checkPacket then judges the finished datagram. The
 * stated length covers header and body, the checksum the body alone. The damage tests start from a
 * good packet and change a copy.
 */
#include "net/packet.h"

#include "engine/log.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using net::NetSecurity;
using net::PacketCheck;

// The byte pattern depends only on the index, so bodies of different sizes share their beginning
// and two of equal size are identical. The check inside is an EXPECT because an ASSERT can't be
// used in a function that returns a value.
std::vector<uint8_t> framed(uint8_t kind, size_t bodySize) {
  net::ByteWriter w;
  NetSecurity::beginPacket(w, kind);
  for (size_t i = 0; i < bodySize; ++i) w.writeU8(static_cast<uint8_t>(i * 31 + 5));
  EXPECT_TRUE(NetSecurity::Encode(w));
  return std::vector<uint8_t>(w.data(), w.data() + w.position());
}

uint16_t lengthField(const std::vector<uint8_t>& p) { return static_cast<uint16_t>(p[1] | (p[2] << 8)); }
uint32_t checksumField(const std::vector<uint8_t>& p) {
  return static_cast<uint32_t>(p[3]) | (static_cast<uint32_t>(p[4]) << 8) |
         (static_cast<uint32_t>(p[5]) << 16) | (static_cast<uint32_t>(p[6]) << 24);
}

TEST(PacketFraming, HeaderOnlyPacketHasLengthSevenAndChecksumZero) {
  const auto p = framed(net::C2M_RegisterWaiter, 0);
  ASSERT_EQ(p.size(), 7u);
  EXPECT_EQ(p[0], net::C2M_RegisterWaiter);
  EXPECT_EQ(lengthField(p), 7);
  EXPECT_EQ(checksumField(p), 0u);
  EXPECT_EQ(NetSecurity::checkPacket(p.data(), p.size()), PacketCheck::Ok);
}

TEST(PacketFraming, EncodeFillsLengthAndBodyChecksumAndKeepsPosition) {
  net::ByteWriter w;
  NetSecurity::beginPacket(w, net::C2G_PlayerState);
  for (int i = 0; i < 93; ++i) w.writeU8(static_cast<uint8_t>(i));
  ASSERT_EQ(w.position(), 100u);
  ASSERT_TRUE(NetSecurity::Encode(w));
  EXPECT_EQ(w.position(), 100u);
  const std::vector<uint8_t> p(w.data(), w.data() + w.size());
  EXPECT_EQ(lengthField(p), 100);
  // The end of the range is exclusive: 7 to 100 covers the 93 body bytes.
  EXPECT_EQ(checksumField(p), NetSecurity::crc.ComputeChecksumFromTo(p.data(), 7, 100));
  EXPECT_EQ(NetSecurity::checkPacket(p.data(), p.size()), PacketCheck::Ok);
}

TEST(PacketFraming, ReceiverRejectsWrongLengthAndDamagedBody) {
  const auto good = framed(net::G2C_GameState, 40);

  // The stated length one more or one less than the datagram: refused even
  // though the checksum of the stated range may be right.
  for (int delta : {-1, +1}) {
    auto p = good;
    const uint16_t len = static_cast<uint16_t>(lengthField(p) + delta);
    p[1] = static_cast<uint8_t>(len);
    p[2] = static_cast<uint8_t>(len >> 8);
    EXPECT_EQ(NetSecurity::checkPacket(p.data(), p.size()), PacketCheck::LengthMismatch) << delta;
  }
  // Now the header stays right and the datagram changes: 47 bytes are stated and 46 are there.
  auto shorter = good;
  shorter.pop_back();
  EXPECT_EQ(NetSecurity::checkPacket(shorter.data(), shorter.size()), PacketCheck::LengthMismatch);
  EXPECT_EQ(NetSecurity::checkPacket(good.data(), 6), PacketCheck::TooShort);

  // Starts at 7, behind the header, and flips one bit in each body byte in turn.
  for (size_t i = 7; i < good.size(); ++i) {
    auto p = good;
    p[i] ^= 0x10;
    ASSERT_EQ(NetSecurity::checkPacket(p.data(), p.size()), PacketCheck::BadChecksum) << "byte " << i;
  }
}

TEST(PacketFraming, KindAndLengthLieOutsideTheChecksum) {
  const auto a = framed(net::G2C_GameState, 20);
  const auto b = framed(net::G2C_Connected, 20);
  EXPECT_EQ(checksumField(a), checksumField(b));
  const auto c = framed(net::G2C_GameState, 21);
  EXPECT_NE(checksumField(a), checksumField(c));
}

TEST(PacketFraming, OversizedPacketIsRefusedNotWrapped) {
  eng::LogCapture log;
  net::ByteWriter w;
  NetSecurity::beginPacket(w, net::C2G_PlayerState);
  // 65529 body bytes and the 7 of the header make 65536, one more than the 16-bit length can
  // state; cut to 16 bits it would read 0. One byte less fits exactly.
  std::vector<uint8_t> body(65535 - 7 + 1, 1);
  w.writeBytes(body.data(), body.size());
  EXPECT_FALSE(NetSecurity::Encode(w));
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "cannot be framed"));

  net::ByteWriter largest;
  NetSecurity::beginPacket(largest, net::C2G_PlayerState);
  largest.writeBytes(body.data(), body.size() - 1);
  EXPECT_TRUE(NetSecurity::Encode(largest));
  EXPECT_EQ(NetSecurity::checkPacket(largest.data(), largest.size()), PacketCheck::Ok);
}

}  // namespace
