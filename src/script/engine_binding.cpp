/*
 * Connects the script system to the engine through two adapters. One answers scene questions by
 * turning ids into engine objects and back, the other runs and inspects threads through the script
 * manager. The binding owns both, installs them as the global scene access and script runtime, and
 * takes them out again when it is destroyed. It also listens for scene unloads, so that the map's
 * global variables end with the scene that hosts them.
 */
#include "script/engine_binding.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene_data/camera.h"
#include "engine/scene_data/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"
#include "script/global_variables.h"
#include "script/script_manager.h"
#include "script/svm_object.h"

namespace SVM {

// Each call looks its id up afresh instead of keeping object pointers, so an id whose object is
// gone gives an empty result. The engine is held by reference and must outlive this adapter.
class ScriptEngineBinding::EngineScene : public SceneAccess {
 public:
  explicit EngineScene(eng::Engine& engine) : engine_(engine) {}

  ObjectId findFirstScriptObject(std::string_view name) override {
    ScriptManager* manager = ScriptManager::existing();
    SVMObject* found = manager ? manager->findFirstObject(name) : nullptr;
    return idOf(found);
  }

  ObjectId findActiveObject(std::string_view name) override {
    // Names only: a "/" in a script name is part of the name, not a path.
    eng::Object* hit = nullptr;
    // The walk visits the remaining objects after a match too; the test on hit is what keeps the
    // first one.
    engine_.forEachObject(
        [&](eng::Object* o) {
          if (!hit && o->activeInHierarchy() && o->name() == name) hit = o;
        },
        false);
    return idOf(hit);
  }

  std::vector<ObjectId> rootObjects() override {
    std::vector<ObjectId> out;
    eng::Scene* scene = engine_.activeScene();
    // With no active scene, or one still loading, the list is empty.
    if (!scene || !scene->isLoaded()) return out;
    for (eng::Object* root : scene->roots()) out.push_back(idOf(root));
    return out;
  }

  std::vector<ObjectId> children(ObjectId id) override {
    std::vector<ObjectId> out;
    if (eng::Object* object = SVM::objectOf(id)) {
      for (eng::Object* child : object->children()) out.push_back(idOf(child));
    }
    return out;
  }

  std::string objectName(ObjectId id) override {
    eng::Object* object = SVM::objectOf(id);
    return object ? object->name() : std::string();
  }

  // copied is set as soon as the object proves to be a template, even if the copy then fails, so
  // callers must check the returned id as well.
  ObjectId getSVMObject(ObjectId id, bool& copied) override {
    copied = false;
    eng::Object* object = SVM::objectOf(id);
    if (!object) return {};
    if (object->isTemplate()) {
      // A template outside the scene gets an inactive copy in the scene.
      copied = true;
      object = engine_.instantiateInactive(object);
      if (!object) return {};
    }
    return idOf(ScriptManager::getSVMObject(object));
  }

  // The kind is not needed here, as the id alone leads to the object.
  ObjectId objectOf(HandleTargetKind, ObjectId target) override { return idOf(SVM::objectOf(target)); }

  ObjectId componentOf(ObjectId id, HandleTargetKind kind) override {
    eng::Object* object = SVM::objectOf(id);
    if (!object) return {};
    switch (kind) {
      case HandleTargetKind::ScriptObject: return idOf(object->getComponent<SVMObject>());
      case HandleTargetKind::MeshRenderer: return idOf(object->getComponent<eng::MeshRenderer>());
      case HandleTargetKind::RigidBody: return idOf(object->getComponent<eng::Rigidbody>());
      case HandleTargetKind::Camera: return idOf(object->getComponent<eng::Camera>());
      case HandleTargetKind::Canvas: return idOf(object->getComponent<eng::ui::Canvas>());
      case HandleTargetKind::Image: return idOf(object->getComponent<eng::ui::Image>());
      case HandleTargetKind::Text: return idOf(object->getComponent<eng::ui::Text>());
      case HandleTargetKind::Button: return idOf(object->getComponent<eng::ui::Button>());
      case HandleTargetKind::Collider: return idOf(object->getComponent<eng::Collider>());
      default: return {};  // materials, sprites, textures, shaders, contacts, arrays: no components
    }
  }

