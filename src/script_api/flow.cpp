// Flow built-ins: waits recorded on the calling thread, starting threads,
// stopwatches, clocks and the time scale. No built-in here blocks; the
// thread's own update honours a recorded wait.
#include "engine/engine.h"
#include "engine/log.h"
#include "script/script_file.h"
#include "script/script_manager.h"
#include "script/script_thread.h"
#include "script/svm_object.h"
#include "script_api/args.h"
#include "script_api/clock_text.h"
#include "script_api/registry.h"
#include "script/script_timer.h"

#include <string>

namespace SVM::FunctionAccessors {
namespace {

// --- waits -------------------------------------------------------------------------

ValueRef Function_delay_frames(ScriptThread* thread, Args args) {
  if (!thread) return {};
  if (args.empty()) {
    // Called bare, the built-in waits one frame. A null first argument matches neither branch, so
    // a count recorded earlier stays as it was.
    thread->curDelayFrames = 1;
  } else if (args[0]) {
    // A later call replaces the count; 0 or below does not suspend.
    thread->curDelayFrames = args[0]->getIntValue();
  }
  return {};
}

// Milliseconds land in the same field as those of Function_delay_s, so the units mix: from 0, a
// call with 500 here and then 2 there leaves 0.5 + 2 = 2.5 seconds. Unlike the frame count, a
// second call adds instead of replacing.
ValueRef Function_delay_ms(ScriptThread* thread, Args args) {
  if (thread && hasArg(args, 0)) thread->curDelaySeconds += args[0]->getFloatValue() * 0.001f;
  return {};
}

ValueRef Function_delay_s(ScriptThread* thread, Args args) {
  // Delays add up, negative ones too.
  if (thread && hasArg(args, 0)) thread->curDelaySeconds += args[0]->getFloatValue();
  return {};
}

// The event is a template argument so that one body gives a separate plain function per event,
// with the signature the handler table stores. The empty id passed on ties the wait to no
// particular object.
template <EventForThreadToWait Event>
ValueRef waitForEvent(ScriptThread* thread, Args) {
  if (thread) thread->waitForEvent(Event, {});
  return {};
}

template <EventForThreadToWait Event>
ValueRef waitForObjectEvent(ScriptThread* thread, Args args) {
  // A missing argument leaves before any wait is recorded, so the script goes straight on.
  if (!thread || !hasArg(args, 0)) return {};
  thread->waitForEvent(Event, args[0]->getSVMObject());
  return {};
}

// --- threads -----------------------------------------------------------------------

ValueRef Function_startThread(ScriptThread* thread, Args args) {
  // The arguments are a function name or script path, self, then the parameters. In a call with
  // (path, self, a, b), a sits at index 2 and becomes parameter 0, and b at index 3 becomes
  // parameter 1.
  if (args.empty()) {
    eng::logWarning("Function_startThread: requires at least one argument");
    return {};
  }
  // This only warns; the call continues with whatever text getStringValueSafe yields.
  if (args[0] && args[0]->type == ValueType::SVMObject) {
    eng::logWarning("Function_startThread: first argument should be function name, you have passed SVMObject");
  }
  const std::string path = getStringValueSafe(args, 0, "");
  const ValueRef self = argAt(args, 1);
  ScriptManager* manager = ScriptManager::Singleton();
  // The refusal is tested ahead of both ways of starting, so neither creates a thread while the
  // manager turns starts down.
  if (!manager || manager->refusesThreadStart()) return {};

  std::shared_ptr<ScriptThread> started;
  const ScriptThreadCall* top = thread ? thread->getTopCall() : nullptr;
  if (top && top->getFile()) {
    // The file the caller is executing is searched first, so a local function wins over a script
    // path spelled the same. Without a calling thread or an active call only the path lookup
    // remains.
    if (ScriptFunction* function = top->getFile()->findFunction(path)) started = manager->createThread(self, *function);
  }
  // An empty path skips this lookup and ends in the error below. Without a self the file runs with
  // an empty object id.
  if (!started && !path.empty()) {
    const ObjectId object = self ? self->getGameObject() : ObjectId{};
    started = manager->runScriptFileOn(object, path, std::span<const std::string>(), true);
  }
  if (!started) {
    eng::logError("Failed to find {}", path);
    return {};
  }
  // Arguments from the third on go to the parameters; the thread reports a surplus.
  for (std::size_t i = 2; i < args.size(); ++i) started->setArgument(static_cast<int>(i - 2), args[i]);
  return ScriptValue::makeThread(started);
}

// A control has nothing to run in this game: it is done at once, and a
// thread waiting for it on the object goes on at the next update.
ValueRef Function_startControl(ScriptThread*, Args args) {
  // The order of this chain matters: the count is tested before indexing, null before reading the
  // type, and the type before asking for a transform. The second argument is counted but not read.
  if (args.size() < 2) {
    eng::logWarning("Function_startControl: requires at least 2 arguments");
  } else if (!args[0] || args[0]->type != ValueType::SVMObject) {
    eng::logWarning("Function_startControl: first argument should be SVMObject");
  } else if (!args[0]->getTransform()) {
    eng::logWarning("Function_startControl: first argument should be an existing object (CharacterControl)");
  } else if (const ObjectId source = args[0]->getSVMObject()) {
    // The event goes out at the next update rather than now, so a script that starts the control
    // and then records Function_waitForControlDone on the same object is already waiting when it
    // arrives.
    if (ScriptManager* manager = ScriptManager::existing())
      manager->broadcastScriptEventNextUpdate(EventForThreadToWait::WaitForControlDone, source);
  }
  return {};
}

ValueRef Function_setInterval(ScriptThread*, Args args) {
  // The count test keeps the indexing in range, and the null tests come before args[0] is
  // dereferenced. Arguments that pass register nothing; the answer is none either way.
  if (args.empty()) {
    eng::logWarning("Function_setInterval: NULL args given");
  } else if (args.size() < 3) {
    eng::logWarning("Function_setInterval: ust have at least 3 args");
  } else if (!args[0] || !args[1] || !args[2]) {
    eng::logWarning("Function_setInterval: NULL arrg given");
  } else if (!args[0]->getGameObject()) {
    eng::logWarning("Function_setInterval: NULL object given");
  }
  return {};
}

ValueRef Function_stufftext(ScriptThread*, Args) { return {}; }

ValueRef Function_breakpoint(ScriptThread* thread, Args) {
  const ScriptThreadCall* top = thread ? thread->getTopCall() : nullptr;
  // Execution is not halted. The logged name is empty when there is no thread or no active call.
  eng::logInfo("Breakpoint in {}", top ? top->getFuncName() : std::string());
  return {};
}

ValueRef Function_getCurrentThreadUniqueIDsString(ScriptThread* thread, Args) {
  if (!thread) return {};
  return ScriptValue::makeString(thread->getCurrentThreadUniqueIDsString());
}

// --- script timers -----------------------------------------------------------------

ScriptTimer* timerOf(const ValueRef& value) {
  // The value is dereferenced untested, so callers must rule out null first, as both callers here
  // do. A value without an object and an object without the component give the same null, hence
  // one message for both cases.
  eng::Object* object = objectOf(value->getGameObject());
  return object ? object->getComponent<ScriptTimer>() : nullptr;
}

// A timer is a component on a scene object of its own, and the script gets a value for that
// object. The other timer built-ins find the component again through timerOf.
ValueRef Function_createScriptTimer(ScriptThread*, Args) {
  eng::Engine* engine = eng::Engine::currentOrNull();
  if (!engine) return {};
  eng::Object* object = engine->createObject(ScriptTimer::kObjectName);
  object->addComponent<ScriptTimer>();
  return ScriptValue::makeEngineObject(idOf(object));
}

ValueRef Function_setScriptTimerStartTime(ScriptThread*, Args args) {
  // The count must be exact, so a third argument is refused too. Any refusal leaves the start time
  // unchanged.
  if (args.size() != 2) {
    eng::logInfo("Function_setScriptTimerStartTime: requires two arguments");
  } else if (!args[0]) {
    eng::logInfo("Function_setScriptTimerStartTime: first argument is NULL");
  } else if (!args[1]) {
    eng::logInfo("Function_setScriptTimerStartTime: second argument is NULL");
  } else if (ScriptTimer* timer = timerOf(args[0])) {
    timer->setStartTime(args[1]->getFloatValue());
  } else {
    eng::logInfo("Function_setScriptTimerStartTime: first argument is not a ScriptTimer");
  }
  return {};
}

// The timer of the single argument, or none after logging why.
ScriptTimer* checkedTimer(const char* handler, Args args) {
  if (args.size() != 1) {
    eng::logInfo("{}: requires 1 arguments", handler);
    return nullptr;
  }
  if (!args[0]) {
    eng::logInfo("{}: first argument is NULL", handler);
    return nullptr;
  }
  ScriptTimer* timer = timerOf(args[0]);
  if (!timer) eng::logInfo("{}: first argument is not a ScriptTimer", handler);
  return timer;
}

ValueRef Function_getScriptTimerTimeElapsed_ModeCountDown(ScriptThread*, Args args) {
  const ScriptTimer* timer = checkedTimer("Function_getScriptTimerTimeElapsed_ModeCountDown", args);
  // A bad argument answers none, not 0, so it can be told from a timer that reads 0.
  return timer ? ScriptValue::makeFloat(timer->getTimeElapsed_ModeCountDown()) : ValueRef();
}

ValueRef Function_getScriptTimerTimeElapsed_ModeCountUp(ScriptThread*, Args args) {
  const ScriptTimer* timer = checkedTimer("Function_getScriptTimerTimeElapsed_ModeCountUp", args);
  return timer ? ScriptValue::makeFloat(timer->getTimeElapsed_ModeCountUp()) : ValueRef();
}

// The seconds pass through a script float and its getIntValue, so the text uses the same whole
// number a script would get by converting the value itself.
ValueRef clockText(float seconds) {
  return ScriptValue::makeString(formatHoursMinutesAndSecondsInteger(ScriptValue::makeFloat(seconds)->getIntValue()));
}

ValueRef Function_getScriptTimerTimeElapsed_ModeCountDown_Str(ScriptThread*, Args args) {
  const ScriptTimer* timer = checkedTimer("Function_getScriptTimerTimeElapsed_ModeCountDown_Str", args);
  return timer ? clockText(timer->getTimeElapsed_ModeCountDown()) : ValueRef();
}

ValueRef Function_getScriptTimerTimeElapsed_ModeCountUp_Str(ScriptThread*, Args args) {
  const ScriptTimer* timer = checkedTimer("Function_getScriptTimerTimeElapsed_ModeCountUp_Str", args);
  return timer ? clockText(timer->getTimeElapsed_ModeCountUp()) : ValueRef();
}

// --- clocks ------------------------------------------------------------------------

template <class Read>
ValueRef clock(Read read) {
  // Unlike the timers, the clocks answer 0 rather than none without an engine. The reading is
  // narrowed to float whatever the type of the field.
  const eng::Engine* engine = eng::Engine::currentOrNull();
  return ScriptValue::makeFloat(engine ? static_cast<float>(read(engine->time())) : 0.0f);
}

ValueRef Function_getTime(ScriptThread*, Args) {
  return clock([](const eng::Time& t) { return t.time; });
}
ValueRef Function_getRealTimeSinceStartup(ScriptThread*, Args) {
  return clock([](const eng::Time& t) { return t.realtimeSinceStartup; });
}
ValueRef Function_getDeltaTime(ScriptThread*, Args) {
  return clock([](const eng::Time& t) { return t.deltaTime; });
}
ValueRef Function_getFixedDeltaTime(ScriptThread*, Args) {
  return clock([](const eng::Time& t) { return t.fixedDeltaTime; });
}
// The count comes back as a float, which holds every whole number exactly only up to 16,777,216,
// about 78 hours at 60 frames a second.
ValueRef Function_getFrameCount(ScriptThread*, Args) {
  return clock([](const eng::Time& t) { return t.frameCount; });
}

ValueRef Function_setTimeScale(ScriptThread*, Args args) {
  if (!hasArg(args, 0)) {
    eng::logWarning("Function_setTimeScale: requires 1 argument!");
    return {};
  }
  if (eng::Engine* engine = eng::Engine::currentOrNull()) engine->setTimeScale(args[0]->getFloatValue());
  return {};
}

}  // namespace

// The functions above have internal linkage, so a new built-in can be reached from outside only
// once it is entered here.
void addFlowHandlers(HandlerTable& t) {
  using E = EventForThreadToWait;
  t["Function_delay_frames"] = &Function_delay_frames;
  t["Function_delay_ms"] = &Function_delay_ms;
  t["Function_delay_s"] = &Function_delay_s;
  t["Function_waitForGameReady"] = &waitForEvent<E::WaitForGameReady>;
  t["Function_waitForCinematicSkip"] = &waitForEvent<E::WaitForCinematicSkip>;
  t["Function_waitForMessageBoxClose"] = &waitForEvent<E::WaitForMessageBoxClose>;
  t["Function_waitForMoveDone"] = &waitForObjectEvent<E::WaitForMoveDone>;
  t["Function_waitForRotationDone"] = &waitForObjectEvent<E::WaitForRotationDone>;
  t["Function_waitForBehaviourDone"] = &waitForObjectEvent<E::WaitForBehaviourDone>;
  t["Function_waitForAimDone"] = &waitForObjectEvent<E::WaitForAimDone>;
  t["Function_waitForControlDone"] = &waitForObjectEvent<E::WaitForControlDone>;
  t["Function_startThread"] = &Function_startThread;
  t["Function_startControl"] = &Function_startControl;
  t["Function_setInterval"] = &Function_setInterval;
  t["Function_stufftext"] = &Function_stufftext;
  t["Function_breakpoint"] = &Function_breakpoint;
  t["Function_getCurrentThreadUniqueIDsString"] = &Function_getCurrentThreadUniqueIDsString;
  t["Function_createScriptTimer"] = &Function_createScriptTimer;
  t["Function_setScriptTimerStartTime"] = &Function_setScriptTimerStartTime;
  t["Function_getScriptTimerTimeElapsed_ModeCountDown"] = &Function_getScriptTimerTimeElapsed_ModeCountDown;
  t["Function_getScriptTimerTimeElapsed_ModeCountUp"] = &Function_getScriptTimerTimeElapsed_ModeCountUp;
  t["Function_getScriptTimerTimeElapsed_ModeCountDown_Str"] = &Function_getScriptTimerTimeElapsed_ModeCountDown_Str;
  t["Function_getScriptTimerTimeElapsed_ModeCountUp_Str"] = &Function_getScriptTimerTimeElapsed_ModeCountUp_Str;
  t["Function_getTime"] = &Function_getTime;
  t["Function_getRealTimeSinceStartup"] = &Function_getRealTimeSinceStartup;
  t["Function_getDeltaTime"] = &Function_getDeltaTime;
  t["Function_getFixedDeltaTime"] = &Function_getFixedDeltaTime;
  t["Function_getFrameCount"] = &Function_getFrameCount;
  t["Function_getFrameNumber"] = &Function_getFrameCount;
  t["Function_setTimeScale"] = &Function_setTimeScale;
}

}  // namespace SVM::FunctionAccessors
