/*
 * Keeps the static list of loaded services and drives it. A load creates the service, runs its
 * Load, places it in the list and queues it on the current core for OnReady; the frame step walks
 * the same list. Additive scenes requested here hold back both until the engine reports them
 * loaded or they are unloaded. Calls into services are wrapped in a ServiceCallScope, and the
 * outermost one frees what was unloaded meanwhile. List and scope depth are shared by all cores,
 * while the ready queue and the pending scenes belong to one core.
 */
#include "core/core.h"

#include "core/core_hooks.h"
#include "core/engine_systems.h"
#include "core/scene_play.h"

#include "engine/engine.h"
#include "engine/log.h"

#include <algorithm>

namespace {

std::vector<std::unique_ptr<ISystem>>& updateList() {
  static std::vector<std::unique_ptr<ISystem>> list;
  return list;
}

// Every core component alive, so an unloaded service can be taken off every
// ready queue (a dead instance must never receive OnReady).
std::vector<Core*>& liveCores() {
  static std::vector<Core*> cores;
  return cores;
}

// Unloaded services are freed only once no call into any service is running,
// so a service may unload itself or another from inside its own step.
std::vector<std::unique_ptr<ISystem>>& retired() {
  static std::vector<std::unique_ptr<ISystem>> list;
  return list;
}
int g_callDepth = 0;

struct ServiceCallScope {
  ServiceCallScope() { ++g_callDepth; }
  ~ServiceCallScope() {
    // The list is moved out before it is destroyed, so a service destructor that unloads another
    // service adds to an emptied list, not to the one being freed.
    if (--g_callDepth == 0) {
      auto done = std::move(retired());
      retired().clear();
    }
  }
  ServiceCallScope(const ServiceCallScope&) = delete;
  ServiceCallScope& operator=(const ServiceCallScope&) = delete;
};

// Compares addresses, so only the exact class matches; asking for a base class does not find a
// derived service.
ISystem* findLoaded(const eng::TypeInfo& type) {
  for (const auto& s : updateList())
    if (&s->typeInfo() == &type) return s.get();
  return nullptr;
}

// Takes out one entry, so a scene requested twice stays pending until it has been taken off twice.
void removeOne(std::vector<std::string>& names, std::string_view name) {
  auto it = std::find(names.begin(), names.end(), name);
  if (it != names.end()) names.erase(it);
}

bool contains(const std::vector<const eng::TypeInfo*>& types, const eng::TypeInfo& type) {
  return std::find(types.begin(), types.end(), &type) != types.end();
}

// Walks the update list from its end to its start and unloads the entries the
// filter picks; an unload at one index leaves the lower ones in place.
template <class Filter>
void unloadBackwards(Filter&& pick) {
  auto& list = updateList();
  for (size_t i = list.size(); i-- > 0;) {
    // An Unload may unload others too. With 5 entries, if unloading index 4 takes 2 more along,
    // index 3 is past the remaining 2, so the walk goes on at index 1; with none left it ends.
    if (i >= list.size()) {
      i = list.size();
      continue;
    }
    const eng::TypeInfo& type = list[i]->typeInfo();
    if (pick(type)) Core::UnloadSystem(type);
  }
}

}  // namespace

// --- bootstrap -------------------------------------------------------------------

void Core::Start(eng::Object* root) {
  if (!root) {
    eng::logError("Core::Start: no root object");
    return;
  }
  root->addComponent<Core>();
  Cleanup();
  CleanEventSystems();
}

// Leaves the component and the loaded services in place. A service loaded while no core is current
// joins no ready queue.
void Core::Stop() { singleton = nullptr; }

void Core::onCreate() {
  // Both hooks run before this core becomes current, so a Core call made inside them still meets
  // the earlier singleton or null.
  if (CoreHooks::ensureContentManager) CoreHooks::ensureContentManager();
  if (CoreHooks::resetSpecialTeamNames) CoreHooks::resetSpecialTeamNames();
  singleton = this;
  liveCores().push_back(this);
}

void Core::onEnable() {
  eng::Engine& engine = object()->engine();
  const eng::Handle<Core> self(this);
  loadedListener_ = engine.onSceneLoaded([self](eng::Scene& scene, eng::LoadMode mode) {
    if (Core* core = self.get()) core->onSceneLoaded(scene, mode);
  });
  unloadedListener_ = engine.onSceneUnloaded([](eng::Scene&) { Cleanup(); });
}

void Core::onDisable() {
  eng::Engine& engine = object()->engine();
  engine.removeSceneListener(loadedListener_);
  engine.removeSceneListener(unloadedListener_);
  loadedListener_ = unloadedListener_ = 0;
}

void Core::onDestroy() {
  {
    ServiceCallScope scope;
    auto& list = updateList();
    for (size_t i = list.size(); i-- > 0;)
      if (i < list.size()) list[i]->OnCoreDestroy();
  }
  // Runs while this core is still in liveCores, so that UnloadSystem also clears the going
  // services from its ready queue.
  UnloadAllSystemsNotSupportingSceneChanging();
  std::erase(liveCores(), this);
  // A destroyed core is no core: later calls must not reach its lists.
  if (singleton == this) singleton = nullptr;
}

