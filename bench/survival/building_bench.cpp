// The building manager's costs on a survival base: one floor placed on a
// base of 100 pieces (its cost paid, its links and its neighbours' links
// made, the navigation mesh brought up to date), the placement test with
// 500 pieces placed, and the building mode's aiming step.
#include "survival_engine.h"

#include "survival/build_system.h"
#include "survival/inventory.h"
#include "survival/item_table.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/nav/nav_surface.h"
#include "engine/physics/collider.h"
#include "engine/scene_data/camera.h"

#include <benchmark/benchmark.h>

#include <glm/gtc/quaternion.hpp>

namespace {

using B = BuildableType;

// An engine with the survival services and the building manager of a survival game.
struct Base : SurvivalEngine {
  BuildSystem& manager() { return *BuildSystem::Singleton; }
  // Land under the base's west half (x below 10 m), sea beyond.
  void shore() {
    eng::Object* land = engine.createObject("Land");
    land->setPosition({-40, -1.1f, 10});
    land->addComponent<eng::BoxCollider>()->setSize({100, 2, 100});
    step();
  }
  // A square of floors from (0, 0, 0), n a side, and the mesh built once.
  void floors(int n) {
    for (int x = 0; x < n; ++x)
      for (int z = 0; z < n; ++z) manager().spawnOnGrid(B::Floor, x, 0, z, 0, false, -1, true);
    manager().rebuildNav();
  }
  void ghost(B kind) {
    for (int i = 0; i < manager().getAvailableBuildables(); ++i)
      if (manager().buildables[static_cast<size_t>(i)]->getComponent<Buildable>()->type == kind) manager().setupBuildable(i);
  }
};

// One floor beside a 10 x 10 base, as the player's press places it, then removed again (untimed).
void BM_PlaceOnBase(benchmark::State& state) {
  Base b;
  b.shore();
  b.floors(10);
  System_Inventory& inv = *System_Inventory::singleton;
  const eng::Object* tmpl = b.manager().findBuildableForType(B::Floor);
  const Buildable* def = tmpl->getComponent<Buildable>();
  int tiles = 0;
  for (auto _ : state) {
    state.PauseTiming();
    inv.addItem(ItemType::Plank, 4, true, true);
    inv.addItem(ItemType::Rope, 2, true, true);
    state.ResumeTiming();
    b.manager().spawnOnGrid(tmpl, 10, 0, 5, 0, true, -1, true);
    inv.takeFunds(def->reqTypes, def->reqCnts);
    b.manager().rebuildNav();
    if (Buildable* placed = BuildSystem::lastSpawnedOnGrid.get()) placed->updateLinks();
    state.PauseTiming();
    tiles = b.manager().staticWorldParent->getComponent<eng::NavMeshSurface>()->tilesBuiltLast();
    b.manager().deleteOnGrid(B::Floor, 10, 0, 5, 0);
    b.step();
    b.manager().rebuildNav();
    state.ResumeTiming();
  }
  state.counters["tiles_rebuilt"] = tiles;
  state.counters["tiles"] = b.manager().staticWorldParent->getComponent<eng::NavMeshSurface>()->tileCount();
}
BENCHMARK(BM_PlaceOnBase)->Unit(benchmark::kMillisecond);

// The floor test beside a base of 250 floors and 250 walls.
void BM_CanPlace(benchmark::State& state) {
  Base b;
  for (int x = 0; x < 25; ++x)
    for (int z = 0; z < 10; ++z) {
      b.manager().spawnOnGrid(B::Floor, x, 0, z, 0, false, -1, false);
      b.manager().spawnOnGrid(B::Wall, x, 0, z, 0, false, -1, false);
    }
  b.ghost(B::Floor);
  for (auto _ : state) benchmark::DoNotOptimize(b.manager().canPlace(25, 0, 5));
  state.counters["pieces"] = static_cast<double>(b.manager().build.size());
}
BENCHMARK(BM_CanPlace)->Unit(benchmark::kMicrosecond);

// The aiming step over a 100-piece base, the aim moving between two cells
// beside it each frame (so the placement test runs every time).
void BM_AimStep(benchmark::State& state) {
  Base b;
  b.shore();
  b.floors(10);
  eng::Object* cam = b.engine.createObject("Main Camera");
  cam->setTag("MainCamera");
  cam->addComponent<eng::Camera>();
  cam->setRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0)));
  eng::Object* sea = b.engine.createObject("Water");
  sea->setLayer(4);
  sea->setPosition({0, -1, 0});
  sea->addComponent<eng::BoxCollider>()->setSize({1000, 1, 1000});
  b.step();
  b.ghost(B::Floor);
  bool other = false;
  for (auto _ : state) {
    cam->setPosition(BuildSystem::gridToReal(10, 0, other ? 4 : 5) + glm::vec3(0, 20, 0));
    other = !other;
    b.manager().updateBuilding();
  }
  state.counters["shown"] = b.manager().isGhostShown() ? 1 : 0;
}
BENCHMARK(BM_AimStep)->Unit(benchmark::kMicrosecond);

}  // namespace
