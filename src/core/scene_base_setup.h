#pragma once
// A Game-group service that brings in the base scene set-up; no scene of this
// build loads it.

#include "core/system.h"

class System_SceneBaseSetup : public ISystem {
  ENG_TYPE(System_SceneBaseSetup, ISystem)

 public:
  static constexpr SystemGroup group = SystemGroup::Game;
  static void describe(eng::TypeBuilder<System_SceneBaseSetup>& b) { b.staticField("__group", &group); }
  static inline System_SceneBaseSetup* singleton = nullptr;

  void Load() override;
  void Unload() override;
};
