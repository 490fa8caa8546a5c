/*
 * Checks a preferences store kept in an SQLite file, working in a fresh temporary folder for each
 * test. The usual path is to write through one eng::Prefs, end it by scope, close() or a killed
 * process, then open the same file again and read the values back. The damage tests put raw bytes
 * into the file before opening and expect it to be renamed with a numbered suffix while an empty
 * store takes its place. A log capture has to exist before the call whose messages it should see.
 * The last test uses the process-wide store instead of a local one.
 */
#include "engine/prefs.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/text.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;
using namespace std::string_literals;

// Overwrites bytes in place from the given offset and keeps the rest of the file. Opening for both
// reading and writing prevents truncation but fails when the file does not exist, so the second
// open creates it.
void writeBytes(const fs::path& file, const std::string& bytes, std::streamoff at = 0) {
  std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
  if (!f) f.open(file, std::ios::binary | std::ios::out);
  f.seekp(at);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

TEST(Prefs, ValuesSurviveCloseAndReopen) {
  TempDir dir;
  const fs::path file = dir.path() / "prefs.sqlite";
  {
    // The inner scope matters: the store is closed by its destructor before the second one opens
    // the file.
    eng::Prefs p;
    ASSERT_TRUE(p.open(file));
    EXPECT_TRUE(p.setInt("coins", 1250));
    // The smallest int is written as a subtraction because 2147483648 by itself does not fit an
    // int.
    EXPECT_TRUE(p.setInt("negative", -2147483647 - 1));
    EXPECT_TRUE(p.setFloat("sensivity", 0.1f));
    EXPECT_TRUE(p.setString("name", "Pl\xC3\xA4yer \"one\"; 'x'"));
    EXPECT_TRUE(p.setInt("coins", 1300));  // overwrite
    EXPECT_TRUE(p.save());
  }
  eng::Prefs p;
  ASSERT_TRUE(p.open(file));
  EXPECT_EQ(p.getInt("coins"), 1300);
  EXPECT_EQ(p.getInt("negative"), -2147483647 - 1);
  EXPECT_EQ(p.getFloat("sensivity"), 0.1f);  // bit-exact
  EXPECT_EQ(p.getString("name"), "Pl\xC3\xA4yer \"one\"; 'x'");
  // Missing keys read their defaults.
  EXPECT_EQ(p.getInt("missing"), 0);
  EXPECT_EQ(p.getFloat("missing"), 0.0f);
  EXPECT_EQ(p.getString("missing"), "");
  EXPECT_EQ(p.getInt("missing", 5), 5);
  EXPECT_EQ(p.getString("missing", "fallback"), "fallback");
  EXPECT_FALSE(p.hasKey("missing"));
}

TEST(Prefs, KeysAndValuesAreStoredVerbatim) {
  TempDir dir;
  const fs::path file = dir.path() / "prefs.sqlite";
  // The list covers quotes, SQL fragments, a line break, UTF-8, the empty key, wildcards, a very
  // long key and two keys that differ in case alone. The s suffix keeps the embedded zero byte;
  // without it that key would end early and equal the plain "a" after it.
  const std::vector<std::string> keys = {
      "it's",        "a;b",           "'; DROP TABLE prefs; --", "\"); DELETE FROM prefs; --",
      "line\nbreak", "\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87", "",        "Key",
      "key",         "%_*?",          "a\0b"s,                   "a",
      std::string(5000, 'k'),
  };
  {
    eng::Prefs p;
    ASSERT_TRUE(p.open(file));
    // Each value contains its own key, so two keys treated as one would show up as a wrong value.
    for (std::size_t i = 0; i < keys.size(); ++i) ASSERT_TRUE(p.setString(keys[i], "value " + keys[i]));
  }
  eng::Prefs p;
  ASSERT_TRUE(p.open(file));
  for (const std::string& key : keys) {
    EXPECT_TRUE(p.hasKey(key)) << eng::escapeForLog(key);
    EXPECT_EQ(p.getString(key), "value " + key);
  }
  EXPECT_FALSE(p.hasKey("KEY"));  // case-sensitive
  EXPECT_TRUE(p.deleteKey("Key"));
  EXPECT_FALSE(p.hasKey("Key"));
  EXPECT_TRUE(p.hasKey("key"));
  EXPECT_TRUE(p.deleteAll());
  for (const std::string& key : keys) EXPECT_FALSE(p.hasKey(key));
  EXPECT_TRUE(p.setInt("after", 1));  // the table is still there
  EXPECT_EQ(p.getInt("after"), 1);
}

TEST(Prefs, UnreadableStoreIsMovedAsideAndAFreshOneWorks) {
  TempDir dir;
  const fs::path file = dir.path() / "prefs.sqlite";
  struct Case {
    const char* what;
    std::string garbage;
  };
  // The third case starts with the valid 16-byte SQLite header, so a check of the header alone
  // would accept it and the damage appears when the pages are read.
  const Case cases[] = {
      {"short garbage", "not a database"},
      {"long garbage", std::string(8192, '\x5A')},
      {"sqlite header, garbage pages", "SQLite format 3\0"s + std::string(8176, '\x7F')},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ++n;
    // The previous case left a working store here. writeBytes does not truncate, so short garbage
    // would replace just its first bytes.
    fs::remove(file);
    writeBytes(file, c.garbage);
    eng::LogCapture log;
    eng::Prefs p;
    ASSERT_TRUE(p.open(file));
    EXPECT_TRUE(log.contains(eng::LogLevel::Error, "moved it to"));
    // Files set aside by earlier cases stay in the folder, so the suffix counts up from 1 to 3 and
    // none of them is overwritten.
    const fs::path aside = dir.path() / ("prefs.sqlite.corrupt-" + std::to_string(n));
    ASSERT_TRUE(fs::exists(aside));
    EXPECT_EQ(eng::files::readAll(aside)->size(), c.garbage.size());  // kept as it was
    EXPECT_EQ(p.getInt("anything"), 0);
    EXPECT_TRUE(p.setInt("fresh", 3));
    p.close();
    ASSERT_TRUE(p.open(file));
    EXPECT_EQ(p.getInt("fresh"), 3);
  }
}

TEST(Prefs, DamagedPageInsideARealStoreIsMovedAside) {
  TempDir dir;
  const fs::path file = dir.path() / "prefs.sqlite";
  {
    eng::Prefs p;
    ASSERT_TRUE(p.open(file));
    for (int i = 0; i < 400; ++i) p.setString("key " + std::to_string(i), std::string(100, 'v'));
  }  // closing folds the log into the file
  // The rows have to fill more than three pages of 4096 bytes, so that the page smashed next lies
  // inside the stored data.
  ASSERT_GT(fs::file_size(file), 3u * 4096u);
  // The first page with the file header stays intact, so the file still looks like a database from
  // its start.
  writeBytes(file, std::string(4096, '\xEE'), 4096);  // smash the second page
  eng::LogCapture log;
  eng::Prefs p;
  ASSERT_TRUE(p.open(file));
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "could not be read"));
  EXPECT_TRUE(fs::exists(dir.path() / "prefs.sqlite.corrupt-1"));
  EXPECT_FALSE(p.hasKey("key 1"));
  EXPECT_TRUE(p.setInt("fresh", 1));
}

