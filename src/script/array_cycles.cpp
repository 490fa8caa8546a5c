#include "script/array_cycles.h"

#include "engine/log.h"
#include "script/object_accessor.h"
#include "script/script_value.h"

#include <algorithm>
#include <iterator>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace SVM::arrayCycles {

namespace {

// A collection is due after this many new arrays, or after as many as
// survived the last one if that is more (so its cost stays in proportion),
// and after kFramesBetween frames when any array was made at all.
constexpr std::size_t kArraysBetween = 256;
constexpr int kFramesBetween = 60;

struct Registry {
  std::unordered_set<SVMObjectAccessor*> live;
  std::size_t madeSinceCollect = 0;
  std::size_t survivors = 0;
  int framesSinceCollect = 0;
};

// Never destroyed: array values may outlive any static at exit.
Registry& registry() {
  static Registry* r = new Registry;
  return *r;
}

const SVMObjectAccessor* arrayOf(const ValueRef& value) {
  if (!value || value->type != ValueType::SVMObject || !value->valueGo || !value->valueGo->isArray()) return nullptr;
  return value->valueGo.get();
}

}  // namespace

void track(SVMObjectAccessor* handle) {
  Registry& r = registry();
  r.live.insert(handle);
  ++r.madeSinceCollect;
}

void untrack(SVMObjectAccessor* handle) { registry().live.erase(handle); }

std::size_t liveArrays() { return registry().live.size(); }

std::size_t collect() {
  Registry& r = registry();
  r.madeSinceCollect = 0;
  r.framesSinceCollect = 0;
  // References from outside the arrays: a handle's count less the array
  // values inside arrays that hold it, and such a value's count less its
  // places in arrays.
  std::unordered_map<const SVMObjectAccessor*, int> outsideHandleRefs;
  std::unordered_map<const ScriptValue*, int> outsideValueRefs;
  for (const SVMObjectAccessor* h : r.live) outsideHandleRefs.emplace(h, h->refCount());
  for (const SVMObjectAccessor* h : r.live) {
    for (const ValueRef& e : h->list()) {
      if (!arrayOf(e)) continue;
      const auto [it, fresh] = outsideValueRefs.try_emplace(e.get(), e->refCount());
      --it->second;
    }
  }
  for (const auto& [value, refs] : outsideValueRefs) --outsideHandleRefs[value->valueGo.get()];

  // Whatever an outside reference leads to stays.
  std::unordered_set<const SVMObjectAccessor*> reached;
  std::vector<const SVMObjectAccessor*> work;
  auto reach = [&](const SVMObjectAccessor* h) {
    if (reached.insert(h).second) work.push_back(h);
  };
  for (const auto& [handle, refs] : outsideHandleRefs)
    if (refs > 0) reach(handle);
  for (const auto& [value, refs] : outsideValueRefs)
    if (refs > 0) reach(value->valueGo.get());
  while (!work.empty()) {
    const SVMObjectAccessor* h = work.back();
    work.pop_back();
    for (const ValueRef& e : h->list())
      if (const SVMObjectAccessor* inner = arrayOf(e)) reach(inner);
  }

  // The rest only holds itself: emptying the lists frees it. The handles are
  // held until every list is empty, so nothing is freed while being emptied.
  std::vector<HandleRef> unreached;
  for (SVMObjectAccessor* h : r.live)
    if (!reached.contains(h)) unreached.emplace_back(h);
  std::vector<ValueRef> elements;
  for (const HandleRef& h : unreached) {
    std::vector<ValueRef>& list = h->list();
    std::move(list.begin(), list.end(), std::back_inserter(elements));
    list.clear();
  }
  elements.clear();
  const std::size_t freed = unreached.size();
  unreached.clear();
  r.survivors = r.live.size();
  if (freed > 0) eng::logInfo("Script arrays that only held one another freed: {}", freed);
  return freed;
}

void collectIfDue() {
  Registry& r = registry();
  ++r.framesSinceCollect;
  if (r.madeSinceCollect == 0) return;
  if (r.madeSinceCollect >= std::max(kArraysBetween, r.survivors) || r.framesSinceCollect >= kFramesBetween) collect();
}

}  // namespace SVM::arrayCycles
