#pragma once
// Module_FastTimer: countdown timers that call a listener with an identifier
// (the round-end countdown of the game summary uses it). The timers live in the
// service instance and are counted down only while Core updates services.

#include "core/countdown.h"
#include "core/system.h"

#include "engine/handle.h"
#include "engine/object.h"

#include <memory>

class IFastTimerListener {
 public:
  virtual ~IFastTimerListener() = default;
  virtual void OnFastTimer(int id) = 0;
};

struct FastTimer : CountdownTimer {
  IFastTimerListener* listener = nullptr;
  int listenerId = 0;
  // Set when the listener is a component: a timer whose component is gone is
  // dropped instead of calling it.
  eng::Handle<eng::Component> listenerComponent;
  bool listenerIsComponent = false;
};

class Module_FastTimer : public ISystem {
  ENG_TYPE(Module_FastTimer, ISystem)

 public:
  static constexpr SystemGroup group = SystemGroup::Engine;
  static void describe(eng::TypeBuilder<Module_FastTimer>& b) { b.staticField("__group", &group); }

  // The instance, published by the constructor; not cleared by Core on unload.
  // It goes back to null when the instance it points at is destroyed.
  static inline Module_FastTimer* Singleton = nullptr;

  Module_FastTimer() { Singleton = this; }
  ~Module_FastTimer() override {
    if (Singleton == this) Singleton = nullptr;
  }

  void Load() override {}
  void OnUpdate() override;

  std::shared_ptr<FastTimer> CreateTimer(IFastTimerListener* listener, int listenerId, bool repeat, float interval);
  // Removes the first timer of that listener with that identifier.
  void DeleteTimer(IFastTimerListener* listener, int listenerId);

  TimerList<FastTimer> timers;
};
