/*
 * Keeps built-in functions in a table by name and calls them for expressions. Callers either go by
 * name through callFunction or hold on to the pointer from find, which a change of the generation
 * makes stale.
 */
#include "script/builtins.h"

#include "script/script_value.h"

namespace SVM {

void FunctionAccessorManager::registerFunction(std::string name, BuiltinFunction function) {
  functions_[std::move(name)] = std::move(function);
  ++generation_;
}

void FunctionAccessorManager::unregisterFunction(std::string_view name) {
  const auto it = functions_.find(name);
  if (it != functions_.end()) functions_.erase(it);
  // The generation moves on even when the name was not in the table; that only costs holders of a
  // pointer a new lookup.
  ++generation_;
}

const BuiltinFunction* FunctionAccessorManager::find(std::string_view name) const {
  const auto it = functions_.find(name);
  return it == functions_.end() ? nullptr : &it->second;
}

bool FunctionAccessorManager::hasFunction(std::string_view name) const { return functions_.find(name) != functions_.end(); }

ValueRef FunctionAccessorManager::callFunction(ScriptThread* thread, std::string_view name,
                                               std::span<const ValueRef> values, bool& found) const {
  const auto it = functions_.find(name);
  // A built-in may itself give no value, so a null result alone does not mean the name is missing;
  // found settles that.
  found = it != functions_.end();
  if (!found) return nullptr;
  return it->second(thread, values);
}

FunctionAccessorManager& FunctionAccessors::api() {
  static FunctionAccessorManager manager;
  return manager;
}

ValueRef defaultFunctionCallHandler(std::string_view name, std::span<const ValueRef> values,
                                    SVMFunctionCallType& callType) {
  bool found = false;
  ValueRef result = FunctionAccessors::api().callFunction(nullptr, name, values, found);
  callType = found ? SVMFunctionCallType::BuiltInFunction : SVMFunctionCallType::Failed;
  return result;
}

}  // namespace SVM
