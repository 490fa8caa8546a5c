/*
 * Drives one engine: its frame loop, its component lifecycle, its object trees and its scenes. A
 * call to step advances the clock, starts newly activated components, walks the fixed, update and
 * late lists with phase hooks between them, then carries out queued destroys and, last, scene
 * loads. Calls such as destroy and loadScene only fill queues that step drains at the end of a
 * frame, while destroyImmediate and unloadScene act at once. Hooks may destroy the object or
 * component being worked on, so the code around them holds weak handles and looks again after a
 * call. Templates are objects with no scene; they share creation and copying with scene objects
 * but run no lifecycle hooks.
 */
#include "engine/engine.h"

#include "engine/log.h"
#include "engine/part_timer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <typeinfo>

namespace eng {

// Engines nest: each new one becomes current and remembers the one it replaced.
Engine* Engine::current_ = nullptr;

Engine::Engine() : previous_(current_) {
  current_ = this;
  auto persistent = std::make_unique<Scene>();
  persistent->name_ = "DontDestroyOnLoad";
  persistent->id_ = nextSceneId_++;
  persistent->loaded_ = true;
  persistent->persistent_ = true;
  // Kept outside scenes_, so a Single load, which empties scenes_, leaves this scene and its
  // objects alone.
  persistentScene_ = persistent.get();
  persistentOwner_ = std::move(persistent);
  // Gives createObject a scene to put roots in before anything has been loaded.
  activeScene_ = createScene("Untitled");
}

Engine::~Engine() {
  shuttingDown_ = true;
  pendingLoads_.clear();
  while (!scenes_.empty()) {
    // The scene leaves the list only after its objects are gone, because teardown still edits the
    // scene's roots_.
    Scene* s = scenes_.back().get();
    destroySceneObjects(s);
    scenes_.pop_back();
  }
  destroySceneObjects(persistentScene_);
  // Templates and anything left: free without hooks (templates never ran any).
  while (!objects_.empty()) {
    Object* o = objects_.back().get();
    // Climbs to the topmost parent because freeObject frees a whole subtree; each pass therefore
    // removes at least one object from objects_.
    Object* top = o;
    while (top->parent_) top = top->parent_;
    freeObject(top);
  }
  for (RoutineRec& r : routines_)
    if (r.coro) r.coro.destroy();
  routines_.clear();
  // Runs after the objects and routines are gone, so a shutdown hook finds no scene object left in
  // the engine.
  for (auto& fn : shutdownHooks_)
    if (fn) fn();
  shutdownHooks_.clear();
  // With engine A made before engine B, destroying B makes A current again.
  if (current_ == this) current_ = previous_;
}

// Aborts instead of returning null, so callers need no check; currentOrNull is the one to use
// where no engine may exist.
Engine& Engine::current() {
  if (!current_) {
    std::fprintf(stderr, "fatal: no engine exists\n");
    std::abort();
  }
  return *current_;
}

Engine* Engine::currentOrNull() { return current_; }

// --- frame -------------------------------------------------------------------

void Engine::step(float dt) {
  // Written as a negated comparison so that NaN becomes 0 along with negative values; a plain dt <
  // 0 would let NaN through.
  if (!(dt >= 0)) dt = 0;
  ++time_.frameCount;
  time_.unscaledDeltaTime = dt;
  // Scaled and unscaled clocks part here: with timeScale 0.5 and dt 0.02, time advances by 0.01
  // and unscaledTime by 0.02.
  time_.deltaTime = dt * time_.timeScale;
  time_.time += time_.deltaTime;
  time_.unscaledTime += dt;
  time_.realtimeSinceStartup += dt;

  runHooks(Phase::FrameBegin);
  // Runs before the fixed steps so that components activated since the last frame can take part in
  // them.
  runStarts();

  // Carries the remainder from frame to frame. With a fixed step of 0.02, 0.005 left over and a
  // deltaTime of 0.05, the sum 0.055 gives two steps and leaves 0.015.
  fixedAccumulator_ += time_.deltaTime;
  const double fixedDt = time_.fixedDeltaTime;
  if (fixedDt > 0) {
    const float frameDelta = time_.deltaTime;
    // The tolerance lets a sum that rounding left a hair below the fixed step still count as a
    // full step.
    while (fixedAccumulator_ + 1e-9 >= fixedDt) {
      fixedAccumulator_ -= fixedDt;
      time_.fixedTime += fixedDt;
      time_.inFixedStep = true;
      // Code called within a fixed step reads the fixed length from deltaTime; the frame's own
      // value is put back after each step.
      time_.deltaTime = time_.fixedDeltaTime;
      walk(fixedList_, Component::kNoFixed, &Component::fixedUpdate);
      runHooks(Phase::FixedStep);
      time_.inFixedStep = false;
      time_.deltaTime = frameDelta;
    }
  }

  // Second pass for components activated during the fixed steps, so they are started before the
  // update walk and join it.
  runStarts();
  runHooks(Phase::Update);
  walk(updateList_, Component::kNoUpdate, &Component::update);
  // Both branches do the same work in the same order, one of them timed; a change to one belongs
  // in the other too.
  if (PartTimer* timer = partTimer(); !timer) {
    runInvokes();
    runRoutines(false);
  } else {
    const auto t0 = std::chrono::steady_clock::now();
    runInvokes();
    const auto t1 = std::chrono::steady_clock::now();
    runRoutines(false);
    timer->add("named calls", std::chrono::duration<double>(t1 - t0).count());
    timer->add("routines", std::chrono::duration<double>(std::chrono::steady_clock::now() - t1).count());
  }
  walk(lateList_, Component::kNoLate, &Component::lateUpdate);
  runHooks(Phase::LateUpdate);
  runRoutines(true);
  runHooks(Phase::FrameEnd);
  // Destroys go before loads, so objects queued for removal this frame are gone before a new
  // scene's builder runs.
  runDeferredDestroys();
  completeSceneLoads();
}

int Engine::addHook(Phase phase, int order, std::function<void()> fn) {
  const int id = nextHookId_++;
  // Hooks of all phases share one list sorted by order. upper_bound places a new hook behind those
  // of equal order, so ties run in the order they were added.
  auto it = std::upper_bound(hooks_.begin(), hooks_.end(), order,
                             [](int o, const Hook& h) { return o < h.order; });
  hooks_.insert(it, Hook{id, phase, order, std::move(fn)});
  return id;
}

void Engine::removeHook(int id) {
  for (Hook& h : hooks_)
    if (h.id == id) h.fn = nullptr;
  std::erase_if(hooks_, [](const Hook& h) { return !h.fn; });
}

namespace {
// What a part timer calls the hooks of a phase (who registers there).
std::string_view hooksPart(Phase phase) {
  switch (phase) {
    case Phase::FrameBegin: return "hooks: frame begin (input, polls)";
    case Phase::FixedStep: return "hooks: fixed step (physics)";
    case Phase::Update: return "hooks: update (pools)";
    case Phase::LateUpdate: return "hooks: late update (navigation, UI layout)";
    case Phase::FrameEnd: return "hooks: frame end (audio)";
  }
  return "hooks";
}
}  // namespace

// Hooks run by id, not by position: one added during the phase first runs the next time the phase
// does, and one removed before its turn is no longer found and is skipped.
void Engine::runHooks(Phase phase) {
  PartTimer* timer = partTimer();
  // Snapshot: a hook may add or remove hooks. A phase has a handful: the
  // snapshot lives on the stack unless there are many.
  constexpr size_t kOnStack = 32;
  int onStack[kOnStack];
  std::vector<int> onHeap;
  size_t count = 0;
  for (const Hook& h : hooks_)
    if (h.phase == phase) {
      if (count < kOnStack) {
        onStack[count] = h.id;
      } else {
        // The 33rd hook moves the first 32 ids to the heap, so ids always points at one unbroken
        // block: the stack array for up to 32, the vector beyond that.
        if (onHeap.empty()) onHeap.assign(onStack, onStack + kOnStack);
        onHeap.push_back(h.id);
      }
      ++count;
    }
  const int* ids = count <= kOnStack ? onStack : onHeap.data();
  for (const int id : std::span(ids, count)) {
    for (const Hook& h : hooks_)
      if (h.id == id) {
        // The copy keeps the callable alive if the hook removes itself or an insertion moves the
        // list; the break below then leaves the loop before the iterator is used again.
        auto fn = h.fn;
        if (!fn) break;
        if (!timer) {
          fn();
        } else {
          const auto t0 = std::chrono::steady_clock::now();
          fn();
          timer->add(hooksPart(phase), std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        }
        break;
      }
  }
}

// Every component active now, held weakly: one that a notice destroys is
// skipped by the notices after it.
std::vector<Handle<Component>> Engine::activeComponents() const {
  std::vector<Handle<Component>> targets;
  forEachObject([&](Object* o) {
    for (const auto& c : o->components())
      if (c->active_) targets.emplace_back(c.get());
  }, false);
  return targets;
}

// Being destroyed is what drops a component from the round; one that an earlier notice merely
// deactivated is still told.
void Engine::notifyPause(bool paused) {
  for (auto& h : activeComponents())
    if (Component* c = h.get()) c->onApplicationPause(paused);
}

void Engine::notifyQuit() {
  for (auto& h : activeComponents())
    if (Component* c = h.get()) c->onApplicationQuit();
}

// --- update lists --------------------------------------------------------------

namespace {
// Sorts by updateOrder, then by sequence number, so a component of order -10 and seq 50 runs
// before one of order 0 and seq 3.
bool entryBefore(int order, uint64_t seq, int otherOrder, uint64_t otherSeq) {
  return order < otherOrder || (order == otherOrder && seq < otherSeq);
}
}  // namespace

// runStarts calls this once onStart has run, so a component is not updated before it is started.
// Disabling does not take the entry out; walk passes over it, and it keeps its place for when it
// is enabled again.
void Engine::addToLists(Component* c) {
  const int order = c->typeInfo().updateOrder;
  const ListEntry e{order, c->seq_, Handle<Component>(c), c};
  auto insert = [&](UpdateList& list, uint8_t flag) {
    if (c->hookUnused_ & flag) return;
    // Inserting during a walk would shift the entries under the walk's index, so new ones wait in
    // pending until it ends.
    if (list.walking) {
      list.pending.push_back(e);
      return;
    }
    auto it = std::upper_bound(list.entries.begin(), list.entries.end(), e, [](const ListEntry& a, const ListEntry& b) {
      return entryBefore(a.order, a.seq, b.order, b.seq);
    });
    list.entries.insert(it, e);
  };
  insert(fixedList_, Component::kNoFixed);
  insert(updateList_, Component::kNoUpdate);
  insert(lateList_, Component::kNoLate);
}

// Calls one hook on the active components of a list, by index, and tidies the list only once the
// loop is over, so that entries keep their positions throughout.
void Engine::walk(UpdateList& list, uint8_t unusedFlag, void (Component::*hook)()) {
  PartTimer* timer = partTimer();
  list.walking = true;
  for (size_t i = 0; i < list.entries.size(); ++i) {
    Component* c = list.entries[i].handle.get();
    if (!c) {
      // A dead handle with ptr still set is seen for the first time; clearing ptr makes sure the
      // entry is counted as dead only once.
      if (list.entries[i].ptr) {
        list.entries[i].ptr = nullptr;
        ++list.dead;
      }
      continue;
    }
    if (!c->active_) continue;
    if (!timer) {
      (c->*hook)();
    } else {
      // Fetched before the call because the hook may destroy the component.
      const std::string_view name = c->typeInfo().name;
      const auto t0 = std::chrono::steady_clock::now();
      (c->*hook)();
      timer->add(name, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    // Looked up again because the hook may have destroyed c. If the flag is set after the call,
    // the entry is retired and later walks skip the hook.
    Component* after = list.entries[i].handle.get();
    if (after && (after->hookUnused_ & unusedFlag)) {
      list.entries[i].handle.reset();
      list.entries[i].ptr = nullptr;
      ++list.dead;
    }
  }
  list.walking = false;
  // Compacts only when it pays: 70 dead among 200 entries is over a quarter and is swept, 70 among
  // 400 is left for later.
  if (list.dead > 64 && list.dead * 4 > list.entries.size()) {
    std::erase_if(list.entries, [](const ListEntry& e) { return e.ptr == nullptr || !e.handle.get(); });
    list.dead = 0;
  }
  if (!list.pending.empty()) {
    // Components added during the walk are merged into their sorted places now and get their first
    // call in the next walk.
    std::vector<ListEntry> pending;
    pending.swap(list.pending);
    for (const ListEntry& e : pending) {
      auto it = std::upper_bound(list.entries.begin(), list.entries.end(), e, [](const ListEntry& a, const ListEntry& b) {
        return entryBefore(a.order, a.seq, b.order, b.seq);
      });
      list.entries.insert(it, e);
    }
  }
}

// --- lifecycle -----------------------------------------------------------------

void Engine::enableComponent(Component* c) {
  // Set before onEnable so the hook sees its component as active. onStart is not called here: the
  // component is queued, and runStarts calls it later in step.
  c->active_ = true;
  Handle<Component> h(c);
  c->onEnable();
  if (h && !c->started_) queueStart(c);
}

void Engine::disableComponent(Component* c) {
  c->active_ = false;
  c->onDisable();
}

void Engine::queueStart(Component* c) {
  if (c->startQueued_ || c->started_) return;
  c->startQueued_ = true;
  startQueue_.emplace_back(c);
}

void Engine::runStarts() {
  if (startQueue_.empty()) return;
  std::vector<Handle<Component>> queue;
  // Taking the queue over first means components activated by an onStart collect in a fresh queue
  // and wait for the next runStarts.
  queue.swap(startQueue_);
  for (Handle<Component>& h : queue) {
    Component* c = h.get();
    if (!c) continue;
    // Cleared even when the start is skipped, so a component disabled before its turn can be
    // queued again when it is next enabled.
    c->startQueued_ = false;
    if (!c->active_ || c->started_ || c->destroyed_) continue;
    // Set before onStart so that a component toggling itself in that hook is not queued a second
    // time.
    c->started_ = true;
    c->onStart();
    if (Component* again = h.get(); again && !again->destroyed_) addToLists(again);
  }
}

void Engine::activateTree(Object* obj) {
  obj->activeInHierarchy_ = true;
  // Templates only have their flags set; no component in them is created or enabled.
  if (obj->isTemplate()) {
    for (Object* ch : obj->children_)
      if (ch->activeSelf_) activateTree(ch);
    return;
  }
  Handle<Object> self(obj);
  // Goes by index and rereads the size because hooks may add components, which can move the
  // vector's storage.
  for (size_t i = 0; i < obj->components_.size(); ++i) {
    Component* c = obj->components_[i].get();
    if (c->destroyed_) continue;
    Handle<Component> h(c);
    if (!c->created_) {
      // Set before the call and not reset here, so onCreate runs once per component while later
      // activations only enable it.
      c->created_ = true;
      c->onCreate();
      if (!self || !h) return;
    }
    if (!obj->activeInHierarchy_) return;  // a hook deactivated the object
    if (c->enabledSelf_ && !c->active_ && !c->destroyed_) {
      enableComponent(c);
      if (!self) return;
    }
  }
  for (size_t i = 0; i < obj->children_.size(); ++i) {
    Object* ch = obj->children_[i];
    // Skips children that a hook has already activated, and stops descending once a hook has
    // deactivated this object.
    if (ch->activeSelf_ && !ch->activeInHierarchy_ && obj->activeInHierarchy_) activateTree(ch);
  }
}

void Engine::deactivateTree(Object* obj) {
  // Cleared before the hooks run, so onDisable already sees the object as inactive.
  obj->activeInHierarchy_ = false;
  if (!obj->isTemplate()) {
    Handle<Object> self(obj);
    for (size_t i = 0; i < obj->components_.size(); ++i) {
      Component* c = obj->components_[i].get();
      if (c->active_) {
        disableComponent(c);
        if (!self) return;
      }
      // Routines stop even for components that were disabled. Named calls are left in place here;
      // teardownComponent and freeObject cancel those.
      stopRoutines(c, {});
    }
  }
  for (size_t i = 0; i < obj->children_.size(); ++i) {
    Object* ch = obj->children_[i];
    if (ch->activeInHierarchy_) deactivateTree(ch);
  }
}

// --- objects -------------------------------------------------------------------

Scene* Engine::createScene(std::string name) {
  auto s = std::make_unique<Scene>();
  s->name_ = std::move(name);
  s->id_ = nextSceneId_++;
  s->loaded_ = true;
  Scene* raw = s.get();
  scenes_.push_back(std::move(s));
  return raw;
}

// Shared by scene objects, templates and copies. A scene root is listed in its scene's roots_, a
// child in its parent; a root template is in neither and is reachable only through objects_.
Object* Engine::newObject(std::string name, Object* parent, Scene* scene) {
  auto o = std::unique_ptr<Object>(new Object());
  Object* raw = o.get();
  raw->engine_ = this;
  raw->scene_ = scene;
  raw->name_ = std::move(name);
  // Records the slot in objects_ so that freeObject can remove the object without a search.
  raw->ownerIndex_ = objects_.size();
  objects_.push_back(std::move(o));
  raw->parent_ = parent;
  if (parent) {
    parent->children_.push_back(raw);
    parent->markStructureChanged();
  } else if (scene) {
    scene->roots_.push_back(raw);
  }
  raw->activeInHierarchy_ = raw->activeSelf_ && (!parent || parent->activeInHierarchy_);
  return raw;
}

Object* Engine::createObject(std::string name, Object* parent) {
  Scene* scene = nullptr;
  if (parent) {
    // A child belongs to its parent's scene; under a template that is null, which makes the child
    // part of the template.
    scene = parent->scene_;
  } else {
    // The scene being built wins over the active one, so objects made by the builder of an
    // additive load land in the new scene.
    scene = buildingScene_ ? buildingScene_ : activeScene_;
    if (!scene) activeScene_ = scene = createScene("Untitled");
  }
  return newObject(std::move(name), parent, scene);
}

Object* Engine::createTemplate(std::string name, Object* parent) {
  if (parent && !parent->isTemplate()) {
    logError("createTemplate('{}'): parent '{}' is a scene object, not a template", name, parent->name());
    return nullptr;
  }
  return newObject(std::move(name), parent, nullptr);
}

// Copies depth first and runs no hooks. Each original and its copy are recorded in map, which
// remapCopies later hands to the copied components.
Object* Engine::cloneTree(const Object* original, Object* parent, Scene* scene,
                          std::vector<std::pair<Object*, Object*>>& map) {
  Object* copy = newObject(original->name_, parent, scene);
  map.emplace_back(const_cast<Object*>(original), copy);
  copy->tag_ = original->tag_;
  copy->layer_ = original->layer_;
  copy->static_ = original->static_;
  copy->activeSelf_ = original->activeSelf_;
  copy->activeInHierarchy_ = false;  // hooks run in finishInstantiate
  copy->localPosition_ = original->localPosition_;
  copy->localRotation_ = original->localRotation_;
  copy->localScale_ = original->localScale_;
  copy->localMatrixMade_ = false;
  for (const auto& c : original->components_) {
    if (c->destroyed_) continue;
    const TypeInfo& t = c->typeInfo();
    // A class without a registration of its own can report its base's type info, and copying
    // through that would yield only the base part. The exact type must match; otherwise the
    // component is logged and left out of the copy.
    if (!t.clone || !t.cppType || *t.cppType != typeid(*c)) {
      logError("instantiate '{}': component {} cannot be copied (no registered copy)", original->name_,
               t.cppType && *t.cppType == typeid(*c) ? t.name : std::string(typeid(*c).name()));
      continue;
    }
    auto* cc = static_cast<Component*>(t.clone(c.get()));
    cc->object_ = copy;
    // Copies get fresh numbers, so they update after older components of the same order.
    cc->seq_ = nextSeq_++;
    copy->components_.emplace_back(cc);
  }
  for (const Object* ch : original->children_)
    if (!ch->destroyed_) cloneTree(ch, copy, scene, map);
  return copy;
}

// Called after the whole tree is copied, since only then does the map hold every pair and a
// component near the root can be pointed at a copy deeper down.
void Engine::remapCopies(const std::vector<std::pair<Object*, Object*>>& map) {
  for (const auto& entry : map)
    for (const auto& c : entry.second->components_) c->remapReferences(map);
}

void Engine::finishInstantiate(Object* copy, const std::vector<std::pair<Object*, Object*>>& map) {
  // References are remapped before activation so that onCreate and onEnable already work with the
  // copies.
  remapCopies(map);
  const bool shouldBeActive = copy->activeSelf_ && (!copy->parent_ || copy->parent_->activeInHierarchy_);
  if (shouldBeActive) activateTree(copy);
}

// The common first half of the instantiate calls: the result is inactive, no hook has run and its
// references are not yet remapped. The caller finishes with finishInstantiate, or with remapCopies
// alone.
Object* Engine::copyForInstantiate(const Object* original, Object* parent,
                                   std::vector<std::pair<Object*, Object*>>& map) {
  if (!original || original->destroyed_) {
    logError("instantiate: the original object does not exist");
    return nullptr;
  }
  Scene* scene = parent ? parent->scene_ : (buildingScene_ ? buildingScene_ : activeScene_);
  if (!parent && !scene) activeScene_ = scene = createScene("Untitled");
  Object* copy = cloneTree(original, parent, scene, map);
  copy->name_ = original->name_ + "(Clone)";
  // An unrotated, unscaled original at local (1,0,0) under a parent at (5,0,0) gives a root copy
  // at (6,0,0). Under a given parent the copy keeps the local (1,0,0).
  if (!parent) {  // a root copy takes the original's world pose
    copy->localPosition_ = original->position();
    copy->localRotation_ = original->rotation();
    copy->localScale_ = original->lossyScale();
    copy->localMatrixMade_ = false;
  }
  copy->worldDirty_ = false;
  copy->markTransformDirty();
  return copy;
}

Object* Engine::instantiate(const Object* original, Object* parent) {
  std::vector<std::pair<Object*, Object*>> map;
  Object* copy = copyForInstantiate(original, parent, map);
  if (copy) finishInstantiate(copy, map);
  return copy;
}

Object* Engine::instantiate(const Object* original, const glm::vec3& position, const glm::quat& rotation,
                            Object* parent) {
  std::vector<std::pair<Object*, Object*>> map;
  Object* copy = copyForInstantiate(original, parent, map);
  if (!copy) return nullptr;
  // Takes the original's local scale in place of the world scale that a root copy has just been
  // given.
  copy->localScale_ = original->localScale_;
  copy->localMatrixMade_ = false;
  // The pose is set before the hooks run, so onCreate sees the final position.
  copy->setPositionAndRotation(position, rotation);
  finishInstantiate(copy, map);
  return copy;
}

Object* Engine::instantiateInactive(const Object* original, Object* parent) {
  std::vector<std::pair<Object*, Object*>> map;
  Object* copy = copyForInstantiate(original, parent, map);
  if (!copy) return nullptr;
  // Only the root is switched off; children keep their own setting and come alive with it when the
  // root is activated.
  copy->activeSelf_ = false;
  remapCopies(map);
  return copy;
}

void Engine::destroy(Object* obj, float delaySeconds) {
  if (!obj || obj->destroyed_) return;
  if (delaySeconds > 0) {
    // Due times follow the scaled clock: at time 10 a delay of 2 falls due at 12, and with
    // timeScale 0 it does not get nearer. pendingDestroy_ stays clear, so an undelayed destroy can
    // still come first.
    delayedDestroys_.push_back({time_.time + delaySeconds, Handle<Object>(obj), {}});
    return;
  }
  if (obj->pendingDestroy_) return;
  // Makes repeated calls within a frame queue the object once.
  obj->pendingDestroy_ = true;
  destroyQueue_.emplace_back(obj);
}

void Engine::destroy(Component* c, float delaySeconds) {
  if (!c || c->destroyed_) return;
  if (delaySeconds > 0) {
    delayedDestroys_.push_back({time_.time + delaySeconds, {}, Handle<Component>(c)});
    return;
  }
  if (c->pendingDestroy_) return;
  c->pendingDestroy_ = true;
  componentDestroyQueue_.emplace_back(c);
}

void Engine::destroyImmediate(Object* obj) {
  if (!obj || obj->destroyed_) return;
  teardownObject(obj);
}

void Engine::destroyImmediate(Component* c) {
  if (!c || c->destroyed_) return;
  teardownComponent(c);
}

void Engine::runDeferredDestroys() {
  if (!delayedDestroys_.empty()) {
    std::vector<DelayedDestroy> due;
    std::erase_if(delayedDestroys_, [&](const DelayedDestroy& d) {
      // The tolerance keeps rounding from pushing a due entry into the next frame. Due entries
      // pass through destroy and are torn down in the rounds below, in this same call.
      if (d.due > time_.time + 1e-9) return false;
      due.push_back(d);
      return true;
    });
    for (auto& d : due) {
      if (Object* o = d.obj.get()) destroy(o);
      if (Component* c = d.comp.get()) destroy(c);
    }
  }
  // Destroy hooks may queue more destroys; they run in this same pass.
  for (int guard = 0; guard < 16 && (!destroyQueue_.empty() || !componentDestroyQueue_.empty()); ++guard) {
    // Components go before objects in each round. After 16 rounds anything still queued waits for
    // the next frame, which bounds hooks that keep queuing more destroys.
    std::vector<Handle<Component>> comps;
    comps.swap(componentDestroyQueue_);
    for (auto& h : comps)
      if (Component* c = h.get()) teardownComponent(c);
    std::vector<Handle<Object>> objs;
    objs.swap(destroyQueue_);
    for (auto& h : objs)
      if (Object* o = h.get()) teardownObject(o);
  }
}

void Engine::teardownComponent(Component* c) {
  Handle<Component> h(c);
  if (c->active_) {
    disableComponent(c);
    if (!h) return;
  }
  // Set before onDestroy so that a destroy call on this component from inside the hook returns at
  // once.
  c->destroyed_ = true;
  if (c->object_) c->object_->markStructureChanged();
  // onDestroy pairs with onCreate: a component whose object was never activated gets neither.
  if (c->created_) c->onDestroy();
  if (!h) return;
  cancelInvoke(c, {});
  stopRoutines(c, {});
  Object* o = c->object_;
  auto& list = o->components_;
  auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
  // Comes last because erasing the entry frees the component.
  if (it != list.end()) list.erase(it);
}

// Works in stages: deactivate the tree, mark it destroyed, call onDestroy on its created
// components, then unlink the root and free everything. Handles are checked after the hooks
// because they may have destroyed the object themselves.
void Engine::teardownObject(Object* obj) {
  if (obj->destroyed_) return;
  Handle<Object> self(obj);
  if (obj->activeInHierarchy_ && !obj->isTemplate()) {
    deactivateTree(obj);
    if (!self || obj->destroyed_) return;
  }
  // Mark the whole tree first so hooks see it as going away.
  std::vector<Object*> tree;
  tree.push_back(obj);
  // The list grows while it is read, which collects the tree level by level with parents ahead of
  // their children.
  for (size_t i = 0; i < tree.size(); ++i)
    for (Object* ch : tree[i]->children_) tree.push_back(ch);
  for (Object* o : tree) o->destroyed_ = true;
  for (Object* o : tree) {
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (c->destroyed_) continue;
      c->destroyed_ = true;
      if (c->created_ && !o->isTemplate()) c->onDestroy();
    }
  }
  if (!self) return;
  if (obj->parent_) obj->parent_->removeChild(obj);
  else if (obj->scene_) std::erase(obj->scene_->roots_, obj);
  obj->parent_ = nullptr;
  freeObject(obj);
}

// Frees a subtree without running onDisable or onDestroy; teardownObject runs those first where
// they are due. Children are detached before the recursion so they do not search this object's
// list to unlink themselves.
void Engine::freeObject(Object* obj) {
  while (!obj->children_.empty()) {
    Object* ch = obj->children_.back();
    obj->children_.pop_back();
    ch->parent_ = nullptr;
    freeObject(ch);
  }
  if (obj->parent_) {
    obj->parent_->removeChild(obj);
    obj->parent_ = nullptr;
  } else if (obj->scene_) {
    std::erase(obj->scene_->roots_, obj);
  }
  for (const auto& c : obj->components_) {
    // Named calls and routines are dropped before the components they belong to are freed.
    cancelInvoke(c.get(), {});
    stopRoutines(c.get(), {});
  }
  obj->components_.clear();
  // Removal swaps with the last slot: freeing index 1 of five moves the object at 4 into slot 1
  // and updates its ownerIndex_. The order of objects_ therefore carries no meaning.
  const size_t idx = obj->ownerIndex_;
  if (idx < objects_.size() && objects_[idx].get() == obj) {
    if (idx != objects_.size() - 1) {
      std::swap(objects_[idx], objects_.back());
      objects_[idx]->ownerIndex_ = idx;
    }
    objects_.pop_back();
  }
}

void Engine::markPersistent(Object* obj) {
  if (!obj || obj->destroyed_) return;
  if (obj->parent_) {
    logWarning("markPersistent: '{}' is not a root object; only roots survive scene loads", obj->name_);
    return;
  }
  if (!obj->scene_ || obj->scene_ == persistentScene_) return;
  std::erase(obj->scene_->roots_, obj);
  persistentScene_->roots_.push_back(obj);
  // Every object stores its own scene, so the whole subtree is updated along with the root's move
  // between lists.
  std::vector<Object*> stack{obj};
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    o->scene_ = persistentScene_;
    for (Object* c : o->children_) stack.push_back(c);
  }
}

namespace {
void walkTree(Object* o, const std::function<void(Object*)>& fn, bool includeInactive) {
  if (!includeInactive && !o->activeInHierarchy()) return;
  fn(o);
  // Rereads the child list at each step because fn may add children.
  for (size_t i = 0; i < o->children().size(); ++i) walkTree(o->children()[i], fn, includeInactive);
}

Object* findInTree(Object* o, std::string_view name) {
  if (!o->activeInHierarchy()) return nullptr;
  if (o->name() == name) return o;
  for (Object* c : o->children())
    if (Object* f = findInTree(c, name)) return f;
  return nullptr;
}
}  // namespace

void Engine::forEachObject(const std::function<void(Object*)>& fn, bool includeInactive) const {
  // Scenes go in list order with the persistent one last. Both lists are copied, so fn can create
  // root objects without upsetting the loop; those new roots are not visited.
  std::vector<Scene*> order;
  for (const auto& s : scenes_) order.push_back(s.get());
  order.push_back(persistentScene_);
  for (Scene* s : order) {
    const std::vector<Object*> roots = s->roots_;
    for (Object* r : roots) walkTree(r, fn, includeInactive);
  }
}

void Engine::forEachObjectIncludingTemplates(const std::function<void(Object*)>& fn) const {
  forEachObject(fn, true);
  // Collected before any call because fn may create objects and so grow objects_. Only roots are
  // taken; walkTree reaches the rest.
  std::vector<Object*> templates;
  for (const auto& o : objects_)
    if (!o->scene_ && !o->parent_) templates.push_back(o.get());
  for (Object* t : templates) walkTree(t, fn, true);
}

// A plain name matches at any depth, while a path is anchored at a root: "Crane" finds any active
// Crane, "/Crane" only a root of that name. For "Harbour/Crane/Hook" the root must be Harbour, and
// "Crane/Hook" goes to findChild.
Object* Engine::find(std::string_view nameOrPath) const {
  if (nameOrPath.empty()) return nullptr;
  std::vector<Scene*> order;
  for (const auto& s : scenes_) order.push_back(s.get());
  order.push_back(persistentScene_);
  const bool isPath = nameOrPath.find('/') != std::string_view::npos;
  for (Scene* s : order) {
    for (Object* r : s->roots_) {
      if (isPath) {
        std::string_view path = nameOrPath;
        if (path.front() == '/') path.remove_prefix(1);
        const size_t slash = path.find('/');
        if (r->name() != path.substr(0, slash) || !r->activeInHierarchy()) continue;
        if (slash == std::string_view::npos) return r;
        Object* o = r->findChild(path.substr(slash + 1));
        // When the rest of the path fails here, the search goes on, as another root may have the
        // same name.
        if (o && o->activeInHierarchy()) return o;
      } else if (Object* f = findInTree(r, nameOrPath)) {
        return f;
      }
    }
  }
  return nullptr;
}

std::vector<Object*> Engine::findAllWithTag(std::string_view tag) const {
  std::vector<Object*> out;
  forEachObject([&](Object* o) {
    if (o->tag() == tag) out.push_back(o);
  }, false);
  return out;
}

// --- scenes ----------------------------------------------------------------------

void Engine::registerScene(std::string name, SceneBuilder builder) {
  if (!builders_.contains(name) && !standIns_.contains(name)) sceneNames_.push_back(name);
  builders_[std::move(name)] = std::move(builder);
}

void Engine::registerStandInScene(std::string name, SceneBuilder builder) {
  if (!builders_.contains(name) && !standIns_.contains(name)) sceneNames_.push_back(name);
  standIns_[std::move(name)] = std::move(builder);
}

bool Engine::isStandInScene(std::string_view name) const {
  return !builders_.contains(name) && standIns_.contains(name);
}

bool Engine::unregisterScene(std::string_view name) {
  if (auto it = builders_.find(name); it != builders_.end()) {
    builders_.erase(it);
    if (!standIns_.contains(name)) std::erase(sceneNames_, name);
    return true;
  }
  auto it = standIns_.find(name);
  if (it == standIns_.end()) return false;
  standIns_.erase(it);
  std::erase(sceneNames_, name);
  return true;
}

void Engine::registerSceneFamily(std::string prefix, SceneBuilder builder) {
  families_[std::move(prefix)] = std::move(builder);
}

const SceneBuilder* Engine::findBuilder(std::string_view name) const {
  if (auto it = builders_.find(name); it != builders_.end()) return &it->second;
  if (auto it = standIns_.find(name); it != standIns_.end()) return &it->second;
  const SceneBuilder* best = nullptr;
  size_t bestLength = 0;
  for (const auto& [prefix, builder] : families_)
    if (name.starts_with(prefix) && (!best || prefix.size() > bestLength)) {
      best = &builder;
      bestLength = prefix.size();
    }
  return best;
}

bool Engine::hasScene(std::string_view name) const { return findBuilder(name) != nullptr; }

void Engine::loadScene(std::string name, LoadMode mode) {
  if (!hasScene(name) && warnedScenes_.insert(name).second)
    logWarning("scene '{}' has no registered content; it loads empty", name);
  // The frame number holds the load back: asked for during frame 10, it completes at the end of
  // frame 11.
  pendingLoads_.push_back({std::move(name), mode, time_.frameCount});
}

Scene* Engine::sceneByName(std::string_view name) const {
  for (const auto& s : scenes_)
    if (s->name_ == name) return s.get();
  return nullptr;
}

std::vector<Scene*> Engine::loadedScenes() const {
  std::vector<Scene*> out;
  for (const auto& s : scenes_) out.push_back(s.get());
  return out;
}

bool Engine::setActiveScene(Scene* scene) {
  if (!scene || !scene->loaded_ || scene->persistent_) return false;
  activeScene_ = scene;
  return true;
}

int Engine::onSceneLoaded(std::function<void(Scene&, LoadMode)> fn) {
  // Both listener lists draw ids from one counter, so removeSceneListener needs only the id.
  const int id = nextListenerId_++;
  loadedListeners_.emplace_back(id, std::move(fn));
  return id;
}

int Engine::onSceneUnloaded(std::function<void(Scene&)> fn) {
  const int id = nextListenerId_++;
  unloadedListeners_.emplace_back(id, std::move(fn));
  return id;
}

void Engine::removeSceneListener(int id) {
  // Only empties the function; completeSceneLoads erases the empty entries at its end.
  for (auto& l : loadedListeners_)
    if (l.first == id) l.second = nullptr;
  for (auto& l : unloadedListeners_)
    if (l.first == id) l.second = nullptr;
}

void Engine::destroySceneObjects(Scene* scene) {
  // Hooks may create new roots while the old ones go, so several rounds are made; what is left
  // after eight is freed without hooks.
  for (int guard = 0; guard < 8 && !scene->roots_.empty(); ++guard) {
    const std::vector<Handle<Object>> roots(scene->roots_.begin(), scene->roots_.end());
    for (const Handle<Object>& r : roots)
      if (Object* o = r.get()) teardownObject(o);
  }
  while (!scene->roots_.empty()) freeObject(scene->roots_.back());  // hooks kept making objects
}

void Engine::unloadScene(std::string_view name) {
  auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const auto& s) { return s->name_ == name; });
  if (it == scenes_.end()) {
    // Not loaded yet: cancel one pending load of that name so it never arrives.
    auto p = std::find_if(pendingLoads_.begin(), pendingLoads_.end(), [&](const PendingLoad& l) { return l.name == name; });
    if (p != pendingLoads_.end()) pendingLoads_.erase(p);
    return;
  }
  Scene* scene = it->get();
  destroySceneObjects(scene);
  scene->loaded_ = false;
  // Searched again because the destroy hooks may have changed scenes_. Holding the scene in a
  // local keeps it valid for the listeners called below.
  std::unique_ptr<Scene> owned = std::move(*std::find_if(scenes_.begin(), scenes_.end(), [&](const auto& s) { return s.get() == scene; }));
  std::erase_if(scenes_, [](const auto& s) { return !s; });
  if (activeScene_ == scene) activeScene_ = scenes_.empty() ? nullptr : scenes_.front().get();
  if (buildingScene_ == scene) buildingScene_ = nullptr;
  const auto listeners = unloadedListeners_;
  for (const auto& [id, fn] : listeners)
    if (fn) fn(*scene);
}