  // A missing object gives the origin, which callers cannot tell from an object that really stands
  // there.
  glm::vec3 worldPosition(ObjectId id) override {
    eng::Object* object = SVM::objectOf(id);
    return object ? object->position() : glm::vec3(0.0f);
  }

  ObjectId createObject(std::string_view name) override { return idOf(engine_.createObject(std::string(name))); }

  bool getUserProperty(ObjectId svmObject, std::string_view name, ValueRef& out) override {
    // The id must be that of the SVMObject component itself, not of the object carrying it; for
    // anything else the cast gives null and the call returns false. True says only that the
    // component was found, not that the property has a value.
    auto* object = dynamic_cast<SVMObject*>(entityOf(svmObject));
    if (!object) return false;
    out = object->getPropertyValue(name);
    return true;
  }

  bool setUserProperty(ObjectId svmObject, std::string_view name, const ValueRef& value) override {
    auto* object = dynamic_cast<SVMObject*>(entityOf(svmObject));
    if (!object) return false;
    object->setPropertyValue(name, value);
    return true;
  }

 private:
  eng::Engine& engine_;
};

// Holds no state: thread calls go straight to the thread passed in, the rest to the script
// manager.
class ScriptEngineBinding::ManagerRuntime : public ScriptRuntime {
 public:
  std::string currentThreadInfo() override { return ScriptManager::getCurrentThreadInfoIfPossible(); }
  std::string callStack(const ScriptThread& thread) override { return thread.getCallStack(); }
  std::string innermostFileName(const ScriptThread& thread) override {
    const ScriptThreadCall* top = thread.getTopCall();
    // A thread with no call on its stack gives an empty name.
    return top ? top->getFileName() : std::string();
  }
  std::shared_ptr<ScriptThread> runScriptFileOn(ObjectId object, const std::shared_ptr<ScriptFile>& file,
                                                ScriptFunction& function) override {
    ScriptManager* manager = ScriptManager::Singleton();
    return manager ? manager->runScriptFileOn(object, file, &function, {}) : nullptr;
  }
  void setArguments(ScriptThread& thread, std::span<const ValueRef> args, int argsOfs) override {
    thread.setArguments(args, argsOfs);
  }
  void updateThread(ScriptThread& thread, float deltaSeconds) override { thread.updateThread(deltaSeconds); }
};

ScriptEngineBinding::ScriptEngineBinding(eng::Engine& engine)
    : engine_(engine), scene_(new EngineScene(engine)), runtime_(new ManagerRuntime()) {
  // An access or runtime that is already installed stays in force. The adapters are made
  // regardless, so scene() works even when the global one is another.
  if (!sceneAccess()) setSceneAccess(scene_);
  if (!scriptRuntime()) setScriptRuntime(runtime_);
  unloadListener_ = engine_.onSceneUnloaded([](eng::Scene& scene) {
    MapGlobalVariables* globals = MapGlobalVariables::existing();
    if (!globals) return;
    eng::Object* host = objectOf(globals->hostObject);
    // The globals are dropped when their host lives in the unloaded scene, and also when the host
    // no longer exists. Unloading some other scene leaves them alone.
    if (!host || host->scene() == &scene) MapGlobalVariables::onHostSceneUnloaded();
  });
}

ScriptEngineBinding::~ScriptEngineBinding() {
  // The listener goes first, so no unload can call it once the teardown has begun.
  engine_.removeSceneListener(unloadListener_);
  // Every scene goes with the engine, and the map globals with them.
  if (sceneAccess() == scene_) {
    MapGlobalVariables::onHostSceneUnloaded();
    setSceneAccess(nullptr);
  }
  // Only what this binding installed is taken out, and before the deletes below, so the global
  // pointers never refer to a freed adapter.
  if (scriptRuntime() == runtime_) setScriptRuntime(nullptr);
  delete scene_;
  delete runtime_;
}

SceneAccess& ScriptEngineBinding::scene() { return *scene_; }

// Does nothing without a current engine. The binding is held as an engine subsystem, so callers
// need not keep it.
void bindCurrentEngine() {
  if (eng::Engine* engine = eng::Engine::currentOrNull()) engine->subsystem<ScriptEngineBinding>();
}

}  // namespace SVM
