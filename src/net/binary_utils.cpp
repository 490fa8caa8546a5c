/*
 * Packs text, coordinates and angles into few bytes through ByteWriter and unpacks them through
 * ByteReader. Floats are scaled, truncated and cut to their low 16 or 8 bits, so a value beyond
 * the field's range wraps instead of stopping at the limit. Read errors show only in the reader's
 * failed state.
 */
#include "net/binary_utils.h"

namespace net {
namespace {

// Truncates toward zero like the x86 conversion the peers were written
// against: NaN, infinities and values outside the 32-bit range give
// 0x80000000, whose low bits are all 0.
uint32_t truncateToInt32Bits(float value) {
  // The test is negated so that NaN, which fails every comparison, lands here too. Casting such
  // values to int32_t would be undefined.
  if (!(value > -2147483648.0f && value < 2147483648.0f)) return 0x80000000u;
  return static_cast<uint32_t>(static_cast<int32_t>(value));
}

}  // namespace

void BinaryUtils::writeStr(ByteWriter& writer, std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<uint8_t>(text[i]);
    if (lead < 0x80) {
      writer.writeU8(lead);
      ++i;
      continue;
    }
    size_t length = 1;
    // The top bits of the lead byte give the length: 110 two, 1110 three, 11110 four. Any other
    // byte keeps length 1 and counts as malformed.
    if ((lead & 0xE0) == 0xC0) length = 2;
    else if ((lead & 0xF0) == 0xE0) length = 3;
    else if ((lead & 0xF8) == 0xF0) length = 4;
    bool wellFormed = length > 1 && i + length <= text.size();
    for (size_t k = 1; wellFormed && k < length; ++k) {
      wellFormed = (static_cast<uint8_t>(text[i + k]) & 0xC0) == 0x80;
    }
    // A broken sequence uses up only its lead byte, and reading resumes at the next one.
    if (!wellFormed) length = 1;
    writer.writeU8('?');
    if (wellFormed && length == 4) writer.writeU8('?');  // two UTF-16 units
    i += length;
  }
  writer.writeU8(0);
}

std::string BinaryUtils::readStr(ByteReader& reader) {
  size_t length = 0;
  std::string text = readStrCut(reader, length);
  if (length <= kMaxStringChars) return text;
  reader.markFailed();
  return {};
}

std::string BinaryUtils::readStrCut(ByteReader& reader, size_t& length) {
  std::string text;
  length = 0;
  while (true) {
    if (reader.remaining() == 0) {
      reader.markFailed();
      return {};
    }
    const uint8_t b = reader.readU8();
    if (b == 0) return text;
    // The count runs on after the text stops growing, which is how readStr tells an overlong field
    // from one of exactly 8,191 characters.
    if (length++ < kMaxStringChars) text.push_back(b < 0x80 ? static_cast<char>(b) : '?');
  }
}

int16_t BinaryUtils::coordToShort(float value) {
  // 1.23 gives 24.6, is stored as 24 and reads back as 1.2. 2000 gives 40000, which wraps to
  // -25536 and reads back as -1276.8.
  const float steps = value * 20.0f;
  return static_cast<int16_t>(static_cast<uint16_t>(truncateToInt32Bits(steps) & 0xFFFFu));
}

float BinaryUtils::shortToCoord(int16_t stored) { return static_cast<float>(stored) * 0.05f; }

void BinaryUtils::writeHalf(ByteWriter& writer, float value) { writer.writeI16(coordToShort(value)); }

void BinaryUtils::writeHalfVec(ByteWriter& writer, float x, float y, float z) {
  const auto sx = static_cast<uint16_t>(coordToShort(x));
  const auto sy = static_cast<uint16_t>(coordToShort(y));
  const auto sz = static_cast<uint16_t>(coordToShort(z));
  // One request for all six bytes; the layout is the same as three writeHalf calls.
  uint8_t* at = writer.room(6);
  at[0] = static_cast<uint8_t>(sx);
  at[1] = static_cast<uint8_t>(sx >> 8);
  at[2] = static_cast<uint8_t>(sy);
  at[3] = static_cast<uint8_t>(sy >> 8);
  at[4] = static_cast<uint8_t>(sz);
  at[5] = static_cast<uint8_t>(sz >> 8);
}

float BinaryUtils::readHalf(ByteReader& reader) { return shortToCoord(reader.readI16()); }

eng::Vec3 BinaryUtils::readHalfVec(ByteReader& reader) {
  // One bounds check covers all three values. With fewer bytes the single reads below take over: 5
  // bytes left give x, y and a z of 0, with the reader failed.
  if (reader.remaining() >= 6 && !reader.failed()) {
    const uint8_t* at = reader.data() + reader.position();
    reader.seek(reader.position() + 6);
    const auto coord = [at](int i) {
      return shortToCoord(static_cast<int16_t>(static_cast<uint16_t>(at[i] | (at[i + 1] << 8))));
    };
    return {coord(0), coord(2), coord(4)};
  }
  const float x = readHalf(reader);
  const float y = readHalf(reader);
  const float z = readHalf(reader);
  return {x, y, z};
}

int8_t BinaryUtils::angleToByte(float degrees) {
  // 90 degrees gives 64. 270 gives 192, stored as -64 and read back as -90, the same direction.
  const float steps = degrees * 256.0f / 360.0f;
  return static_cast<int8_t>(static_cast<uint8_t>(truncateToInt32Bits(steps) & 0xFFu));
}

void BinaryUtils::writeAngle360AsByte(ByteWriter& writer, float degrees) { writer.writeI8(angleToByte(degrees)); }

float BinaryUtils::readAngle360AsByte(ByteReader& reader) {
  return static_cast<float>(reader.readI8()) * 1.40625f;
}

}  // namespace net
