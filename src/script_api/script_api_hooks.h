#pragma once
// Calls of the built-ins into game parts that are not on this layer's path
// yet. Each hook names who provides it and what an empty hook does.

#include <functional>
#include <string>

namespace eng {
class Object;
}

namespace SVM::FunctionAccessors {

struct ScriptApiHooks {
  // FuncButton.setOnPlayerUse(path) on the object's button, when it has one
  // (game modes); empty: buttons get no use callback.
  std::function<void(eng::Object* object, const std::string& path)> setFuncButtonOnPlayerUse;
};

ScriptApiHooks& scriptApiHooks();

}  // namespace SVM::FunctionAccessors
