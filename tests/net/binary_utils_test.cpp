/*
 * Checks the text, coordinate and angle encodings of BinaryUtils against exact bytes, and the
 * ByteWriter and ByteReader beneath them. The tests write into a fresh writer, compare its raw
 * bytes, and in the round-trip cases hand its buffer to a reader. Reads that run out of data are
 * judged by the returned value, the reader's failed flag and its final position together. The
 * tests share no state, so they can run in any order.
 */
#include "net/binary_utils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using net::BinaryUtils;

std::vector<uint8_t> bytesOf(const net::ByteWriter& w) { return {w.data(), w.data() + w.size()}; }

TEST(BinaryUtils, WriteStrIsAsciiWithQuestionMarksAndTerminator) {
  struct Case {
    std::string text;
    std::vector<uint8_t> bytes;
  };
  // The euro literal is split before "b" because a hex escape would otherwise swallow that letter
  // as a further digit. The last case passes an explicit length of 3, since a plain literal would
  // end at its inner zero. That zero is written as it stands, so a reader would get only "x" back.
  const Case cases[] = {
      {"Ab", {0x41, 0x62, 0x00}},
      {"", {0x00}},
      {"\xC3\xA9", {0x3F, 0x00}},                      // an accented e is one "?"
      {"a\xE2\x82\xAC" "b", {0x61, 0x3F, 0x62, 0x00}},  // euro sign
      {"\xF0\x9F\x98\x80", {0x3F, 0x3F, 0x00}},         // beyond U+FFFF: two characters
      {"\xFF", {0x3F, 0x00}},                           // a stray byte
      {std::string("x\0y", 3), {0x78, 0x00, 0x79, 0x00}},
  };
  for (const auto& c : cases) {
    net::ByteWriter w;
    BinaryUtils::writeStr(w, c.text);
    EXPECT_EQ(bytesOf(w), c.bytes) << c.text;
  }
}

TEST(BinaryUtils, ReadStrStopsAtTheFirstZero) {
  const std::vector<uint8_t> data{0x41, 0x00, 0x42, 0x00};
  net::ByteReader r(data);
  EXPECT_EQ(BinaryUtils::readStr(r), "A");
  // The terminator is consumed too: "A" and its zero take two bytes, which puts the next read at
  // the start of "B".
  EXPECT_EQ(r.position(), 2u);
  EXPECT_EQ(BinaryUtils::readStr(r), "B");
  EXPECT_FALSE(r.failed());

  // Reading replaces each byte above ASCII by itself, so the two bytes of one accented e give two
  // marks, where writing that character gives one.
  const std::vector<uint8_t> high{0x41, 0xC3, 0xA9, 0x00};
  net::ByteReader h(high);
  EXPECT_EQ(BinaryUtils::readStr(h), "A??");
}

TEST(BinaryUtils, ReadStrNeverPassesTheDataOrTheLimit) {
  const std::vector<uint8_t> unterminated{0x41, 0x42};
  net::ByteReader r(unterminated);
  EXPECT_EQ(BinaryUtils::readStr(r), "");
  EXPECT_TRUE(r.failed());
  EXPECT_EQ(r.position(), r.size());

  // The limit counts text without the terminator: 8191 characters plus the zero still read, while
  // one character more gives an empty string and a failed reader, not a shortened text.
  std::vector<uint8_t> longest(8191, 'x');
  longest.push_back(0);
  net::ByteReader ok(longest);
  EXPECT_EQ(BinaryUtils::readStr(ok).size(), 8191u);
  EXPECT_FALSE(ok.failed());

  std::vector<uint8_t> tooLong(8192, 'x');
  tooLong.push_back(0);
  net::ByteReader bad(tooLong);
  EXPECT_EQ(BinaryUtils::readStr(bad), "");
  EXPECT_TRUE(bad.failed());
}

// A coordinate is stored in steps of 0.05, cut toward zero: -0.06 is -1.2 steps and becomes -1.
// Step counts outside 16 bits wrap, so 34000 becomes 34000 - 65536 = -31536. Infinities, NaN and
// the huge 1e12 give 0.
TEST(BinaryUtils, CoordinatesTruncateAndWrap) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float value;
    int16_t stored;
  };
  const Case cases[] = {
      {0.049f, 0},       {-0.06f, -1},          {1.099f, 21},           {-1.099f, -21},
      {32767 * 0.05f, 32767}, {32768 * 0.05f, -32768}, {34000 * 0.05f, -31536},
      {inf, 0},          {-inf, 0},             {std::nanf(""), 0},     {1e12f, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(BinaryUtils::coordToShort(c.value), c.stored) << c.value;
    net::ByteWriter w;
    BinaryUtils::writeHalf(w, c.value);
    ASSERT_EQ(w.size(), 2u);
    // The low byte comes first; the cast to int16_t brings the sign back after the two bytes are
    // joined.
    EXPECT_EQ(static_cast<int16_t>(w.data()[0] | (w.data()[1] << 8)), c.stored) << c.value;
  }
  net::ByteWriter minusOne;
  BinaryUtils::writeHalf(minusOne, -0.06f);
  EXPECT_EQ(bytesOf(minusOne), (std::vector<uint8_t>{0xFF, 0xFF}));
}

