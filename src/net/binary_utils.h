#pragma once
// Compact wire encodings: NUL-terminated 7-bit ASCII strings, coordinates as
// signed 16-bit fixed point in steps of 0.05 units, and angles as one signed
// byte of 256 steps per turn (1.40625 degrees a step).

#include "engine/math.h"
#include "net/byte_stream.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace net {

struct BinaryUtils {
  // Longest text a string read returns, not counting the 0 byte.
  static constexpr size_t kMaxStringChars = 8191;

  // Each character becomes one ASCII byte, "?" when outside 7-bit ASCII (the
  // text is UTF-8; a character beyond U+FFFF counts as two), then a 0 byte.
  static void writeStr(ByteWriter& writer, std::string_view text);
  // Bytes up to the first 0; bytes of 0x80 and above read as "?". With no 0
  // before the end of the data, or more than 8,191 characters before it, the
  // reader is marked failed and "" is returned.
  static std::string readStr(ByteReader& reader);
  // The same, but a text longer than the limit is read whole, up to its 0
  // byte, and cut to the limit, so that what follows it is read in step;
  // `length` receives the field's full length. Only a missing 0 byte fails.
  static std::string readStrCut(ByteReader& reader, size_t& length);

  static int16_t coordToShort(float value);
  static float shortToCoord(int16_t stored);
  static void writeHalf(ByteWriter& writer, float value);
  static void writeHalfVec(ByteWriter& writer, float x, float y, float z);
  static float readHalf(ByteReader& reader);
  static eng::Vec3 readHalfVec(ByteReader& reader);

  static int8_t angleToByte(float degrees);
  static void writeAngle360AsByte(ByteWriter& writer, float degrees);
  static float readAngle360AsByte(ByteReader& reader);
};

}  // namespace net
