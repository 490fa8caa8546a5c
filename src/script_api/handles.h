#pragma once
// Between object values and the engine things they stand for: the typed
// component a value holds or finds on its object, and object values made
// from objects, components, materials and the other non-entity things.

#include "engine/object.h"
#include "script/object_accessor.h"
#include "script/script_value.h"
#include "script/svm_object.h"

#include <memory>

namespace eng {
class Material;
class Shader;
class Sprite;
class Texture2D;
}  // namespace eng

namespace SVM {

// The scene object a value stands for, or null.
inline eng::Object* sceneObjectOf(const ValueRef& value) {
  return value ? objectOf(value->getGameObject()) : nullptr;
}

// The handle's own component of that kind, else that kind on its object.
template <class C>
C* componentOf(const SVMObjectAccessor& handle, HandleTargetKind kind) {
  return dynamic_cast<C*>(entityOf(handle.getComponent(kind)));
}
template <class C>
C* componentOf(const ValueRef& value, HandleTargetKind kind) {
  return (value && value->type == ValueType::SVMObject && value->valueGo) ? componentOf<C>(*value->valueGo, kind)
                                                                          : nullptr;
}

// The component the handle itself holds when it is of that kind and alive.
template <class C>
C* heldComponent(const SVMObjectAccessor& handle, HandleTargetKind kind) {
  return handle.kind() == kind ? dynamic_cast<C*>(entityOf(handle.target())) : nullptr;
}

// Null without an object, else an object value on its script object.
inline ValueRef wrapObject(eng::Object* object) { return ScriptValue::makeEngineObject(idOf(object)); }
// The same, but an object value with an empty handle without an object.
inline ValueRef wrapTransform(eng::Object* object) { return ScriptValue::makeTransform(idOf(object)); }
// An object value holding the component (a handle holding nothing for none).
inline ValueRef wrapComponent(HandleTargetKind kind, eng::Component* component) {
  return ScriptValue::makeTarget(kind, idOf(component));
}
inline ValueRef wrapMaterial(std::shared_ptr<eng::Material> material) {
  return ScriptValue::makeHandle(SVMObjectAccessor::ofMaterial(std::move(material)));
}
inline ValueRef wrapSprite(std::shared_ptr<eng::Sprite> sprite) {
  return ScriptValue::makeHandle(SVMObjectAccessor::ofSprite(std::move(sprite)));
}
inline ValueRef wrapTexture(std::shared_ptr<eng::Texture2D> texture) {
  return ScriptValue::makeHandle(SVMObjectAccessor::ofTexture(std::move(texture)));
}
inline ValueRef wrapShader(std::shared_ptr<const eng::Shader> shader) {
  return ScriptValue::makeHandle(SVMObjectAccessor::ofShader(std::move(shader)));
}

// True for an object value that carries a handle (empty or not).
inline bool hasHandle(const ValueRef& value) {
  return value && value->type == ValueType::SVMObject && value->valueGo;
}

}  // namespace SVM
