/*
 * Checks zlib compression with a cap on the output size, and MD5 digests of memory and files. Each
 * inflateZlib call is given the largest output it may produce, and passing that cap is a failure
 * just like damaged input. Failures give an empty optional, so an empty vector remains a valid
 * result.
 */
#include "engine/io/md5.h"
#include "engine/io/zlib_stream.h"

#include "engine/log.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace {

TEST(Zlib, RoundTripAndOutputCap) {
  std::mt19937 rng(3);
  std::vector<uint8_t> data(70000);
  // Every seventh byte is random and the rest follow the index, so the data is neither trivial nor
  // incompressible. The fixed seed repeats it on each run.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i % 7 == 0 ? rng() : i);
  const auto packed = eng::deflateZlib(data.data(), data.size());
  ASSERT_FALSE(packed.empty());
  EXPECT_EQ(packed[0], 0x78);  // an RFC 1950 header
  EXPECT_EQ(eng::inflateZlib(packed.data(), packed.size(), data.size()), data);

  eng::LogCapture log;
  // One byte under the true size must fail, as the line above succeeded with exactly that size.
  EXPECT_FALSE(eng::inflateZlib(packed.data(), packed.size(), data.size() - 1).has_value());
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "limit"));

  const std::vector<uint8_t> empty;
  const auto packedEmpty = eng::deflateZlib(empty.data(), 0);
  // Compressing nothing still gives a stream with header and checksum. Inflating it under a cap of
  // 0 succeeds with an empty vector.
  EXPECT_EQ(eng::inflateZlib(packedEmpty.data(), packedEmpty.size(), 0), empty);
}

TEST(Zlib, BombIsRefusedBeforeItIsAllocated) {
  eng::LogCapture log;
  const std::vector<uint8_t> zeros(64 * 1024 * 1024, 0);
  const auto bomb = eng::deflateZlib(zeros.data(), zeros.size(), 9);
  // 64 MiB of zeros shrink to under 200000 bytes, so the input size says little about the output.
  // The cap of 1024 * 1024 is the 1048576 in the message.
  ASSERT_LT(bomb.size(), 200000u);
  EXPECT_FALSE(eng::inflateZlib(bomb.data(), bomb.size(), 1024 * 1024).has_value());
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "past the 1048576 byte limit"));
}

TEST(Zlib, DamagedAndTruncatedStreamsFail) {
  eng::LogCapture log;
  const std::string text = "the game state of one frame, compressed";
  auto packed = eng::deflateZlib(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  // A zlib stream ends with a four-byte checksum. Cutting three bytes leaves the data whole but
  // the checksum incomplete, and that must fail too.
  const std::vector<uint8_t> truncated(packed.begin(), packed.end() - 3);
  EXPECT_FALSE(eng::inflateZlib(truncated.data(), truncated.size(), 1000).has_value());
  auto damaged = packed;
  damaged[packed.size() / 2] ^= 0xFF;
  EXPECT_FALSE(eng::inflateZlib(damaged.data(), damaged.size(), 1000).has_value());
  const std::vector<uint8_t> garbage{1, 2, 3, 4, 5};
  EXPECT_FALSE(eng::inflateZlib(garbage.data(), garbage.size(), 1000).has_value());
  EXPECT_FALSE(eng::inflateZlib(nullptr, 0, 1000).has_value());
}

TEST(Md5, KnownVectorsAsHexAndBytes) {
  EXPECT_EQ(eng::md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(eng::md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
  const std::string abc = "abc";
  const eng::Md5Digest raw = eng::md5(reinterpret_cast<const uint8_t*>(abc.data()), abc.size());
  EXPECT_EQ(raw[0], 0x90);
  EXPECT_EQ(raw[15], 0x72);
  EXPECT_EQ(eng::toHex(raw), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(Md5, OfAFile) {
  testing_support::TempDir dir;
  const auto path = dir.path() / "bundle.zip";
  {
    // The inner block closes the stream, so the buffered bytes are on disk before the file is
    // hashed.
    std::ofstream out(path, std::ios::binary);
    for (int i = 0; i < 100000; ++i) out << "abc";
  }
  std::string all;
  for (int i = 0; i < 100000; ++i) all += "abc";
  EXPECT_EQ(eng::md5HexOfFile(path), eng::md5Hex(all));

  eng::LogCapture log;
  EXPECT_FALSE(eng::md5HexOfFile(dir.path() / "missing").has_value());
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "cannot read"));
}

}  // namespace