// --- services ----------------------------------------------------------------------

bool Core::IsSystem(const eng::TypeInfo& type) {
  const eng::TypeInfo& base = eng::typeOf<ISystem>();
  return &type != &base && type.isA(base);
}

bool Core::IsSystemLoaded(const eng::TypeInfo& type) { return findLoaded(type) != nullptr; }

ISystem* Core::GetLoadedSystem(const eng::TypeInfo& type) { return findLoaded(type); }

int Core::GetLoadedSystemsCount() { return static_cast<int>(updateList().size()); }

SystemGroup Core::GetSystemGroup(const eng::TypeInfo& type) { return SystemClasses::GroupOf(type); }

const std::vector<std::unique_ptr<ISystem>>& Core::loadedSystems() { return updateList(); }

void Core::LoadSystem(const eng::TypeInfo& type) {
  if (!IsSystem(type) || IsSystemLoaded(type)) return;
  const SystemClass* cls = SystemClasses::Find(type);
  if (!cls) {
    eng::logError("Core::LoadSystem: service class {} was never declared, so it cannot be created", type.name);
    return;
  }
  ServiceCallScope scope;
  std::unique_ptr<ISystem> instance = cls->create();
  ISystem* service = instance.get();
  // Not in the update list yet: services that this Load loads go ahead of it.
  service->Load();

  auto& list = updateList();
  if (const std::optional<int> order = SystemClasses::ExecuteOrderOf(type)) {
    size_t at = static_cast<size_t>(std::max(0, *order));
    // In a list of 5, order 2 puts the service at index 2 and shifts the later ones up; order 5 is
    // still valid and appends, while 6 or a negative order warns and appends.
    if (*order < 0 || at > list.size()) {
      eng::logWarning("Core::LoadSystem: {} asks for update position {} of {}; placed at the end", type.name,
                      *order, list.size());
      at = list.size();
    }
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), std::move(instance));
  } else {
    list.push_back(std::move(instance));
  }

  // With no additive scene pending, OnReady runs before LoadSystem returns. A service loaded from
  // another's Load can thus be ready before the outer one is in the list.
  if (singleton) {
    singleton->onReadyWaiter_.push_back(service);
    singleton->DoOnReadyGuard();
  }
}

void Core::LoadSystemByName(std::string_view name) {
  const SystemClass* cls = SystemClasses::FindByName(name);
  if (!cls) {
    eng::logError("Core::LoadSystemByName: no service class named {} is declared", name);
    return;
  }
  LoadSystem(*cls->type);
}

bool Core::IsSystemLoadedByName(std::string_view name) {
  for (const auto& s : updateList())
    if (s->typeInfo().name == name) return true;
  return false;
}

void Core::UnloadSystem(const eng::TypeInfo& type, bool /*deleteInstance*/) {
  if (!IsSystem(type)) return;
  ISystem* service = findLoaded(type);
  if (!service) return;
  ServiceCallScope scope;
  // A service that is going gets no OnReady, also not from the scene its Unload releases.
  for (Core* core : liveCores()) std::erase(core->onReadyWaiter_, service);
  service->Unload();

  auto& list = updateList();
  // Searched again by pointer, because the Unload above may have loaded or unloaded other services
  // and moved this entry.
  auto it = std::find_if(list.begin(), list.end(), [service](const auto& s) { return s.get() == service; });
  if (it != list.end()) {
    retired().push_back(std::move(*it));
    list.erase(it);
  }
  if (const SystemClass* cls = SystemClasses::Find(type); cls && cls->clearSingleton) cls->clearSingleton();
  Cleanup();
}

// The new instance does not inherit the old place in the update list: it goes to the class's
// declared position or to the end, and is queued for OnReady anew.
void Core::ReloadSystem(const eng::TypeInfo& type) {
  UnloadSystem(type);
  LoadSystem(type);
}

void Core::LoadAllSystems() {
  const auto& classes = SystemClasses::All();
  // The size is read anew at each step, because a Load that calls the LoadSystem template may
  // declare a class and lengthen the list, which could invalidate iterators.
  for (size_t i = 0; i < classes.size(); ++i) LoadSystem(*classes[i].type);
}

void Core::LoadAllSystemsByGroup(SystemGroup group) {
  const auto& classes = SystemClasses::All();
  for (size_t i = 0; i < classes.size(); ++i)
    if (GetSystemGroup(*classes[i].type) == group) LoadSystem(*classes[i].type);
}

void Core::UnloadAllSystemsByGroup(SystemGroup group) {
  const auto& classes = SystemClasses::All();
  // Goes in declaration order, unlike the other bulk unloads, which start from the end of the
  // update list.
  for (size_t i = 0; i < classes.size(); ++i)
    if (GetSystemGroup(*classes[i].type) == group) UnloadSystem(*classes[i].type);
}

