#pragma once
// A running engine with the survival services of a survival game: items,
// the inventory and the building manager (and the constructions when asked),
// stepped twice so their scenes are in. The survival benchmarks build on it.
#include "core/core.h"
#include "core/scene_play.h"
#include "survival/build_system.h"
#include "survival/constructing_system.h"
#include "survival/inventory.h"
#include "survival/item_table.h"
#include "survival/survival_services.h"

#include "engine/engine.h"
#include "engine/log.h"

struct SurvivalEngine {
  eng::Engine engine;
  explicit SurvivalEngine(bool withConstructions = false) {
    eng::setLogToStderr(false);
    Scene_Play::pref_wantedRaftGameStyle = RaftGameStyle::Survival;
    declareSurvivalServices();
    registerSurvivalServiceScenes(engine);
    Core::Start(engine.createObject("Root"));
    Core::LoadSystem<System_Items>();
    Core::LoadSystem<System_Inventory>();
    Core::LoadSystem<System_Building>();
    if (withConstructions) Core::LoadSystem<System_Constructing>();
    step();
    step();
  }
  ~SurvivalEngine() {
    Core::UnloadAllSystems();
    Core::Stop();
    Scene_Play::pref_wantedRaftGameStyle = RaftGameStyle::None;
  }
  SurvivalEngine(const SurvivalEngine&) = delete;
  SurvivalEngine& operator=(const SurvivalEngine&) = delete;
  void step() { engine.step(1.0f / 60.0f); }
};
