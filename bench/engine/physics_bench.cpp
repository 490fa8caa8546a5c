// Physics cost: a step with 500 dynamic boxes on a 513 x 513 heightfield, and
// rays against the same scene.
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/physics.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>

namespace {

struct Scene {
  eng::Engine engine;
  std::vector<eng::Rigidbody*> boxes;

  Scene() {
    auto data = std::make_shared<eng::TerrainData>();
    data->setHeightmapResolution(512);
    data->setSize({1024, 60, 1024});
    const int n = data->heightmapResolution();
    eng::Grid<float> h(n, n);
    for (int z = 0; z < n; ++z)
      for (int x = 0; x < n; ++x)
        h.at(z, x) = 0.5f + 0.2f * std::sin(x * 0.05f) * std::cos(z * 0.04f) + 0.05f * std::sin(x * 0.3f + z * 0.2f);
    data->setHeights(0, 0, h);
    eng::Object* t = engine.createObject("terrain");
    t->setPosition({-512, -30, -512});
    t->addComponent<eng::TerrainCollider>()->setTerrainData(data);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> xz(-60, 60);
    for (int i = 0; i < 500; ++i) {
      eng::Object* b = engine.createObject("box");
      b->addComponent<eng::BoxCollider>()->setSize({0.8f, 0.8f, 0.8f});
      boxes.push_back(b->addComponent<eng::Rigidbody>());
    }
    drop();
  }

  void drop() {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> xz(-60, 60), y(15, 25);
    for (eng::Rigidbody* rb : boxes) {
      rb->object()->setPosition({xz(rng), y(rng), xz(rng)});
      rb->setVelocity({0, 0, 0});
      rb->setAngularVelocity({0, 0, 0});
    }
  }
};

// 100 steps after a drop: the boxes fall, land, tumble and settle.
void BM_PhysicsStep500BoxesOnHeightfield(benchmark::State& state) {
  eng::setLogToStderr(false);
  Scene scene;
  scene.engine.step(0.02f);
  for (auto _ : state) {
    state.PauseTiming();
    scene.drop();
    state.ResumeTiming();
    for (int i = 0; i < 100; ++i) scene.engine.step(0.02f);
  }
  state.SetItemsProcessed(state.iterations() * 100);  // items are steps
}
BENCHMARK(BM_PhysicsStep500BoxesOnHeightfield)->Unit(benchmark::kMillisecond);

// 10,000 downward rays at scattered points over boxes and terrain.
void BM_Raycast10kOnHeightfield(benchmark::State& state) {
  eng::setLogToStderr(false);
  Scene scene;
  for (int i = 0; i < 150; ++i) scene.engine.step(0.02f);
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> xz(-200, 200);
  std::vector<glm::vec3> origins(10000);
  for (auto& o : origins) o = {xz(rng), 100, xz(rng)};
  eng::PhysicsWorld& world = eng::physics(scene.engine);
  int hits = 0;
  for (auto _ : state) {
    for (const glm::vec3& o : origins) {
      eng::RaycastHit hit;
      hits += world.raycast(o, {0, -1, 0}, &hit, 300) ? 1 : 0;
    }
  }
  benchmark::DoNotOptimize(hits);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(origins.size()));
}
BENCHMARK(BM_Raycast10kOnHeightfield)->Unit(benchmark::kMillisecond);

}  // namespace
