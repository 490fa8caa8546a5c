#pragma once
// Core: the service registry and per-frame driver. A scene bootstrap adds it to
// the root object of its main scene (Core::Start), loads the Engine group and
// then its own services. Core holds back every OnUpdate and OnReady while an
// additive scene requested through Core::LoadScene is still loading; then it
// delivers OnReady once per service in load order and updates every service
// each frame in update order. When the component goes away the services that
// do not survive a scene change are unloaded, last loaded first.
//
// The update list is static: it outlives the component and carries the
// services that survive a scene change into the next main scene.

#include "core/system.h"
#include "core/system_classes.h"

#include "engine/object.h"
#include "engine/scene.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Core : public eng::Component {
  ENG_TYPE(Core, eng::Component)

 public:
  static inline int ScriptExecutionOrder_Core = -10;
  static inline int ScriptExecutionOrder_MainScenes = -20;
  static void describe(eng::TypeBuilder<Core>& b) { b.updateOrder(ScriptExecutionOrder_Core); }

  // The core of the current main scene; null before the first main scene and
  // after its bootstrap stopped it (or the component is gone).
  static inline Core* singleton = nullptr;

  Core() = default;
  Core(const Core&) = delete;

  // --- bootstrap -------------------------------------------------------------
  // Adds a Core to the root object, then removes stray event systems.
  static void Start(eng::Object* root);
  static void Stop();

  // --- services by class ------------------------------------------------------
  static void LoadSystem(const eng::TypeInfo& type);
  static void UnloadSystem(const eng::TypeInfo& type, bool deleteInstance = true);
  // Unloads the class as UnloadSystem does, then loads it again.
  static void ReloadSystem(const eng::TypeInfo& type);
  static bool IsSystem(const eng::TypeInfo& type);
  static bool IsSystemLoaded(const eng::TypeInfo& type);
  static ISystem* GetLoadedSystem(const eng::TypeInfo& type);
  static int GetLoadedSystemsCount();
  static SystemGroup GetSystemGroup(const eng::TypeInfo& type);

  // The declared service class of that name ("System_Water"): the scene
  // bootstraps load the services of later subsystems this way.
  static void LoadSystemByName(std::string_view name);
  static bool IsSystemLoadedByName(std::string_view name);

  template <class T>
  static void LoadSystem() {
    SystemClasses::Declare<T>();
    LoadSystem(eng::typeOf<T>());
  }
  template <class T>
  static void UnloadSystem(bool deleteInstance = true) {
    UnloadSystem(eng::typeOf<T>(), deleteInstance);
  }
  template <class T>
  static bool IsSystemLoaded() {
    return IsSystemLoaded(eng::typeOf<T>());
  }
  template <class T>
  static T* GetLoadedSystem() {
    return static_cast<T*>(GetLoadedSystem(eng::typeOf<T>()));
  }

  // --- groups and bulk unloads ------------------------------------------------
  static void LoadAllSystems();
  static void LoadAllSystemsByGroup(SystemGroup group);
  static void UnloadAllSystemsByGroup(SystemGroup group);
  static void UnloadAllSystemsExcept(const std::vector<const eng::TypeInfo*>& types);
  static void UnloadAllSystemsNotSupportingSceneChanging(const std::vector<const eng::TypeInfo*>& types = {});
  static void UnloadAllSystems();

  // The update list, in update order.
  static const std::vector<std::unique_ptr<ISystem>>& loadedSystems();

  // --- scenes ----------------------------------------------------------------
  // An additive load through here counts as loading until it reports loaded.
  static void LoadScene(const std::string& name, eng::LoadMode mode);
  static void UnloadScene(const std::string& name);
  static void CleanEventSystems();

  // Delivers the pending OnReady calls once no additive scene is loading.
  void DoOnReadyGuard();
  const std::vector<std::string>& additiveLoadingScenes() const { return additiveLoadingScenes_; }
  const std::vector<ISystem*>& onReadyWaiter() const { return onReadyWaiter_; }

  // --- small helpers ----------------------------------------------------------
  static void Cleanup();
  static void QuitGame();
  static bool IsMobile() { return true; }
  // Diagnostics sent here are discarded.
  static void DebugLog(std::string_view) {}
  static void DebugLog(float) {}
  static void DebugLog(int) {}
  static void SetScriptExecutionOrder(eng::Component*, int) {}

  // --- engine hooks -----------------------------------------------------------
  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  void update() override;
  void onDestroy() override;
  void onApplicationPause(bool paused) override;
  void onApplicationQuit() override;

 private:
  void onSceneLoaded(eng::Scene& scene, eng::LoadMode mode);
  static void saveSurvivalBase();

  std::vector<std::string> additiveLoadingScenes_;
  std::vector<ISystem*> onReadyWaiter_;
  int loadedListener_ = 0;
  int unloadedListener_ = 0;
};
