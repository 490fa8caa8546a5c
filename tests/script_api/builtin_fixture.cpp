/*
 * Wraps script text in a function, starts it as a thread, steps the engine until no script thread
 * is left, and reads the results back from the log capture. BuiltinTest::run joins these steps and
 * clears the log first, so its result holds only that run's lines. Threads belong to the shared
 * ScriptManager, so one left over from an earlier start also prolongs the wait.
 */
#include "builtin_fixture.h"

namespace script_api_test {

namespace {
constexpr std::string_view kPrefix = "[SVM]: ";
}

BuiltinTest::BuiltinTest() {
  registerScriptBuiltins();
  eng::random().seed(7);
}

std::shared_ptr<SVM::ScriptThread> startTest(const std::string& body, const std::string& more, const std::string& name) {
  SVM::ScriptManager& manager = *SVM::ScriptManager::Singleton();
  auto file = manager.createFile("void MyTest() { " + body + " }\n" + more, name);
  if (!file) return nullptr;
  return manager.runScriptFileOn({}, file, "MyTest");
}

int stepThreads(eng::Engine& engine, int frameLimit, float dt) {
  int frames = 0;
  // Threads are checked before stepping, so 0 comes back when none is alive.
  while (frames < frameLimit && !SVM::ScriptManager::Singleton()->liveThreads().empty()) {
    engine.step(dt);
    ++frames;
  }
  return frames;
}

std::vector<std::string> printedIn(const eng::LogCapture& log) {
  std::vector<std::string> out;
  for (const auto& e : log.entries()) {
    if (e.level == eng::LogLevel::Info && e.message.starts_with(kPrefix)) out.push_back(e.message.substr(kPrefix.size()));
  }
  return out;
}

std::vector<std::string> problemsIn(const eng::LogCapture& log) {
  std::vector<std::string> out;
  for (const auto& e : log.entries()) {
    if (e.level == eng::LogLevel::Warning || e.level == eng::LogLevel::Error) out.push_back(e.message);
  }
  return out;
}

std::shared_ptr<SVM::ScriptThread> BuiltinTest::start(const std::string& body, const std::string& more,
                                                      const std::string& name) {
  return startTest(body, more, name);
}

int BuiltinTest::runToEnd(int frameLimit, float dt) { return stepThreads(engine, frameLimit, dt); }

std::vector<std::string> BuiltinTest::run(const std::string& body, const std::string& more) {
  log.clear();
  // The marker makes a failed start show up in the caller's comparison instead of passing as an
  // empty output.
  if (!start(body, more)) return {"<did not start>"};
  runToEnd();
  return printed();
}

std::vector<std::string> BuiltinTest::printed() const { return printedIn(log); }

std::vector<std::string> BuiltinTest::problems() const { return problemsIn(log); }

}  // namespace script_api_test
