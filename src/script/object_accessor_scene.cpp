// What a handle does to the scene object it stands for: its name, layer and
// tag, its place in the hierarchy, its transform and the components the
// add-component built-ins give it. A handle without a transform (a material,
// an array, a destroyed object) reads zeros and changes nothing.
#include "engine/log.h"
#include "engine/math.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene_data/material.h"
#include "engine/scene_data/renderer.h"
#include "engine/scene_data/texture.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "script/object_accessor.h"
#include "script/svm_object.h"

namespace SVM {

// An object's name comes first. A material handle stands for no transform, so it is tried only
// when there is no object. Every other handle logs a warning and gets the literal "NoNameFound",
// so a caller can't tell failure from the returned text alone.
std::string SVMObjectAccessor::getName() const {
  if (eng::Object* object = transformObject()) return object->name();
  if (const auto material = getMaterial()) return material->name;
  eng::logWarning("Has no name, can't get!");
  return "NoNameFound";
}

// The first target found takes the name, in the order object, material, sprite, and the rest are
// not tried. Material and sprite names are written through the pointer into the asset itself, so
// whatever else holds the same asset sees the new name.
void SVMObjectAccessor::setName(const std::string& name) {
  if (eng::Object* object = transformObject()) {
    object->setName(name);
  } else if (const auto material = getMaterial()) {
    material->name = name;
  } else if (const auto sprite = getSprite()) {
    sprite->name = name;
  } else {
    eng::logWarning("Has no name, can't set {}!", name);
  }
}

// Layer 0 is also the answer for a handle without an object, so 0 does not prove that an object
// exists.
int SVMObjectAccessor::getLayer() const {
  const eng::Object* object = transformObject();
  return object ? object->layer() : 0;
}

void SVMObjectAccessor::setLayer(int layer) {
  if (eng::Object* object = transformObject()) object->setLayer(layer);
}

std::string SVMObjectAccessor::getTag() const {
  const eng::Object* object = transformObject();
  return object ? object->tag() : std::string();
}

void SVMObjectAccessor::setTag(const std::string& tag) {
  if (eng::Object* object = transformObject()) object->setTag(tag);
}

int SVMObjectAccessor::getChildCount() const {
  const eng::Object* object = transformObject();
  return object ? object->childCount() : 0;
}

// The child count is tested before child(0) is asked for, so a childless object gives null and
// index 0 is never requested from an empty list.
eng::Object* SVMObjectAccessor::getFirstChild() const {
  const eng::Object* object = transformObject();
  return (object && object->childCount() > 0) ? object->child(0) : nullptr;
}

// Null covers two cases, a handle without an object and an object whose parent() is null. Callers
// can't tell them apart here.
eng::Object* SVMObjectAccessor::getParentTransform() const {
  const eng::Object* object = transformObject();
  return object ? object->parent() : nullptr;
}

void SVMObjectAccessor::setParent(eng::Object* parent) {
  eng::Object* object = transformObject();
  if (!object) return;
  // Under a UI element the object becomes one; the world pose is kept.
  eng::ui::attachToUi(object, parent, true);
}

// --- transform values ------------------------------------------------------------

namespace {

// There is no default case, so compilers that check switches over enums can report a new
// TransformVector value left out here. The return after the switch covers a value outside the
// enumerators.
glm::vec3 vectorOf(const eng::Object& object, TransformVector which) {
  switch (which) {
    case TransformVector::Position: return object.position();
    case TransformVector::LocalPosition: return object.localPosition();
    case TransformVector::EulerAngles: return object.eulerAngles();
    case TransformVector::LocalEulerAngles: return object.localEulerAngles();
    case TransformVector::LocalScale: return object.localScale();
  }
  return glm::vec3(0.0f);
}

// The counterpart of vectorOf. Both switches must map each enumerator to the same property,
// because setVectorComponent reads through one and writes back through the other.
void setVectorOf(eng::Object& object, TransformVector which, const glm::vec3& v) {
  switch (which) {
    case TransformVector::Position: object.setPosition(v); break;
    case TransformVector::LocalPosition: object.setLocalPosition(v); break;
    case TransformVector::EulerAngles: object.setEulerAngles(v); break;
    case TransformVector::LocalEulerAngles: object.setLocalEulerAngles(v); break;
    case TransformVector::LocalScale: object.setLocalScale(v); break;
  }
}

}  // namespace

glm::vec3 SVMObjectAccessor::getVector(TransformVector which) const {
  const eng::Object* object = transformObject();
  return object ? vectorOf(*object, which) : glm::vec3(0.0f);
}

void SVMObjectAccessor::setVector(TransformVector which, const glm::vec3& v) {
  if (eng::Object* object = transformObject()) setVectorOf(*object, which, v);
}

// Reads the whole vector, replaces one component and writes all three back. With a position of (1,
// 2, 3), axis 1 and value 5, the object is moved to (1, 5, 3).
void SVMObjectAccessor::setVectorComponent(TransformVector which, int axis, float value) {
  eng::Object* object = transformObject();
  // The axis is checked before it indexes the vector, since glm does not promise a range check of
  // its own. An axis outside 0 to 2 leaves the object untouched.
  if (axis < 0 || axis > 2 || !object) return;
  glm::vec3 v = vectorOf(*object, which);
  v[axis] = value;
  setVectorOf(*object, which, v);
}

glm::vec3 SVMObjectAccessor::getRight() const {
  const eng::Object* object = transformObject();
  return object ? object->right() : glm::vec3(0.0f);
}

glm::vec3 SVMObjectAccessor::getUp() const {
  const eng::Object* object = transformObject();
  return object ? object->up() : glm::vec3(0.0f);
}

glm::vec3 SVMObjectAccessor::getForward() const {
  const eng::Object* object = transformObject();
  return object ? object->forward() : glm::vec3(0.0f);
}

// The whole rotation is replaced by one computed from kRight and v alone, so the object's earlier
// orientation, including any turn about v, has no influence on the result.
void SVMObjectAccessor::setRight(const glm::vec3& v) {
  if (eng::Object* object = transformObject()) object->setRotation(eng::fromToRotation(eng::kRight, v));
}

void SVMObjectAccessor::setUp(const glm::vec3& v) {
  if (eng::Object* object = transformObject()) object->setRotation(eng::fromToRotation(eng::kUp, v));
}

// Built from v alone through lookRotation, unlike setRight and setUp, which turn a fixed axis onto
// v.
void SVMObjectAccessor::setForward(const glm::vec3& v) {
  if (eng::Object* object = transformObject()) object->setRotation(eng::lookRotation(v));
}

// --- components -------------------------------------------------------------------

HandleRef SVMObjectAccessor::addMeshRenderer() const {
  // The method is const for the handle, but it may add a component to the scene object. Calling it
  // again finds the existing renderer and returns a new handle with the same id, so no second
  // renderer is added. addRigidbody and addButton follow the same pattern.
  eng::Object* object = transformObject();
  if (!object) return nullptr;
  eng::MeshRenderer* renderer = object->getComponent<eng::MeshRenderer>();
  if (!renderer) renderer = object->addComponent<eng::MeshRenderer>();
  return makeRef<SVMObjectAccessor>(HandleTargetKind::MeshRenderer, idOf(renderer));
}

HandleRef SVMObjectAccessor::addRigidbody() const {
  eng::Object* object = transformObject();
  if (!object) return nullptr;
  eng::Rigidbody* body = object->getComponent<eng::Rigidbody>();
  if (!body) body = object->addComponent<eng::Rigidbody>();
  return makeRef<SVMObjectAccessor>(HandleTargetKind::RigidBody, idOf(body));
}

HandleRef SVMObjectAccessor::addButton() const {
  eng::Object* object = transformObject();
  if (!object) return nullptr;
  eng::ui::Button* button = object->getComponent<eng::ui::Button>();
  if (!button) {
    button = object->addComponent<eng::ui::Button>();
    // Only a newly added button gets its graphic here, and an existing one keeps what it has. The
    // Image is looked up once, at this moment, so an Image added to the object later is not picked
    // up by this call.
    button->setTargetGraphic(object->getComponent<eng::ui::Image>());
  }
  return makeRef<SVMObjectAccessor>(HandleTargetKind::Button, idOf(button));
}

}  // namespace SVM
