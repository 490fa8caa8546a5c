#pragma once
// The standard reflected CRC-32 (polynomial 0xEDB88320, initial value
// 0xFFFFFFFF, final complement), as used by zlib and PNG. The tables are
// built at compile time; the byte loop takes sixteen bytes per step.

#include <array>
#include <cstddef>
#include <cstdint>

namespace net {

class ByteWriter;

class Crc32 {
 public:
  constexpr Crc32() {
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[n] = c;
      slices_[0][n] = c;
    }
    for (int s = 1; s < kSlices; ++s) {
      for (uint32_t n = 0; n < 256; ++n) {
        const uint32_t prev = slices_[s - 1][n];
        slices_[s][n] = (prev >> 8) ^ table[prev & 0xFFu];
      }
    }
  }

  // CRC-32 of bytes [0, len); 0 when len is below 1.
  uint32_t ComputeChecksum(const uint8_t* bytes, int len) const;
  // CRC-32 of bytes [start, end); 0 when start is not below end.
  uint32_t ComputeChecksumFromTo(const uint8_t* bytes, int start, int end) const;
  // The same over a packet being written: bytes at positions start..end-1 of
  // the writer (clamped to what it holds); the writer's position ends at end.
  uint32_t ComputeChecksumFromTo(ByteWriter& stream, int start, int end) const;
  // ComputeChecksum as four little-endian bytes.
  std::array<uint8_t, 4> ComputeChecksumBytes(const uint8_t* bytes, int len) const;

  // Continues a running value (start 0xFFFFFFFF, complement at the end).
  uint32_t update(uint32_t running, const uint8_t* bytes, size_t size) const;

  std::array<uint32_t, 256> table{};

 private:
  static constexpr int kSlices = 16;
  std::array<std::array<uint32_t, 256>, kSlices> slices_{};
};

}  // namespace net
