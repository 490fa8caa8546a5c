#pragma once
// TimerManager: calls a component's method, found by its name in the type
// registry, after an interval, once or repeatedly. Loaded in every main scene;
// the timers live in the instance and are dropped when it is unloaded.

#include "core/countdown.h"
#include "core/system.h"

#include "engine/handle.h"
#include "engine/object.h"
#include "engine/types.h"

#include <memory>
#include <string_view>
#include <vector>

struct GameTimer : CountdownTimer {
  eng::Handle<eng::Component> obj;  // a timer whose component is gone is dropped without a call
  const eng::MethodInfo* methodInfo = nullptr;
  std::vector<eng::Variant> args;
};

class TimerManager : public ISystem {
  ENG_TYPE(TimerManager, ISystem)

 public:
  static constexpr SystemGroup group = SystemGroup::Engine;
  static void describe(eng::TypeBuilder<TimerManager>& b) { b.staticField("__group", &group); }

  static inline TimerManager* singleton = nullptr;

  void Load() override;
  void OnUpdate() override;
  void Unload() override;

  // Null when the object's class has no method of that name, or the method
  // takes another number of arguments than given.
  std::shared_ptr<GameTimer> CreateTimer(eng::Component* obj, std::string_view methodName, bool repeat, float interval,
                                         std::vector<eng::Variant> args = {});
  void DeleteTimer(const std::shared_ptr<GameTimer>& timer);

  TimerList<GameTimer> timers;
};
