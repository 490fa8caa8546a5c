/*
 * Searches the object tree under a scene object by exact name or by part of a name. Each public
 * search first passes its start object through hasParent, so a null start gives a logged error and
 * an empty result. The exact search for one object is left to the engine. The other three walk the
 * tree with recursive helpers, which expect a non-null object.
 */
#include "core/deep_child.h"

#include "engine/log.h"
#include "engine/text.h"

namespace {

// A missing parent is logged; the search then finds nothing.
bool hasParent(const eng::Object* parent, const char* search) {
  if (parent) return true;
  eng::logError("TransformDeepChildExtension.{}: no object to search below", search);
  return false;
}

// With children A and X, where A also has a child X, the direct X is listed first and the one
// under A second. The start object's own name is not tested.
void collectNamed(const eng::Object* parent, std::string_view name, std::vector<eng::Object*>& out) {
  for (eng::Object* c : parent->children())
    if (c->name() == name) out.push_back(c);
  for (eng::Object* c : parent->children()) collectNamed(c, name, out);
}

// Tests o before its children and stops at the first match, so later siblings are not visited.
template <class Match>
eng::Object* firstPreOrder(eng::Object* o, const Match& match) {
  if (match(o)) return o;
  for (eng::Object* c : o->children())
    if (eng::Object* found = firstPreOrder(c, match)) return found;
  return nullptr;
}

// An empty part is found at position 0 of every name, so it collects the whole tree, start object
// included.
void allPreOrder(eng::Object* o, std::string_view part, std::vector<eng::Object*>& out) {
  if (o->name().find(part) != std::string::npos) out.push_back(o);
  for (eng::Object* c : o->children()) allPreOrder(c, part, out);
}

}  // namespace

// The engine's own lookup tries the direct children (or the path) at every
// level before it goes below the first child.
eng::Object* TransformDeepChildExtension::FindDeepChild(const eng::Object* aParent, std::string_view aName) {
  if (!hasParent(aParent, "FindDeepChild")) return nullptr;
  return aParent->findDeepChild(aName);
}

std::vector<eng::Object*> TransformDeepChildExtension::FindDeepChildren(const eng::Object* aParent,
                                                                       std::string_view aName) {
  std::vector<eng::Object*> out;
  if (hasParent(aParent, "FindDeepChildren")) collectNamed(aParent, aName, out);
  return out;
}

eng::Object* TransformDeepChildExtension::FindDeepChildNameContaining(eng::Object* aParent, std::string_view aName) {
  if (!hasParent(aParent, "FindDeepChildNameContaining")) return nullptr;
  const std::string part = eng::toLower(aName);
  return firstPreOrder(aParent, [&](eng::Object* o) { return eng::toLower(o->name()).find(part) != std::string::npos; });
}

std::vector<eng::Object*> TransformDeepChildExtension::FindDeepChildrenNameContaining(eng::Object* aParent,
                                                                                     std::string_view aName) {
  std::vector<eng::Object*> out;
  if (hasParent(aParent, "FindDeepChildrenNameContaining")) allPreOrder(aParent, aName, out);
  return out;
}
