/*
 * Writes get their space from room, which turns to roomSlow when the buffer must grow or the
 * position lies past the data. Reads ask take first, which fails the reader when too few bytes
 * remain. Numbers are built by shifts, low byte first, so the host's byte order does not matter.
 */
#include "net/byte_stream.h"

#include <algorithm>
#include <cstring>

namespace net {

uint8_t* ByteWriter::roomSlow(size_t n) {
  const size_t end = position_ + n;
  // Doubling keeps many small writes cheap. Growing can move the buffer, so a pointer from an
  // earlier room call must not be used afterwards.
  if (end > bytes_.size()) bytes_.resize(std::max({end, bytes_.size() * 2, size_t{64}}));
  // Room between the end of the data and a position sought past it holds
  // zeros (it may hold bytes written before a clear).
  if (position_ > size_) std::memset(bytes_.data() + size_, 0, position_ - size_);
  uint8_t* at = bytes_.data() + position_;
  position_ = end;
  size_ = std::max(size_, end);
  return at;
}

void ByteWriter::writeU32(uint32_t v) {
  uint8_t* at = room(4);
  at[0] = static_cast<uint8_t>(v);
  at[1] = static_cast<uint8_t>(v >> 8);
  at[2] = static_cast<uint8_t>(v >> 16);
  at[3] = static_cast<uint8_t>(v >> 24);
}

void ByteWriter::writeF32(float v) {
  uint32_t bits = 0;
  std::memcpy(&bits, &v, 4);
  writeU32(bits);
}

void ByteWriter::writeBytes(const uint8_t* data, size_t size) {
  // With size 0 nothing is copied, so data may then be null.
  if (size > 0) std::memcpy(room(size), data, size);
}

void ByteReader::fail() {
  failed_ = true;
  // Being at the end makes remaining() 0, so a loop that reads while bytes remain stops.
  position_ = size_;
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

}  // namespace net
