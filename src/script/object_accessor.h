#pragma once
// The handle inside an object value: exactly one target (a script object, a
// component, a material, sprite, texture, shader, contact report, or a list
// of values for a script array), or none. Handles are shared by the values
// that hold them; a component or object target that the game destroys reads
// as none, while the value holding the handle still counts as true.

#include "script/ref_counted.h"
#include "script/scene_access.h"

#include <glm/vec3.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Material;
class Object;
class Shader;
class Sprite;
class Texture2D;
}  // namespace eng

namespace SVM {

class ScriptValue;
using ValueRef = RefPtr<ScriptValue>;
class SVMObjectAccessor;
using HandleRef = RefPtr<SVMObjectAccessor>;

// Named properties of handle targets. The script API installs the real
// tables; without one, every property read is unsupported.
class PropertyProvider {
 public:
  virtual ~PropertyProvider() = default;
  virtual ValueRef getPropertyValue(SVMObjectAccessor& handle, std::string_view name) = 0;
  // The setter's result (a few setters give one back), or none.
  virtual ValueRef setPropertyValue(SVMObjectAccessor& handle, std::string_view name, const ValueRef& value) = 0;
};

PropertyProvider* propertyProvider();
void setPropertyProvider(PropertyProvider* provider);

// A physics contact kept past the callback that reported it: the other
// party is held by id, so a later read finds none once it is destroyed.
struct ContactReport {
  glm::vec3 relativeVelocity{0.0f};
  glm::vec3 impulse{0.0f};
  ObjectId rigidbody;  // the other party's body; none when it has none
  ObjectId collider;   // the collider that was hit
};

// The vectors of a transform a handle reads and writes.
enum class TransformVector : std::uint8_t { Position, LocalPosition, EulerAngles, LocalEulerAngles, LocalScale };

class SVMObjectAccessor : public RefCounted {
 public:
  SVMObjectAccessor();  // empty handle
  // A script object or a component (an engine entity).
  SVMObjectAccessor(HandleTargetKind kind, ObjectId target);
  explicit SVMObjectAccessor(std::vector<ValueRef> list);
  ~SVMObjectAccessor();

  // Handles on things that are not entities; a null pointer gives a handle
  // of that kind that holds nothing.
  static HandleRef ofMaterial(std::shared_ptr<eng::Material> material);
  static HandleRef ofSprite(std::shared_ptr<eng::Sprite> sprite);
  static HandleRef ofTexture(std::shared_ptr<eng::Texture2D> texture);
  static HandleRef ofShader(std::shared_ptr<const eng::Shader> shader);
  static HandleRef ofContact(const ContactReport& contact);

  HandleTargetKind kind() const { return kind_; }
  ObjectId target() const { return target_; }
  // Points the handle at another script object (the shared member accessor).
  void setScriptObject(ObjectId svmObject);

  ObjectId getSVMObject() const;
  // The scene object behind the target; none for targets without a place in
  // the scene (material, sprite, texture, collision, shader, list) and for
  // destroyed ones.
  ObjectId getTransform() const;
  ObjectId getGameObject() const { return getTransform(); }
  // The same as an engine object (none without an engine behind the scene).
  eng::Object* transformObject() const;
  // The handle's own target of that kind, else the component of that kind
  // on the target's object. Sprites, textures and shaders: own target only.
  ObjectId getComponent(HandleTargetKind kind) const;
  // True when the handle's own target of its kind is there (alive).
  bool holdsTarget() const;

  // The held thing of these kinds, or none.
  std::shared_ptr<eng::Material> getMaterial() const;
  std::shared_ptr<eng::Sprite> getSprite() const;
  std::shared_ptr<eng::Texture2D> getTexture() const;
  std::shared_ptr<const eng::Shader> getShader() const;
  const ContactReport* getContact() const;
  bool isMaterial() const { return kind_ == HandleTargetKind::Material && asset_; }

  // --- the scene object it stands for (object_accessor_scene.cpp) -----------
  // The transform's name, else the material's; else a warning and "NoNameFound".
  std::string getName() const;
  void setName(const std::string& name);
  int getLayer() const;
  void setLayer(int layer);
  std::string getTag() const;
  void setTag(const std::string& tag);
  int getChildCount() const;
  eng::Object* getFirstChild() const;
  eng::Object* getParentTransform() const;
  // Re-parents keeping the world pose; under a UI element the object becomes
  // one (gets a rect transform). A missing parent detaches it to the root.
  void setParent(eng::Object* parent);

  // Transform values; (0, 0, 0) and no effect without a transform.
  glm::vec3 getVector(TransformVector which) const;
  void setVector(TransformVector which, const glm::vec3& v);
  // Reads the whole vector, replaces one component (0 x, 1 y, 2 z), writes it back.
  void setVectorComponent(TransformVector which, int axis, float value);
  glm::vec3 getRight() const;
  glm::vec3 getUp() const;
  glm::vec3 getForward() const;
  // Rotates the object so that that axis points along the vector.
  void setRight(const glm::vec3& v);
  void setUp(const glm::vec3& v);
  void setForward(const glm::vec3& v);

  // A new handle on the scene object's component of that kind, added when
  // missing; none without a transform. A new button targets the object's image.
  HandleRef addMeshRenderer() const;
  HandleRef addRigidbody() const;
  HandleRef addButton() const;

  // --- script arrays -----------------------------------------------------------
  bool isArray() const { return kind_ == HandleTargetKind::Array; }
  int getArraySize() const;
  ValueRef getArrayElement(int index) const;
  ValueRef getRandomArrayElement() const;
  ObjectId getArrayGameObject(int index) const;
  // The component of that kind element i stands for (getComponent on it).
  ObjectId getArrayComponent(int index, HandleTargetKind kind) const;
  void setArrayElement(int index, const ValueRef& value);
  void addToArrayEnd(const ValueRef& value);
  void addToArrayFront(const ValueRef& value);
  // Position 0..size; any other position leaves the list unchanged.
  void insertToArray(int index, const ValueRef& value);
  // Removes, last to first, every element that stands for the same transform
  // as the value (things without a transform all count as the same).
  void removeFromArray(const ValueRef& value);
  void shuffleArray();
  std::vector<ValueRef>& list() { return array_; }
  const std::vector<ValueRef>& list() const { return array_; }

  ValueRef getPropertyValue(std::string_view name);
  ValueRef setPropertyValue(std::string_view name, const ValueRef& value);

  // The name of the target's object, or "GenericSVMObject".
  std::string getStringShortName() const;
  std::string ToString() const;

 private:
  HandleTargetKind kind_ = HandleTargetKind::None;
  ObjectId target_{};
  // The material, sprite, texture, shader or contact report, by kind.
  std::shared_ptr<void> asset_;
  std::vector<ValueRef> array_;
};

}  // namespace SVM
