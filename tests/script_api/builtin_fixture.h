#pragma once
// A headless engine with every built-in registered: script snippets run as
// the body of a function on the fixed frame clock, and their printf lines
// are collected.

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/random.h"
#include "script/script_file.h"
#include "script/script_manager.h"
#include "script_api/registry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace script_api_test {

// The helpers behind every script fixture, on any engine and log capture.
// Starts `void MyTest() { body }` (plus any further functions) from a file of
// that name; the thread, or none when it did not start.
std::shared_ptr<SVM::ScriptThread> startTest(const std::string& body, const std::string& more, const std::string& name);
// Steps frames of dt until no thread is left or the limit is reached; the
// number of frames stepped.
int stepThreads(eng::Engine& engine, int frameLimit, float dt);
// The texts printf wrote, without the "[SVM]: " prefix.
std::vector<std::string> printedIn(const eng::LogCapture& log);
// Every warning and error line.
std::vector<std::string> problemsIn(const eng::LogCapture& log);

// Script cases on another suite's fixture (its engine and log capture).
template <class Base>
class ScriptCases : public Base {
 public:
  using Base::engine;
  using Base::log;

  ScriptCases() { registerScriptBuiltins(); }
  std::vector<std::string> run(const std::string& body, const std::string& more = "") {
    log.clear();
    if (!startTest(body, more, "t.txt")) return {"<did not start>"};
    stepThreads(engine, 600, 1.0f / 60.0f);
    return printedIn(log);
  }
  std::vector<std::string> printed() const { return printedIn(log); }
  std::vector<std::string> problems() const { return problemsIn(log); }
};

class BuiltinTest : public ::testing::Test {
 public:
  BuiltinTest();

  SVM::ScriptManager& manager() { return *SVM::ScriptManager::Singleton(); }
  // Starts `void MyTest() { body }` (plus any further functions) from a file
  // of that name; the thread, or none when it did not start.
  std::shared_ptr<SVM::ScriptThread> start(const std::string& body, const std::string& more = "",
                                           const std::string& name = "t.txt");
  // Steps frames of dt until no thread is left or the limit is reached; the
  // number of frames stepped.
  int runToEnd(int frameLimit = 600, float dt = 1.0f / 60.0f);
  // Runs the body to its end and gives the texts its printf calls wrote.
  std::vector<std::string> run(const std::string& body, const std::string& more = "");
  // The texts printf wrote so far, without the "[SVM]: " prefix.
  std::vector<std::string> printed() const;
  // Every warning and error line so far.
  std::vector<std::string> problems() const;

  eng::Engine engine;
  eng::LogCapture log;
};

}  // namespace script_api_test
