/*
 * Sends named events to the registered handlers and gives single objects their own hit and death
 * callbacks. One group, shared by the whole process, holds the handlers by event name; it is made
 * by the first registration, and code that only reads or posts copes with its absence. A post runs
 * the group first and keeps its result, then tells the catalogue, which returns nothing. The
 * listener components don't touch that group: each owns a callback list made when its first
 * callback is set.
 */
#include "script/generic_events.h"

#include "engine/log.h"
#include "script/svm_object.h"

#include <memory>

namespace SVM {

namespace {

// Lives for the whole run: handlers registered by one map still fire in the next.
std::unique_ptr<SVMCallbacksGroup>& handlers() {
  static std::unique_ptr<SVMCallbacksGroup> group;
  return group;
}

// Registration goes through here, so after a reset the next handler registered starts a fresh
// group.
SVMCallbacksGroup& ensureHandlers() {
  auto& group = handlers();
  if (!group) group = std::make_unique<SVMCallbacksGroup>();
  return *group;
}

CatalogueEventHandler& catalogueHandler() {
  // Starts as an empty function, which is why posting tests it before the call. Resetting the
  // script handlers leaves it installed.
  static CatalogueEventHandler handler;
  return handler;
}

void runScriptHandlersOnly(std::string_view eventName, std::string_view reason) {
  SVMCallbacksGroup* group = handlers().get();
  if (!group) return;
  // The handlers get the reason as their one value, with an empty self, and their result is
  // dropped.
  const ValueRef values[] = {ScriptValue::makeString(std::string(reason))};
  group->executeAll(eventName, {}, values, 0, false);
}

}  // namespace

void GenericEvents::setGenericEventHandler(std::string_view eventName, std::string path) {
  ensureHandlers().setSingle(eventName, std::move(path));
}

void GenericEvents::addGenericEventHandler(std::string_view eventName, std::string path) {
  ensureHandlers().addNext(eventName, std::move(path));
}

void GenericEvents::addGenericEventHandler(std::string_view eventName, CallbackAction action) {
  ensureHandlers().addNext(eventName, std::move(action));
}

// Destroys the group, so a pointer taken earlier from eventHandlers must not be used afterwards.
void GenericEvents::resetEventHandlers() { handlers().reset(); }

int GenericEvents::getGenericEventsCount() { return handlers() ? handlers()->getTypesCount() : 0; }

std::string GenericEvents::getGenericEventName(int index) {
  // The index goes to the group unchecked; without a group the name is empty for any index.
  return handlers() ? handlers()->getTypeName(index) : std::string();
}

SVMCallbacksGroup* GenericEvents::eventHandlers() { return handlers().get(); }

void GenericEvents::setCatalogueEventHandler(CatalogueEventHandler handler) {
  catalogueHandler() = std::move(handler);
}

ValueRef GenericEvents::postGenericEvent(std::string_view eventName, ObjectId self, std::span<const ValueRef> values,
                                         int offset, bool runNow) {
  ValueRef result;
  // Without a group the result stays null. The catalogue call below cannot change it and is not
  // told about runNow.
  if (SVMCallbacksGroup* group = handlers().get()) result = group->executeAll(eventName, self, values, offset, runNow);
  // The catalogue's handlers see every event, also one without script handlers.
  if (const CatalogueEventHandler& catalogue = catalogueHandler()) catalogue(eventName, self, values, offset);
  return result;
}

ValueRef GenericEvents::postGenericEvent(std::string_view eventName, ObjectId self, int number, bool runNow) {
  // Numbers travel as floats, which hold whole numbers exactly up to 16777216; 16777217 arrives as
  // 16777216.
  const ValueRef values[] = {ScriptValue::makeFloat(static_cast<float>(number))};
  return postGenericEvent(eventName, self, values, 0, runNow);
}

ValueRef GenericEvents::postGenericEvent(std::string_view eventName, ObjectId self, std::string_view text,
                                         bool runNow) {
  // The text is copied into a string of its own, so the value doesn't depend on the caller's
  // buffer.
  const ValueRef values[] = {ScriptValue::makeString(std::string(text))};
  return postGenericEvent(eventName, self, values, 0, runNow);
}

void GenericEvents::onDisconnectedFromServer(std::string_view reason) {
  runScriptHandlersOnly("onDisconnectedFromServer", reason);
}

void GenericEvents::onReconnectedFromServer(std::string_view reason) {
  runScriptHandlersOnly("onReconnectedFromServer", reason);
}

// --- listeners -------------------------------------------------------------------

namespace {
// A missing object becomes a null value, not an object value with an empty id, so callbacks can
// tell that there was no attacker.
ValueRef objectValue(eng::Object* object) { return object ? ScriptValue::makeEngineObject(idOf(object)) : nullptr; }
}  // namespace

// Copies only the component base. The callback list has a single owner, so the copy starts without
// one and needs its callback set again.
OnBulletHitListener::OnBulletHitListener(const OnBulletHitListener& other) : eng::Component(other) {}

void OnBulletHitListener::setOnBulletHit(std::string path) {
  if (!svm_onBulletHit) svm_onBulletHit = std::make_unique<SVMCallbackList>();
  svm_onBulletHit->setSingle(std::move(path));
}

void OnBulletHitListener::onBulletHit(eng::Object* attacker) { callOnBulletHitCallbacks(attacker); }

void OnBulletHitListener::callOnBulletHitCallbacks(eng::Object* attacker) {
  // The object carrying the listener is passed as self, the attacker as the value.
  if (svm_onBulletHit) svm_onBulletHit->executeAll(idOf(object()), objectValue(attacker), nullptr);
}

// As with the hit listener, a copied component starts without callbacks.
OnDeathListener::OnDeathListener(const OnDeathListener& other) : eng::Component(other) {}

void OnDeathListener::setOnDeath(std::string path) {
  if (!svm_onDeath) svm_onDeath = std::make_unique<SVMCallbackList>();
  svm_onDeath->setSingle(std::move(path));
}

void OnDeathListener::callOnDeathCallbacks(eng::Object* attacker) {
  if (svm_onDeath) svm_onDeath->executeAll(idOf(object()), objectValue(attacker), nullptr);
}

void OnDeathListener::onDeath(eng::Object* killer) { callOnDeathCallbacks(killer); }

void OnDeathListener::setOnDeathListener(eng::Object* object, std::string path) {
  if (!object) return;
  // An existing listener is reused, so repeated calls don't pile up components on the object.
  OnDeathListener* listener = object->getComponent<OnDeathListener>();
  if (!listener) listener = object->addComponent<OnDeathListener>();
  listener->setOnDeath(std::move(path));
}

void OnDeathListener::callForIfRequired(eng::Object* object, eng::Object* inflicting) {
  if (!object) return;
  // Only looks for a listener and doesn't add one, so objects without a death callback are left
  // unchanged.
  if (OnDeathListener* listener = object->getComponent<OnDeathListener>()) listener->callOnDeathCallbacks(inflicting);
}

}  // namespace SVM
