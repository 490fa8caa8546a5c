#pragma once
// What the script API's benchmarks share: a headless engine with every
// built-in registered, and a built-in called by name as a script calls it.

#include "engine/engine.h"
#include "engine/log.h"
#include "script/script_manager.h"
#include "script/script_value.h"
#include "script_api/registry.h"

#include <vector>

namespace script_api_bench {

struct Scene {
  Scene() {
    registerScriptBuiltins();
    SVM::ScriptManager::Singleton();
  }
  eng::Engine engine;
  eng::LogCapture quiet;
};

inline SVM::ValueRef call(const char* name, const std::vector<SVM::ValueRef>& args) {
  bool found = false;
  return SVM::FunctionAccessors::api().callFunction(nullptr, name, args, found);
}

}  // namespace script_api_bench