int Engine::pendingSceneLoads() const {
  int held = 0;
  // A scene that is built but whose notice is still held counts as pending too.
  for (const auto& s : scenes_) held += s->heldNoticeMode_ >= 0 ? 1 : 0;
  return static_cast<int>(pendingLoads_.size()) + held;
}

bool Engine::holdSceneLoadedNotice(Scene& scene) {
  // Holds can be taken only while the scene's own builder runs. They are counted, so each needs
  // its release; the notice goes out in the first completeSceneLoads that finds none left.
  if (buildingScene_ != &scene) return false;
  ++scene.noticeHolds_;
  return true;
}

void Engine::releaseSceneLoadedNotice(Scene& scene) {
  if (scene.noticeHolds_ > 0) --scene.noticeHolds_;
}

void Engine::completeSceneLoads() {
  // Notices held back while their scenes finished their work.
  for (size_t i = 0; i < scenes_.size(); ++i) {
    Scene* scene = scenes_[i].get();
    if (scene->heldNoticeMode_ < 0 || scene->noticeHolds_ > 0) continue;
    const auto mode = static_cast<LoadMode>(scene->heldNoticeMode_);
    // Reset before the listeners run so that the notice is given only once.
    scene->heldNoticeMode_ = -1;
    const auto listeners = loadedListeners_;
    for (const auto& [id, fn] : listeners)
      if (fn && scene->loaded_) fn(*scene, mode);
  }
  // Requests are queued in frame order, so counting stops at the first one from this frame. Loads
  // asked for by builders or listeners below wait for a later frame.
  size_t count = 0;
  for (const PendingLoad& l : pendingLoads_)
    if (l.requestFrame < time_.frameCount) ++count;
    else break;
  for (size_t i = 0; i < count && !pendingLoads_.empty(); ++i) {
    // Checked again because a builder or listener may have cancelled a counted load through
    // unloadScene.
    if (pendingLoads_.front().requestFrame >= time_.frameCount) break;
    PendingLoad load = std::move(pendingLoads_.front());
    pendingLoads_.pop_front();

    if (load.mode == LoadMode::Single) {
      while (!scenes_.empty()) {
        const std::string n = scenes_.front()->name_;
        Scene* before = scenes_.front().get();
        unloadScene(n);
        if (!scenes_.empty() && scenes_.front().get() == before) scenes_.erase(scenes_.begin());
      }
    }
    Scene* scene = createScene(load.name);
    if (load.mode == LoadMode::Single) {
      activeScene_ = scene;
      time_.sceneLoadTime = time_.time;
    } else if (!activeScene_) {
      activeScene_ = scene;
    }
    if (const SceneBuilder* found = findBuilder(load.name)) {
      Scene* previousBuilding = buildingScene_;
      buildingScene_ = scene;
      // Copied because the builder may register or unregister scenes, which could replace or
      // remove the stored one while it runs.
      const SceneBuilder builder = *found;
      builder(*this, *scene);
      buildingScene_ = previousBuilding;
    }
    if (scene->noticeHolds_ > 0) {
      // Remembers the load mode for the later notice; -1 means that none is held.
      scene->heldNoticeMode_ = static_cast<int>(load.mode);
      continue;
    }
    const auto listeners = loadedListeners_;
    for (const auto& [id, fn] : listeners)
      if (fn && scene->loaded_) fn(*scene, load.mode);
  }
  std::erase_if(loadedListeners_, [](const auto& l) { return !l.second; });
  std::erase_if(unloadedListeners_, [](const auto& l) { return !l.second; });
}

}  // namespace eng
