#pragma once
// Little-endian byte writer over a growable, seekable buffer, and a bounded
// reader over received bytes. A read past the end returns 0 and marks the
// reader failed instead of touching memory outside the data.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace net {

class ByteWriter {
 public:
  void writeU8(uint8_t v);
  void writeI8(int8_t v) { writeU8(static_cast<uint8_t>(v)); }
  void writeU16(uint16_t v);
  void writeI16(int16_t v) { writeU16(static_cast<uint16_t>(v)); }
  void writeU32(uint32_t v);
  void writeI32(int32_t v) { writeU32(static_cast<uint32_t>(v)); }
  void writeF32(float v);
  void writeBytes(const uint8_t* data, size_t size);

  // Writing after a seek overwrites; writing past the end grows the buffer.
  void seek(size_t position) { position_ = position; }
  size_t position() const { return position_; }
  size_t size() const { return buffer_.size(); }
  const uint8_t* data() const { return buffer_.data(); }
  const std::vector<uint8_t>& buffer() const { return buffer_; }
  void clear() {
    buffer_.clear();
    position_ = 0;
  }

 private:
  void put(const uint8_t* bytes, size_t n);
  std::vector<uint8_t> buffer_;
  size_t position_ = 0;
};

class ByteReader {
 public:
  ByteReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  explicit ByteReader(const std::vector<uint8_t>& bytes) : ByteReader(bytes.data(), bytes.size()) {}

  uint8_t readU8();
  int8_t readI8() { return static_cast<int8_t>(readU8()); }
  uint16_t readU16();
  int16_t readI16() { return static_cast<int16_t>(readU16()); }
  uint32_t readU32();
  int32_t readI32() { return static_cast<int32_t>(readU32()); }
  float readF32();
  // Copies size bytes; false (and failed) when fewer remain.
  bool readBytes(uint8_t* out, size_t size);

  size_t position() const { return position_; }
  void seek(size_t position);
  size_t size() const { return size_; }
  size_t remaining() const { return size_ - position_; }
  const uint8_t* data() const { return data_; }
  bool failed() const { return failed_; }
  void markFailed() { failed_ = true; }

 private:
  bool take(size_t n);
  const uint8_t* data_;
  size_t size_;
  size_t position_ = 0;
  bool failed_ = false;
};

}  // namespace net
