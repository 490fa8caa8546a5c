#pragma once
// Component lookups for the UI's hot paths (layout, hit tests and event
// dispatch run over every element each frame).
//
// - findComponent<T> compares registry entries instead of using dynamic_cast;
//   exact for component types declared with ENG_TYPE.
// - interfaceOf<I> finds an interface (a layout source, an event handler) on a
//   component: the cast is worked out once per concrete class and remembered.

#include "engine/object.h"

#include <cstddef>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

namespace eng::ui {

template <class T>
bool isComponentOf(const Component& c) {
  if (c.isDestroyed()) return false;
  const TypeInfo& type = c.typeInfo();
  return &type == &typeOf<T>() || type.isA(typeOf<T>());  // the exact class first, without a call
}

template <class T>
T* findComponent(const Object* o) {
  if (!o) return nullptr;
  for (const auto& c : o->components())
    if (isComponentOf<T>(*c)) return static_cast<T*>(c.get());
  return nullptr;
}

// After a tree is copied: a handle to a component inside the original tree is
// pointed at the same component (same place in its object's list) of the copy.
template <class T>
void remapHandle(Handle<T>& h, const std::vector<std::pair<Object*, Object*>>& originalToCopy) {
  T* c = h.get();
  if (!c) return;
  const Object* o = c->object();
  for (const auto& [original, copy] : originalToCopy) {
    if (original != o) continue;
    const auto& from = original->components();
    const auto& to = copy->components();
    for (size_t i = 0; i < from.size() && i < to.size(); ++i)
      if (from[i].get() == c) h = dynamic_cast<T*>(to[i].get());
    return;
  }
}

template <class I>
I* interfaceOf(Component* c) {
  // Per concrete class: the offset from the component to its I part, or none.
  // Keyed by the type_info's address (a copy of one in another module only costs a miss).
  static std::unordered_map<const std::type_info*, std::ptrdiff_t> offsets;
  constexpr std::ptrdiff_t kNone = PTRDIFF_MIN;
  const std::type_info* type = &typeid(*c);
  auto it = offsets.find(type);
  if (it == offsets.end()) {
    I* i = dynamic_cast<I*>(c);
    const std::ptrdiff_t off = i ? reinterpret_cast<char*>(i) - reinterpret_cast<char*>(c) : kNone;
    it = offsets.emplace(type, off).first;
  }
  if (it->second == kNone) return nullptr;
  return reinterpret_cast<I*>(reinterpret_cast<char*>(c) + it->second);
}

template <class I>
const I* interfaceOf(const Component* c) {
  return interfaceOf<I>(const_cast<Component*>(c));
}

}  // namespace eng::ui
