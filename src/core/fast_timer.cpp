/*
 * Creates countdown timers for a listener, removes them by listener and identifier, and steps them
 * all by the frame's delta time.
 */
#include "core/fast_timer.h"

#include "engine/engine.h"

std::shared_ptr<FastTimer> Module_FastTimer::CreateTimer(IFastTimerListener* listener, int listenerId, bool repeat,
                                                         float interval) {
  auto timer = std::make_shared<FastTimer>();
  timer->listener = listener;
  timer->listenerId = listenerId;
  timer->repeat = repeat;
  timer->intervalSecs = interval;
  timer->left = interval;
  // A raw pointer cannot tell that its object is gone, so a listener that is also a component gets
  // a handle beside it.
  if (auto* component = dynamic_cast<eng::Component*>(listener)) {
    timer->listenerComponent = component;
    timer->listenerIsComponent = true;
  }
  timers.Add(timer);
  return timer;
}

void Module_FastTimer::DeleteTimer(IFastTimerListener* listener, int listenerId) {
  timers.RemoveFirst([&](const FastTimer& t) { return t.listener == listener && t.listenerId == listenerId; });
}

void Module_FastTimer::OnUpdate() {
  const eng::Engine* engine = eng::Engine::currentOrNull();
  if (!engine) return;
  timers.Step(engine->time().deltaTime, [](FastTimer& t) {
    // The handle is tested before the pointer is used. A listener that is no component has no such
    // test: it must delete its timers before it is destroyed.
    if (!t.listener || (t.listenerIsComponent && !t.listenerComponent)) return false;
    t.listener->OnFastTimer(t.listenerId);
    return true;
  });
}
