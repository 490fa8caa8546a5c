// The byte layer of the save records: the exact little-endian bytes each
// encoding writes, reading them back, and a reader that refuses every
// malformed input with the byte where it went wrong instead of reading past
// the end or looping over a count the bytes cannot hold.
#include "survival/save_stream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Gives back a copy, so what a test compares does not depend on the writer living on.
Bytes bytesOf(const SaveWriter& w) { return w.bytes(); }

TEST(SaveStream, EachEncodingWritesItsLittleEndianBytes) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas below capture nothing; each one gets
    // its writer as the argument.
    void (*write)(SaveWriter&);
    Bytes bytes;
  };
  // In glm the constructor takes w first, so quat(1, 0, 0, 0) is the identity. Its record is
  // twelve zero bytes for x, y and z, then 00 00 80 3F, the 1.0 of w, which pins w as the last
  // component.
  const std::vector<Case> cases = {
      {"i32", [](SaveWriter& w) { w.writeI32(0x01020304); }, {0x04, 0x03, 0x02, 0x01}},
      {"negative i32", [](SaveWriter& w) { w.writeI32(-2); }, {0xFE, 0xFF, 0xFF, 0xFF}},
      {"f32 1.0", [](SaveWriter& w) { w.writeF32(1.0f); }, {0x00, 0x00, 0x80, 0x3F}},
      {"bools", [](SaveWriter& w) { w.writeBool(true); w.writeBool(false); }, {0x01, 0x00}},
      {"\"Ocean\"", [](SaveWriter& w) { w.writeString("Ocean"); }, {0x05, 'O', 'c', 'e', 'a', 'n'}},
      {"empty string", [](SaveWriter& w) { w.writeString(""); }, {0x00}},
      {"rotation x y z w", [](SaveWriter& w) { w.writeQuat(glm::quat(1, 0, 0, 0)); },
       {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00, 0x80, 0x3F}},
  };
  for (const Case& c : cases) {
    SaveWriter w;
    c.write(w);
    EXPECT_EQ(bytesOf(w), c.bytes) << c.what;
  }
}

// The lengths sit on the edges of the prefix. 127 is the last that fits one byte. 128 has seven
// zero low bits, so 0x80 says "more follows" and 0x01 carries the rest. 16384 is 2^14, so two such
// zero groups come before the 1.
TEST(SaveStream, StringLengthsTakeSevenBitsAByte) {
  struct Case {
    size_t length;
    Bytes prefix;
  };
  // 200 = 0xC8: its low seven bits with the top bit set, then 1.
  for (const Case& c : {Case{127, {0x7F}}, Case{128, {0x80, 0x01}}, Case{200, {0xC8, 0x01}},
                        Case{16384, {0x80, 0x80, 0x01}}}) {
    SaveWriter w;
    const std::string text(c.length, 'x');
    w.writeString(text);
    const Bytes& b = w.bytes();
    // An ASSERT, because the next line builds an iterator range that is only valid if the bytes
    // reach past the prefix.
    ASSERT_EQ(b.size(), c.prefix.size() + c.length) << c.length;
    EXPECT_EQ(Bytes(b.begin(), b.begin() + static_cast<long>(c.prefix.size())), c.prefix) << c.length;
    SaveReader r(b);
    // The limit passed equals the length, which shows that the limit itself is still allowed.
    EXPECT_EQ(r.readString(c.length), text) << c.length;
    EXPECT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r.remaining(), 0u);
  }
}

TEST(SaveStream, WhatIsWrittenReadsBack) {
  SaveWriter w;
  w.writeI32(std::numeric_limits<int32_t>::min());
  w.writeF32(-12.5f);
  w.writeBool(true);
  w.writeString("Wood und Stein \xC3\xBC");  // UTF-8 bytes pass unchanged
  // A pose is the position followed by the rotation, so readVec3 and then readQuat take it apart
  // again. Only z is negative here, so a mix-up of w and z would show.
  w.writePose({1.5f, -2, 300}, glm::quat(0.5f, 0.5f, 0.5f, -0.5f));
  w.writeI32(static_cast<int32_t>(ItemType::Stone));

  // The bytes carry no field names or type marks, so the reads must follow the order of the writes
  // exactly. The floats chosen have exact binary forms and can be compared without a tolerance.
  SaveReader r(w.bytes());
  EXPECT_EQ(r.readI32(), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(r.readF32(), -12.5f);
  EXPECT_TRUE(r.readBool());
  EXPECT_EQ(r.readString(), "Wood und Stein \xC3\xBC");
  EXPECT_EQ(r.readVec3(), glm::vec3(1.5f, -2, 300));
  const glm::quat q = r.readQuat();
  EXPECT_EQ(q.x, 0.5f);
  EXPECT_EQ(q.z, -0.5f);
  EXPECT_EQ(q.w, 0.5f);
  EXPECT_EQ(r.readItemType(), ItemType::Stone);
  EXPECT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.remaining(), 0u);
}

