/*
 * Ties engine entities to the ids scripts use and keeps a scene object's script state: properties,
 * timers and callbacks. The lists and relays are made by the first call that sets something in
 * them, so readers check for them first. A contact goes from a relay's engine event through the
 * installed wrapper, which makes it a script value, to the relay's callback list, run with the id
 * of the relay's object.
 */
#include "script/svm_object.h"

#include "engine/log.h"
#include "script/script_manager.h"

namespace SVM {

// The slot fills the upper 32 bits and the generation the lower 32: slot 3 with generation 5 gives
// 0x0000000300000005. entityOf splits the id the same way, so the two must change together.
ObjectId idOf(const eng::Entity* entity) {
  if (!entity) return {};
  return {(static_cast<std::uint64_t>(entity->slot()) << 32) | entity->generation()};
}

eng::Entity* entityOf(ObjectId id) {
  if (!id) return nullptr;
  return eng::resolveEntity(static_cast<std::uint32_t>(id.value >> 32), static_cast<std::uint32_t>(id.value));
}

// An id may name an object or a component on one; both lead to the object. dynamic_cast passes
// null through, so an id that resolves to nothing also gives null.
eng::Object* objectOf(ObjectId id) {
  eng::Entity* entity = entityOf(id);
  if (auto* object = dynamic_cast<eng::Object*>(entity)) return object;
  if (auto* component = dynamic_cast<eng::Component*>(entity)) return component->object();
  return nullptr;
}

// --- script object -----------------------------------------------------------

SVMObject::SVMObject() = default;
// Only the base part is copied. registered_ is therefore false in a copy, which enters the
// manager's list through its own onStart.
SVMObject::SVMObject(const SVMObject& other) : eng::Component(other) {}
SVMObject::~SVMObject() = default;

void SVMObject::onStart() {
  if (ScriptManager* manager = ScriptManager::Singleton()) {
    manager->registerObject(this);
    registered_ = true;
  }
}

void SVMObject::onDestroy() {
  if (!registered_) return;
  if (ScriptManager* manager = ScriptManager::existing()) manager->unregisterObject(this);
  registered_ = false;
}

// A plain name gives the record the list holds, not a copy, so changing it in place changes the
// property.
ValueRef SVMObject::getPropertyValue(std::string_view name, const ScriptThread* thread) const {
  if (!vars || name == "qqqqqqqqqqq") return nullptr;
  return vars->getVariableInternal(name, thread);
}

std::string SVMObject::getPropertyString(std::string_view name) const {
  const ValueRef value = getPropertyValue(name);
  return value ? value->getStringValue() : std::string();
}

// The fallback replaces only a missing value; a present one is converted, even one of kind Null.
int SVMObject::getPropertyInt(std::string_view name, int fallback) const {
  const ValueRef value = getPropertyValue(name);
  return value ? value->getIntValue() : fallback;
}

float SVMObject::getPropertyFloat(std::string_view name, float fallback) const {
  const ValueRef value = getPropertyValue(name);
  return value ? value->getFloatValue() : fallback;
}

ValueRef SVMObject::setPropertyValue(std::string_view name, const ValueRef& value) {
  if (name == "qqqqqqqqqqq.x" || name == "qqqqqqqq.x") return nullptr;
  if (!vars) vars = makeRef<ASTVariableList>();
  vars->setVariableInternal(name, value);
  return nullptr;
}

ValueRef SVMObject::setPropertyValue(std::string_view name, std::string_view text) {
  return setPropertyValue(name, ScriptValue::makeString(std::string(text)));
}

// Stored in single precision, so whole numbers beyond 16777216 can change: 16777217 becomes
// 16777216.
ValueRef SVMObject::setPropertyValue(std::string_view name, int number) {
  return setPropertyValue(name, ScriptValue::makeFloat(static_cast<float>(number)));
}

ValueRef SVMObject::setPropertyValue(std::string_view name, float number) {
  return setPropertyValue(name, ScriptValue::makeFloat(number));
}

// A missing property starts from 0. The write back stores that new record, and it also carries the
// change into a vector member: "pos.x" is read as a fresh number, so without it the vector would
// keep its old x.
void SVMObject::addPropertyValueInteger(std::string_view name, int amount) {
  ValueRef value = getPropertyValue(name);
  if (!value) value = ScriptValue::makeFloat(0.0f);
  value->addToValue(amount);
  setPropertyValue(name, value);
}

// Without a list all four tests give false, isVariableFalse included: an unset property is neither
// true nor false.
bool SVMObject::isVariableFalse(std::string_view name) const { return vars && vars->isVariableFalse(name); }
bool SVMObject::isVariableSet(std::string_view name) const { return vars && vars->isVariableSet(name); }
bool SVMObject::isVariableTrue(std::string_view name) const { return vars && vars->isVariableTrue(name); }
bool SVMObject::isVariableIntegerValue(std::string_view name, int number) const {
  return vars && vars->isVariableIntegerValue(name, number);
}

void SVMObject::setPosition(const glm::vec3& position) {
  if (object()) object()->setPosition(position);
}

void SVMObject::setOnClick(std::string path) {
  if (!onClickCalls) onClickCalls = std::make_unique<SVMCallbackList>();
  onClickCalls->setSingle(std::move(path));
}

void SVMObject::buttonClickHandler() {
  if (onClickCalls) onClickCalls->executeAll(idOf(object()), nullptr, nullptr);
}

namespace {
// The relay of that kind, added to the object on first use.
template <class Relay>
Relay* ensureRelay(eng::Object* object, eng::Handle<Relay>& handle) {
  // The handle remembers the relay, so later calls reach the same component. Without an object the
  // result is null and the setters drop the path.
  if (Relay* existing = handle.get()) return existing;
  if (!object) return nullptr;
  Relay* added = object->addComponent<Relay>();
  handle = added;
  return added;
}
}  // namespace

void SVMObject::setOnCollisionEnter(std::string path) {
  if (auto* relay = ensureRelay(object(), onCollisionEnterCallbackObject)) relay->setOnCollisionEnter(std::move(path));
}

void SVMObject::setOnCollisionExit(std::string path) {
  if (auto* relay = ensureRelay(object(), onCollisionExitCallbackObject)) relay->setOnCollisionExit(std::move(path));
}

void SVMObject::setOnTriggerEnter(std::string path) {
  if (auto* relay = ensureRelay(object(), onTriggerEnterCallbackObject)) relay->setOnTriggerEnter(std::move(path));
}

void SVMObject::setOnTriggerExit(std::string path) {
  if (auto* relay = ensureRelay(object(), onTriggerExitCallbackObject)) relay->setOnTriggerExit(std::move(path));
}

void SVMObject::setInterval(std::string_view path, float delaySeconds) {
  if (!intervals) intervals = std::make_unique<SVMIntervalList>();
  intervals->setInterval(path, delaySeconds);
}

void SVMObject::runIntervals(float elapsedSeconds) {
  if (intervals) intervals->runIntervals(idOf(object()), elapsedSeconds);
}

// --- contacts ------------------------------------------------------------------

namespace {
ContactWrappers& contactWrappers() {
  // Made on first use, so wrappers can be installed during static initialisation of another source
  // file, whatever the order.
  static ContactWrappers wrappers;
  return wrappers;
}
}  // namespace

void setContactWrappers(ContactWrappers wrappers) { contactWrappers() = std::move(wrappers); }

ValueRef wrapCollision(const eng::Collision& collision) {
  const auto& wrap = contactWrappers().collision;
  return wrap ? wrap(collision) : ScriptValue::makeTarget(HandleTargetKind::Collision, {});
}

ValueRef wrapCollider(eng::Collider* collider) {
  const auto& wrap = contactWrappers().collider;
  return wrap ? wrap(collider) : ScriptValue::makeTarget(HandleTargetKind::Collider, {});
}

void SVMObjectRelay::relay(const ValueRef& contact) { calls.executeAll(idOf(object()), contact, nullptr); }

}  // namespace SVM
