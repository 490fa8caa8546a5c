#pragma once
// The base of every service: a plain object that Core creates, drives each
// frame and destroys. Services are created only by Core::LoadSystem.
//
// A service class declares itself to the registry through public statics that
// Core reads by name from the type registry (see system_classes.h):
//   "__group"                     SystemGroup, read as a 16-bit integer; Default when absent
//   "__executeOrder"              int, index in the update list; appended when absent
//   "__isSupportingSceneChanging" bool, true keeps it loaded when the core goes away
// and, when it has one, a static `singleton` of its own class, which Core
// clears after Unload.

#include "engine/types.h"

#include <cstdint>

enum class SystemGroup : int16_t { Default = 0, Engine = 1, Game = 2 };

class ISystem {
 public:
  using TypeBase = void;
  static constexpr const char* kTypeName = "ISystem";
  static void describe(eng::TypeBuilder<ISystem>& b) { b.flags(eng::kTypeService); }
  virtual const eng::TypeInfo& typeInfo() const { return eng::typeOf<ISystem>(); }

  ISystem() = default;
  ISystem(const ISystem&) = delete;
  ISystem& operator=(const ISystem&) = delete;
  virtual ~ISystem() = default;

  // Logs "ISystem:Load:<class> frame=<frame>". Overrides call it first, publish
  // the instance and request their additive scene through Core::LoadScene.
  virtual void Load();
  // Never called.
  virtual void Start() {}
  // Once per service, after its Load, as soon as no additive scene is loading.
  virtual void OnReady() {}
  // Every frame in which no additive scene is loading.
  virtual void OnUpdate() {}
  // On every loaded service when the core component is destroyed.
  virtual void OnCoreDestroy() {}
  // Logs "ISystem:Unload:<class>". Overrides release their additive scene.
  virtual void Unload();
};
