#include "net/crc32.h"

#include "net/byte_stream.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace net {

uint32_t Crc32::update(uint32_t crc, const uint8_t* p, size_t n) const {
  if constexpr (std::endian::native == std::endian::little) {
    while (n >= 8) {
      uint32_t one = 0, two = 0;
      std::memcpy(&one, p, 4);
      std::memcpy(&two, p + 4, 4);
      one ^= crc;
      crc = slices_[7][one & 0xFFu] ^ slices_[6][(one >> 8) & 0xFFu] ^ slices_[5][(one >> 16) & 0xFFu] ^
            slices_[4][one >> 24] ^ slices_[3][two & 0xFFu] ^ slices_[2][(two >> 8) & 0xFFu] ^
            slices_[1][(two >> 16) & 0xFFu] ^ slices_[0][two >> 24];
      p += 8;
      n -= 8;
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
  if (start >= stop) return 0;
  const uint32_t crc = ~update(0xFFFFFFFFu, stream.data() + start, static_cast<size_t>(stop - start));
  stream.seek(static_cast<size_t>(stop));
  return crc;
}

std::array<uint8_t, 4> Crc32::ComputeChecksumBytes(const uint8_t* bytes, int len) const {
  const uint32_t c = ComputeChecksum(bytes, len);
  return {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c >> 16),
          static_cast<uint8_t>(c >> 24)};
}

}  // namespace net
