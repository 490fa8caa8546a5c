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

}  // namespace
}  // namespace script_test
