#include "net/byte_stream.h"

#include <cstring>

namespace net {

void ByteWriter::put(const uint8_t* bytes, size_t n) {
  const size_t end = position_ + n;
  if (end > buffer_.size()) {
    // Writing at the end (the usual case) appends without first filling the
    // new room with zeros: one copy into the room the buffer keeps.
    if (position_ == buffer_.size()) {
      buffer_.insert(buffer_.end(), bytes, bytes + n);
      position_ = end;
      return;
    }
    buffer_.resize(end);
  }
  uint8_t* at = buffer_.data() + position_;
  if (n <= 8) {
    for (size_t i = 0; i < n; ++i) at[i] = bytes[i];
  } else {
    std::memcpy(at, bytes, n);
  }
  position_ = end;
}

void ByteWriter::writeU8(uint8_t v) { put(&v, 1); }

void ByteWriter::writeU16(uint16_t v) {
  const uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
  put(b, 2);
}

void ByteWriter::writeU32(uint32_t v) {
  const uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                        static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
  put(b, 4);
}

void ByteWriter::writeF32(float v) {
  uint32_t bits = 0;
  std::memcpy(&bits, &v, 4);
  writeU32(bits);
}

void ByteWriter::writeBytes(const uint8_t* data, size_t size) {
  if (size > 0) put(data, size);
}

bool ByteReader::take(size_t n) {
  if (failed_ || n > size_ - position_) {
    failed_ = true;
    position_ = size_;
    return false;
  }
  return true;
}

uint8_t ByteReader::readU8() {
  if (!take(1)) return 0;
  return data_[position_++];
}

uint16_t ByteReader::readU16() {
  if (!take(2)) return 0;
  const uint16_t v = static_cast<uint16_t>(data_[position_] | (data_[position_ + 1] << 8));
  position_ += 2;
  return v;
}

uint32_t ByteReader::readU32() {
  if (!take(4)) return 0;
  const uint32_t v = static_cast<uint32_t>(data_[position_]) | (static_cast<uint32_t>(data_[position_ + 1]) << 8) |
                     (static_cast<uint32_t>(data_[position_ + 2]) << 16) |
                     (static_cast<uint32_t>(data_[position_ + 3]) << 24);
  position_ += 4;
  return v;
}

float ByteReader::readF32() {
  const uint32_t bits = readU32();
  float v = 0;
  std::memcpy(&v, &bits, 4);
  return v;
}

bool ByteReader::readBytes(uint8_t* out, size_t size) {
  if (!take(size)) return false;
  if (size > 0) std::memcpy(out, data_ + position_, size);
  position_ += size;
  return true;
}

void ByteReader::seek(size_t position) {
  if (position > size_) {
    failed_ = true;
    position_ = size_;
    return;
  }
  position_ = position;
}

}  // namespace net
