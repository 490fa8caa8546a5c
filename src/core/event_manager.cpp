/*
 * Pairs components with methods looked up by name, then calls the ones whose name matches a
 * triggered event. The lookup happens once, at registration; the component is kept as a handle, so
 * one destroyed since then is skipped.
 */
#include "core/event_manager.h"

#include "engine/log.h"

void EventManager::RegisterEventHandler(eng::Component* obj, std::string_view eventName) {
  const eng::MethodInfo* method = obj ? obj->typeInfo().findMethod(eventName) : nullptr;
  if (!method) {
    eng::logWarning("EventManager: {} has no method {}; not registered", obj ? obj->typeInfo().name : "null",
                    eventName);
    return;
  }
  // No earlier entry is looked for: a component registered twice under one name is called twice
  // per event.
  handlers.push_back({eng::Handle<eng::Component>(obj), method});
}

void EventManager::TriggerEvent(std::string_view eventName, std::span<const eng::Variant> args) {
  // Handlers registered by a call wait for the next event.
  const size_t count = handlers.size();
  for (size_t i = 0; i < count && i < handlers.size(); ++i) {
    // Copied, since the called method may register handlers and make the vector move its elements.
    const GameEventHandler h = handlers[i];
    if (h.methodInfo->name != eventName) continue;
    eng::Component* target = h.obj.get();
    if (!target) continue;
    // Arity 0 passes whatever the event carries; a method of arity 2 is skipped when 3 arguments
    // come.
    if (h.methodInfo->arity != 0 && static_cast<size_t>(h.methodInfo->arity) != args.size()) {
      eng::logError("EventManager: {}.{} takes {} arguments, the event gives {}", target->typeInfo().name, eventName,
                    h.methodInfo->arity, args.size());
      continue;
    }
    h.methodInfo->invoke(target, args);
  }
}
