#pragma once
// Helpers for scene-file elements: attribute text, optional and required
// values with logged faults, enum names, attribute writing.

#include "engine/log.h"
#include "engine/scene_file/assets_xml.h"
#include "engine/types.h"

#include <pugixml.hpp>

#include <optional>
#include <string_view>

namespace eng::scene_file::xml {

inline std::string_view text(const pugi::xml_node& n, const char* name) { return n.attribute(name).as_string(); }
inline bool has(const pugi::xml_node& n, const char* name) { return !n.attribute(name).empty(); }

// Reads an optional attribute; a bad value is logged and leaves out unchanged.
template <class V, class Parse>
void optional(const pugi::xml_node& n, const char* name, Parse parse, V& out, const Where& w) {
  if (!has(n, name)) return;
  auto v = parse(text(n, name));
  if (v) out = static_cast<V>(*v);
  else logWarning("{}: bad value '{}' for '{}' of <{}>; ignored", w.at(n), text(n, name), name, n.name());
}

template <class Parse>
auto required(const pugi::xml_node& n, const char* name, Parse parse, const Where& w) -> decltype(parse(std::string_view())) {
  if (!has(n, name)) {
    logError("{}: <{}> needs '{}'; skipped", w.at(n), n.name(), name);
    return std::nullopt;
  }
  auto v = parse(text(n, name));
  if (!v) logError("{}: bad value '{}' for '{}' of <{}>; skipped", w.at(n), text(n, name), name, n.name());
  return v;
}

inline auto enumParser(const EnumTable& t) {
  return [&t](std::string_view s) { return t.valueOf(s); };
}

// Names of the enums that asset elements use.
inline const EnumTable& filterNames() {
  static const EnumTable t{{"Point", 0}, {"Bilinear", 1}, {"Trilinear", 2}};
  return t;
}
inline const EnumTable& wrapNames() {
  static const EnumTable t{{"Repeat", 0}, {"Clamp", 1}, {"Mirror", 2}};
  return t;
}
inline const EnumTable& formatNames() {
  static const EnumTable t{{"Alpha8", 1}, {"RGB24", 3}, {"RGBA32", 4}, {"ARGB32", 5}};
  return t;
}
inline const EnumTable& propertyTypeNames() {
  static const EnumTable t{{"Float", 0}, {"Color", 1}, {"Vector", 2}, {"Texture", 3}};
  return t;
}


inline void set(pugi::xml_node n, const char* name, const std::string& value) { n.append_attribute(name).set_value(value.c_str()); }

}  // namespace eng::scene_file::xml
