// Navigation costs on a 512 m x 512 m island (four 256 m cells of 129 x 129
// heights, with houses): the synchronous build, 200 x 200 path queries (the
// island-point reachability test runs that many in one frame), and one frame
// of 32 walking agents.
#include "engine/engine.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_source.h"
#include "engine/nav/nav_surface.h"
#include "engine/nav/nav_world.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// A dome that falls off with the square of the distance from the origin, modulated by hills
// between 0.4 and 1. At the origin it gives 30 * 0.7 - 8 = 13; from a radius of 240 outwards the
// max() holds it flat at -8. Heights above 0 count as land in pickPoints.
float height(float x, float z) {
  const float r = std::sqrt(x * x + z * z) / 240.0f;
  const float hills = 0.7f + 0.3f * std::sin(x / 23.0f) * std::cos(z / 17.0f);
  return 30.0f * std::max(0.0f, 1.0f - r * r) * hills - 8.0f;
}

// The engine must stay declared before root, whose initialiser uses it. The constructor adds the
// surface but does not build the mesh; each benchmark does that itself, so the build can be timed
// or kept out of the timing.
struct BenchIsland {
  eng::Engine engine;
  eng::Object* root = engine.createObject("StaticTerrainParent");
  eng::NavMeshSurface* surface = nullptr;
  std::vector<glm::vec3> points;

  BenchIsland() {
    // 129 samples 2 m apart span 128 * 2 = 256 m, so neighbouring cells repeat the samples on
    // their shared edge and meet without a gap.
    constexpr int n = 129;
    for (int cz = 0; cz < 2; ++cz)
      for (int cx = 0; cx < 2; ++cx) {
        const glm::vec3 origin(-256.0f + 256.0f * cx, 0, -256.0f + 256.0f * cz);
        std::vector<float> h;
        // Rows run along z and columns along x, matching the i and j terms in the height call.
        for (int i = 0; i < n; ++i)
          for (int j = 0; j < n; ++j) h.push_back(height(origin.x + 2.0f * j, origin.z + 2.0f * i));
        eng::Object* cell = engine.createObject("Cell", root);
        cell->setPosition(origin);
        cell->addComponent<eng::NavGeometry>()->addHeightfield(n, n, h, {0, 0, 0}, {256, 256});
      }
    // Fixed seeds here and in pickPoints keep the houses and points the same from run to run, so
    // timings compare like with like.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-180, 180);
    for (int i = 0; i < 40; ++i) {
      const float x = u(rng), z = u(rng);
      eng::Object* house = engine.createObject("House", root);
      house->setPosition({x, height(x, z) + 2, z});
      // The draw of -180 to 180 times 0.01 is an angle in radians, so houses turn up to 1.8 rad
      // either way about the vertical.
      house->setRotation(glm::angleAxis(u(rng) * 0.01f, glm::vec3(0, 1, 0)));
      house->addComponent<eng::NavGeometry>()->addBox({0, 0, 0}, {4, 3, 6});
    }
    surface = root->addComponent<eng::NavMeshSurface>();
  }

  // Draws random spots until points holds count entries, keeping those on land that have
  // navigation mesh within reach. Call it after buildNavMesh: the loop has no other exit, so
  // without a mesh to hit it would not end. The stored point is the position on the mesh, not the
  // one drawn.
  void pickPoints(int count) {
    eng::NavWorld& nav = eng::NavWorld::of(engine);
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> u(-220, 220);
    while (static_cast<int>(points.size()) < count) {
      const float x = u(rng), z = u(rng);
      eng::NavHit hit;
      if (height(x, z) > 0 && nav.samplePosition({x, height(x, z), z}, 1.0f, eng::kNavAllAreas, hit))
        points.push_back(hit.position);
    }
  }
};

void BM_BuildIsland512(benchmark::State& state) {
  BenchIsland island;
  for (auto _ : state) benchmark::DoNotOptimize(island.surface->buildNavMesh());
  state.counters["tiles"] = island.surface->tileCount();
}
BENCHMARK(BM_BuildIsland512)->Unit(benchmark::kMillisecond)->Iterations(5);

// The mesh is built once before timing and nothing on the island changes between passes, so this
// times an update with no moved or added geometry.
void BM_UpdateIsland512(benchmark::State& state) {
  BenchIsland island;
  island.surface->buildNavMesh();
  for (auto _ : state) benchmark::DoNotOptimize(island.surface->updateNavMesh());
}
BENCHMARK(BM_UpdateIsland512)->Unit(benchmark::kMillisecond)->Iterations(5);

// 200 x 200 reachability tests, as the island-point search makes them.
void BM_PathStatus200x200(benchmark::State& state) {
  BenchIsland island;
  island.surface->buildNavMesh();
  island.pickPoints(200);
  eng::NavWorld& nav = eng::NavWorld::of(island.engine);
  for (auto _ : state) {
    // Counting the complete paths and handing over the sum keeps the queries from being optimised
    // away. The pairs include each point with itself, 200 of the 40,000.
    int complete = 0;
    for (const glm::vec3& a : island.points)
      for (const glm::vec3& b : island.points)
        complete += nav.pathStatus(a, b, eng::kNavAllAreas) == eng::NavPathStatus::Complete;
    benchmark::DoNotOptimize(complete);
  }
  state.SetItemsProcessed(state.iterations() * 40000);
}
BENCHMARK(BM_PathStatus200x200)->Unit(benchmark::kMillisecond);

// The same 40,000 pairs with full paths (corners).
void BM_FullPaths200x200(benchmark::State& state) {
  BenchIsland island;
  island.surface->buildNavMesh();
  island.pickPoints(200);
  eng::NavWorld& nav = eng::NavWorld::of(island.engine);
  // One path object serves all the queries, so its storage can be reused between calls.
  eng::NavPath path;
  for (auto _ : state) {
    size_t corners = 0;
    for (const glm::vec3& a : island.points)
      for (const glm::vec3& b : island.points) {
        nav.calculatePath(a, b, eng::kNavAllAreas, path);
        corners += path.corners.size();
      }
    benchmark::DoNotOptimize(corners);
  }
  state.SetItemsProcessed(state.iterations() * 40000);
}
BENCHMARK(BM_FullPaths200x200)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Frame32Agents(benchmark::State& state) {
  BenchIsland island;
  island.surface->buildNavMesh();
  island.pickPoints(64);
  std::vector<eng::NavMeshAgent*> agents;
  for (int i = 0; i < 32; ++i) {
    eng::Object* o = island.engine.createObject("Agent");
    o->setPosition(island.points[static_cast<size_t>(i)]);
    agents.push_back(o->addComponent<eng::NavMeshAgent>());
  }
  // The first 32 points are the agents' starts, so the first destinations come from the other 32;
  // after point 63 the index wraps to 0.
  size_t next = 32;
  for (auto _ : state) {
    // Each agent that arrived heads for the next point.
    for (eng::NavMeshAgent* a : agents)
      if (!a->pathPending() && a->remainingDistance() < 0.5f)
        a->setDestination(island.points[next++ % island.points.size()]);
    island.engine.step(1.0f / 60.0f);
  }
}
BENCHMARK(BM_Frame32Agents)->Unit(benchmark::kMicrosecond);

}  // namespace
