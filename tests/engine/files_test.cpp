/*
 * Runs the file helpers against real temporary folders and checks both what they return and what
 * is left on disk. Failure comes back as false or an empty optional, and a log capture tells
 * failures that are reported from ordinary answers that stay silent. Two tests change state of the
 * whole process, the file size limit with its signal and the environment with the data folder, so
 * these tests must not run side by side in one process.
 */
#include "engine/files.h"
#include "engine/log.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
namespace files = eng::files;
using testing_support::TempDir;

// Every entry in the folder, hidden ones included.
std::vector<std::string> entries(const fs::path& folder) {
  // Only this folder's own entries are listed, not those below it. The iterator gives them in no
  // set order, hence the sort before comparing.
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(Files, AtomicWriteReplacesContentAndLeavesNoTemporaryFile) {
  TempDir dir;
  const fs::path file = dir.path() / "saves" / "base.sav";  // the folder is made on the way
  ASSERT_TRUE(files::writeText(file, "old contents"));
  ::chmod(file.c_str(), 0600);
  // The mode was set to 0600 between the two writes. A write that puts a new file in place of the
  // old one would lose that mode unless it carries it over.
  ASSERT_TRUE(files::writeText(file, "new"));
  EXPECT_EQ(files::readText(file), "new");
  EXPECT_EQ(entries(dir.path() / "saves"), std::vector<std::string>{"base.sav"});
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // The mask keeps the permission bits and drops the file type that st_mode also holds.
  EXPECT_EQ(st.st_mode & 0777, 0600u);  // the replaced file keeps its permissions

  // Zeros at the start and the end show that the length is not taken from a terminator.
  const std::vector<std::uint8_t> bytes = {0, 1, 2, 255, 0};
  ASSERT_TRUE(files::writeAll(file, bytes));
  EXPECT_EQ(files::readAll(file), bytes);
  // Writing nothing leaves an empty file, which reads as an empty vector; nullopt is kept for
  // files that cannot be read.
  ASSERT_TRUE(files::writeAll(file, {}));
  EXPECT_EQ(files::readAll(file), std::vector<std::uint8_t>{});
}

TEST(Files, FailedWriteKeepsTheOldFile) {
  TempDir dir;
  const fs::path file = dir.path() / "base.sav";
  ASSERT_TRUE(files::writeText(file, "precious"));
  eng::LogCapture log;

  // A full disk: the file size limit makes the write fail part way.
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // Writing past the limit raises SIGXFSZ, which ends the process by default. With the signal
  // ignored, the write call fails with an error instead, so this must come before the limit is
  // set.
  auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  // Only the soft limit is lowered, so the old value can be put back. At 4096 bytes the
  // 100000-byte write starts and then fails.
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The result is kept and checked later: a failed ASSERT here would return with the limit still
  // in force for the rest of the process.
  const bool wrote = files::writeAll(file, std::vector<std::uint8_t>(100000, 7));
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, previousHandler);
  EXPECT_FALSE(wrote);
  EXPECT_EQ(files::readText(file), "precious");
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "could not write"));
  // The partly written temporary file has to be gone too.
  EXPECT_EQ(entries(dir.path()), std::vector<std::string>{"base.sav"});

  // A folder in the way of the target, and a file in the way of the folder.
  ASSERT_TRUE(files::createDirectories(dir.path() / "taken"));
  EXPECT_FALSE(files::writeText(dir.path() / "taken", "x"));
  EXPECT_TRUE(files::isDirectory(dir.path() / "taken"));
  // base.sav is a plain file, so no folder of that name can be made for inside.txt.
  EXPECT_FALSE(files::writeText(file / "inside.txt", "x"));
  EXPECT_EQ(entries(dir.path()), (std::vector<std::string>{"base.sav", "taken"}));
  EXPECT_FALSE(files::writeText("", "x"));
}

