/*
 * Checks the script binary stream first by the exact bytes its writers produce, then by reading
 * back, and last at its limits. Writing, reading and seeking share one position, so a test that
 * reads what it has written seeks back first. The bytes hold no type marks, which means reads must
 * follow the order and types of the writes. Numbers lie with their lowest byte first, and texts
 * end in a zero byte.
 */
#include "script/binary_stream.h"
#include "script/script_value.h"

#include "engine/log.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using SVM::ScriptBinaryStream;
using Bytes = std::vector<std::uint8_t>;

TEST(ScriptBinaryStream, ByteLayoutOfEveryItem) {
  struct Case {
    const char* what;
    void (*write)(ScriptBinaryStream&);
    Bytes bytes;
  };
  // A byte keeps the low eight bits, so 300 is stored as 300 - 256 = 44. The two UTF-8 bytes of é
  // become a single '?', which makes that text four bytes long with its end mark.
  const Case cases[] = {
      {"int 1", [](ScriptBinaryStream& s) { s.WriteInt(1); }, {0x01, 0x00, 0x00, 0x00}},
      {"int -2", [](ScriptBinaryStream& s) { s.WriteInt(-2); }, {0xFE, 0xFF, 0xFF, 0xFF}},
      {"float 1", [](ScriptBinaryStream& s) { s.WriteFloat(1.0f); }, {0x00, 0x00, 0x80, 0x3F}},
      {"byte 300", [](ScriptBinaryStream& s) { s.WriteByte(static_cast<std::uint8_t>(300)); }, {44}},
      {"u16", [](ScriptBinaryStream& s) { s.WriteU16(0x1234); }, {0x34, 0x12}},
      {"u32", [](ScriptBinaryStream& s) { s.WriteU32(0xA1B2C3D4u); }, {0xD4, 0xC3, 0xB2, 0xA1}},
      {"text AB", [](ScriptBinaryStream& s) { s.WriteStr("AB"); }, {0x41, 0x42, 0x00}},
      {"empty text", [](ScriptBinaryStream& s) { s.WriteStr(""); }, {0x00}},
      {"text with é", [](ScriptBinaryStream& s) { s.WriteStr("a\xC3\xA9z"); }, {'a', '?', 'z', 0}},
      {"seek past end", [](ScriptBinaryStream& s) { s.seek(10); s.WriteByte(7); },
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7}},
      {"overwrite inside", [](ScriptBinaryStream& s) { s.WriteInt(0); s.seek(1); s.WriteByte(9); },
       {0, 9, 0, 0}},
  };
  for (const Case& c : cases) {
    ScriptBinaryStream s;
    c.write(s);
    EXPECT_EQ(s.getMemoryStream(), c.bytes) << c.what;
    EXPECT_EQ(s.getSize(), static_cast<int>(c.bytes.size())) << c.what;
  }
}

TEST(ScriptBinaryStream, RoundTrips) {
  ScriptBinaryStream s;
  s.WriteByte(200);
  s.WriteInt(-123456);
  s.WriteFloat(3.25f);
  s.WriteStr("hello");
  s.WriteStr("");
  s.WriteInt(7);
  s.seek(0);
  EXPECT_EQ(s.ReadByte(), 200);
  EXPECT_EQ(s.ReadInt(), -123456);
  EXPECT_EQ(s.ReadFloat(), 3.25f);
  EXPECT_EQ(s.ReadStr(), "hello");
  EXPECT_EQ(s.ReadStr(), "");
  EXPECT_EQ(s.ReadInt(), 7);
  EXPECT_EQ(s.getPosition(), s.getSize());
}

TEST(ScriptBinaryStream, TextsReadBackAsAscii) {
  ScriptBinaryStream s;
  s.WriteStr("AB");
  s.seek(0);
  EXPECT_EQ(s.ReadStr(), "AB");
  EXPECT_EQ(s.getPosition(), 3);

  ScriptBinaryStream high;
  high.WriteByte(0xE9);
  high.WriteByte(0);
  high.seek(0);
  EXPECT_EQ(high.ReadStr(), "?");
}

// The cut applies to the returned text, not to the position. Reading moves past all 10000
// characters and the zero byte, to 10001, so the byte written afterwards still reads as 5.
TEST(ScriptBinaryStream, LongTextKeepsItsFirst8191Bytes) {
  ScriptBinaryStream s;
  const std::string text(10000, 'x');
  s.WriteStr(text);
  s.WriteByte(5);
  s.seek(0);
  EXPECT_EQ(s.ReadStr(), text.substr(0, 8191));
  EXPECT_EQ(s.getPosition(), 10001);
  EXPECT_EQ(s.ReadByte(), 5);
}

TEST(ScriptBinaryStream, ReadsPastTheEndAndBadSeeksAreHarmless) {
  eng::LogCapture log;
  ScriptBinaryStream s;
  s.WriteByte(1);
  s.WriteByte(2);
  EXPECT_EQ(s.ReadInt(), 0);
  EXPECT_EQ(s.getPosition(), 2);
  // One byte is left here but an int needs four. The read gives 0 and still moves to the end,
  // rather than staying at 1.
  s.seek(1);
  EXPECT_EQ(s.ReadInt(), 0);
  EXPECT_EQ(s.getPosition(), 2);
  // With no zero byte before the end, the text stops at the end of the stream and holds the one
  // byte left.
  s.seek(1);
  EXPECT_EQ(s.ReadStr(), "\x02");
  s.seek(-5);
  EXPECT_EQ(s.getPosition(), 0);
  // Seeking far out does not grow the stream; the write after it would have to, and its refusal
  // leaves the size at 2.
  s.seek(1 << 30);
  s.WriteByte(1);  // would need a gigabyte: refused
  EXPECT_EQ(s.getSize(), 2);
  EXPECT_GE(log.count(eng::LogLevel::Warning), 3);
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "past"));
}

TEST(ScriptBinaryStream, ValuesOfStreams) {
  auto stream = std::make_shared<ScriptBinaryStream>();
  stream->WriteInt(1);
  // The value shares the stream instead of copying it, as the pointer check shows, and so it
  // reports the position where writing stopped. A stream counts as false in a condition even when
  // it holds bytes.
  const SVM::ValueRef v = SVM::ScriptValue::makeStream(stream);
  EXPECT_TRUE(v->isBinaryStream());
  EXPECT_EQ(v->getBinaryStream(), stream.get());
  EXPECT_EQ(v->getStreamSize(), 4);
  EXPECT_EQ(v->getStreamPosition(), 4);
  EXPECT_FALSE(v->isTrue());
  EXPECT_EQ(SVM::ScriptValue::makeFloat(1)->getStreamSize(), 0);
}

}  // namespace
