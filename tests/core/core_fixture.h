#pragma once
// Shared set-up for the core tests: an engine with small fake builders for the
// additive scenes, fake main-scene bootstraps, traced fake services and a
// tear-down that leaves the static update list empty for the next test.

#include "core/core.h"
#include "core/core_hooks.h"
#include "core/scene_play.h"

#include "engine/engine.h"
#include "engine/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace core_test {

inline std::vector<std::string> g_trace;

// Names of the loaded services, in update order.
inline std::vector<std::string> updateOrder() {
  std::vector<std::string> names;
  for (const auto& s : Core::loadedSystems()) names.push_back(s->typeInfo().name);
  return names;
}

// A main-scene bootstrap as the menu has it: boots the core and the Engine
// group; going away it only stops the core.
class FakeMenuBootstrap : public eng::Component {
  ENG_TYPE(FakeMenuBootstrap, eng::Component)
 public:
  void onCreate() override {
    Core::Start(object());
    Core::LoadAllSystemsByGroup(SystemGroup::Engine);
  }
  void onDestroy() override { Core::Stop(); }
};

// The play scene's bootstrap: going away it unloads every service.
class FakePlayBootstrap : public FakeMenuBootstrap {
  ENG_TYPE(FakePlayBootstrap, FakeMenuBootstrap)
 public:
  void onDestroy() override {
    Core::UnloadAllSystems();
    Core::Stop();
  }
};

// A service that writes its steps to g_trace; `scene` is its additive scene
// ("" for none).
class TracedSystem : public ISystem {
  ENG_TYPE(TracedSystem, ISystem)
 public:
  void Load() override {
    ISystem::Load();
    g_trace.push_back("load:" + typeInfo().name);
    if (!scene().empty()) Core::LoadScene(scene(), eng::LoadMode::Additive);
  }
  void OnReady() override { g_trace.push_back("ready:" + typeInfo().name); }
  void OnUpdate() override { g_trace.push_back("update:" + typeInfo().name); }
  void OnCoreDestroy() override { g_trace.push_back("coredestroy:" + typeInfo().name); }
  void Unload() override {
    ISystem::Unload();
    g_trace.push_back("unload:" + typeInfo().name);
    if (!scene().empty()) Core::UnloadScene(scene());
  }
  virtual std::string scene() const { return ""; }
};

class FakeWater : public TracedSystem {
  ENG_TYPE(FakeWater, TracedSystem)
 public:
  static constexpr SystemGroup group = SystemGroup::Game;
  static void describe(eng::TypeBuilder<FakeWater>& b) { b.staticField("__group", &group); }
  static inline FakeWater* singleton = nullptr;
  void Load() override {
    TracedSystem::Load();
    singleton = this;
  }
  std::string scene() const override { return "Additive_FakeWater"; }
};

class FakeZone : public TracedSystem {
  ENG_TYPE(FakeZone, TracedSystem)
 public:
  static constexpr SystemGroup group = SystemGroup::Game;
  static void describe(eng::TypeBuilder<FakeZone>& b) { b.staticField("__group", &group); }
  std::string scene() const override { return "Additive_FakeZone"; }
};

// No additive scene and no declarations: group Default.
class FakeCounter : public TracedSystem {
  ENG_TYPE(FakeCounter, TracedSystem)
};

class CoreFixture : public ::testing::Test {
 protected:
  CoreFixture() {
    g_trace.clear();
    for (const char* name : {"Additive_AbcCrossPromocji", "Additive_ActionChooser", "Additive_AdsSystem",
                             "Additive_AutoQualityChooser", "Additive_SimplyDialog", "Additive_UINotification",
                             "Additive_FakeWater", "Additive_FakeZone", "Additive_Forest", "Additive_Desert",
                             "Additive_GarageBlue"}) {
      engine.registerScene(name, [name](eng::Engine& e, eng::Scene&) { e.createObject(std::string(name) + "-root"); });
    }
    engine.registerScene("MainMenu", [](eng::Engine& e, eng::Scene&) {
      e.createObject("MenuRoot")->addComponent<FakeMenuBootstrap>();
    });
    engine.registerScene("Play", [](eng::Engine& e, eng::Scene&) {
      e.createObject("PlayRoot")->addComponent<FakePlayBootstrap>();
    });
  }
  void TearDown() override {
    Core::UnloadAllSystems();
    Core::Stop();
    Scene_Play::requestedMapName.clear();
    Scene_Play::pref_wantedRaftGameStyle = RaftGameStyle::None;
    CoreHooks::Reset();
    gameHooks = {};
  }

  void frame(float dt = 1.0f / 60.0f) { engine.step(dt); }
  // A core on a root object of the engine's first scene, as a bootstrap makes one.
  Core* startCore() {
    Core::Start(engine.createObject("Root"));
    return Core::singleton;
  }

  eng::LogCapture log;
  eng::Engine engine;
};

}  // namespace core_test