TEST(Files, ReadingMissingOrOddFiles) {
  TempDir dir;
  eng::LogCapture log;
  EXPECT_EQ(files::readAll(dir.path() / "none"), std::nullopt);
  EXPECT_EQ(files::readText(dir.path() / "none"), std::nullopt);
  EXPECT_TRUE(log.entries().empty());  // missing is an ordinary answer
  // The path exists but cannot be read as a file, so unlike a missing one it is logged.
  EXPECT_EQ(files::readAll(dir.path()), std::nullopt);
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "it is a folder"));

  // Paths joined with "/" work with a doubled separator.
  ASSERT_TRUE(files::writeText(dir.path() / "a.txt", "x"));
  // Joined as strings, because the path operator would not put in a second separator.
  EXPECT_EQ(files::readText(dir.path().string() + "//a.txt"), "x");
}

TEST(Files, ReadTextDetectsByteOrderMarks) {
  TempDir dir;
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::string text;
  };
  // Text comes back as UTF-8 without its mark. In the pair case the units D83D and DE00 join to
  // U+1F600, four bytes in UTF-8. In the cut-short case the lone last byte becomes the replacement
  // character U+FFFD, EF BF BD.
  const Case cases[] = {
      {"plain", {'h', 'i'}, "hi"},
      {"utf-8 mark", {0xEF, 0xBB, 0xBF, 'h', 0xC3, 0xA9}, "h\xC3\xA9"},
      {"utf-16 little end", {0xFF, 0xFE, 'h', 0, 0xE9, 0}, "h\xC3\xA9"},
      {"utf-16 big end", {0xFE, 0xFF, 0, 'h', 0, 0xE9}, "h\xC3\xA9"},
      {"utf-16 pair", {0xFF, 0xFE, 0x3D, 0xD8, 0x00, 0xDE}, "\xF0\x9F\x98\x80"},
      {"utf-16 cut short", {0xFF, 0xFE, 'h', 0, 'i'}, "h\xEF\xBF\xBD"},
      {"empty", {}, ""},
  };
  for (const Case& c : cases) {
    const fs::path file = dir.path() / "t.txt";
    ASSERT_TRUE(files::writeAll(file, c.bytes));
    EXPECT_EQ(files::readText(file), c.text) << c.what;
  }
}

// The expected results follow from the names alone; the test creates nothing under the root.
TEST(Files, SafeJoinKeepsNamesInsideTheRoot) {
  const fs::path root = "/data/game";
  struct Case {
    const char* name;
    const char* joined;  // nullptr: refused
  };
  // A ".." part is refused even where the path would stay inside, as in "a/..", while dots within
  // a longer name pass, as in "..hidden". Empty and "." parts are dropped, and a name with nothing
  // left after that is refused. Backslashes and drive letters are refused on this platform too.
  const Case cases[] = {
      {"base.sav", "/data/game/base.sav"},
      {"bundles/map_1.bundle", "/data/game/bundles/map_1.bundle"},
      {"a//b", "/data/game/a/b"},
      {"./a/./b/", "/data/game/a/b"},
      {"..hidden", "/data/game/..hidden"},
      {"a..b/c", "/data/game/a..b/c"},
      {"caf\xC3\xA9 1", "/data/game/caf\xC3\xA9 1"},
      {"", nullptr},
      {".", nullptr},
      {"//", nullptr},
      {"..", nullptr},
      {"../x", nullptr},
      {"a/../../x", nullptr},
      {"a/..", nullptr},
      {"/etc/passwd", nullptr},
      {"a\\..\\b", nullptr},
      {"C:evil", nullptr},
      {"c:/windows", nullptr},
  };
  eng::LogCapture log;
  for (const Case& c : cases) {
    const auto got = files::safeJoin(root, c.name);
    if (c.joined) {
      ASSERT_TRUE(got.has_value()) << '"' << c.name << '"';
      EXPECT_EQ(got->string(), c.joined) << '"' << c.name << '"';
    } else {
      EXPECT_FALSE(got.has_value()) << '"' << c.name << '"';
    }
  }
  using namespace std::string_literals;
  // The s suffix makes a std::string that keeps the zero byte and what follows; a plain literal
  // would arrive as just "a". The log shows the zero byte as "?".
  EXPECT_FALSE(files::safeJoin(root, "a\0/../../etc"s).has_value());
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "refused the file name \"a?/../../etc\""));
}

