#pragma once
// Property tables: a fixed map from a property name, as scripts write it, to
// a getter and an optional setter over one kind of thing. Each table is built
// once, on first use, from its list of entries; names compare exactly, and
// an entry without a setter is read-only.

#include "script/object_accessor.h"
#include "script/script_value.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

namespace eng {
class Camera;
class Material;
class MeshRenderer;
class Rigidbody;
class Sprite;
class Texture2D;
namespace ui {
class Button;
class Image;
class Text;
}  // namespace ui
}  // namespace eng

namespace SVM {

template <class T>
struct ClassAccessor {
  using Thing = T;
  std::string_view name;
  ValueRef (*GetProperty)(T& thing);
  // Null for a read-only entry.
  ValueRef (*SetProperty)(T& thing, const ValueRef& value) = nullptr;
};

// Refuses a second entry of a name already in a table (logged).
void refuseDuplicateProperty(std::string_view name);
void warnReadOnly();

template <class T>
class ClassAccessorManager {
 public:
  explicit ClassAccessorManager(std::span<const ClassAccessor<T>> list) {
    dict_.reserve(list.size());
    for (const ClassAccessor<T>& entry : list) {
      if (!dict_.emplace(entry.name, &entry).second) refuseDuplicateProperty(entry.name);
    }
  }

  ValueRef getPropertyValue(T& thing, std::string_view name, bool& found) const {
    const auto it = dict_.find(name);
    found = it != dict_.end();
    return found ? it->second->GetProperty(thing) : nullptr;
  }
  ValueRef getPropertyValue(T& thing, std::string_view name) const {
    bool found = false;
    return getPropertyValue(thing, name, found);
  }

  ValueRef setPropertyValue(T& thing, std::string_view name, const ValueRef& value, bool& found) const {
    const auto it = dict_.find(name);
    found = it != dict_.end();
    if (!found) return nullptr;
    if (!it->second->SetProperty) {
      warnReadOnly();
      return nullptr;
    }
    return it->second->SetProperty(thing, value);
  }
  ValueRef setPropertyValue(T& thing, std::string_view name, const ValueRef& value) const {
    bool found = false;
    return setPropertyValue(thing, name, value, found);
  }

  std::size_t size() const { return dict_.size(); }

 private:
  std::unordered_map<std::string_view, const ClassAccessor<T>*> dict_;
};

// The manager of a table's entry list, built on first use.
template <const auto& List>
const auto& managerOf() {
  using Entry = std::remove_cvref_t<decltype(List[0])>;
  static const ClassAccessorManager<typename Entry::Thing> api(List);
  return api;
}

// The tables. The common table serves every handle before its kind's table.
const ClassAccessorManager<SVMObjectAccessor>& commonAccessors();
const ClassAccessorManager<SVMObjectAccessor>& arrayAccessors();
const ClassAccessorManager<eng::ui::Button>& buttonAccessors();
const ClassAccessorManager<eng::Camera>& cameraAccessors();
const ClassAccessorManager<const ContactReport>& collisionAccessors();
const ClassAccessorManager<eng::ui::Image>& imageAccessors();
const ClassAccessorManager<eng::Material>& materialAccessors();
const ClassAccessorManager<eng::MeshRenderer>& meshRendererAccessors();
const ClassAccessorManager<eng::Rigidbody>& rigidbodyAccessors();
const ClassAccessorManager<eng::Sprite>& spriteAccessors();
const ClassAccessorManager<eng::ui::Text>& textAccessors();
const ClassAccessorManager<eng::Texture2D>& textureAccessors();

// The assigned text as a function path: a bare name gets the file of the
// running thread's innermost frame; outside a thread it is kept as it is,
// with a warning naming the property. An absent value names no function:
// none, after an error naming the property (the handler stays as it was).
std::optional<std::string> completeFunctionPath(const ValueRef& v, std::string_view property);

// Readings of an assigned value; an absent value reads as the number 0.
namespace PropertyValues {
inline float number(const ValueRef& v) { return v ? v->getFloatValue() : 0.0f; }
inline int integer(const ValueRef& v) { return v ? v->getIntValue() : 0; }
inline std::string text(const ValueRef& v) { return v ? v->getStringValue() : std::string(); }
inline glm::vec3 vector(const ValueRef& v) { return (v && v->isVec3()) ? v->vec3 : glm::vec3(0.0f); }
inline bool truth(const ValueRef& v) { return v && v->isTrue(); }
inline glm::vec4 colour(const ValueRef& v) { return v ? v->getColor() : glm::vec4(1.0f); }

inline ValueRef of(float f) { return ScriptValue::makeFloat(f); }
inline ValueRef of(const glm::vec3& v) { return ScriptValue::makeVector(v); }
inline ValueRef of(std::string s) { return ScriptValue::makeString(std::move(s)); }
inline ValueRef ofTruth(bool b) { return ScriptValue::makeBool(b); }
}  // namespace PropertyValues

}  // namespace SVM
