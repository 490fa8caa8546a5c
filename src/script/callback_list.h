#pragma once
// Script callbacks: a list of function paths ("file::function") plus native
// actions, run together when its event fires; a group of such lists keyed by
// event name; and interval timers that run paths on an object at a period.
// The lists never run script code themselves: the script manager starts one
// new thread per path.

#include "script/scene_access.h"
#include "script/script_value.h"

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace SVM {

// A native action: (self, value, value, value, value).
using CallbackAction =
    std::function<void(ObjectId self, const ValueRef&, const ValueRef&, const ValueRef&, const ValueRef&)>;

class SVMCallbackList {
 public:
  void setSingle(std::string path);
  void addNext(std::string path) { toCall.push_back(std::move(path)); }
  void addNext(CallbackAction action) { toCallActions.push_back(std::move(action)); }
  void clearAll() { toCall.clear(); }

  // One thread per path on self with the two values bound to the function's
  // first two parameters, then the actions.
  ValueRef executeAll(ObjectId self, const ValueRef& value, const ValueRef& second);
  // One thread per path with the values from the offset on; with runNow each
  // thread runs once at once and the result is the last return value one of
  // them gave (none otherwise).
  ValueRef executeAll(ObjectId self, std::span<const ValueRef> values, int offset, bool runNow);
  ValueRef executeAllGo(ObjectId self, ObjectId object);
  ValueRef executeAllStr(ObjectId self, const std::string* text, const std::string* second);
  ValueRef executeAllFloat(ObjectId self, float number);
  ValueRef executeAllInteger(ObjectId self, int number);
  static ValueRef getSafe(std::span<const ValueRef> values, int offset);

  std::vector<std::string> toCall;
  std::vector<CallbackAction> toCallActions;
  std::string eventName;
};

class SVMCallbacksGroup {
 public:
  int getTypesCount() const { return static_cast<int>(list.size()); }
  const std::string& getTypeName(int index) const { return list[static_cast<std::size_t>(index)]->eventName; }
  SVMCallbackList* find(std::string_view eventName) const;
  SVMCallbackList& registerList(std::string_view eventName);
  void setSingle(std::string_view eventName, std::string path) { registerList(eventName).setSingle(std::move(path)); }
  void addNext(std::string_view eventName, std::string path) { registerList(eventName).addNext(std::move(path)); }
  void addNext(std::string_view eventName, CallbackAction action) {
    registerList(eventName).addNext(std::move(action));
  }
  ValueRef executeAll(std::string_view eventName, ObjectId self, std::span<const ValueRef> values, int offset,
                      bool runNow);
  ValueRef executeAll(std::string_view eventName, ObjectId self, const ValueRef& value);
  ValueRef executeAllGo(std::string_view eventName, ObjectId self, ObjectId object);
  ValueRef executeAll(std::string_view eventName, ObjectId self, const std::string* text, const std::string* second);

  std::vector<std::unique_ptr<SVMCallbackList>> list;
  std::map<std::string, SVMCallbackList*, std::less<>> toCall;
};

struct SVMInterval {
  std::string fqfn;
  float totalDelay = 0.0f;  // negative: switched off
  float curDelay = 0.0f;
};

class SVMIntervalList {
 public:
  SVMInterval* findInterval(std::string_view path);
  SVMInterval& registerInterval(std::string_view path);
  void setInterval(std::string_view path, float delay);
  // Runs every entry that has come due on self.
  void runIntervals(ObjectId self, float elapsedSeconds);

  std::vector<SVMInterval> intervals;
};

}  // namespace SVM
