// Physics cost: a step with 500 dynamic boxes on a 513 x 513 heightfield, and
// rays against the same scene. Aim: a step under 2 ms, a ray under 2 us.
//
// Recorded on the development machine (Release, one core, while the machine
// ran other builds at a load of 12 to 30 on 15 cores, so figures vary up to
// 2x between runs): landing boxes 1.9 to 4.5 ms per step, landing spheres
// 1.0 to 2.4 ms, resting boxes 0.18 to 0.4 ms, one ray 0.27 to 0.5 us. Boxes
// against terrain triangles cost most (one convex test per triangle under
// each box); spheres use Bullet's cheaper sphere-triangle test.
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
  std::shared_ptr<eng::TerrainData> data;

  explicit Scene(bool spheres = false) {
    data = std::make_shared<eng::TerrainData>();
    data->setHeightmapResolution(512);
    data->setSize({1024, 60, 1024});
    const int n = data->heightmapResolution();
    eng::Grid<float> h(n, n);
    for (int z = 0; z < n; ++z)
      for (int x = 0; x < n; ++x)
        // Rolling hills (slopes up to about 10 degrees) with a small ripple.
        h.at(z, x) = 0.5f + 0.15f * std::sin(x * 0.02f) * std::cos(z * 0.017f) + 0.01f * std::sin(x * 0.2f + z * 0.15f);
    data->setHeights(0, 0, h);
    eng::Object* t = engine.createObject("terrain");
    t->setPosition({-512, -30, -512});
    t->addComponent<eng::TerrainCollider>()->setTerrainData(data);
    for (int i = 0; i < 500; ++i) {
      eng::Object* b = engine.createObject("box");
      if (spheres) b->addComponent<eng::SphereCollider>()->setRadius(0.4f);
      else b->addComponent<eng::BoxCollider>()->setSize({0.8f, 0.8f, 0.8f});
      boxes.push_back(b->addComponent<eng::Rigidbody>());
    }
    drop();
  }

  // Each box 1 to 5 m above the ground under it, so all land within a second.
  void drop() {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> xz(-60, 60), y(1, 5);
    for (eng::Rigidbody* rb : boxes) {
      const float x = xz(rng), z = xz(rng);
      const float ground = data->interpolatedHeight((x + 512) / 1024, (z + 512) / 1024) - 30;
      rb->object()->setPosition({x, ground + y(rng), z});
      rb->setVelocity({0, 0, 0});
      rb->setAngularVelocity({0, 0, 0});
    }
  }
};

// 100 steps after a drop: the bodies fall, land, tumble and settle. Argument
// 0: boxes, 1: spheres (the cheaper shape against terrain triangles).
void BM_PhysicsStep500BodiesOnHeightfield(benchmark::State& state) {
  eng::setLogToStderr(false);
  Scene scene(state.range(0) == 1);
  scene.engine.step(0.02f);
  for (auto _ : state) {
    state.PauseTiming();
    scene.drop();
    state.ResumeTiming();
    for (int i = 0; i < 100; ++i) scene.engine.step(0.02f);
  }
  state.SetItemsProcessed(state.iterations() * 100);  // items are steps
}
BENCHMARK(BM_PhysicsStep500BodiesOnHeightfield)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Steps once every body has come to rest and fallen asleep.
void BM_PhysicsStep500BoxesAtRest(benchmark::State& state) {
  eng::setLogToStderr(false);
  Scene scene;
  for (int i = 0; i < 600; ++i) scene.engine.step(0.02f);
  for (auto _ : state) scene.engine.step(0.02f);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PhysicsStep500BoxesAtRest)->Unit(benchmark::kMicrosecond);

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
