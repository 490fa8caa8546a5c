#pragma once
// What the script language needs of the scene: finding objects by name,
// their names and positions, and the script object that identifies a scene
// object to scripts. The engine installs an implementation; without one
// there is no scene, lookups log and find nothing.

#include "script/ref_counted.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace SVM {

class ScriptValue;
using ValueRef = RefPtr<ScriptValue>;

// Opaque id of something in the scene (an object, a script object or a
// component). 0 is "none".
struct ObjectId {
  std::uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
  friend bool operator==(ObjectId a, ObjectId b) { return a.value == b.value; }
};

// What an object handle holds.
enum class HandleTargetKind : std::uint8_t {
  None,
  ScriptObject,
  Material,
  MeshRenderer,
  RigidBody,
  Camera,
  Canvas,
  Image,
  Text,
  Sprite,
  Texture,
  Button,
  Collision,
  Collider,
  Shader,
  Array,
};

// True for kinds that have no place in the scene (no transform).
bool isSceneless(HandleTargetKind kind);

class SceneAccess {
 public:
  virtual ~SceneAccess() = default;

  // The first registered script object (in registration order) whose object
  // name equals the name.
  virtual ObjectId findFirstScriptObject(std::string_view name) = 0;
  // The engine's lookup of an active object by name.
  virtual ObjectId findActiveObject(std::string_view name) = 0;
  // Root objects of the active scene in scene order (empty when it is not
  // loaded), and an object's children in child order, inactive ones included.
  virtual std::vector<ObjectId> rootObjects() = 0;
  virtual std::vector<ObjectId> children(ObjectId object) = 0;
  virtual std::string objectName(ObjectId object) = 0;

  // The script object of a scene object, attached when it has none. When the
  // object is a template outside the scene, an inactive copy is made in the
  // scene and its script object is given; `copied` reports that.
  virtual ObjectId getSVMObject(ObjectId object, bool& copied) = 0;
  // The scene object a target (script object or component) sits on; none for
  // targets without a place in the scene.
  virtual ObjectId objectOf(HandleTargetKind kind, ObjectId target) = 0;
  // The component of that kind on an object, none when it has none.
  virtual ObjectId componentOf(ObjectId object, HandleTargetKind kind) = 0;
  virtual glm::vec3 worldPosition(ObjectId object) = 0;

  // A new empty object in the active scene (hosts scene-bound stores).
  virtual ObjectId createObject(std::string_view name) = 0;

  // The user properties of a script object, which handles read and write
  // while no property tables are installed. False: nothing to read or write.
  virtual bool getUserProperty(ObjectId svmObject, std::string_view name, ValueRef& out);
  virtual bool setUserProperty(ObjectId svmObject, std::string_view name, const ValueRef& value);
};

// The installed scene, or null when there is none.
SceneAccess* sceneAccess();
void setSceneAccess(SceneAccess* scene);

}  // namespace SVM
