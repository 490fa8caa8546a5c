#pragma once
// The byte layer of every save record: little-endian, no alignment, no gaps.
// SaveWriter appends to a growing buffer. SaveReader reads bounded bytes
// (files come from outside): the first read that does not fit, or a value a
// caller refuses with fail(), stops the reader for good, records what went
// wrong at which byte, and every later read gives 0, false or "" without
// touching memory past the end. So a record is parsed whole, then ok() says
// whether any of it may be used.
//
// Encodings: i32 signed two's complement; f32 IEEE single; bool one byte,
// written 0 or 1, read true for any non-zero byte; str an unsigned LEB128
// byte count (7-bit groups, lowest first) and the UTF-8 bytes; pose the
// position x, y, z and the rotation x, y, z, w as f32.

#include "core/game_types.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class SaveWriter {
 public:
  void writeI32(int32_t v);
  void writeF32(float v);
  void writeBool(bool v);
  void writeString(std::string_view s);
  void writeVec3(const glm::vec3& v);
  void writeQuat(const glm::quat& q);  // x, y, z, w
  void writePose(const glm::vec3& position, const glm::quat& rotation);
  void writeBytes(std::span<const uint8_t> bytes);

  const std::vector<uint8_t>& bytes() const { return bytes_; }
  size_t size() const { return bytes_.size(); }

 private:
  void writeU32(uint32_t v);
  std::vector<uint8_t> bytes_;
};

class SaveReader {
 public:
  // Longest string read by default, in bytes.
  static constexpr size_t kDefaultMaxStringBytes = 4096;

  explicit SaveReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  int32_t readI32();
  float readF32();
  // A NaN or infinite value fails the reader.
  float readFiniteF32();
  bool readBool();
  // A count longer than maxBytes, than the bytes left, or whose length
  // prefix runs over five bytes or 32 bits fails the reader.
  std::string readString(size_t maxBytes = kDefaultMaxStringBytes);
  glm::vec3 readVec3();       // finite values only
  glm::quat readQuat();       // x, y, z, w; finite values only
  // A count of entries to follow, each at least minBytesPerEntry long: a
  // negative count, or one the bytes left cannot hold, fails the reader and
  // gives 0, so a loop over it never runs wild.
  int32_t readCount(size_t minBytesPerEntry);
  // An i32 item type; a value outside 0..95 fails the reader (None on failure).
  ItemType readItemType();
  bool readBytes(std::span<uint8_t> out);

  // Refuses what was read at this point: the reader stops with the reason.
  void fail(std::string_view what);

  bool ok() const { return !failed_; }
  bool failed() const { return failed_; }
  // "<what> at byte <offset>"; empty while the reader is fine.
  const std::string& error() const { return error_; }
  size_t position() const { return position_; }
  size_t remaining() const { return bytes_.size() - position_; }
  size_t size() const { return bytes_.size(); }

 private:
  bool take(size_t n, const char* what);
  uint32_t readU32(const char* what);

  std::span<const uint8_t> bytes_;
  size_t position_ = 0;
  bool failed_ = false;
  std::string error_;
};
