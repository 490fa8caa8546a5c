#pragma once
// A headless engine with the script manager, a few built-ins the tests need
// (waits, thread starts, downloads, an output list) and a fixed frame clock.

#include "engine/engine.h"
#include "engine/log.h"
#include "script/script_file.h"
#include "script/script_manager.h"
#include "script/script_thread.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace script_test {

class RuntimeTest : public ::testing::Test {
 protected:
  RuntimeTest();
  ~RuntimeTest() override;

  SVM::ScriptManager& manager() { return *SVM::ScriptManager::Singleton(); }
  // Parses the text as a file of that name (kept by the manager).
  std::shared_ptr<SVM::ScriptFile> file(const std::string& text, const std::string& name = "t.txt");
  // Starts the function of the text's file as a thread on no object.
  std::shared_ptr<SVM::ScriptThread> start(const std::string& text, const std::string& function = "MyTest",
                                           const std::string& name = "t.txt");
  // Steps frames of dt until no thread is left or the limit is reached; the
  // number of frames stepped.
  int runToEnd(int frameLimit = 600, float dt = 1.0f / 60.0f);
  void step(float dt = 1.0f / 60.0f) { engine.step(dt); }
  float staticNumber(const SVM::ScriptFile& f, const std::string& name);

  eng::Engine engine;
  eng::LogCapture log;
  // What "out(value)" wrote, as text, in order.
  std::vector<std::string> out;
};

}  // namespace script_test
