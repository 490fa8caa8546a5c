// An entry's condition script (`skipIfScriptTrue`): compiled once as the file
// "PackageScriptForSkip::" + alias, its first function started on no object
// and stepped by 0.01 s right here, inside the parse, at most 100 times. The
// script comes from the downloaded catalogue, so a script that does not end
// by then is stopped, not left running.
#include "content/catalogue_entries.h"

#include "engine/log.h"
#include "script/script_file.h"
#include "script/script_manager.h"
#include "script/script_thread.h"
#include "script/script_value.h"

namespace {
constexpr int kMaxSteps = 100;
constexpr float kStepSeconds = 0.01f;
}  // namespace

std::optional<bool> PackageBase::checkSkipIfScriptTrue(std::string* error) {
  auto fail = [&](const char* why) -> std::optional<bool> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (!skipIfScriptTrue || skipIfScriptTrue->empty()) return false;
  SVM::ScriptManager* manager = SVM::ScriptManager::Singleton();
  if (!manager) return fail("has no script manager to run in");
  if (!skipIfScriptTrue_parsed) {
    skipIfScriptTrue_parsed = manager->createFile(*skipIfScriptTrue, "PackageScriptForSkip::" + alias.value_or(""));
    if (!skipIfScriptTrue_parsed) return fail("cannot be compiled");
  }
  const std::shared_ptr<SVM::ScriptThread> thread = skipIfScriptTrue_parsed->startFirstFunctionOn({}, true, {}, 0);
  if (!thread) return fail("has no function to run");
  for (int steps = 0; !thread->isFinished() && steps < kMaxSteps; ++steps) thread->updateThread(kStepSeconds);
  // What the script returned so far decides, also when it is stopped now.
  const SVM::ValueRef value = thread->getLastReturnValue();
  if (!thread->isFinished()) {
    eng::logError("Did you really put infinite loop in script condition for bundle?!");
    thread->forceStop();
  }
  if (!value) return fail("gave no value");
  return value->isTrue();
}
