#pragma once
// Binds the script language to an engine: scripts find scene objects through
// it, the script manager serves as the language's run time, and the map
// globals go when the scene holding them is unloaded. One binding per engine
// (an engine subsystem), made on first use; it never replaces a scene or run
// time that something else installed (tests install fakes).

#include "script/runtime_hooks.h"
#include "script/scene_access.h"

namespace eng {
class Engine;
}

namespace SVM {

class ScriptEngineBinding {
 public:
  explicit ScriptEngineBinding(eng::Engine& engine);
  ~ScriptEngineBinding();
  ScriptEngineBinding(const ScriptEngineBinding&) = delete;
  ScriptEngineBinding& operator=(const ScriptEngineBinding&) = delete;

  SceneAccess& scene();

 private:
  class EngineScene;
  class ManagerRuntime;
  eng::Engine& engine_;
  EngineScene* scene_;
  ManagerRuntime* runtime_;
  int unloadListener_ = 0;
};

// Makes the binding of the current engine when there is an engine.
void bindCurrentEngine();

}  // namespace SVM
