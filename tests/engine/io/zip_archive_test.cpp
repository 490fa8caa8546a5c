/*
 * Builds archives with libzip and reads them back through ZipArchive, from a file and from memory.
 * The makeZip helper stores names exactly as given, which lets the tests create backslashes,
 * leading slashes and names that climb out of the folder. Lookup works on normalised names while
 * the stored ones stay visible, and extraction refuses names that would leave the target. Failures
 * come back as empty optionals and log entries, so the tests check both.
 */
#include "engine/io/zip_archive.h"

#include "engine/log.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Entries = std::vector<std::pair<std::string, std::string>>;

// Writes an archive with the given entries, in this order, names as given.
fs::path makeZip(const fs::path& file, const Entries& entries) {
  int error = 0;
  // Truncating discards an archive already at this path, so old entries cannot mix with the new
  // ones.
  zip_t* z = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  EXPECT_NE(z, nullptr);
  for (const auto& [name, data] : entries) {
    // A name ending in a slash becomes a folder entry, and its data is ignored.
    if (!name.empty() && name.back() == '/') {
      zip_dir_add(z, name.c_str(), ZIP_FL_ENC_RAW);
      continue;
    }
    // libzip reads the buffer only at zip_close and then releases it with free, as the last
    // argument of zip_source_buffer asks. It must therefore come from malloc and outlive this
    // loop. The extra byte avoids malloc(0) for empty data, which may return null.
    char* copy = static_cast<char*>(malloc(data.size() + 1));
    std::copy(data.begin(), data.end(), copy);
    zip_source_t* src = zip_source_buffer(z, copy, data.size(), 1);
    // The raw flag keeps libzip from guessing or converting the encoding of the name.
    EXPECT_GE(zip_file_add(z, name.c_str(), src, ZIP_FL_ENC_RAW | ZIP_FL_OVERWRITE), 0) << name;
  }
  // The archive is written to disk here, so the returned path is not readable any earlier.
  EXPECT_EQ(zip_close(z), 0);
  return file;
}

std::vector<uint8_t> readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string text(const std::optional<std::vector<uint8_t>>& bytes) {
  return bytes ? std::string(bytes->begin(), bytes->end()) : "<none>";
}

TEST(ZipArchive, OpensFromFileAndMemoryWithOrderAndNormalisedLookup) {
  testing_support::TempDir dir;
  const auto file = makeZip(dir.path() / "a.zip", {{"zeta.txt", "Z"}, {"Dir\\Inner.txt", "inner"},
                                                   {"/rooted.txt", "root"}, {"alpha.meta", "m"}});
  auto fromFile = eng::ZipArchive::openFile(file);
  auto fromMemory = eng::ZipArchive::openMemory(readFile(file));
  ASSERT_TRUE(fromFile && fromMemory);
  for (auto* zip : {&*fromFile, &*fromMemory}) {
    // entryNames keeps the archive's order and spelling. sortedNames turns backslashes into
    // slashes, drops the leading slash and sorts by byte value, which puts "Dir" before "alpha".
    EXPECT_EQ(zip->entryNames(),
              (std::vector<std::string>{"zeta.txt", "Dir\\Inner.txt", "/rooted.txt", "alpha.meta"}));
    EXPECT_EQ(zip->sortedNames(),
              (std::vector<std::string>{"Dir/Inner.txt", "alpha.meta", "rooted.txt", "zeta.txt"}));
    EXPECT_EQ(text(zip->read("Dir/Inner.txt")), "inner");
    EXPECT_EQ(text(zip->read("Dir\\Inner.txt")), "inner");
    EXPECT_EQ(text(zip->read("/Dir/Inner.txt")), "inner");
    EXPECT_EQ(text(zip->read("rooted.txt")), "root");
    EXPECT_TRUE(zip->contains("\\zeta.txt"));
    EXPECT_FALSE(zip->contains("dir/inner.txt"));  // names are case-sensitive
    // The unpacked sizes are 1 + 5 + 4 + 1.
    EXPECT_EQ(zip->totalUnpackedSize(), 11u);
  }
  // Reading from the moved archive needs the memory it was opened on, so ownership of those bytes
  // has to move with it.
  auto moved = std::move(*fromMemory);
  EXPECT_EQ(text(moved.read("zeta.txt")), "Z");
}

