#pragma once
// The engine: owns every object, drives a frame, keeps the clocks, the
// scenes, the named delayed calls and the routines.
//
// One Engine::step(dt) is one frame:
//   frame-begin hooks (input, network polls) -> starts -> fixed steps
//   (components, then fixed hooks such as physics) -> starts -> updates ->
//   named calls and routines -> late updates -> end-of-frame routines and
//   hooks -> deferred destroys -> scene-load completion.

#include "engine/object.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/time.h"

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace eng {

enum class Phase { FrameBegin, FixedStep, Update, LateUpdate, FrameEnd };

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine of this process (the last one constructed and still alive).
  static Engine& current();
  static Engine* currentOrNull();

  // --- frame -----------------------------------------------------------
  void step(float dt);
  const Time& time() const { return time_; }
  void setTimeScale(float s) { time_.timeScale = s < 0 ? 0 : s; }
  void setFixedDeltaTime(float dt) { time_.fixedDeltaTime = dt; }
  void setTargetFrameRate(int fps) { time_.targetFrameRate = fps; }
  // Subsystem hooks run in each phase by ascending order value; returns an id.
  int addHook(Phase phase, int order, std::function<void()> fn);
  void removeHook(int id);
  // Runs fn once when the engine is destroyed, after every object is gone
  // (subsystems that keep per-engine state release it here).
  void onShutdown(std::function<void()> fn) { shutdownHooks_.push_back(std::move(fn)); }
  void requestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  // Application notifications, sent to every active component.
  void notifyPause(bool paused);
  void notifyQuit();

  // --- objects ---------------------------------------------------------
  // A new object in the active scene (or under parent, in its scene).
  Object* createObject(std::string name, Object* parent = nullptr);
  // A template: belongs to no scene; its components' hooks never run.
  Object* createTemplate(std::string name, Object* parent = nullptr);
  // Deep copy with the template's world pose, named name + "(Clone)".
  Object* instantiate(const Object* original, Object* parent = nullptr);
  Object* instantiate(const Object* original, const glm::vec3& position, const glm::quat& rotation,
                      Object* parent = nullptr);
  // An inactive copy (its created hooks run on first activation).
  Object* instantiateInactive(const Object* original, Object* parent = nullptr);
  // Deferred to the end of this frame (or after delay seconds of scaled time).
  void destroy(Object* obj, float delaySeconds = 0);
  void destroy(Component* c, float delaySeconds = 0);
  void destroyImmediate(Object* obj);
  void destroyImmediate(Component* c);
  // Keeps the object (a root) alive across single scene loads.
  void markPersistent(Object* obj);

  // Active object by exact name (or "a/b" path from a root); scenes in load order.
  Object* find(std::string_view nameOrPath) const;
  std::vector<Object*> findAllWithTag(std::string_view tag) const;
  // Every object in the loaded scenes, in scene order, depth-first.
  void forEachObject(const std::function<void(Object*)>& fn, bool includeInactive = true) const;
  // Every object the engine holds, templates included.
  void forEachObjectIncludingTemplates(const std::function<void(Object*)>& fn) const;
  template <class T>
  std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    forEachObject([&](Object* o) {
      if (!includeInactive && !o->activeInHierarchy()) return;
      for (const auto& c : o->components())
        if (!c->isDestroyed() && (includeInactive || c->enabled()))
          if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }, includeInactive);
    return out;
  }
  template <class T>
  T* findObjectOfType(bool includeInactive = false) const {
    auto all = findObjectsOfType<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
  }
  size_t objectCount() const { return objects_.size(); }

  // --- scenes ----------------------------------------------------------
  void registerScene(std::string name, SceneBuilder builder);
  // Content for every scene name that begins with prefix and has no content
  // of its own (generated maps carry their parameters in the name). The
  // longest matching prefix wins.
  void registerSceneFamily(std::string prefix, SceneBuilder builder);
  // Built-in content a scene name has until other content is registered
  // under that name (a downloaded map's bundle takes over its stand-in); when
  // that content is unregistered the stand-in serves again. The name is in
  // sceneNames() from its first registration on.
  void registerStandInScene(std::string name, SceneBuilder builder);
  // True while the name's content is its stand-in.
  bool isStandInScene(std::string_view name) const;
  // Forgets the content of a scene name (a bundle that goes away); a loaded
  // scene of that name stays. A stand-in under the name serves again; a name
  // whose content is its stand-in loses the stand-in. False when the name had no content.
  bool unregisterScene(std::string_view name);
  // Build's scene names, in registration order.
  const std::vector<std::string>& sceneNames() const { return sceneNames_; }
  bool hasScene(std::string_view name) const;
  // Completes at the end of a following frame.
  void loadScene(std::string name, LoadMode mode);
  // Unloads at once (harmless when not loaded); sends the unloaded notice.
  void unloadScene(std::string_view name);
  Scene* activeScene() const { return activeScene_; }
  bool setActiveScene(Scene* scene);
  Scene* sceneByName(std::string_view name) const;
  std::vector<Scene*> loadedScenes() const;
  // Loads requested and not completed, a scene whose loaded notice is held included.
  int pendingSceneLoads() const;
  // While its scene is being built, a component may hold back the scene's
  // loaded notice (for work it spreads over the next frames, as a navigation
  // mesh does); the notice goes out at the end of the frame in which the
  // last hold is released. False, and nothing held, outside the build.
  bool holdSceneLoadedNotice(Scene& scene);
  void releaseSceneLoadedNotice(Scene& scene);
  int onSceneLoaded(std::function<void(Scene&, LoadMode)> fn);
  int onSceneUnloaded(std::function<void(Scene&)> fn);
  void removeSceneListener(int id);

  // --- per-engine platform state ------------------------------------------
  // One T per engine (render settings, the audio backend, the object pool...),
  // made on first use (from the engine when T takes one) and destroyed with
  // the engine, after all of its objects.
  template <class T>
  T& subsystem() {
    // The same type_info object first: comparing names (what == does) costs a
    // string compare for every other subsystem on the way.
    for (const auto& [type, ptr] : subsystems_)
      if (type == &typeid(T)) return *static_cast<T*>(ptr.get());
    for (const auto& [type, ptr] : subsystems_)
      if (*type == typeid(T)) return *static_cast<T*>(ptr.get());
    std::shared_ptr<T> made;
    if constexpr (std::is_constructible_v<T, Engine&>) made = std::make_shared<T>(*this);
    else made = std::make_shared<T>();
    T& ref = *made;
    subsystems_.emplace_back(&typeid(T), std::move(made));
    return ref;
  }

  // Objects watched by the physics (Object::watchMoves) whose transform or
  // layer changed since the physics last drained this list (it may hold
  // objects destroyed since).
  std::vector<Handle<Object>>& watchedMoves() { return watchedMoves_; }

  // --- routines (used by Component) -------------------------------------
  RoutineHandle startRoutine(Component* owner, Routine routine, std::string name);
  void stopRoutine(RoutineHandle h);
  void stopRoutines(Component* owner, std::string_view name);  // empty name: all of the owner
  bool routineRunning(uint64_t id) const;
  size_t routineCount() const { return routines_.size(); }

  // --- named delayed calls (used by Component) ---------------------------
  bool invoke(Component* target, std::string_view method, float delay, float period, bool repeating);
  void cancelInvoke(const Component* target, std::string_view method);  // empty: all of target
  bool isInvoking(const Component* target, std::string_view method) const;

 private:
  friend class Object;
  friend class Component;
  friend struct detail::WaitAwaiter;

  struct ListEntry {
    int order;
    uint64_t seq;
    Handle<Component> handle;
    Component* ptr;
  };
  struct UpdateList {
    std::vector<ListEntry> entries;
    std::vector<ListEntry> pending;  // added while the list is being walked
    bool walking = false;
    size_t dead = 0;
  };
  struct RoutineRec {
    uint64_t id;
    Handle<Component> owner;
    std::string name;
    std::coroutine_handle<Routine::promise_type> coro;
    bool stopRequested = false;
  };
  struct InvokeRec {
    uint64_t seq;
    Handle<Component> target;
    const Component* targetPtr;
    std::string method;
    const MethodInfo* info;
    double due;
    float period;
    bool repeating;
    bool cancelled = false;
  };
  struct PendingLoad {
    std::string name;
    LoadMode mode;
    int64_t requestFrame;
  };
  struct Hook {
    int id;
    Phase phase;
    int order;
    std::function<void()> fn;
  };
  struct DelayedDestroy {
    double due;
    Handle<Object> obj;
    Handle<Component> comp;
  };

  Object* newObject(std::string name, Object* parent, Scene* scene);
  Object* cloneTree(const Object* original, Object* parent, Scene* scene,
                    std::vector<std::pair<Object*, Object*>>& map);
  Object* copyForInstantiate(const Object* original, Object* parent, std::vector<std::pair<Object*, Object*>>& map);
  void remapCopies(const std::vector<std::pair<Object*, Object*>>& map);
  void finishInstantiate(Object* copy, const std::vector<std::pair<Object*, Object*>>& map);

  // Lifecycle plumbing.
  void activateTree(Object* obj);    // runs created/enabled for what became active
  void deactivateTree(Object* obj);  // runs disabled for what became inactive
  void enableComponent(Component* c);
  void disableComponent(Component* c);
  void queueStart(Component* c);
  void runStarts();
  void addToLists(Component* c);
  void walk(UpdateList& list, uint8_t unusedFlag, void (Component::*hook)());
  void runHooks(Phase phase);
  void runInvokes();
  void runRoutines(bool endOfFrame);
  void resumeRoutine(size_t index);
  void runDeferredDestroys();
  void completeSceneLoads();
  void teardownObject(Object* obj);  // hooks + unlink + free, children first
  void teardownComponent(Component* c);
  void freeObject(Object* obj);
  Scene* createScene(std::string name);
  std::vector<Handle<Component>> activeComponents() const;
  void destroySceneObjects(Scene* scene);

  static Engine* current_;
  Engine* previous_ = nullptr;

  Time time_;
  double fixedAccumulator_ = 0;
  bool quitRequested_ = false;
  uint64_t nextSeq_ = 1;

  std::vector<std::unique_ptr<Object>> objects_;
  std::vector<Handle<Object>> watchedMoves_;
  std::vector<Handle<Component>> startQueue_;
  UpdateList updateList_, lateList_, fixedList_;

  std::vector<RoutineRec> routines_;
  uint64_t nextRoutineId_ = 1;
  uint64_t runningRoutine_ = 0;  // the routine being resumed right now
  std::vector<InvokeRec> invokes_;
  uint64_t nextInvokeSeq_ = 1;

  std::vector<Handle<Object>> destroyQueue_;
  std::vector<Handle<Component>> componentDestroyQueue_;
  std::vector<DelayedDestroy> delayedDestroys_;

  std::vector<Hook> hooks_;
  int nextHookId_ = 1;
  std::vector<std::function<void()>> shutdownHooks_;

  std::vector<std::unique_ptr<Scene>> scenes_;  // loaded scenes, load order; [0] is persistent
  Scene* activeScene_ = nullptr;
  Scene* persistentScene_ = nullptr;
  std::unique_ptr<Scene> persistentOwner_;
  Scene* buildingScene_ = nullptr;  // objects made while a scene is being built go there
  std::set<std::string, std::less<>> warnedScenes_;
  int nextSceneId_ = 1;
  std::map<std::string, SceneBuilder, std::less<>> builders_;
  std::map<std::string, SceneBuilder, std::less<>> families_;
  std::map<std::string, SceneBuilder, std::less<>> standIns_;
  const SceneBuilder* findBuilder(std::string_view name) const;
  std::vector<std::string> sceneNames_;
  std::deque<PendingLoad> pendingLoads_;
  std::vector<std::pair<int, std::function<void(Scene&, LoadMode)>>> loadedListeners_;
  std::vector<std::pair<int, std::function<void(Scene&)>>> unloadedListeners_;
  int nextListenerId_ = 1;
  bool shuttingDown_ = false;
  // Freed after the destructor body has torn every object down.
  std::vector<std::pair<const std::type_info*, std::shared_ptr<void>>> subsystems_;
};

}  // namespace eng
