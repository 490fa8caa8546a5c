#pragma once
// Searches below a scene object, children in their order; the object itself
// is never a match except in the two name-containing searches. A missing
// object to search below is logged and finds nothing.

#include "engine/object.h"

#include <string_view>
#include <vector>

struct TransformDeepChildExtension {
  // The direct child (or "a/b" path) first, then the same search from each child in order.
  static eng::Object* FindDeepChild(const eng::Object* aParent, std::string_view aName);
  // Every descendant of that name: at each level the matching direct children
  // in order, then the search below each child in order.
  static std::vector<eng::Object*> FindDeepChildren(const eng::Object* aParent, std::string_view aName);
  // The first object, depth-first with aParent first, whose lower-cased name
  // contains the lower-cased text.
  static eng::Object* FindDeepChildNameContaining(eng::Object* aParent, std::string_view aName);
  // Every object, depth-first with aParent first, whose name contains the
  // text (case counts); empty when none does.
  static std::vector<eng::Object*> FindDeepChildrenNameContaining(eng::Object* aParent, std::string_view aName);
};
