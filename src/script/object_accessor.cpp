/*
 * Gives scripts one kind of handle for many kinds of target. kind_ decides which member counts:
 * target_ for script objects and components, asset_ for materials, sprites, textures, shaders and
 * contacts, array_ for lists. Scene targets are held by id and looked up on use, while assets are
 * shared and stay alive with the handle. Property calls go to the installed provider, or without
 * one to the user properties of script objects.
 */
#include "script/object_accessor.h"

#include "engine/log.h"
#include "engine/scene_data/material.h"
#include "engine/scene_data/shader.h"
#include "engine/scene_data/texture.h"
#include "script/array_cycles.h"
#include "script/script_random.h"
#include "script/script_value.h"
#include "script/svm_object.h"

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
// The pointer is borrowed: the provider must outlive its use here, or be replaced or set to null
// first.
void setPropertyProvider(PropertyProvider* provider) { g_properties = provider; }

SVMObjectAccessor::SVMObjectAccessor() = default;
SVMObjectAccessor::SVMObjectAccessor(HandleTargetKind kind, ObjectId target) : kind_(kind), target_(target) {}
SVMObjectAccessor::SVMObjectAccessor(std::vector<ValueRef> list)
    : kind_(HandleTargetKind::Array), array_(std::move(list)) {
  // A list can hold a value whose handle leads back to the same list, and reference counts alone
  // never free such a ring. A handle is therefore tracked for as long as it is an array.
  arrayCycles::track(this);
}
SVMObjectAccessor::~SVMObjectAccessor() {
  // A list that setScriptObject turned into something else was untracked there, and its kind no
  // longer says Array.
  if (isArray()) arrayCycles::untrack(this);
}

HandleRef SVMObjectAccessor::ofMaterial(std::shared_ptr<eng::Material> material) {
  HandleRef handle = makeRef<SVMObjectAccessor>(HandleTargetKind::Material, ObjectId{});
  // The id stays empty because the shared pointer is the target. Although asset_ points to void,
  // it keeps the deleter of the real type, so the last owner still destroys the material
  // correctly.
  handle->asset_ = std::move(material);
  return handle;
}

HandleRef SVMObjectAccessor::ofSprite(std::shared_ptr<eng::Sprite> sprite) {
  HandleRef handle = makeRef<SVMObjectAccessor>(HandleTargetKind::Sprite, ObjectId{});
  handle->asset_ = std::move(sprite);
  return handle;
}

HandleRef SVMObjectAccessor::ofTexture(std::shared_ptr<eng::Texture2D> texture) {
  HandleRef handle = makeRef<SVMObjectAccessor>(HandleTargetKind::Texture, ObjectId{});
  handle->asset_ = std::move(texture);
  return handle;
}

HandleRef SVMObjectAccessor::ofShader(std::shared_ptr<const eng::Shader> shader) {
  HandleRef handle = makeRef<SVMObjectAccessor>(HandleTargetKind::Shader, ObjectId{});
  // asset_ cannot hold a pointer to const, so the const is dropped here and put back by
  // getShader().
  handle->asset_ = std::const_pointer_cast<eng::Shader>(std::move(shader));
  return handle;
}

HandleRef SVMObjectAccessor::ofContact(const ContactReport& contact) {
  HandleRef handle = makeRef<SVMObjectAccessor>(HandleTargetKind::Collision, ObjectId{});
  // The handle takes its own copy, so it can outlive the caller's report.
  handle->asset_ = std::make_shared<ContactReport>(contact);
  return handle;
}

void SVMObjectAccessor::setScriptObject(ObjectId svmObject) {
  // Must run while kind_ still says Array; after the next line isArray() is false and the list
  // would stay registered.
  if (isArray()) arrayCycles::untrack(this);
  kind_ = HandleTargetKind::ScriptObject;
  target_ = svmObject;
  asset_.reset();
  array_.clear();
}

ObjectId SVMObjectAccessor::getSVMObject() const {
  return kind_ == HandleTargetKind::ScriptObject ? target_ : ObjectId{};
}

ObjectId SVMObjectAccessor::getTransform() const {
  // Without a scene the answer is none as well, the same as for an empty id.
  if (isSceneless(kind_) || !target_) return {};
  SceneAccess* scene = sceneAccess();
  return scene ? scene->objectOf(kind_, target_) : ObjectId{};
}

