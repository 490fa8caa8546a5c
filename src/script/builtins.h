#pragma once
// The table of built-in functions that expressions call by name. The script
// API fills it; tests register the few they need.

#include "script/ref_counted.h"
#include "script/string_map.h"
#include "script/value_type.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace SVM {

class ScriptThread;
class ScriptValue;
using ValueRef = RefPtr<ScriptValue>;

// A built-in gets the calling thread (none while a file is parsed) and the
// argument values; it gives a value or none.
using BuiltinFunction = std::function<ValueRef(ScriptThread* thread, std::span<const ValueRef> args)>;

class FunctionAccessorManager {
 public:
  void registerFunction(std::string name, BuiltinFunction function);
  void unregisterFunction(std::string_view name);
  bool hasFunction(std::string_view name) const;
  // Exact, case-sensitive lookup; `found` tells whether the built-in exists.
  ValueRef callFunction(ScriptThread* thread, std::string_view name, std::span<const ValueRef> values,
                        bool& found) const;
  // The built-in of that name, or none; valid while generation() stays the
  // same (every registration and removal changes it).
  const BuiltinFunction* find(std::string_view name) const;
  std::uint64_t generation() const { return generation_; }

 private:
  TextMap<BuiltinFunction> functions_;
  // Starts at 1, so a call site that never looked sees a change.
  std::uint64_t generation_ = 1;
};

namespace FunctionAccessors {
// The one built-in dispatcher.
FunctionAccessorManager& api();
}  // namespace FunctionAccessors

// Calls a built-in without a thread: call type BuiltInFunction when it
// exists, else Failed with no value.
ValueRef defaultFunctionCallHandler(std::string_view name, std::span<const ValueRef> values,
                                    SVMFunctionCallType& callType);

}  // namespace SVM
