/*
 * Gives script tests a small set of built-ins, and helpers that start a script text and step the
 * engine until its threads have ended. The constructor puts the built-ins into the shared function
 * table and the destructor takes them out again; both also reset the generic event handlers, so
 * handlers from one test do not reach the next. Scripts report back through out(), which appends
 * to a list in the fixture, while waits act on the calling thread and new threads go through the
 * script manager.
 */
#include "runtime_fixture.h"

#include "script/builtins.h"
#include "script/generic_events.h"
#include "script/script_value.h"

#include <stdexcept>

namespace script_test {

using namespace SVM;

namespace {
// The destructor unregisters by this list, so a built-in added to the constructor needs its name
// here too. Otherwise one that captures the fixture, as "out" does, would stay registered after
// the fixture is gone.
const char* const kBuiltins[] = {"out", "delay_frames", "delay_s", "waitForMoveDone", "startThread",
                                 "downloadString", "downloaded", "fail", "postGenericEvent"};

std::string argText(std::span<const ValueRef> args, std::size_t i) {
  return i < args.size() && args[i] ? args[i]->getStringValue() : std::string();
}
}  // namespace

RuntimeTest::RuntimeTest() {
  GenericEvents::resetEventHandlers();
  auto& api = FunctionAccessors::api();
  api.registerFunction("out", [this](ScriptThread*, std::span<const ValueRef> args) {
    out.push_back(argText(args, 0));
    return ValueRef();
  });
  api.registerFunction("delay_frames", [](ScriptThread* t, std::span<const ValueRef> args) {
    if (t && !args.empty() && args[0]) t->delayFrames(args[0]->getIntValue());
    return ValueRef();
  });
  api.registerFunction("delay_s", [](ScriptThread* t, std::span<const ValueRef> args) {
    if (t && !args.empty() && args[0]) t->delaySeconds(args[0]->getFloatValue());
    return ValueRef();
  });
  api.registerFunction("waitForMoveDone", [](ScriptThread* t, std::span<const ValueRef> args) {
    if (t && !args.empty() && args[0]) t->waitForEvent(EventForThreadToWait::WaitForMoveDone, args[0]->getSVMObject());
    return ValueRef();
  });
  api.registerFunction("startThread", [](ScriptThread* t, std::span<const ValueRef> args) {
    // The name is completed with the help of the calling thread, so a script can start "other"
    // from its own file without writing the file name.
    if (!args.empty() && args[0]) ScriptManager::Singleton()->runScriptFileOn({}, args[0]->getFullFunctionName(t));
    return ValueRef();
  });
  api.registerFunction("downloadString", [](ScriptThread* t, std::span<const ValueRef> args) {
    if (t) t->setupDownloadString(argText(args, 0));
    return ValueRef();
  });
  api.registerFunction("downloaded", [](ScriptThread*, std::span<const ValueRef> args) {
    return ScriptValue::makeString(ScriptManager::Singleton()->findDownloadedString(argText(args, 0)));
  });
  // The body does nothing but throw, so without the written return type the lambda would be
  // deduced to return void.
  api.registerFunction("fail", [](ScriptThread*, std::span<const ValueRef>) -> ValueRef {
    throw std::runtime_error("broken built-in");
  });
  api.registerFunction("postGenericEvent", [](ScriptThread*, std::span<const ValueRef> args) {
    if (!args.empty()) GenericEvents::postGenericEvent(argText(args, 0), {}, args, 1, false);
    return ValueRef();
  });
}

RuntimeTest::~RuntimeTest() {
  for (const char* name : kBuiltins) FunctionAccessors::api().unregisterFunction(name);
  GenericEvents::resetEventHandlers();
}

std::shared_ptr<ScriptFile> RuntimeTest::file(const std::string& text, const std::string& name) {
  return manager().createFile(text, name);
}

std::shared_ptr<ScriptThread> RuntimeTest::start(const std::string& text, const std::string& function,
                                                 const std::string& name) {
  auto f = file(text, name);
  if (!f) return nullptr;
  return manager().runScriptFileOn({}, f, function);
}

// A result equal to frameLimit does not tell whether the threads ended in the last frame or are
// still running; liveThreads() does. The defaults cover 600 / 60 = 10 seconds of script time.
int RuntimeTest::runToEnd(int frameLimit, float dt) {
  int frames = 0;
  while (frames < frameLimit && !manager().liveThreads().empty()) {
    step(dt);
    ++frames;
  }
  return frames;
}

float RuntimeTest::staticNumber(const ScriptFile& f, const std::string& name) {
  const ValueRef v = f.staticVars->getVariableInternal(name);
  return v ? v->getFloatValue() : -99999.0f;
}

}  // namespace script_test
