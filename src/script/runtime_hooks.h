#pragma once
// What the script language asks of the script run time (threads and the
// script manager). The run time installs an implementation; without one,
// thread information reads "[ERROR]" and nothing can be started.

#include "script/ref_counted.h"
#include "script/scene_access.h"

#include <memory>
#include <span>
#include <string>

namespace SVM {

class ScriptThread;
class ScriptFile;
class ScriptFunction;
class ScriptValue;
using ValueRef = RefPtr<ScriptValue>;

class ScriptRuntime {
 public:
  virtual ~ScriptRuntime() = default;
  // "[" + file + "::" + function + "]" of the innermost frame of the thread
  // being run right now, or "[ERROR]".
  virtual std::string currentThreadInfo() = 0;
  // A thread's call stack, for error messages.
  virtual std::string callStack(const ScriptThread& thread) = 0;
  // The file name of the function a thread runs in its innermost frame.
  virtual std::string innermostFileName(const ScriptThread& thread) = 0;
  // Starts the function as a new thread on the object; none when none was made.
  virtual std::shared_ptr<ScriptThread> runScriptFileOn(ObjectId object, const std::shared_ptr<ScriptFile>& file,
                                                        ScriptFunction& function) = 0;
  // Binds args from argsOfs on to the parameters of the thread's function.
  virtual void setArguments(ScriptThread& thread, std::span<const ValueRef> args, int argsOfs) = 0;
  // Runs the thread for one step.
  virtual void updateThread(ScriptThread& thread, float deltaSeconds) = 0;
};

ScriptRuntime* scriptRuntime();
void setScriptRuntime(ScriptRuntime* runtime);

// The installed run time's currentThreadInfo, or "[ERROR]".
std::string currentThreadInfoIfPossible();

}  // namespace SVM
