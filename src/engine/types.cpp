/*
 * Name lookups over type descriptions and enum tables are answered here by linear search, where
 * the first match wins. Member searches start at the class itself and follow the base pointers, so
 * a derived member hides a base member of the same name; only findStatic stays in one class. Types
 * enter the registry through add, and find reads the same list.
 */
#include "engine/types.h"

#include "engine/log.h"

#include <cctype>

namespace eng {

const FieldInfo* TypeInfo::findField(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const FieldInfo& f : t->fields)
      if (!f.isStatic && f.name == n) return &f;
  return nullptr;
}

const MethodInfo* TypeInfo::findMethod(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const MethodInfo& m : t->methods)
      if (m.name == n) return &m;
  return nullptr;
}

const FieldInfo* TypeInfo::findStatic(std::string_view n) const {
  for (const FieldInfo& f : fields)
    if (f.isStatic && f.name == n) return &f;
  return nullptr;
}

// Static fields match here too, those of base classes included, unlike in findField and
// findStatic.
const ScriptFieldInfo* TypeInfo::findScriptField(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const ScriptFieldInfo& f : t->scriptFields)
      if (f.name == n) return &f;
  return nullptr;
}

const ScriptMethodInfo* TypeInfo::findScriptMethod(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const ScriptMethodInfo& m : t->scriptMethods)
      if (m.name == n) return &m;
  return nullptr;
}

// A type without cppType counts as not the game's.
bool TypeInfo::isGameClass() const {
  // The platform's own kinds live in namespace eng (eng::ui, ... included);
  // their mangled names begin with it.
  return cppType && !std::string_view(cppType->name()).starts_with("N3eng");
}

// Compares addresses, not names, and a type is also its own kind.
bool TypeInfo::isA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base)
    if (t == &other) return true;
  return false;
}

TypeRegistry& TypeRegistry::instance() {
  static TypeRegistry r;
  return r;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
  const TypeInfo* standIn = nullptr;
  for (const TypeInfo* t : types_) {
    if (t->name != name) continue;
    if (!(t->flags & kTypeStandIn)) return t;
    // Only remembered, so that a real class registered later still wins.
    if (!standIn) standIn = t;
  }
  return standIn;
}

void TypeRegistry::add(TypeInfo* t) {
  // Scene files and scripts find types by name: a second class of the same
  // name would never be reached that way.
  const TypeInfo* existing = find(t->name);
  // Checked before the push, or t would find itself. A duplicate is added all the same and shows
  // up in all().
  if (existing && !(existing->flags & kTypeStandIn) && !(t->flags & kTypeStandIn))
    logWarning("type registry: a second class is named '{}'; lookups by name find the first", t->name);
  types_.push_back(t);
}

EnumTable::EnumTable(std::initializer_list<std::pair<const char*, int>> entries) {
  entries_.reserve(entries.size());
  for (const auto& [n, v] : entries) entries_.emplace_back(n, v);
}

namespace {
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}
}  // namespace

// The exact pass runs first, so names that differ only in case stay distinct when spelled exactly.
std::optional<int> EnumTable::valueOf(std::string_view name, bool ignoreCase) const {
  for (const auto& [n, v] : entries_)
    if (n == name) return v;
  if (ignoreCase)
    for (const auto& [n, v] : entries_)
      if (equalsIgnoreCase(n, name)) return v;
  return std::nullopt;
}

// When several names share a value, the one listed first is given.
std::string_view EnumTable::nameOf(int value) const {
  for (const auto& [n, v] : entries_)
    if (v == value) return n;
  return {};
}

}  // namespace eng