TEST(BinaryUtils, CoordinateReadAndVector) {
  const std::vector<uint8_t> data{0xFF, 0x7F};
  net::ByteReader r(data);
  EXPECT_FLOAT_EQ(BinaryUtils::readHalf(r), 32767 * 0.05f);

  net::ByteWriter w;
  BinaryUtils::writeHalfVec(w, 1.0f, -2.0f, 0.5f);
  net::ByteReader back(w.buffer());
  EXPECT_FLOAT_EQ(BinaryUtils::readHalf(back), 1.0f);
  EXPECT_FLOAT_EQ(BinaryUtils::readHalf(back), -2.0f);
  EXPECT_FLOAT_EQ(BinaryUtils::readHalf(back), 0.5f);
  EXPECT_FLOAT_EQ(BinaryUtils::shortToCoord(-20), -1.0f);
}

// A writer is cleared and filled again for every packet: what it held before
// never shows through, also not in the gap a seek past the end leaves.
TEST(BinaryUtils, WriterReusedAfterClearHoldsOnlyTheNewBytes) {
  net::ByteWriter w;
  for (int i = 0; i < 100; ++i) w.writeU16(0xABCD);
  w.clear();
  w.writeU8(1);
  // Seeking to 4 with one byte written leaves positions 1 to 3 as a gap. They must read as zero,
  // although the same storage held 0xCD and 0xAB before the clear.
  w.seek(4);
  w.writeU16(0x0302);
  EXPECT_EQ(bytesOf(w), (std::vector<uint8_t>{1, 0, 0, 0, 2, 3}));
  // The four bytes land on positions 1 to 4 and the 300 nines on 5 to 304, so the size becomes 305
  // and the old 3 at position 5 is replaced.
  w.seek(1);
  w.writeU32(0x07060504);  // overwrites, then runs past the end
  w.writeBytes(std::vector<uint8_t>(300, 9).data(), 300);
  ASSERT_EQ(w.size(), 305u);
  EXPECT_EQ(std::vector<uint8_t>(w.data(), w.data() + 6), (std::vector<uint8_t>{1, 4, 5, 6, 7, 9}));
  EXPECT_EQ(w.data()[304], 9);
  net::ByteReader r(w.buffer());
  EXPECT_EQ(r.size(), 305u);
}

// A vector cut short reads what is there, zeros after, and fails the reader.
TEST(BinaryUtils, CoordinateVectorCutShort) {
  // Two whole values, 20 and 40 steps, give 1.0 and 2.0. The lone 60 is half a value and must not
  // leak into the third component.
  const std::vector<uint8_t> data{20, 0, 40, 0, 60};
  net::ByteReader r(data);
  const eng::Vec3 v = BinaryUtils::readHalfVec(r);
  EXPECT_EQ(v, eng::Vec3(1.0f, 2.0f, 0.0f));
  EXPECT_TRUE(r.failed());
  EXPECT_EQ(r.position(), r.size());
}

// A full turn is split into 256 steps of 1.40625 degrees, cut toward zero, and the byte is read
// back as signed. So 200 degrees is 142.2 steps, stored as 142 (0x8E), read as -114 and returned
// as -160.3125: the same direction, within one step.
TEST(BinaryUtils, AngleBytes) {
  struct Case {
    float degrees;
    uint8_t byte;
    float readBack;
  };
  const Case cases[] = {
      {359.9f, 0xFF, -1.40625f},  {180.0f, 0x80, -180.0f}, {200.0f, 0x8E, -160.3125f},
      {-10.0f, 0xF9, -9.84375f},  {90.0f, 0x40, 90.0f},    {0.0f, 0x00, 0.0f},
      {std::nanf(""), 0x00, 0.0f},
  };
  for (const auto& c : cases) {
    net::ByteWriter w;
    BinaryUtils::writeAngle360AsByte(w, c.degrees);
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w.data()[0], c.byte) << c.degrees;
    net::ByteReader r(w.buffer());
    EXPECT_FLOAT_EQ(BinaryUtils::readAngle360AsByte(r), c.readBack) << c.degrees;
  }
}

}  // namespace
