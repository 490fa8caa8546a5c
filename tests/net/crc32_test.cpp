/*
 * Checks the CRC-32 used for packets in three ways: against known values, against zlib over many
 * ranges, and in the form that reads from a ByteWriter. The tests use the one shared instance in
 * NetSecurity, reached through crc().
 */
#include "net/crc32.h"

#include "net/byte_stream.h"
#include "net/packet.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <vector>

namespace {

const net::Crc32& crc() { return net::NetSecurity::crc; }

TEST(Crc32, PublishedCheckValueAndEmptyRanges) {
  const uint8_t digits[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  EXPECT_EQ(crc().ComputeChecksum(digits, 9), 0xCBF43926u);
  EXPECT_EQ(crc().ComputeChecksumFromTo(digits, 0, 9), 0xCBF43926u);
  // The byte form puts the low byte first: 0xCBF43926 becomes 26 39 F4 CB.
  const std::array<uint8_t, 4> le = crc().ComputeChecksumBytes(digits, 9);
  EXPECT_EQ(le, (std::array<uint8_t, 4>{0x26, 0x39, 0xF4, 0xCB}));

  EXPECT_EQ(crc().ComputeChecksum(digits, 0), 0u);
  // A negative count or a reversed range counts as empty and gives 0.
  EXPECT_EQ(crc().ComputeChecksum(digits, -3), 0u);
  EXPECT_EQ(crc().ComputeChecksumFromTo(digits, 5, 5), 0u);
  EXPECT_EQ(crc().ComputeChecksumFromTo(digits, 6, 2), 0u);
}

TEST(Crc32, TableIsTheReflectedPolynomial) {
  EXPECT_EQ(crc().table[0], 0u);
  EXPECT_EQ(crc().table[1], 0x77073096u);
  // Entry 128 is the polynomial itself: its single bit reaches the lowest place after seven
  // shifts, and the eighth applies the polynomial once.
  EXPECT_EQ(crc().table[128], 0xEDB88320u);
  EXPECT_EQ(crc().table[255], 0x2D02EF8Du);
}

// The eight-byte loop must agree with the byte-at-a-time definition for every
// length and alignment; zlib's crc32 is the reference.
TEST(Crc32, AgreesWithZlibForAllLengthsAndOffsets) {
  std::mt19937 rng(7);
  std::vector<uint8_t> data(300);
  for (auto& b : data) b = static_cast<uint8_t>(rng());
  for (int start = 0; start < 9; ++start) {
    // Steps of 7 give lengths 1, 8, 15, 22 and so on, which pass through each remainder modulo 8,
    // so the tail after the eight-byte loop is tested at each size.
    for (int end = start + 1; end <= static_cast<int>(data.size()); end += 7) {
      const uLong expected = crc32(0L, data.data() + start, static_cast<uInt>(end - start));
      ASSERT_EQ(crc().ComputeChecksumFromTo(data.data(), start, end), expected) << start << ".." << end;
    }
  }
}

TEST(Crc32, StreamFormReadsTheWriterAndEndsAtEnd) {
  net::ByteWriter w;
  const uint8_t bytes[] = {9, 9, 9, '1', '2', '3', '4', '5', '6', '7', '8', '9'};
  w.writeBytes(bytes, sizeof bytes);
  // The range is counted from the start of the data, not from the current position. The call
  // leaves the writer at the end of the range.
  w.seek(0);
  EXPECT_EQ(crc().ComputeChecksumFromTo(w, 3, 12), 0xCBF43926u);
  EXPECT_EQ(w.position(), 12u);
  // A range reaching past what was written covers only the written bytes.
  EXPECT_EQ(crc().ComputeChecksumFromTo(w, 3, 40), 0xCBF43926u);
  EXPECT_EQ(crc().ComputeChecksumFromTo(w, 12, 40), 0u);
}

}  // namespace