TEST(Prefs, ReturnedWritesSurviveAKilledProcess) {
  TempDir dir;
  const fs::path file = dir.path() / "prefs.sqlite";
  // The process forks before any store is open, because an SQLite connection must not be carried
  // across a fork.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    eng::Prefs p;
    // _Exit leaves the child at once, without destructors or exit handlers, so it never runs on
    // into the rest of the test program.
    if (!p.open(file) || !p.setInt("level", 7) || !p.setString("name", "kept")) std::_Exit(1);
    ::raise(SIGKILL);  // no close, no destructors
    std::_Exit(2);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Death by signal proves that open and both writes had succeeded; a failure would have ended the
  // child with exit code 1.
  ASSERT_TRUE(WIFSIGNALED(status));
  eng::Prefs p;
  ASSERT_TRUE(p.open(file));
  EXPECT_EQ(p.getInt("level"), 7);
  EXPECT_EQ(p.getString("name"), "kept");
}

TEST(Prefs, CrossTypeReadsConvert) {
  TempDir dir;
  eng::Prefs p;
  ASSERT_TRUE(p.open(dir.path() / "prefs.sqlite"));
  p.setFloat("f", 2.7f);
  p.setFloat("big", 1e20f);
  p.setInt("i", 5);
  p.setString("s", " 12 ");
  p.setString("sf", "3.5");
  p.setString("word", "abc");
  EXPECT_EQ(p.getInt("f"), 2);
  // A float beyond the int range gives the largest int. Fractions are cut off towards zero, as 2.7
  // gives 2.
  EXPECT_EQ(p.getInt("big"), 2147483647);
  EXPECT_EQ(p.getString("f"), "2.7");
  EXPECT_EQ(p.getFloat("i"), 5.0f);
  EXPECT_EQ(p.getString("i"), "5");
  EXPECT_EQ(p.getInt("s"), 12);
  EXPECT_EQ(p.getInt("sf"), 3);
  EXPECT_EQ(p.getFloat("sf"), 3.5f);
  // Text that does not start with a number counts as unreadable and gives the caller's default,
  // which is 0 if none is passed.
  EXPECT_EQ(p.getInt("word"), 0);
  EXPECT_EQ(p.getInt("word", 7), 7);
  EXPECT_EQ(p.getFloat("word", 1.5f), 1.5f);
}

