/*
 * Runs a table-driven CRC over raw bytes or a writer's contents. The checksum methods share
 * update, giving it the starting value and complementing its result, while update itself does
 * neither, so that a run can be continued.
 */
#include "net/crc32.h"

#include "net/byte_stream.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace net {

// Table t[k] gives the effect of a byte followed by k more bytes, so the first of sixteen uses
// t[15] and the last t[0]. The running value overlaps only the first four bytes. For 40 bytes, two
// wide steps leave 8 for the byte loop.
uint32_t Crc32::update(uint32_t crc, const uint8_t* p, size_t n) const {
  if constexpr (std::endian::native == std::endian::little) {
    const auto& t = slices_;
    while (n >= 16) {
      uint32_t w[4];
      // Copying avoids an unaligned read, as p may point anywhere.
      std::memcpy(w, p, 16);
      w[0] ^= crc;
      crc = t[15][w[0] & 0xFFu] ^ t[14][(w[0] >> 8) & 0xFFu] ^ t[13][(w[0] >> 16) & 0xFFu] ^ t[12][w[0] >> 24] ^
            t[11][w[1] & 0xFFu] ^ t[10][(w[1] >> 8) & 0xFFu] ^ t[9][(w[1] >> 16) & 0xFFu] ^ t[8][w[1] >> 24] ^
            t[7][w[2] & 0xFFu] ^ t[6][(w[2] >> 8) & 0xFFu] ^ t[5][(w[2] >> 16) & 0xFFu] ^ t[4][w[2] >> 24] ^
            t[3][w[3] & 0xFFu] ^ t[2][(w[3] >> 8) & 0xFFu] ^ t[1][(w[3] >> 16) & 0xFFu] ^ t[0][w[3] >> 24];
      p += 16;
      n -= 16;
    }
  }
  while (n-- > 0) crc = table[(crc ^ *p++) & 0xFFu] ^ (crc >> 8);
  return crc;
}

uint32_t Crc32::ComputeChecksum(const uint8_t* bytes, int len) const {
  if (len < 1 || bytes == nullptr) return 0;
  return ~update(0xFFFFFFFFu, bytes, static_cast<size_t>(len));
}

uint32_t Crc32::ComputeChecksumFromTo(const uint8_t* bytes, int start, int end) const {
  if (start >= end || start < 0 || bytes == nullptr) return 0;
  return ~update(0xFFFFFFFFu, bytes + start, static_cast<size_t>(end - start));
}

uint32_t Crc32::ComputeChecksumFromTo(ByteWriter& stream, int start, int end) const {
  if (start < 0) start = 0;
  const int stop = std::min(end, static_cast<int>(stream.size()));
  // An empty range returns before the seek, so the writer's position stays put.
  if (start >= stop) return 0;
  const uint32_t crc = ~update(0xFFFFFFFFu, stream.data() + start, static_cast<size_t>(stop - start));
  stream.seek(static_cast<size_t>(stop));
  return crc;
}

std::array<uint8_t, 4> Crc32::ComputeChecksumBytes(const uint8_t* bytes, int len) const {
  const uint32_t c = ComputeChecksum(bytes, len);
  // For example, 0xCBF43926 becomes 26 39 F4 CB.
  return {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c >> 16),
          static_cast<uint8_t>(c >> 24)};
}

}  // namespace net
