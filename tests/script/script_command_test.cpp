// "--script FILE": a script file runs to its end headless; the exit status
// tells whether it ended.

#include "engine/engine.h"
#include "engine/log.h"
#include "script/script_command.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace script_test {
namespace {

TEST(ScriptCommand, ExitStatusTellsWhetherTheScriptRanToItsEnd) {
  testing_support::TempDir dir;
  std::ofstream(dir.path() / "ok.txt") << "void main() { x = 1; }\nvoid other() { while(1) { } }\n";
  std::ofstream(dir.path() / "broken.txt") << "void main() { x = \"open; }\n";
  struct Case {
    const char* file;
    const char* function;
    int status;
  };
  const Case cases[] = {
      {"ok.txt", "", 0}, {"ok.txt", "other", 1}, {"ok.txt", "missing", 1}, {"broken.txt", "", 1}, {"none.txt", "", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.function);
    eng::Engine engine;
    eng::LogCapture log;
    EXPECT_EQ(SVM::runScriptCommand(engine, {(dir.path() / c.file).string(), c.function, 30}), c.status);
  }
}

TEST(ScriptCommand, AnIncludeSaysThatBundlesCannotBeReadYet) {
  // Scripts the file starts by name sit beside it; an include names a script
  // inside a downloaded bundle, which this build cannot read.
  testing_support::TempDir dir;
  std::ofstream(dir.path() / "map.txt") << "void main() {\n#include lib.class/a.txt\nx = 1; }\n";
  eng::Engine engine;
  eng::LogCapture log;
  EXPECT_EQ(SVM::runScriptCommand(engine, {(dir.path() / "map.txt").string(), "", 30}), 0);
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning,
                           "lib.class/a.txt is not read: #include and bundle scripts name scripts inside downloaded "
                           "bundles, which this build cannot read yet"));
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "Failed to open include file lib.class/a.txt!"));
}

}  // namespace
}  // namespace script_test