TEST(SaveStream, AnyNonZeroByteReadsAsTrue) {
  const Bytes b = {0x00, 0x01, 0x02, 0xFF};
  SaveReader r(b);
  EXPECT_FALSE(r.readBool());
  EXPECT_TRUE(r.readBool());
  EXPECT_TRUE(r.readBool());
  EXPECT_TRUE(r.readBool());
  EXPECT_TRUE(r.ok());
}

TEST(SaveStream, MalformedInputStopsTheReaderAtTheByteWhereItWentWrong) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  auto f32 = [](float v) {
    SaveWriter w;
    w.writeF32(v);
    return w.bytes();
  };
  struct Case {
    const char* what;
    Bytes bytes;
    void (*read)(SaveReader&);
    // Usually where the failing value begins: the second i32 of five bytes fails at 4. A string
    // whose text is missing fails after its prefix, at 1, and a prefix that never ends fails where
    // its next byte should be, at 2.
    size_t failsAt;
    const char* says;
  };
  // The count of 3 at eight bytes an entry needs 24 bytes and 15 follow, so it is refused before
  // any loop could start. The string over the limit has its ten bytes present, so only the limit
  // of 4 can refuse it.
  const std::vector<Case> cases = {
      {"i32 cut short", {0x01, 0x02, 0x03}, [](SaveReader& r) { r.readI32(); }, 0, "needs 4 bytes, 3 left"},
      {"second i32 cut short", {1, 0, 0, 0, 9}, [](SaveReader& r) { r.readI32(); r.readI32(); }, 4, "1 left"},
      {"empty bool", {}, [](SaveReader& r) { r.readBool(); }, 0, "a bool"},
      {"string longer than the bytes", {0x05, 'O', 'c'}, [](SaveReader& r) { r.readString(); }, 1, "a string"},
      {"string over the limit", {0x0A, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j'},
       [](SaveReader& r) { r.readString(4); }, 0, "at most 4"},
      {"length prefix past 32 bits", {0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, [](SaveReader& r) { r.readString(); }, 0,
       "longer than 32 bits"},
      {"length prefix never ends", {0x80, 0x80}, [](SaveReader& r) { r.readString(); }, 2, "string length"},
      {"negative count", {0xFF, 0xFF, 0xFF, 0xFF}, [](SaveReader& r) { r.readCount(8); }, 0, "negative count -1"},
      {"count the bytes cannot hold", {3, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
       [](SaveReader& r) { r.readCount(8); }, 0, "count of 3 entries"},
      {"item type past the table", {96, 0, 0, 0}, [](SaveReader& r) { r.readItemType(); }, 0, "item type 96"},
      {"negative item type", {0xFF, 0xFF, 0xFF, 0xFF}, [](SaveReader& r) { r.readItemType(); }, 0, "item type -1"},
      {"NaN where a position goes", f32(nan), [](SaveReader& r) { r.readVec3(); }, 0, "not a finite number"},
      {"infinity", f32(std::numeric_limits<float>::infinity()), [](SaveReader& r) { r.readFiniteF32(); }, 0,
       "not a finite number"},
  };
  for (const Case& c : cases) {
    SaveReader r(c.bytes);
    c.read(r);
    EXPECT_TRUE(r.failed()) << c.what;
    EXPECT_NE(r.error().find(c.says), std::string::npos) << c.what << ": " << r.error();
    EXPECT_NE(r.error().find("at byte " + std::to_string(c.failsAt)), std::string::npos) << c.what << ": " << r.error();
  }
}

TEST(SaveStream, AFailedReaderGivesNothingMoreAndKeepsTheFirstFault) {
  const Bytes b = {0x02, 0, 0, 0, 'h', 'i', 0x05, 0};
  SaveReader r(b);
  EXPECT_EQ(r.readCount(8), 0) << "two entries of eight bytes need sixteen";
  // A copy taken before the later calls, so a message that they replaced would be noticed.
  const std::string first = r.error();
  EXPECT_EQ(r.readI32(), 0);
  EXPECT_EQ(r.readString(), "");
  EXPECT_FALSE(r.readBool());
  r.fail("something later");
  EXPECT_EQ(r.error(), first);
  // The refused count was not consumed: the position is still where the count begins.
  EXPECT_EQ(r.position(), 0u);
}

TEST(SaveStream, ACountThatFitsReadsAndLeavesTheEntriesToTheCaller) {
  SaveWriter w;
  // Two entries of an item type and an i32, four bytes each, make 16 bytes, exactly what
  // readCount(8) demands for a count of 2. It consumes only the count itself.
  w.writeI32(2);
  for (int i = 0; i < 2; ++i) {
    w.writeI32(static_cast<int32_t>(ItemType::Plank));
    w.writeI32(100 + i);
  }
  SaveReader r(w.bytes());
  ASSERT_EQ(r.readCount(8), 2);
  EXPECT_EQ(r.readItemType(), ItemType::Plank);
  EXPECT_EQ(r.readI32(), 100);
  EXPECT_EQ(r.readItemType(), ItemType::Plank);
  EXPECT_EQ(r.readI32(), 101);
  EXPECT_TRUE(r.ok());
}

}  // namespace
