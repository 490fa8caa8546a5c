// The sea-survival loop's per-frame costs: 200 items drifting with the
// current (and the heap allocations a step makes once they float), 100
// working stations stepping their timers, and one flight step of the
// grappling hook with its sphere cast.
#include "../allocation_counter.h"

#include "core/core.h"
#include "core/running_game.h"
#include "survival/cooker.h"
#include "survival/floating_items.h"
#include "survival/hook_logic.h"
#include "survival/item_manager.h"
#include "survival/palm_box.h"
#include "survival/pickup_templates.h"
#include "survival/seed_box.h"
#include "survival/survival_services.h"
#include "survival/water_purifier.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/collider.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// The argument is the number of items put afloat. The label reports how many float at the end and
// the average heap allocations of one update.
void BM_FloatingItems(benchmark::State& state) {
  eng::setLogToStderr(false);
  eng::Engine engine;
  // The mode is a global that outlives the engine, so it is set before the scene is built and
  // changed again at the end.
  RunningGame::aiGameMode = AIGameMode::OceanSurvival;
  buildRaftItemsScene(engine);
  engine.step(1.0f / 60.0f);
  FloatingItemsSystem& sea = *FloatingItemsSystem::Singleton;
  sea.itemTemplates = {ItemType::Plank, ItemType::Scrap, ItemType::Leaves};
  const int n = static_cast<int>(state.range(0));
  // The last argument cycles through 0 to 39, so 200 items share 40 values, five to each.
  for (int i = 0; i < n; ++i) sea.spawnNextFloatingItem(0, static_cast<float>(i % 40));
  engine.step(1.0f / 60.0f);
  // Read after the spawning and the first engine step, so their allocations stay out of the
  // average.
  const long before = g_allocations.load();
  long steps = 0;
  for (auto _ : state) {
    // The countdown is pushed far ahead on every pass, so no new item comes due and the load stays
    // the same.
    sea.timeUntilNextItem = 1e9f;
    sea.updateFloatingItems(1.0f / 60.0f);
    ++steps;
  }
  // Whole-number division drops fractions: 150 allocations over 200 steps show as 0. The test
  // guards against dividing by zero.
  const long perStep = steps ? (g_allocations.load() - before) / steps : 0;
  state.SetLabel(std::to_string(sea.floating.size()) + " floating, " + std::to_string(perStep) +
                 " allocations a step");
  RunningGame::aiGameMode = AIGameMode::DefendBeach;
}
BENCHMARK(BM_FloatingItems)->Arg(200)->Unit(benchmark::kMicrosecond);

// 25 cookers cooking, 25 purifiers purifying, 25 seed boxes with three
// growing slots and 25 growing palms, each stepped once.
void BM_WorkingStations(benchmark::State& state) {
  eng::setLogToStderr(false);
  eng::Engine engine;
  std::vector<eng::Component*> stations;
  for (int i = 0; i < 25; ++i) {
    auto* c = engine.createObject("Cooker")->addComponent<Cooker>();
    c->startCooking(ItemType::Potato, false);
    auto* w = engine.createObject("Purifier")->addComponent<WaterPurifier>();
    w->startPurifier(false);
    auto* s = engine.createObject("SeedBox")->addComponent<SeedBox>();
    for (int k = 0; k < 3; ++k) s->addSeed(ItemType::Potato, false);
    auto* p = engine.createObject("PalmBox")->addComponent<PalmBox>();
    p->startGrowing(false);
    // Each round adds four stations, 100 in all, kept as base pointers so that one loop can update
    // every kind.
    stations.insert(stations.end(), {c, w, s, p});
  }
  engine.step(1.0f / 60.0f);
  // Updates are called directly, which leaves the rest of an engine frame out of the timing.
  for (auto _ : state)
    for (eng::Component* c : stations) c->update();
  state.SetLabel(std::to_string(stations.size()) + " stations");
}
BENCHMARK(BM_WorkingStations)->Unit(benchmark::kMicrosecond);

void BM_HookFlightStep(benchmark::State& state) {
  eng::setLogToStderr(false);
  eng::Engine engine;
  eng::Object* ground = engine.createObject("Ground");
  ground->setPosition({0, -1, 0});
  ground->addComponent<eng::BoxCollider>()->setSize({400, 2, 400});
  for (int i = 0; i < 50; ++i) {
    eng::Object* tree = engine.createObject("Tree");
    tree->setTag("Tree");
    // Ten trees to a row, 8 m apart, in five rows: tree 23 stands at x -16, z 76.
    tree->setPosition({static_cast<float>(i % 10) * 8 - 40, 5, static_cast<float>(i / 10) * 8 + 60});
    tree->addComponent<eng::BoxCollider>()->setSize({1, 10, 1});
  }
  auto* hook = engine.createObject("Hook")->addComponent<HookLogic>();
  engine.step(1.0f / 60.0f);
  eng::Object* h = hook->object();
  int n = 0;
  for (auto _ : state) {
    // The first pass throws, and every thirtieth after it puts the hook back and throws again, so
    // a flight lasts at most half a second of simulated time. The throw is timed too, spread over
    // its 30 steps.
    if (n++ % 30 == 0) {
      h->setPosition({0, 5, 0});
      hook->startHookThrow(20, nullptr, {0, 5, 50});
    }
    hook->updateFlyToTarget(1.0f / 60.0f);
  }
}
BENCHMARK(BM_HookFlightStep)->Unit(benchmark::kMicrosecond);

}  // namespace
