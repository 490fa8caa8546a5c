#pragma once
// Pointing references at the copies made by instantiate. Objects outside the
// copied tree keep pointing at the originals.

#include "engine/object.h"

#include <typeinfo>
#include <utility>
#include <vector>

namespace eng {

using CopyMap = std::vector<std::pair<Object*, Object*>>;

inline Object* remapObject(Object* original, const CopyMap& map) {
  for (const auto& [from, to] : map)
    if (from == original) return to;
  return original;
}

inline void remapHandle(Handle<Object>& h, const CopyMap& map) {
  if (Object* o = h.get()) h = remapObject(o, map);
}

// The k-th component of the same class on the copy of its object.
template <class C>
C* remapComponent(C* original, const CopyMap& map) {
  if (!original || !original->object()) return original;
  Object* copy = remapObject(original->object(), map);
  if (copy == original->object()) return original;
  int k = 0;
  for (const auto& c : original->object()->components()) {
    if (c.get() == original) break;
    if (typeid(*c) == typeid(*original)) ++k;
  }
  for (const auto& c : copy->components())
    if (typeid(*c) == typeid(*original) && k-- == 0) return static_cast<C*>(c.get());
  return nullptr;
}

template <class C>
void remapHandle(Handle<C>& h, const CopyMap& map) {
  if (C* c = h.get()) h = remapComponent(c, map);
}

}  // namespace eng
