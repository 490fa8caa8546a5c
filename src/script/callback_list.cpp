/*
 * Fires script callbacks by event name and by timer. A group finds the list for an event, and the
 * list hands each path to the script manager, which starts a thread for it, and then calls its
 * native actions with the same values. The interval list counts its entries down by the elapsed
 * time and starts a path on the object once its delay is used up. Without a script manager the
 * paths are skipped, but the actions still run.
 */
#include "script/callback_list.h"

#include "engine/log.h"
#include "script/script_manager.h"

namespace SVM {

// Replaces the paths only; native actions added earlier stay and still fire.
void SVMCallbackList::setSingle(std::string path) {
  toCall.clear();
  toCall.push_back(std::move(path));
}

// An offset outside the values gives none, so callers can ask for a fixed number of values however
// few were passed.
ValueRef SVMCallbackList::getSafe(std::span<const ValueRef> values, int offset) {
  if (offset < 0 || offset >= static_cast<int>(values.size())) return nullptr;
  return values[static_cast<std::size_t>(offset)];
}

ValueRef SVMCallbackList::executeAll(ObjectId self, const ValueRef& value, const ValueRef& second) {
  // The manager is asked for only when there are paths, so a list of actions alone works without
  // one.
  ScriptManager* manager = toCall.empty() ? nullptr : ScriptManager::Singleton();
  // The length is read again on every step: callbacks may change the list.
  for (std::size_t i = 0; manager && i < toCall.size(); ++i) {
    // The path is copied because a callback that changes toCall could free or move the string
    // while it is still in use.
    const std::string path = toCall[i];
    manager->runScriptFileOn(self, path, value, second);
  }
  for (std::size_t i = 0; i < toCallActions.size(); ++i) toCallActions[i](self, value, second, nullptr, nullptr);
  return nullptr;
}

ValueRef SVMCallbackList::executeAll(ObjectId self, std::span<const ValueRef> values, int offset, bool runNow) {
  ValueRef result;
  ScriptManager* manager = toCall.empty() ? nullptr : ScriptManager::Singleton();
  for (std::size_t i = 0; manager && i < toCall.size(); ++i) {
    const std::string path = toCall[i];
    const std::shared_ptr<ScriptThread> thread = manager->runScriptFileOn(self, path, values, offset);
    // Without runNow the thread is left as the manager returned it, and the result stays none.
    if (!runNow) continue;
    if (!thread) {
      eng::logWarning("SVMCallbackList: failed to create tread for {} for event {}!", path, eventName);
      continue;
    }
    // An update of zero seconds runs the thread without letting time pass, so its return value can
    // be read right after. A thread that returns nothing leaves the value of an earlier one in
    // place.
    thread->updateThread(0.0f);
    if (thread->getLastReturnValue()) result = thread->getLastReturnValue();
  }
  for (std::size_t i = 0; i < toCallActions.size(); ++i) {
    // Actions take exactly four values, padded with none: three values with offset 1 give values 1
    // and 2, then none twice.
    toCallActions[i](self, getSafe(values, offset), getSafe(values, offset + 1), getSafe(values, offset + 2),
                     getSafe(values, offset + 3));
  }
  return result;
}

ValueRef SVMCallbackList::executeAllGo(ObjectId self, ObjectId object) {
  return executeAll(self, object ? ScriptValue::makeEngineObject(object) : nullptr, nullptr);
}

// A null pointer becomes no value, while an empty string still arrives as a string value.
ValueRef SVMCallbackList::executeAllStr(ObjectId self, const std::string* text, const std::string* second) {
  return executeAll(self, text ? ScriptValue::makeString(*text) : nullptr,
                    second ? ScriptValue::makeString(*second) : nullptr);
}

ValueRef SVMCallbackList::executeAllFloat(ObjectId self, float number) {
  return executeAll(self, ScriptValue::makeFloat(number), nullptr);
}

ValueRef SVMCallbackList::executeAllInteger(ObjectId self, int number) {
  return executeAll(self, ScriptValue::makeFloat(static_cast<float>(number)), nullptr);
}

// --- groups --------------------------------------------------------------------

SVMCallbackList* SVMCallbacksGroup::find(std::string_view eventName) const {
  const auto it = toCall.find(eventName);
  return it == toCall.end() ? nullptr : it->second;
}

// Registering a known event gives back its list unchanged. Each list has its own heap block, so
// the pointers in toCall and references handed out stay good when the vector grows.
SVMCallbackList& SVMCallbacksGroup::registerList(std::string_view eventName) {
  if (SVMCallbackList* existing = find(eventName)) return *existing;
  auto& added = list.emplace_back(std::make_unique<SVMCallbackList>());
  added->eventName = eventName;
  toCall.emplace(added->eventName, added.get());
  return *added;
}

// This overload passes on the last return value; the other group overloads drop the list's result
// and give none.
ValueRef SVMCallbacksGroup::executeAll(std::string_view eventName, ObjectId self, std::span<const ValueRef> values,
                                       int offset, bool runNow) {
  SVMCallbackList* found = find(eventName);
  return found ? found->executeAll(self, values, offset, runNow) : nullptr;
}

ValueRef SVMCallbacksGroup::executeAll(std::string_view eventName, ObjectId self, const ValueRef& value) {
  if (SVMCallbackList* found = find(eventName)) found->executeAll(self, value, nullptr);
  return nullptr;
}

ValueRef SVMCallbacksGroup::executeAllGo(std::string_view eventName, ObjectId self, ObjectId object) {
  if (SVMCallbackList* found = find(eventName)) found->executeAllGo(self, object);
  return nullptr;
}

ValueRef SVMCallbacksGroup::executeAll(std::string_view eventName, ObjectId self, const std::string* text,
                                       const std::string* second) {
  if (SVMCallbackList* found = find(eventName)) found->executeAllStr(self, text, second);
  return nullptr;
}

// --- intervals -------------------------------------------------------------------

SVMInterval* SVMIntervalList::findInterval(std::string_view path) {
  for (SVMInterval& interval : intervals) {
    if (interval.fqfn == path) return &interval;
  }
  return nullptr;
}

// The reference points into the vector, so it holds only until another entry is added. A new entry
// has a period of 0 and is therefore due on every runIntervals.
SVMInterval& SVMIntervalList::registerInterval(std::string_view path) {
  if (SVMInterval* existing = findInterval(path)) return *existing;
  SVMInterval& added = intervals.emplace_back();
  added.fqfn = path;
  return added;
}

void SVMIntervalList::setInterval(std::string_view path, float delay) {
  SVMInterval& interval = registerInterval(path);
  interval.totalDelay = delay;
  // With nothing left to wait, the first run comes on the next runIntervals, not one period later.
  interval.curDelay = 0.0f;
}

void SVMIntervalList::runIntervals(ObjectId self, float elapsedSeconds) {
  for (std::size_t i = 0; i < intervals.size(); ++i) {
    if (intervals[i].fqfn.empty() || intervals[i].totalDelay < 0.0f) continue;
    intervals[i].curDelay -= elapsedSeconds;
    if (intervals[i].curDelay > 0.0f) continue;
    // The full period is set again and any overshoot is dropped: with period 1.0 and steps of 0.4
    // the rest goes 0.6, 0.2, -0.2, so the path runs every third step. Setting it before the run
    // keeps a change made during the call from being overwritten.
    intervals[i].curDelay = intervals[i].totalDelay;
    const std::string path = intervals[i].fqfn;
    if (ScriptManager* manager = ScriptManager::Singleton()) manager->runScriptFileOn(self, path);
  }
}

}  // namespace SVM
