#include "script/object_accessor.h"

#include "engine/log.h"
#include "script/array_cycles.h"
#include "script/script_random.h"
#include "script/script_value.h"

#include <algorithm>

namespace SVM {

namespace {
PropertyProvider* g_properties = nullptr;

const char* targetPrefix(HandleTargetKind kind) {
  switch (kind) {
    case HandleTargetKind::ScriptObject: return "go: ";
    case HandleTargetKind::Material: return "mat: ";
    case HandleTargetKind::MeshRenderer: return "mr: ";
    case HandleTargetKind::RigidBody: return "rb: ";
    case HandleTargetKind::Camera: return "cam: ";
    case HandleTargetKind::Canvas: return "canvas: ";
    case HandleTargetKind::Image: return "img: ";
    case HandleTargetKind::Text: return "txt: ";
    case HandleTargetKind::Sprite: return "spr: ";
    case HandleTargetKind::Texture: return "tex: ";
    case HandleTargetKind::Button: return "bt: ";
    case HandleTargetKind::Collision: return "col: ";
    case HandleTargetKind::Collider: return "collider: ";
    case HandleTargetKind::Shader: return "shader: ";
    default: return "";
  }
}
}  // namespace

PropertyProvider* propertyProvider() { return g_properties; }
void setPropertyProvider(PropertyProvider* provider) { g_properties = provider; }

SVMObjectAccessor::SVMObjectAccessor() = default;
SVMObjectAccessor::SVMObjectAccessor(HandleTargetKind kind, ObjectId target) : kind_(kind), target_(target) {}
SVMObjectAccessor::SVMObjectAccessor(std::vector<ValueRef> list)
    : kind_(HandleTargetKind::Array), array_(std::move(list)) {
  arrayCycles::track(this);
}
SVMObjectAccessor::~SVMObjectAccessor() {
  if (isArray()) arrayCycles::untrack(this);
}

void SVMObjectAccessor::setScriptObject(ObjectId svmObject) {
  if (isArray()) arrayCycles::untrack(this);
  kind_ = HandleTargetKind::ScriptObject;
  target_ = svmObject;
  array_.clear();
}

ObjectId SVMObjectAccessor::getSVMObject() const {
  return kind_ == HandleTargetKind::ScriptObject ? target_ : ObjectId{};
}

ObjectId SVMObjectAccessor::getTransform() const {
  if (isSceneless(kind_) || !target_) return {};
  SceneAccess* scene = sceneAccess();
  return scene ? scene->objectOf(kind_, target_) : ObjectId{};
}

ObjectId SVMObjectAccessor::getComponent(HandleTargetKind kind) const {
  if (kind_ == kind) return target_;
  if (kind == HandleTargetKind::Sprite || kind == HandleTargetKind::Texture || kind == HandleTargetKind::Shader) {
    return {};
  }
  const ObjectId object = getTransform();
  SceneAccess* scene = sceneAccess();
  return (object && scene) ? scene->componentOf(object, kind) : ObjectId{};
}

int SVMObjectAccessor::getArraySize() const { return isArray() ? static_cast<int>(array_.size()) : 0; }

ValueRef SVMObjectAccessor::getArrayElement(int index) const {
  if (!isArray() || index < 0 || index >= static_cast<int>(array_.size())) return nullptr;
  return array_[static_cast<std::size_t>(index)];
}

ValueRef SVMObjectAccessor::getRandomArrayElement() const {
  if (!isArray() || array_.empty()) return nullptr;
  return array_[randomIndex(array_.size())];
}

ObjectId SVMObjectAccessor::getArrayGameObject(int index) const {
  const ValueRef element = getArrayElement(index);
  return element ? element->getGameObject() : ObjectId{};
}

void SVMObjectAccessor::shuffleArray() {
  if (!isArray()) return;
  for (std::size_t i = array_.size(); i > 1; --i) {
    std::swap(array_[i - 1], array_[randomIndex(i)]);
  }
}

ValueRef SVMObjectAccessor::getPropertyValue(std::string_view name) {
  if (g_properties) return g_properties->getPropertyValue(*this, name);
  // Without property tables a script object still answers its user properties.
  ValueRef out;
  SceneAccess* scene = sceneAccess();
  if (kind_ == HandleTargetKind::ScriptObject && target_ && scene && scene->getUserProperty(target_, name, out)) {
    return out;
  }
  eng::logError("getPropertyValue: not supported case {}!", name);
  return ScriptValue::makeFloat(0.0f);
}

void SVMObjectAccessor::setPropertyValue(std::string_view name, const ValueRef& value) {
  if (g_properties) {
    g_properties->setPropertyValue(*this, name, value);
    return;
  }
  SceneAccess* scene = sceneAccess();
  if (kind_ == HandleTargetKind::ScriptObject && target_ && scene && scene->setUserProperty(target_, name, value)) {
    return;
  }
  eng::logError("setPropertyValue Not supported case for {}!", name);
}

std::string SVMObjectAccessor::getStringShortName() const {
  const ObjectId object = getTransform();
  SceneAccess* scene = sceneAccess();
  if (!object || !scene) return "GenericSVMObject";
  return scene->objectName(object);
}

std::string SVMObjectAccessor::ToString() const {
  if (kind_ == HandleTargetKind::Array) {
    std::string out = "array: [";
    for (std::size_t i = 0; i < array_.size(); ++i) {
      if (i) out += ", ";
      out += array_[i] ? array_[i]->ToString() : "null";
    }
    return out + "]";
  }
  if (kind_ == HandleTargetKind::None || !target_) return "null";
  return targetPrefix(kind_) + getStringShortName();
}

}  // namespace SVM
