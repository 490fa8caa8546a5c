/*
 * Turns values into a packed byte sequence and back, with the multi-byte numbers built on one
 * four-byte routine in each direction. On the reading side take() checks the length and the caller
 * then advances position_. The first failure sets failed_, after which take() refuses further
 * reads. Readers that reject a value first move position_ back to its start, so the error names
 * the byte where the value begins.
 */
#include "survival/save_stream.h"

#include <fmt/format.h>

#include <bit>
#include <cmath>
#include <cstring>

// --- SaveWriter ----------------------------------------------------------------------

void SaveWriter::writeU32(uint32_t v) {
  // Shifting rather than copying memory keeps the low byte first on any host: 258 becomes 02 01 00
  // 00.
  for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void SaveWriter::writeI32(int32_t v) { writeU32(static_cast<uint32_t>(v)); }

void SaveWriter::writeF32(float v) { writeU32(std::bit_cast<uint32_t>(v)); }

void SaveWriter::writeBool(bool v) { bytes_.push_back(v ? 1 : 0); }

void SaveWriter::writeString(std::string_view s) {
  auto n = static_cast<uint32_t>(s.size());
  // The loop body runs at least once, so an empty string still writes a single 0 length byte. A
  // length of 300 gives AC 02: the low seven bits, 44, with the continuation bit set, then 2.
  do {
    const auto group = static_cast<uint8_t>(n & 0x7F);
    n >>= 7;
    bytes_.push_back(n ? static_cast<uint8_t>(group | 0x80) : group);
  } while (n);
  bytes_.insert(bytes_.end(), s.begin(), s.end());
}

void SaveWriter::writeVec3(const glm::vec3& v) {
  writeF32(v.x);
  writeF32(v.y);
  writeF32(v.z);
}

void SaveWriter::writeQuat(const glm::quat& q) {
  writeF32(q.x);
  writeF32(q.y);
  writeF32(q.z);
  writeF32(q.w);
}

void SaveWriter::writePose(const glm::vec3& position, const glm::quat& rotation) {
  writeVec3(position);
  writeQuat(rotation);
}

void SaveWriter::writeBytes(std::span<const uint8_t> bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }

// --- SaveReader ----------------------------------------------------------------------

void SaveReader::fail(std::string_view what) {
  // Later failures are usually consequences of the first, so only the first message and offset are
  // kept.
  if (failed_) return;
  failed_ = true;
  error_ = fmt::format("{} at byte {}", what, position_);
}

bool SaveReader::take(size_t n, const char* what) {
  if (failed_) return false;
  // Comparing with what is left, rather than adding n to position_, cannot overflow for a huge n.
  if (remaining() < n) {
    fail(fmt::format("{} needs {} bytes, {} left", what, n, remaining()));
    return false;
  }
  return true;
}

uint32_t SaveReader::readU32(const char* what) {
  if (!take(4, what)) return 0;
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(bytes_[position_ + static_cast<size_t>(i)]) << (8 * i);
  position_ += 4;
  return v;
}

int32_t SaveReader::readI32() { return static_cast<int32_t>(readU32("an i32")); }

float SaveReader::readF32() { return std::bit_cast<float>(readU32("an f32")); }

float SaveReader::readFiniteF32() {
  const size_t at = position_;
  const float v = readF32();
  if (failed_) return 0;
  if (!std::isfinite(v)) {
    position_ = at;
    fail("a float that is not a finite number");
    return 0;
  }
  return v;
}

bool SaveReader::readBool() {
  if (!take(1, "a bool")) return false;
  return bytes_[position_++] != 0;
}

std::string SaveReader::readString(size_t maxBytes) {
  const size_t at = position_;
  uint32_t n = 0;
  // Each group lands seven bits higher than the one before: AC 02 gives 44 + (2 << 7) = 300.
  for (int shift = 0;; shift += 7) {
    if (!take(1, "a string length")) return {};
    const uint8_t b = bytes_[position_++];
    // The fifth group holds only the top four bits of 32.
    if (shift == 28 && (b & 0xF0) != 0) {
      // The 0xF0 test also covers the continuation bit, so a sixth byte is never read and the
      // shift stays within 28.
      position_ = at;
      fail("a string length longer than 32 bits");
      return {};
    }
    n |= static_cast<uint32_t>(b & 0x7F) << shift;
    if (!(b & 0x80)) break;
  }
  // Tested before the string is built, so a corrupt length cannot cause a large allocation.
  if (n > maxBytes) {
    position_ = at;
    fail(fmt::format("a string of {} bytes (at most {})", n, maxBytes));
    return {};
  }
  if (!take(n, "a string") || n == 0) return {};
  std::string s(reinterpret_cast<const char*>(bytes_.data() + position_), n);
  position_ += n;
  return s;
}

glm::vec3 SaveReader::readVec3() {
  glm::vec3 v;
  v.x = readFiniteF32();
  v.y = readFiniteF32();
  v.z = readFiniteF32();
  // A failure in any component discards the whole vector, so no half-read position gets out.
  return failed_ ? glm::vec3(0.0f) : v;
}

glm::quat SaveReader::readQuat() {
  glm::quat q;
  q.x = readFiniteF32();
  q.y = readFiniteF32();
  q.z = readFiniteF32();
  q.w = readFiniteF32();
  // The constructor takes w first, so the fallback is the identity rotation.
  return failed_ ? glm::quat(1, 0, 0, 0) : q;
}

int32_t SaveReader::readCount(size_t minBytesPerEntry) {
  const size_t at = position_;
  const int32_t n = readI32();
  if (failed_) return 0;
  // The product is taken in 64 bits, and a minimum of 0 counts as 1 so that the count stays
  // bounded by the bytes left. With 12 bytes per entry and 100 left, 8 entries pass (96) and 9
  // fail (108).
  const uint64_t need = static_cast<uint64_t>(n < 0 ? 0 : n) * (minBytesPerEntry ? minBytesPerEntry : 1);
  if (n < 0 || need > remaining()) {
    position_ = at;
    fail(n < 0 ? fmt::format("a negative count {}", n)
               : fmt::format("a count of {} entries that {} bytes left cannot hold", n, remaining()));
    return 0;
  }
  return n;
}

ItemType SaveReader::readItemType() {
  const size_t at = position_;
  const int32_t v = readI32();
  if (failed_) return ItemType::None;
  // Checked while still an integer, so an out-of-range number never becomes an ItemType.
  if (!isValidItemType(v)) {
    position_ = at;
    fail(fmt::format("item type {} outside 0..{}", v, kItemTypeCount - 1));
    return ItemType::None;
  }
  return static_cast<ItemType>(v);
}

bool SaveReader::readBytes(std::span<uint8_t> out) {
  if (!take(out.size(), "a block of bytes")) return false;
  if (!out.empty()) std::memcpy(out.data(), bytes_.data() + position_, out.size());
  position_ += out.size();
  return true;
}
