#pragma once
// A script object: the component that gives a scene object its identity for
// scripts. It holds the object's user properties, its interval timers, the
// callbacks of its on-screen button and up to four relays that pass physics
// contacts to script callbacks. While it is alive and has started it stands
// in the script manager's list (found by name for "$Name").

#include "engine/object.h"
#include "script/callback_list.h"
#include "script/variable_list.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace SVM {

class ScriptThread;
class SVMObject_OnCollisionEnter;
class SVMObject_OnCollisionExit;
class SVMObject_OnTriggerEnter;
class SVMObject_OnTriggerExit;

// The id scripts see for an engine entity (an object or a component), and back.
ObjectId idOf(const eng::Entity* entity);
eng::Entity* entityOf(ObjectId id);
eng::Object* objectOf(ObjectId id);

class SVMObject : public eng::Component {
  ENG_TYPE(SVMObject, eng::Component)

 public:
  SVMObject();
  // A copy starts without properties, lists or relays of its own.
  SVMObject(const SVMObject& other);
  ~SVMObject() override;

  void onStart() override;
  void onDestroy() override;

  // --- user properties -------------------------------------------------------
  ValueRef getPropertyValue(std::string_view name, const ScriptThread* thread = nullptr) const;
  std::string getPropertyString(std::string_view name) const;
  int getPropertyInt(std::string_view name, int fallback) const;
  float getPropertyFloat(std::string_view name, float fallback) const;
  ValueRef setPropertyValue(std::string_view name, const ValueRef& value);
  ValueRef setPropertyValue(std::string_view name, std::string_view text);
  ValueRef setPropertyValue(std::string_view name, int number);
  ValueRef setPropertyValue(std::string_view name, float number);
  void addPropertyValueInteger(std::string_view name, int amount);
  bool isVariableFalse(std::string_view name) const;
  bool isVariableSet(std::string_view name) const;
  bool isVariableTrue(std::string_view name) const;
  bool isVariableIntegerValue(std::string_view name, int number) const;

  // --- callbacks ---------------------------------------------------------------
  void setPosition(const glm::vec3& position);
  void setOnClick(std::string path);
  void buttonClickHandler();
  void setOnCollisionEnter(std::string path);
  void setOnCollisionExit(std::string path);
  void setOnTriggerEnter(std::string path);
  void setOnTriggerExit(std::string path);
  void setInterval(std::string_view path, float delaySeconds);
  void runIntervals(float elapsedSeconds);

  RefPtr<ASTVariableList> vars;
  std::unique_ptr<SVMIntervalList> intervals;
  std::unique_ptr<SVMCallbackList> onClickCalls;
  // The button whose click event runs buttonClickHandler, and the listener
  // id there: the handler is attached to a button once.
  eng::Handle<eng::Component> clickButton;
  int clickListener = 0;
  eng::Handle<SVMObject_OnCollisionEnter> onCollisionEnterCallbackObject;
  eng::Handle<SVMObject_OnCollisionExit> onCollisionExitCallbackObject;
  eng::Handle<SVMObject_OnTriggerEnter> onTriggerEnterCallbackObject;
  eng::Handle<SVMObject_OnTriggerExit> onTriggerExitCallbackObject;

 private:
  bool registered_ = false;
};

// How a contact reaches a script: an object value that keeps the collision
// record, or the other collider, reachable from the callback. The physics
// layer and the script API install the real wrappers; until then the value
// is an object value with an empty handle of that kind.
struct ContactWrappers {
  std::function<ValueRef(const eng::Collision&)> collision;
  std::function<ValueRef(eng::Collider*)> collider;
};
void setContactWrappers(ContactWrappers wrappers);
ValueRef wrapCollision(const eng::Collision& collision);
ValueRef wrapCollider(eng::Collider* collider);

// The four relays: each runs its list on its own object with the contact as
// the first value, once per contact event, unfiltered.
class SVMObjectRelay : public eng::Component {
 public:
  SVMCallbackList calls;

 protected:
  void relay(const ValueRef& contact);
};

class SVMObject_OnCollisionEnter : public SVMObjectRelay {
  ENG_TYPE(SVMObject_OnCollisionEnter, eng::Component)
 public:
  void setOnCollisionEnter(std::string path) { calls.setSingle(std::move(path)); }
  void onCollisionEnter(const eng::Collision& collision) override { relay(wrapCollision(collision)); }
};

class SVMObject_OnCollisionExit : public SVMObjectRelay {
  ENG_TYPE(SVMObject_OnCollisionExit, eng::Component)
 public:
  void setOnCollisionExit(std::string path) { calls.setSingle(std::move(path)); }
  void onCollisionExit(const eng::Collision& collision) override { relay(wrapCollision(collision)); }
};

class SVMObject_OnTriggerEnter : public SVMObjectRelay {
  ENG_TYPE(SVMObject_OnTriggerEnter, eng::Component)
 public:
  void setOnTriggerEnter(std::string path) { calls.setSingle(std::move(path)); }
  void onTriggerEnter(eng::Collider* other) override { relay(wrapCollider(other)); }
};

class SVMObject_OnTriggerExit : public SVMObjectRelay {
  ENG_TYPE(SVMObject_OnTriggerExit, eng::Component)
 public:
  void setOnTriggerExit(std::string path) { calls.setSingle(std::move(path)); }
  void onTriggerExit(eng::Collider* other) override { relay(wrapCollider(other)); }
};

}  // namespace SVM
