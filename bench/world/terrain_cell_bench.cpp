// Cost of building island cells: all three frames of one 256 m cell near the
// island's centre, and a whole 5 x 5 disk of cells.
#include "world/terrain_grid_cell.h"
#include "world/terrain_manager.h"
#include "world/terrain_pool.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/physics.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// One small island world shared by both benchmarks. The destructor body runs before the members
// are destroyed, so the pool is emptied while the engine still exists.
struct Island {
  Island() {
    eng::setLogToStderr(false);
    // The water level source is a global hook, fixed at 0 here and reset to nullptr in the
    // destructor so it does not outlive this island.
    TerrainWaterSource::level = [] { return 0.0f; };
    manager = engine.createObject("Terrain")->addComponent<TerrainManager>();
    manager->tex_grass = {"grass"};
    manager->tex_grassB = {"blade"};
    engine.step(1.0f / 60.0f);
    manager->extraSeed = 1234;
    manager->setupGeneration("1");
    eng::Object* rock = engine.createTemplate("Rock");
    rock->setLayer(eng::Layers::fromName("Rock"));
    rock->addComponent<eng::BoxCollider>();
    manager->rocksPrefabs = {rock};
    manager->treePrefabs = {engine.createTemplate("Tree")};
    manager->bushPrefabs = {engine.createTemplate("Bush")};
    parent = engine.createObject("StaticTerrainParent");
    manager->staticTerrainParent = parent;
  }
  ~Island() {
    TerrainPool::RemoveAll();
    TerrainWaterSource::level = nullptr;
  }
  TerrainGridCell* build(int x, int z) { return manager->addCell(x, z); }
  void finish() {
    for (int i = 0; i < 10; ++i) engine.step(1.0f / 60.0f);
  }
  // Returns the island to having no cells, so the next iteration builds from scratch. Each cell
  // gets prepareToRemove before its object is destroyed, and the handles are cleared only after
  // the loop over them.
  void clear() {
    for (const auto& h : manager->ter)
      if (TerrainGridCell* c = h.get()) {
        c->prepareToRemove();
        engine.destroy(c->object());
      }
    manager->ter.clear();
    engine.step(1.0f / 60.0f);
  }
  eng::Engine engine;
  TerrainManager* manager = nullptr;
  eng::Object* parent = nullptr;
};

void BM_BuildOneCell(benchmark::State& state) {
  Island island;
  for (auto _ : state) {
    // The number of engine steps is not fixed: the loop runs until the cell's coroutine reports
    // that it has ended, and those steps are part of the measured time.
    TerrainGridCell* c = island.build(0, 0);
    while (c->bCoroutineRunning) island.engine.step(1.0f / 60.0f);
    state.PauseTiming();
    island.clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BuildOneCell)->Unit(benchmark::kMillisecond);

// An iteration times 25 cell builds with one engine step after each, plus the ten steps in
// finish(), 35 steps in all. Clearing happens while the timer is paused.
void BM_BuildDisk5x5(benchmark::State& state) {
  Island island;
  for (auto _ : state) {
    for (int x = -2; x <= 2; ++x)
      for (int z = -2; z <= 2; ++z) {
        island.build(x, z);
        island.engine.step(1.0f / 60.0f);
      }
    island.finish();
    state.PauseTiming();
    island.clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_BuildDisk5x5)->Unit(benchmark::kMillisecond);

}  // namespace
