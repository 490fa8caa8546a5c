// The scrambler and the script bundles written with it: XOR with the one
// table at index i mod 256, its own inverse, lengths kept; a script bundle is
// the folder's scripts zipped and scrambled with the same table.

#include "content/bundle_coding.h"
#include "content/script_bundle_packer.h"
#include "engine/files.h"
#include "engine/io/zip_archive.h"
#include "engine/log.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

TEST(BundleCoding, IsItsOwnInverseAndRepeatsEvery256Bytes) {
  std::vector<std::uint8_t> empty;
  BundleCoding::Descrypt(empty);
  EXPECT_TRUE(empty.empty());

  for (size_t size : {1u, 255u, 256u, 257u, 1000u, 4096u + 3u}) {
    std::vector<std::uint8_t> plain(size);
    std::iota(plain.begin(), plain.end(), std::uint8_t(7));
    std::vector<std::uint8_t> bytes = plain;
    BundleCoding::Descrypt(bytes);
    ASSERT_EQ(bytes.size(), size);
    for (size_t i = 0; i < size; ++i)
      ASSERT_EQ(bytes[i], plain[i] ^ BundleCoding::l_array[i % 256]) << "byte " << i << " of " << size;
    BundleCoding::Descrypt(bytes);
    EXPECT_EQ(bytes, plain);
  }
  // Zeros show the key stream itself: byte 256 uses the entry of byte 0.
  std::vector<std::uint8_t> zeros(600, 0);
  BundleCoding::Descrypt(zeros);
  EXPECT_EQ(zeros[256], zeros[0]);
  EXPECT_EQ(zeros[512 + 77], BundleCoding::l_array[77]);
  EXPECT_EQ(std::count(zeros.begin(), zeros.begin() + 256, 0), 0) << "every table entry changes its byte";
}

TEST(ScriptBundlePacker, ZipsTheFolderAndScramblesIt) {
  testing_support::TempDir dir;
  const auto folder = dir.path() / "pack";
  ASSERT_TRUE(eng::files::writeText(folder / "main.txt", "void OnMapStarted() { }\n"));
  ASSERT_TRUE(eng::files::writeText(folder / "lib/util.txt", "void f() { return 1; }\n"));
  ASSERT_TRUE(eng::files::writeText(folder / ".hidden", "left out"));
  const auto bytes = packScriptBundle(folder);
  ASSERT_TRUE(bytes);
  EXPECT_FALSE(eng::ZipArchive::openMemory(*bytes)) << "a script bundle is no plain archive";

  std::vector<std::uint8_t> plain = *bytes;
  BundleCoding::Descrypt(plain);
  const auto zip = eng::ZipArchive::openMemory(plain);
  ASSERT_TRUE(zip);
  EXPECT_EQ(zip->sortedNames(), (std::vector<std::string>{"lib/util.txt", "main.txt"}));
  const auto main = zip->read("main.txt");
  ASSERT_TRUE(main);
  EXPECT_EQ(std::string(main->begin(), main->end()), "void OnMapStarted() { }\n");
  EXPECT_EQ(packScriptBundle(folder), bytes) << "the same folder packs to the same bytes";

  eng::LogCapture log;
  EXPECT_FALSE(packScriptBundle(dir.path() / "missing"));
  ASSERT_TRUE(eng::files::createDirectories(dir.path() / "empty"));
  EXPECT_FALSE(packScriptBundle(dir.path() / "empty"));
  EXPECT_EQ(log.count(eng::LogLevel::Error), 2);
}

}  // namespace
