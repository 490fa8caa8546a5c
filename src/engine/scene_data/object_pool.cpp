/*
 * Reuses inactive copies of template objects instead of creating and destroying them each time.
 * Each template has an entry with its free copies, while copies in use are listed in taken_ with a
 * serial that is new for each take. Giving a copy back deactivates it and moves it to its entry's
 * free list. Delayed returns wait in due_ and are carried out in the Update phase.
 */
#include "engine/scene_data/object_pool.h"

#include "engine/engine.h"
#include "engine/log.h"

#include <algorithm>

namespace eng {

ObjectPool::ObjectPool(Engine& engine) : engine_(engine) {
  engine_.addHook(Phase::Update, 0, [this] { runDue(); });
}

ObjectPool& ObjectPool::of(Engine& engine) { return engine.subsystem<ObjectPool>(); }

ObjectPool::Entry* ObjectPool::findEntry(const Object* original) {
  // Without this, null would match an entry whose template is gone.
  if (!original) return nullptr;
  for (Entry& e : entries_)
    if (e.original.get() == original) return &e;
  return nullptr;
}

ObjectPool::Entry& ObjectPool::entryFor(const Object* original) {
  if (Entry* e = findEntry(original)) return *e;
  std::erase_if(entries_, [](const Entry& e) { return !e.original; });  // templates that are gone
  entries_.push_back({Handle<Object>(original), {}});
  return entries_.back();
}

void ObjectPool::preCreate(const Object* original, int count) {
  if (!original) {
    logError("ObjectPool: pre-create without a template");
    return;
  }
  Entry& e = entryFor(original);
  // Dead copies must not count towards the requested number. With 3 live ones and a count of 5,
  // the loop below makes 2.
  std::erase_if(e.free, [](const Handle<Object>& h) { return !h; });
  while (static_cast<int>(e.free.size()) < count) {
    Object* copy = engine_.instantiateInactive(original);
    if (!copy) return;
    e.free.emplace_back(copy);
  }
}

Object* ObjectPool::take(const Object* original, const glm::vec3& position, const glm::quat& rotation, Object* parent) {
  if (!original) {
    logError("ObjectPool: take without a template");
    return nullptr;
  }
  Entry& e = entryFor(original);
  Object* obj = nullptr;
  // Copies destroyed while they lay in the pool come out as null and are skipped.
  while (!e.free.empty() && !obj) {
    obj = e.free.back().get();
    e.free.pop_back();
  }
  if (!obj) obj = engine_.instantiateInactive(original);
  if (!obj) return nullptr;
  if (parent) obj->setParent(parent, true);
  // Placed while still inactive, so the copy is already in position when setActive(true) runs.
  obj->setPositionAndRotation(position, rotation);
  const uint64_t serial = nextSerial_++;
  std::erase_if(taken_, [](const Taken& x) { return !x.obj; });
  taken_.push_back({Handle<Object>(obj), Handle<Object>(original), serial});
  obj->setActive(true);
  return obj;
}

ObjectPool::Taken* ObjectPool::findTaken(const Object* obj) {
  for (Taken& t : taken_)
    if (t.obj.get() == obj) return &t;
  return nullptr;
}

void ObjectPool::giveBack(Object* obj) {
  if (!obj) return;
  Taken* t = findTaken(obj);
  Entry* e = t ? findEntry(t->original.get()) : nullptr;
  if (!e) {
    // A second return of a copy already lying free is ignored; otherwise it would be destroyed
    // below while still listed as free.
    if (!t && isFromPool(obj)) return;  // already back
    logWarning("ObjectPool: '{}' was not handed out by the pool (or its template is gone); destroyed instead", obj->name());
    std::erase_if(taken_, [obj](const Taken& x) { return x.obj.get() == obj; });
    engine_.destroy(obj);
    return;
  }
  std::erase_if(taken_, [obj](const Taken& x) { return x.obj.get() == obj || !x.obj; });
  obj->setActive(false);
  obj->setParent(nullptr, true);
  e->free.emplace_back(obj);
}

void ObjectPool::giveBackAfter(Object* obj, float seconds) {
  if (!obj) return;
  const Taken* t = findTaken(obj);
  // Serial 0 marks an object that was not taken when the request was made. A negative delay counts
  // as 0.
  due_.push_back({engine_.time().time + std::max(seconds, 0.0f), Handle<Object>(obj), t ? t->serial : 0});
}

void ObjectPool::runDue() {
  if (due_.empty()) return;
  const double now = engine_.time().time;
  // Due requests are moved out of due_ first, so giveBack runs while nothing is iterating over
  // that list.
  std::vector<Due> ready;
  std::erase_if(due_, [&](const Due& d) {
    if (!d.obj) return true;
    if (d.time > now) return false;
    ready.push_back(d);
    return true;
  });
  for (const Due& d : ready) {
    Object* obj = d.obj.get();
    // An earlier return in this batch may have destroyed the object.
    if (!obj) continue;
    const Taken* t = findTaken(obj);
    // A copy taken with serial 7, given back early and taken again with serial 8 is left alone by
    // the request made for 7.
    if (d.serial != 0 && (!t || t->serial != d.serial)) continue;  // given back and taken again since
    giveBack(obj);
  }
}

int ObjectPool::freeCount(const Object* original) const {
  for (const Entry& e : entries_)
    if (e.original.get() == original)
      return static_cast<int>(std::count_if(e.free.begin(), e.free.end(), [](const Handle<Object>& h) { return h.alive(); }));
  return 0;
}

bool ObjectPool::isFromPool(const Object* obj) const {
  for (const Taken& t : taken_)
    if (t.obj.get() == obj) return true;
  for (const Entry& e : entries_)
    for (const auto& h : e.free)
      if (h.get() == obj) return true;
  return false;
}

// Destroys only the free copies; those in use stay listed and can still be given back.
void ObjectPool::clear() {
  for (Entry& e : entries_) {
    for (const auto& h : e.free)
      if (Object* o = h.get()) engine_.destroy(o);
    e.free.clear();
  }
}

}  // namespace eng