TEST(Files, ListSortsByBytesAndFiltersByExtension) {
  TempDir dir;
  // Beside the plain matches there are near misses: c.SAV differs in case, z.sav.bak ends in
  // another extension, and folder.sav below is a folder.
  for (const char* name : {"b.sav", "B.sav", "a.txt", "_x.sav", "\xC3\xA4.sav", "c.SAV", "z.sav.bak", "10.sav", "9.sav"})
    ASSERT_TRUE(files::writeText(dir.path() / name, "x"));
  ASSERT_TRUE(files::createDirectories(dir.path() / "folder.sav"));

  using V = std::vector<std::string>;
  // Byte order puts digits before capitals, then the underscore, small letters and non-ASCII
  // names. "10" comes before "9" because only the first characters decide.
  const V sav{"10.sav", "9.sav", "B.sav", "_x.sav", "b.sav", "\xC3\xA4.sav"};
  EXPECT_EQ(files::list(dir.path(), ".sav"), sav);
  // The extension's dot may be left out.
  EXPECT_EQ(files::list(dir.path(), "sav"), sav);
  EXPECT_EQ(files::list(dir.path()).size(), 9u);  // files only
  EXPECT_EQ(files::list(dir.path()).front(), "10.sav");

  eng::LogCapture log;
  EXPECT_TRUE(files::list(dir.path() / "missing").empty());
  EXPECT_TRUE(log.entries().empty());
}

TEST(Files, ExistsRemoveMoveAndFolders) {
  TempDir dir;
  const fs::path a = dir.path() / "a.txt";
  const fs::path b = dir.path() / "sub" / "deeper" / "b.txt";
  ASSERT_TRUE(files::writeText(a, "A"));
  EXPECT_TRUE(files::exists(a));
  EXPECT_TRUE(files::isFile(a));
  EXPECT_FALSE(files::isDirectory(a));

  ASSERT_TRUE(files::move(a, b));  // makes the folders on the way
  EXPECT_FALSE(files::exists(a));
  EXPECT_EQ(files::readText(b), "A");
  ASSERT_TRUE(files::writeText(a, "new A"));
  ASSERT_TRUE(files::move(a, b));  // replaces
  EXPECT_EQ(files::readText(b), "new A");

  eng::LogCapture log;
  // The source was moved away above, so this fails, and it must leave the existing target as it
  // was.
  EXPECT_FALSE(files::move(a, b));  // gone already
  EXPECT_EQ(files::readText(b), "new A");
  EXPECT_TRUE(files::remove(b));
  EXPECT_TRUE(files::remove(b));  // missing is fine
  // The folder "deeper" is still inside, although its file is gone.
  EXPECT_FALSE(files::remove(dir.path() / "sub"));  // not empty
  EXPECT_TRUE(files::isDirectory(dir.path() / "sub"));

  EXPECT_TRUE(files::createDirectories(dir.path() / "x" / "y"));
  EXPECT_TRUE(files::createDirectories(dir.path() / "x" / "y"));  // already there
  ASSERT_TRUE(files::writeText(dir.path() / "file", ""));
  // A folder already there counts as success, but a plain file of that name does not.
  EXPECT_FALSE(files::createDirectories(dir.path() / "file"));
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "could not create the folder"));
}

TEST(Files, DataFolderDefaultsAndOverride) {
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const char* oldHome = std::getenv("HOME");
  // The values are copied because setenv may overwrite the storage that getenv's pointers refer
  // to.
  const std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";

  ::setenv("XDG_DATA_HOME", "/xdg/data", 1);
  ::setenv("HOME", "/home/player", 1);
  EXPECT_EQ(files::dataFolder(), fs::path("/xdg/data/island-sandbox"));
  ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
  // A relative XDG_DATA_HOME is treated as if it were unset, so the path under HOME is used.
  EXPECT_EQ(files::dataFolder(), fs::path("/home/player/.local/share/island-sandbox"));
  ::unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(files::dataFolder(), fs::path("/home/player/.local/share/island-sandbox"));

  // A folder set by the program wins over the environment and is used as given, with no name
  // added. An empty path takes the override away again.
  files::setDataFolder("/given/by/option");
  EXPECT_EQ(files::dataFolder(), fs::path("/given/by/option"));
  files::setDataFolder({});
  EXPECT_EQ(files::dataFolder(), fs::path("/home/player/.local/share/island-sandbox"));

  if (oldXdg) ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  if (oldHome) ::setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
