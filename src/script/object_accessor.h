#pragma once
// The handle inside an object value: exactly one target (a script object, a
// component or engine thing, or a list of values for a script array), or none.
// Handles are shared by the values that hold them.

#include "script/ref_counted.h"
#include "script/scene_access.h"

#include <string>
#include <string_view>
#include <vector>

namespace SVM {

class ScriptValue;
using ValueRef = RefPtr<ScriptValue>;
class SVMObjectAccessor;

// Named properties of handle targets. The script API installs the real
// tables; without one, every property read is unsupported.
class PropertyProvider {
 public:
  virtual ~PropertyProvider() = default;
  virtual ValueRef getPropertyValue(SVMObjectAccessor& handle, std::string_view name) = 0;
  virtual void setPropertyValue(SVMObjectAccessor& handle, std::string_view name, const ValueRef& value) = 0;
};

PropertyProvider* propertyProvider();
void setPropertyProvider(PropertyProvider* provider);

class SVMObjectAccessor : public RefCounted {
 public:
  SVMObjectAccessor();  // empty handle
  SVMObjectAccessor(HandleTargetKind kind, ObjectId target);
  explicit SVMObjectAccessor(std::vector<ValueRef> list);
  ~SVMObjectAccessor();

  HandleTargetKind kind() const { return kind_; }
  ObjectId target() const { return target_; }
  // Points the handle at another script object (the shared member accessor).
  void setScriptObject(ObjectId svmObject);

  ObjectId getSVMObject() const;
  // The scene object behind the target; none for targets without a place in
  // the scene (material, sprite, texture, collision, shader, list).
  ObjectId getTransform() const;
  ObjectId getGameObject() const { return getTransform(); }
  // The handle's own target of that kind, else the component of that kind
  // on the target's object. Sprites, textures and shaders: own target only.
  ObjectId getComponent(HandleTargetKind kind) const;
  bool isMaterial() const { return kind_ == HandleTargetKind::Material; }

  bool isArray() const { return kind_ == HandleTargetKind::Array; }
  int getArraySize() const;
  ValueRef getArrayElement(int index) const;
  ValueRef getRandomArrayElement() const;
  ObjectId getArrayGameObject(int index) const;
  void shuffleArray();
  std::vector<ValueRef>& list() { return array_; }
  const std::vector<ValueRef>& list() const { return array_; }

  ValueRef getPropertyValue(std::string_view name);
  void setPropertyValue(std::string_view name, const ValueRef& value);

  // The name of the target's object, or "GenericSVMObject".
  std::string getStringShortName() const;
  std::string ToString() const;

 private:
  HandleTargetKind kind_ = HandleTargetKind::None;
  ObjectId target_{};
  std::vector<ValueRef> array_;
};

using HandleRef = RefPtr<SVMObjectAccessor>;

}  // namespace SVM
