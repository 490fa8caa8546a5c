/*
 * Builds timers that call a method by name and steps them by the frame's delta time. CreateTimer
 * resolves the method once and stores it in the timer, so a wrong name or argument count shows up
 * at creation and not when the timer fires.
 */
#include "core/timer_manager.h"

#include "core/core.h"

#include "engine/engine.h"
#include "engine/log.h"

void TimerManager::Load() {
  ISystem::Load();
  singleton = this;
}

void TimerManager::Unload() { ISystem::Unload(); }

std::shared_ptr<GameTimer> TimerManager::CreateTimer(eng::Component* obj, std::string_view methodName, bool repeat,
                                                     float interval, std::vector<eng::Variant> args) {
  // A null component takes the same path as an unknown method name: a log line and a null result.
  const eng::MethodInfo* method = obj ? obj->typeInfo().findMethod(methodName) : nullptr;
  if (!method) {
    Core::DebugLog("TimerManager: CreateTimer(): methodInfo error");
    return nullptr;
  }
  // The counts are compared only for a non-zero arity: a method of two arguments given one is
  // refused.
  if (method->arity != 0 && static_cast<size_t>(method->arity) != args.size()) {
    eng::logError("TimerManager: {}.{} takes {} arguments, the timer gives {}", obj->typeInfo().name, methodName,
                  method->arity, args.size());
    return nullptr;
  }
  auto timer = std::make_shared<GameTimer>();
  timer->obj = obj;
  timer->methodInfo = method;
  timer->args = std::move(args);
  timer->repeat = repeat;
  timer->intervalSecs = interval;
  // The countdown starts full, so the first call comes one interval after creation, for repeating
  // timers too.
  timer->left = interval;
  timers.Add(timer);
  return timer;
}

void TimerManager::DeleteTimer(const std::shared_ptr<GameTimer>& timer) {
  // Matched by address, not by content, so two timers with equal settings stay distinct; a null
  // pointer matches none.
  timers.RemoveFirst([&](const GameTimer& t) { return &t == timer.get(); });
}

void TimerManager::OnUpdate() {
  const eng::Engine* engine = eng::Engine::currentOrNull();
  if (!engine) return;
  timers.Step(engine->time().deltaTime, [](GameTimer& t) {
    eng::Component* target = t.obj.get();
    // Returning false tells the list to drop the timer.
    if (!target) return false;
    // The arguments are copied: the call may delete this very timer.
    const std::vector<eng::Variant> args = t.args;
    t.methodInfo->invoke(target, args);
    return true;
  });
}
