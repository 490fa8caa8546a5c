#pragma once
// The game's bus of named events. Scripts register handler functions under an
// event name; posting an event runs its script handlers (each as a new thread
// with the values bound to its parameters), its native actions, and then the
// event handlers of the downloaded content catalogue. Registrations live for
// the whole run, across scene changes.
//
// Beside the bus, two listener components give one scene object a script
// callback for being hit by a shot and for its character's death.

#include "engine/object.h"
#include "script/callback_list.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace SVM {

// The catalogue's event handlers for a posted event (the content layer
// installs it): event name, self, values, offset.
using CatalogueEventHandler =
    std::function<void(std::string_view eventName, ObjectId self, std::span<const ValueRef> values, int offset)>;

class GenericEvents {
 public:
  static void setGenericEventHandler(std::string_view eventName, std::string path);
  static void addGenericEventHandler(std::string_view eventName, std::string path);
  static void addGenericEventHandler(std::string_view eventName, CallbackAction action);
  static void resetEventHandlers();
  static int getGenericEventsCount();
  static std::string getGenericEventName(int index);

  static ValueRef postGenericEvent(std::string_view eventName, ObjectId self, std::span<const ValueRef> values,
                                   int offset, bool runNow);
  static ValueRef postGenericEvent(std::string_view eventName, ObjectId self, int number, bool runNow);
  static ValueRef postGenericEvent(std::string_view eventName, ObjectId self, std::string_view text, bool runNow);
  static ValueRef postGenericEventSafe(std::string_view eventName, ObjectId self, std::span<const ValueRef> values,
                                       int offset, bool runNow) {
    return postGenericEvent(eventName, self, values, offset, runNow);
  }
  static ValueRef postGenericEventSafe(std::string_view eventName, ObjectId self, int number, bool runNow) {
    return postGenericEvent(eventName, self, number, runNow);
  }
  static ValueRef postGenericEventSafe(std::string_view eventName, ObjectId self, std::string_view text,
                                       bool runNow) {
    return postGenericEvent(eventName, self, text, runNow);
  }

  // Script handlers only; the catalogue's are not run.
  static void onDisconnectedFromServer(std::string_view reason);
  static void onReconnectedFromServer(std::string_view reason);

  // The group, none until the first registration.
  static SVMCallbacksGroup* eventHandlers();
  static void setCatalogueEventHandler(CatalogueEventHandler handler);
};

class OnBulletHitListener : public eng::Component {
  ENG_TYPE(OnBulletHitListener, eng::Component)
 public:
  OnBulletHitListener() = default;
  OnBulletHitListener(const OnBulletHitListener& other);
  void setOnBulletHit(std::string path);
  // The shot came from the character on this object.
  void onBulletHit(eng::Object* attacker);
  void callOnBulletHitCallbacks(eng::Object* attacker);
  std::unique_ptr<SVMCallbackList> svm_onBulletHit;
};

class OnDeathListener : public eng::Component {
  ENG_TYPE(OnDeathListener, eng::Component)
 public:
  OnDeathListener() = default;
  OnDeathListener(const OnDeathListener& other);
  void setOnDeath(std::string path);
  void callOnDeathCallbacks(eng::Object* attacker);
  // The death was caused by the character on this object.
  void onDeath(eng::Object* killer);
  static void setOnDeathListener(eng::Object* object, std::string path);
  static void callForIfRequired(eng::Object* object, eng::Object* inflicting);
  std::unique_ptr<SVMCallbackList> svm_onDeath;
};

}  // namespace SVM