TEST(Prefs, BeforeOpeningChangesStayInMemoryThenReachTheStore) {
  TempDir dir;
  eng::LogCapture log;
  eng::Prefs p;
  EXPECT_FALSE(p.isOpen());
  EXPECT_EQ(p.getInt("volume"), 0);
  EXPECT_TRUE(p.setInt("volume", 8));
  EXPECT_TRUE(p.setString("gone", "x"));
  EXPECT_TRUE(p.deleteKey("gone"));
  EXPECT_EQ(p.getInt("volume"), 8);
  EXPECT_FALSE(p.hasKey("gone"));
  EXPECT_EQ(log.count(eng::LogLevel::Warning), 1);  // warned once

  // The nested folder does not exist yet, so opening has to create it.
  const fs::path file = dir.path() / "nested" / "prefs.sqlite";
  {
    eng::Prefs earlier;
    ASSERT_TRUE(earlier.open(file));
    earlier.setString("gone", "stored before");
    earlier.setInt("other", 1);
  }
  // Opening applies the changes held in memory on top of what the file contains: volume is added,
  // gone is deleted although the file had a value for it, and other is left alone.
  ASSERT_TRUE(p.open(file));
  EXPECT_EQ(p.getInt("volume"), 8);
  EXPECT_FALSE(p.hasKey("gone"));  // the delete reached the store too
  EXPECT_EQ(p.getInt("other"), 1);
  EXPECT_EQ(log.count(eng::LogLevel::Error), 0);
}

TEST(Prefs, ProcessStoreOpensInTheGivenFolder) {
  TempDir dir;
  eng::LogCapture log;
  EXPECT_EQ(eng::prefs().getInt("never set"), 0);
  ASSERT_TRUE(eng::openPrefs(dir.path()));
  EXPECT_EQ(eng::prefs().path(), dir.path() / "prefs.sqlite");
  EXPECT_TRUE(eng::prefs().setFloat("music", 0.5f));
  // The process store outlives this test, so it is closed while its temporary folder is still in
  // scope.
  eng::prefs().close();
  EXPECT_TRUE(fs::exists(dir.path() / "prefs.sqlite"));
}

}  // namespace
