#pragma once
// The play scene's own small service, which brings in "Additive_MainPlay",
// and the marker component of that scene.

#include "core/system.h"

#include "engine/object.h"

class System_MainPlay : public ISystem {
  ENG_TYPE(System_MainPlay, ISystem)

 public:
  static constexpr SystemGroup group = SystemGroup::Game;
  static void describe(eng::TypeBuilder<System_MainPlay>& b) { b.staticField("__group", &group); }
  static inline System_MainPlay* singleton = nullptr;

  void Load() override;
  void Unload() override;
};

// Marks the scene "Additive_MainPlay"; no behaviour.
class MainPlay : public eng::Component {
  ENG_TYPE(MainPlay, eng::Component)
};