TEST(ZipArchive, BadDataAndMissingEntriesAreLoggedNotThrown) {
  eng::LogCapture log;
  EXPECT_FALSE(eng::ZipArchive::openMemory({'P', 'K', 1, 2, 3}).has_value());
  EXPECT_FALSE(eng::ZipArchive::openMemory({}).has_value());
  EXPECT_FALSE(eng::ZipArchive::openFile("/nonexistent/dir/x.zip").has_value());

  testing_support::TempDir dir;
  auto zip = eng::ZipArchive::openFile(makeZip(dir.path() / "b.zip", {{"big.bin", std::string(5000, 'b')}}));
  ASSERT_TRUE(zip);
  EXPECT_FALSE(zip->read("absent").has_value());
  // The limit is inclusive: 5000 bytes are refused under 4999 and read under 5000.
  EXPECT_FALSE(zip->read("big.bin", 4999).has_value());
  EXPECT_EQ(zip->read("big.bin", 5000)->size(), 5000u);
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "over the 4999 byte limit"));
}

// Entries that name a place outside the target folder are refused and logged;
// the others are written, folders included.
TEST(ZipArchive, ExtractAllNeverWritesOutsideTheFolder) {
  eng::LogCapture log;
  testing_support::TempDir dir;
  const fs::path target = dir.path() / "out";
  fs::create_directories(target);
  auto zip = eng::ZipArchive::openFile(makeZip(dir.path() / "slip.zip",
                                               {{"../x", "escape"},
                                                {"/etc/x", "absolute"},
                                                {"C:/x", "drive"},
                                                {"sub/../../y", "nested"},
                                                {"..\\z", "backslash"},
                                                {"ok/", ""},
                                                {"ok/inner.txt", "fine"},
                                                {"top.txt", "top"},
                                                {"win\\style.txt", "converted"}}));
  ASSERT_TRUE(zip);
  // The count covers files only: ok/inner.txt, top.txt and win/style.txt. The folder entry ok/ is
  // not counted, and the first five names give the five warnings checked below.
  EXPECT_EQ(zip->extractAll(target), 3);

  EXPECT_FALSE(fs::exists(dir.path() / "x"));
  EXPECT_FALSE(fs::exists(dir.path() / "y"));
  EXPECT_FALSE(fs::exists(dir.path() / "z"));
  EXPECT_FALSE(fs::exists(target / "etc"));
  std::vector<std::string> written;
  // The walk starts above the target so that an escaped file would be found as well, and would
  // show up as a name like "../x". The archive itself lies there too and is skipped.
  for (const auto& e : fs::recursive_directory_iterator(dir.path())) {
    if (e.is_regular_file() && e.path().extension() != ".zip") {
      written.push_back(fs::relative(e.path(), target).generic_string());
    }
  }
  // Directory iteration has no fixed order, so the names are sorted before comparing.
  std::sort(written.begin(), written.end());
  EXPECT_EQ(written, (std::vector<std::string>{"ok/inner.txt", "top.txt", "win/style.txt"}));
  EXPECT_EQ(readFile(target / "ok" / "inner.txt"), (std::vector<uint8_t>{'f', 'i', 'n', 'e'}));
  EXPECT_EQ(log.count(eng::LogLevel::Warning), 5);
  EXPECT_TRUE(log.contains("refused the file name \"../x\""));
  EXPECT_TRUE(log.contains("refused the file name \"/etc/x\": it is an absolute path"));
  EXPECT_TRUE(log.contains("refused the file name \"C:/x\": it starts with a drive letter"));
}

}  // namespace
