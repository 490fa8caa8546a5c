#pragma once
// EventManager: calls, by the event's name, the methods that components
// registered under that name. Loaded in every main scene.

#include "core/system.h"

#include "engine/handle.h"
#include "engine/object.h"
#include "engine/types.h"

#include <span>
#include <string_view>
#include <vector>

struct GameEventHandler {
  eng::Handle<eng::Component> obj;
  const eng::MethodInfo* methodInfo = nullptr;
};

class EventManager : public ISystem {
  ENG_TYPE(EventManager, ISystem)

 public:
  static constexpr SystemGroup group = SystemGroup::Engine;
  static void describe(eng::TypeBuilder<EventManager>& b) { b.staticField("__group", &group); }

  // The instance, published by the constructor; not cleared by Core on unload.
  // It goes back to null when the instance it points at is destroyed.
  static inline EventManager* Singleton = nullptr;

  EventManager() { Singleton = this; }
  ~EventManager() override {
    if (Singleton == this) Singleton = nullptr;
  }

  void Load() override {}

  // Registers the object's method named eventName; an object without such a
  // method is not registered (a warning says so).
  void RegisterEventHandler(eng::Component* obj, std::string_view eventName);
  // Calls, in registration order, every registered method of that name.
  void TriggerEvent(std::string_view eventName, std::span<const eng::Variant> args = {});

  std::vector<GameEventHandler> handlers;
};
