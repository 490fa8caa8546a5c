#pragma once
// Little-endian byte writer over a growable, seekable buffer, and a bounded
// reader over received bytes. A read past the end returns 0 and marks the
// reader failed instead of touching memory outside the data.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace net {

class ByteWriter {
 public:
  void writeU8(uint8_t v) { *room(1) = v; }
  void writeI8(int8_t v) { writeU8(static_cast<uint8_t>(v)); }
  void writeU16(uint16_t v) {
    uint8_t* at = room(2);
    at[0] = static_cast<uint8_t>(v);
    at[1] = static_cast<uint8_t>(v >> 8);
  }
  void writeI16(int16_t v) { writeU16(static_cast<uint16_t>(v)); }
  void writeU32(uint32_t v);
  void writeI32(int32_t v) { writeU32(static_cast<uint32_t>(v)); }
  void writeF32(float v);
  void writeBytes(const uint8_t* data, size_t size);

  // Writing after a seek overwrites; writing past the end grows the buffer
  // (a gap left by a seek past the end reads as zeros).
  void seek(size_t position) { position_ = position; }
  size_t position() const { return position_; }
  size_t size() const { return size_; }
  const uint8_t* data() const { return bytes_.data(); }
  std::span<const uint8_t> buffer() const { return {bytes_.data(), size_}; }
  void clear() {
    size_ = 0;
    position_ = 0;
  }

  // The n bytes at the position, made room for; the position moves past them.
  uint8_t* room(size_t n) {
    if (position_ > size_ || n > bytes_.size() - position_) return roomSlow(n);
    uint8_t* at = bytes_.data() + position_;
    position_ += n;
    if (position_ > size_) size_ = position_;
    return at;
  }

 private:
  uint8_t* roomSlow(size_t n);
  // Allocated room; the first size_ bytes are the written data.
  std::vector<uint8_t> bytes_;
  size_t size_ = 0;
  size_t position_ = 0;
};

class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  explicit ByteReader(const std::vector<uint8_t>& bytes) : ByteReader(bytes.data(), bytes.size()) {}
  explicit ByteReader(std::span<const uint8_t> bytes) : ByteReader(bytes.data(), bytes.size()) {}

  uint8_t readU8() { return take(1) ? data_[position_++] : 0; }
  int8_t readI8() { return static_cast<int8_t>(readU8()); }
  uint16_t readU16() {
    if (!take(2)) return 0;
    const uint16_t v = static_cast<uint16_t>(data_[position_] | (data_[position_ + 1] << 8));
    position_ += 2;
    return v;
  }
  int16_t readI16() { return static_cast<int16_t>(readU16()); }
  uint32_t readU32();
  int32_t readI32() { return static_cast<int32_t>(readU32()); }
  float readF32();
  // Copies size bytes; false (and failed) when fewer remain.
  bool readBytes(uint8_t* out, size_t size);

  size_t position() const { return position_; }
  void seek(size_t position) {
    if (position <= size_) position_ = position;
    else fail();
  }
  size_t size() const { return size_; }
  size_t remaining() const { return size_ - position_; }
  const uint8_t* data() const { return data_; }
  bool failed() const { return failed_; }
  void markFailed() { failed_ = true; }

 private:
  // True when n more bytes can be read; otherwise the reader is failed and at its end.
  bool take(size_t n) {
    if (!failed_ && n <= size_ - position_) return true;
    fail();
    return false;
  }
  void fail();
  const uint8_t* data_;
  size_t size_;
  size_t position_ = 0;
  bool failed_ = false;
};

}  // namespace net