eng::Object* SVMObjectAccessor::transformObject() const {
  if (isSceneless(kind_) || !target_) return nullptr;
  // Every kind with a place in the scene is a component (a script object is one too).
  auto* component = dynamic_cast<eng::Component*>(entityOf(target_));
  // The cast gives null both for a null entity and for one that is no component, so both end as
  // none.
  return component ? component->object() : nullptr;
}

ObjectId SVMObjectAccessor::getComponent(HandleTargetKind kind) const {
  // The handle's own id goes back as stored, without asking the scene; holdsTarget() is the call
  // that tells whether the target is still there.
  if (kind_ == kind) return target_;
  if (isSceneless(kind)) return {};
  const ObjectId object = getTransform();
  SceneAccess* scene = sceneAccess();
  return (object && scene) ? scene->componentOf(object, kind) : ObjectId{};
}

bool SVMObjectAccessor::holdsTarget() const {
  switch (kind_) {
    case HandleTargetKind::None: return false;
    // A list counts as held even when it is empty.
    case HandleTargetKind::Array: return true;
    case HandleTargetKind::Material:
    case HandleTargetKind::Sprite:
    case HandleTargetKind::Texture:
    case HandleTargetKind::Shader:
    case HandleTargetKind::Collision: return asset_ != nullptr;
    default: return static_cast<bool>(getTransform());  // a live entity sits on an object
  }
}

std::shared_ptr<eng::Material> SVMObjectAccessor::getMaterial() const {
  // A cast from void checks nothing, so the kind test is what makes it valid. The factories above
  // must keep storing exactly the type that their kind stands for.
  return kind_ == HandleTargetKind::Material ? std::static_pointer_cast<eng::Material>(asset_) : nullptr;
}

std::shared_ptr<eng::Sprite> SVMObjectAccessor::getSprite() const {
  return kind_ == HandleTargetKind::Sprite ? std::static_pointer_cast<eng::Sprite>(asset_) : nullptr;
}

std::shared_ptr<eng::Texture2D> SVMObjectAccessor::getTexture() const {
  return kind_ == HandleTargetKind::Texture ? std::static_pointer_cast<eng::Texture2D>(asset_) : nullptr;
}

std::shared_ptr<const eng::Shader> SVMObjectAccessor::getShader() const {
  return kind_ == HandleTargetKind::Shader ? std::static_pointer_cast<const eng::Shader>(asset_) : nullptr;
}

const ContactReport* SVMObjectAccessor::getContact() const {
  // The pointer is borrowed from asset_ and lasts only while something still shares the report.
  return kind_ == HandleTargetKind::Collision ? static_cast<const ContactReport*>(asset_.get()) : nullptr;
}

// --- script arrays ---------------------------------------------------------------

int SVMObjectAccessor::getArraySize() const { return isArray() ? static_cast<int>(array_.size()) : 0; }

