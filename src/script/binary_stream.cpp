/*
 * Turns numbers and texts into bytes and back at one position shared by reading and writing. The
 * number methods convert through small byte arrays and leave bounds, growth and moving the
 * position to the private read and write, while ReadStr walks the data itself. After filling a
 * stream, seek(0) is needed before reading it back from the start.
 */
#include "script/binary_stream.h"

#include "engine/log.h"
#include "script/script_text.h"

#include <bit>
#include <cstring>

namespace SVM {

namespace {

// The shifts put the first byte lowest whatever the byte order of the machine: 01 02 gives 1 + 2 *
// 256 = 513. FF FF FF FF read as a signed int gives -1.
template <class T>
T fromLittleEndian(const std::uint8_t* bytes) {
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i) v |= static_cast<std::uint64_t>(bytes[i]) << (8 * i);
  if constexpr (std::is_same_v<T, float>) {
    return std::bit_cast<float>(static_cast<std::uint32_t>(v));
  } else {
    return static_cast<T>(v);
  }
}

// The inverse: -2 as a signed 32-bit int goes out as FE FF FF FF.
template <class T>
void toLittleEndian(T value, std::uint8_t* out) {
  std::uint64_t v = 0;
  if constexpr (std::is_same_v<T, float>) {
    v = std::bit_cast<std::uint32_t>(value);
  } else {
    v = static_cast<std::uint64_t>(static_cast<std::make_unsigned_t<T>>(value));
  }
  for (std::size_t i = 0; i < sizeof(T); ++i) out[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

void ScriptBinaryStream::write(const void* bytes, std::size_t count) {
  // An empty write after a seek past the end does not grow the stream.
  if (count == 0) return;
  // All or nothing: a refused write leaves both data and position as they were.
  if (position_ + count > kMaxSize) {
    eng::logError("ScriptBinaryStream: write at {} would grow the stream past {} bytes; dropped", position_, kMaxSize);
    return;
  }
  // With 4 bytes stored and the position at 10, writing 2 makes the size 12 and bytes 4 to 9 zero.
  if (position_ + count > data_.size()) data_.resize(position_ + count, 0);
  std::memcpy(data_.data() + position_, bytes, count);
  position_ += count;
}

bool ScriptBinaryStream::read(void* bytes, std::size_t count) {
  if (position_ + count > data_.size()) {
    eng::logWarning("ScriptBinaryStream: read of {} bytes at {} is past the end ({} bytes)", count, position_,
                    data_.size());
    // A short read hands out no partial item: with 3 bytes left, ReadInt gives 0 and those 3 are
    // passed over.
    std::memset(bytes, 0, count);
    position_ = std::max(position_, data_.size());
    return false;
  }
  std::memcpy(bytes, data_.data() + position_, count);
  position_ += count;
  return true;
}

std::uint8_t ScriptBinaryStream::ReadByte() {
  std::uint8_t b = 0;
  read(&b, 1);
  return b;
}

std::int32_t ScriptBinaryStream::ReadInt() {
  std::uint8_t b[4];
  read(b, 4);
  return fromLittleEndian<std::int32_t>(b);
}

float ScriptBinaryStream::ReadFloat() {
  std::uint8_t b[4];
  read(b, 4);
  return fromLittleEndian<float>(b);
}

std::string ScriptBinaryStream::ReadStr() {
  std::string kept;
  while (true) {
    if (position_ >= data_.size()) {
      eng::logWarning("ScriptBinaryStream: text at the end of the data has no terminating zero");
      break;
    }
    const std::uint8_t b = data_[position_++];
    if (b == 0) break;
    // Bytes over the limit are still consumed, so the next read starts after the terminating zero.
    if (kept.size() < kMaxTextBytes) kept += static_cast<char>(b);
  }
  return decodeAscii(kept);
}

void ScriptBinaryStream::WriteByte(std::uint8_t value) { write(&value, 1); }

void ScriptBinaryStream::WriteInt(std::int32_t value) {
  std::uint8_t b[4];
  toLittleEndian(value, b);
  write(b, 4);
}

void ScriptBinaryStream::WriteFloat(float value) {
  std::uint8_t b[4];
  toLittleEndian(value, b);
  write(b, 4);
}

void ScriptBinaryStream::WriteU16(std::uint16_t value) {
  std::uint8_t b[2];
  toLittleEndian(value, b);
  write(b, 2);
}

void ScriptBinaryStream::WriteU32(std::uint32_t value) {
  std::uint8_t b[4];
  toLittleEndian(value, b);
  write(b, 4);
}

void ScriptBinaryStream::WriteStr(std::string_view text) {
  const std::string ascii = toAscii(text);
  write(ascii.data(), ascii.size());
  const std::uint8_t zero = 0;
  write(&zero, 1);
}

void ScriptBinaryStream::seek(int position) {
  if (position < 0) {
    eng::logWarning("ScriptBinaryStream: seek to {} taken as 0", position);
    position = 0;
  }
  position_ = static_cast<std::size_t>(position);
}

}  // namespace SVM