void Core::UnloadAllSystemsExcept(const std::vector<const eng::TypeInfo*>& types) {
  unloadBackwards([&](const eng::TypeInfo& type) { return !contains(types, type); });
}

void Core::UnloadAllSystemsNotSupportingSceneChanging(const std::vector<const eng::TypeInfo*>& types) {
  unloadBackwards([&](const eng::TypeInfo& type) {
    return !SystemClasses::SupportsSceneChanging(type) && !contains(types, type);
  });
}

void Core::UnloadAllSystems() {
  auto& list = updateList();
  while (!list.empty()) UnloadSystem(list.back()->typeInfo());
}

// --- ready delivery and frame step ----------------------------------------------------

void Core::DoOnReadyGuard() {
  if (!additiveLoadingScenes_.empty()) return;
  ServiceCallScope scope;
  // Each service leaves the queue before its call: an OnReady that loads another service re-enters
  // this method, and would otherwise be delivered a second time.
  while (!onReadyWaiter_.empty()) {
    ISystem* service = onReadyWaiter_.front();
    onReadyWaiter_.erase(onReadyWaiter_.begin());
    service->OnReady();
  }
}

void Core::update() {
  if (!additiveLoadingScenes_.empty()) return;
  // A service unloaded from its own OnUpdate stays allocated until the walk is over.
  ServiceCallScope scope;
  auto& list = updateList();
  // The length is read again at every step: a service appended during the
  // walk gets its first update in this same frame.
  for (size_t i = 0; i < list.size(); ++i) list[i]->OnUpdate();
}

// --- scenes ----------------------------------------------------------------------------

void Core::LoadScene(const std::string& name, eng::LoadMode mode) {
  eng::Engine* engine = eng::Engine::currentOrNull();
  if (!engine) {
    eng::logWarning("Core::LoadScene('{}'): no engine is running", name);
    return;
  }
  engine->loadScene(name, mode);
  // Noted after the request, so this relies on the engine reporting the load later and not from
  // inside loadScene; otherwise the name would stay and block updates.
  if (mode == eng::LoadMode::Additive && singleton) singleton->additiveLoadingScenes_.push_back(name);
}

void Core::UnloadScene(const std::string& name) {
  if (eng::Engine* engine = eng::Engine::currentOrNull()) engine->unloadScene(name);
  if (!singleton) return;
  removeOne(singleton->additiveLoadingScenes_, name);
  // Cancelling the last pending scene releases the wait as its load would have.
  singleton->DoOnReadyGuard();
}

void Core::onSceneLoaded(eng::Scene& scene, eng::LoadMode mode) {
  if (mode == eng::LoadMode::Additive) removeOne(additiveLoadingScenes_, scene.name());
  const std::string& map = Scene_Play::requestedMapName;
  // With requestedMapName "Island" the match is "Additive_Island"; the empty check keeps a scene
  // named just "Additive_" from counting as a map.
  const bool isMapScene = !map.empty() && scene.name() == "Additive_" + map;
  if (isMapScene || scene.name().starts_with("Additive_Garage")) object()->engine().setActiveScene(&scene);
  if (singleton) singleton->DoOnReadyGuard();
  CleanEventSystems();
}

void Core::CleanEventSystems() {
  eng::Engine* engine = eng::Engine::currentOrNull();
  if (!engine) return;
  // Templates belong to no scene and keep theirs; the game's own event system
  // is named "MainEventSystem" and never matches.
  std::vector<eng::Handle<eng::Object>> stray;
  engine->forEachObjectIncludingTemplates([&](eng::Object* o) {
    if (o->name() == "EventSystem" && o->scene() && !o->scene()->name().empty()) stray.emplace_back(o);
  });
  // Destroyed after the walk so that the engine's objects do not change under it; the handle skips
  // one already gone, for instance with its parent.
  for (const auto& h : stray)
    if (eng::Object* o = h.get()) engine->destroy(o);
}

// --- application -------------------------------------------------------------------------

void Core::saveSurvivalBase() {
  if (!isAnyRaftGameStyle()) return;
  if (CoreHooks::saveCurrentBase) CoreHooks::saveCurrentBase();
  if (System_InGameScreenshoot::singleton)
    System_InGameScreenshoot::singleton->TakeMapScreenshoot(CoreHooks::currentSaveName ? CoreHooks::currentSaveName()
                                                                                        : std::string());
}

void Core::onApplicationPause(bool paused) {
  // A mobile system may end a paused app without a quit call, so the base is saved here too.
  if (paused) saveSurvivalBase();
}

void Core::onApplicationQuit() {
  // The save comes first because it uses System_InGameScreenshoot's singleton, which may be gone
  // once the services are unloaded.
  saveSurvivalBase();
  UnloadAllSystems();
}

// The platform layer keeps no cache of unused assets to free.
void Core::Cleanup() {}

void Core::QuitGame() {
  if (eng::Engine* engine = eng::Engine::currentOrNull()) engine->requestQuit();
}