ValueRef SVMObjectAccessor::getArrayElement(int index) const {
  // Null can mean a bad index or an element that is itself null; callers that must tell them apart
  // need getArraySize().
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

ObjectId SVMObjectAccessor::getArrayComponent(int index, HandleTargetKind kind) const {
  const ValueRef element = getArrayElement(index);
  return element ? element->getComponent(kind) : ObjectId{};
}

void SVMObjectAccessor::setArrayElement(int index, const ValueRef& value) {
  if (!isArray()) return;
  const int size = static_cast<int>(array_.size());
  // An index equal to the size is refused too, since this call replaces elements and does not grow
  // the list.
  if (index < 0 || index >= size) {
    eng::logError("setArrayElement: SVM array index out of range ({}) while size is {}", index, size);
    return;
  }
  array_[static_cast<std::size_t>(index)] = value;
}

void SVMObjectAccessor::addToArrayEnd(const ValueRef& value) {
  if (!isArray()) {
    eng::logError("addToArrayEnd: this is not an array");
    return;
  }
  array_.push_back(value);
}

void SVMObjectAccessor::addToArrayFront(const ValueRef& value) {
  if (!isArray()) {
    eng::logError("addToArrayFront: this is not an array");
    return;
  }
  // The existing elements all move up one place, so their indices change and the cost grows with
  // the list.
  array_.insert(array_.begin(), value);
}

void SVMObjectAccessor::insertToArray(int index, const ValueRef& value) {
  if (!isArray()) {
    eng::logError("insertToArray: this is not an array");
    return;
  }
  // With three elements, index 3 appends and index 4 is ignored without a log line.
  if (index < 0 || index > static_cast<int>(array_.size())) return;
  array_.insert(array_.begin() + index, value);
}

void SVMObjectAccessor::removeFromArray(const ValueRef& value) {
  if (!isArray()) {
    eng::logError("removeFromArray: this is not an array");
    return;
  }
  // Resolved once before the loop, because value may refer to an element of this same list, which
  // an erase would move or release.
  const ObjectId transform = ScriptValue::resolveTransform(value);
  // Going downwards keeps the indices still to be visited valid after an erase. Removing A from
  // [A, B, A] erases index 2, then index 0, and leaves [B]. The test comes before the decrement,
  // so an empty list makes no pass.
  for (std::size_t i = array_.size(); i-- > 0;) {
    if (ScriptValue::resolveTransform(array_[i]) == transform) array_.erase(array_.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void SVMObjectAccessor::shuffleArray() {
  if (!isArray()) return;
  for (std::size_t i = array_.size(); i > 1; --i) {
    // Settles place i - 1 with a draw from the first i elements. The draw includes that place
    // itself, so an element may stay where it is; narrowing the range at each step is what avoids
    // favouring some orders.
    std::swap(array_[i - 1], array_[randomIndex(i)]);
  }
}

// --- properties ---------------------------------------------------------------------

ValueRef SVMObjectAccessor::getPropertyValue(std::string_view name) {
  // An installed provider has the final word; the user properties below are not tried after it.
  if (g_properties) return g_properties->getPropertyValue(*this, name);
  // Without property tables a script object still answers its user properties.
  ValueRef out;
  SceneAccess* scene = sceneAccess();
  if (kind_ == HandleTargetKind::ScriptObject && target_ && scene && scene->getUserProperty(target_, name, out)) {
    return out;
  }
  eng::logError("getPropertyValue: not supported case {}!", name);
  // An unknown property reads as the number 0 rather than null, so the caller still gets a value
  // record.
  return ScriptValue::makeFloat(0.0f);
}

ValueRef SVMObjectAccessor::setPropertyValue(std::string_view name, const ValueRef& value) {
  if (g_properties) return g_properties->setPropertyValue(*this, name, value);
  SceneAccess* scene = sceneAccess();
  if (kind_ == HandleTargetKind::ScriptObject && target_ && scene && scene->setUserProperty(target_, name, value)) {
    // Null means that the setter has nothing to give back, not that it failed; the failing path
    // returns null too and differs by its log line.
    return nullptr;
  }
  eng::logError("setPropertyValue Not supported case for {}!", name);
  return nullptr;
}

std::string SVMObjectAccessor::getStringShortName() const {
  const ObjectId object = getTransform();
  SceneAccess* scene = sceneAccess();
  if (!object || !scene) return "GenericSVMObject";
  return scene->objectName(object);
}

std::string SVMObjectAccessor::ToString() const {
  // Lists are handled before the switch and print each element through its own ToString. Two null
  // elements give "array: [null, null]".
  if (kind_ == HandleTargetKind::Array) {
    std::string out = "array: [";
    for (std::size_t i = 0; i < array_.size(); ++i) {
      if (i) out += ", ";
      out += array_[i] ? array_[i]->ToString() : "null";
    }
    return out + "]";
  }
  // A thing the game destroyed reads as none here too.
  if (!holdsTarget()) return "null";
  // holdsTarget() has just shown that asset_ is set for the asset kinds, so the getters below can
  // be dereferenced without another test.
  switch (kind_) {
    case HandleTargetKind::Material: return targetPrefix(kind_) + getMaterial()->name;
    case HandleTargetKind::Sprite: return targetPrefix(kind_) + getSprite()->name;
    case HandleTargetKind::Texture: return targetPrefix(kind_) + getTexture()->name;
    case HandleTargetKind::Shader: return targetPrefix(kind_) + getShader()->name();
    // Two C strings cannot be added, so the prefix becomes a std::string first; the other cases
    // already have a string on the right.
    case HandleTargetKind::Collision: return std::string(targetPrefix(kind_)) + "Collision";
    default: return targetPrefix(kind_) + getStringShortName();
  }
}

}  // namespace SVM
