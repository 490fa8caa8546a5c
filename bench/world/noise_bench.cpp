// Cost of sampling the island graphs: a cell build samples the height graph
// at 129 x 129 points and the surface graph once per splat texel and grid point.
#include "world/perlin_noise.h"
#include "world/terrain_manager.h"

#include "engine/engine.h"
#include "engine/log.h"

#include <benchmark/benchmark.h>

namespace {

struct Generator {
  Generator(const char* level, bool doubleIsland) {
    eng::setLogToStderr(false);
    manager = engine.createObject("Terrain")->addComponent<TerrainManager>();
    manager->tex_grass = {"grass"};
    manager->bDoubleIsland = doubleIsland;
    manager->extraSeed = 246;
    manager->setupGeneration(level);
  }
  eng::Engine engine;
  TerrainManager* manager = nullptr;
};

// One cell's worth of samples (129 x 129) over a 256 m cell near the centre.
template <class Sampler>
void sampleCell(benchmark::State& state, Sampler&& sample) {
  double sum = 0;
  for (auto _ : state) {
    for (int i = 0; i <= 128; ++i)
      for (int l = 0; l <= 128; ++l) sum += sample(-128.0 + 256.0 * l / 128, -128.0 + 256.0 * i / 128);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 129 * 129);
}

void BM_HeightGraphEllipse(benchmark::State& state) {
  Generator g("10", false);
  sampleCell(state, [&](double x, double z) { return g.manager->hNoise->Noise(x, 0, z); });
}
BENCHMARK(BM_HeightGraphEllipse)->Unit(benchmark::kMicrosecond);

void BM_HeightGraphDoubleIsland(benchmark::State& state) {
  Generator g("10", true);
  sampleCell(state, [&](double x, double z) { return g.manager->hNoise->Noise(x, 0, z); });
}
BENCHMARK(BM_HeightGraphDoubleIsland)->Unit(benchmark::kMicrosecond);

void BM_SurfaceGraph(benchmark::State& state) {
  Generator g("10", false);
  sampleCell(state, [&](double x, double z) { return g.manager->sNoise->Noise(x, 0, z); });
}
BENCHMARK(BM_SurfaceGraph)->Unit(benchmark::kMicrosecond);

void BM_GradientNoise(benchmark::State& state) {
  const PerlinNoise p(251);
  sampleCell(state, [&](double x, double z) { return p.Noise(x * 0.0125, 0, z * 0.0125); });
}
BENCHMARK(BM_GradientNoise)->Unit(benchmark::kMicrosecond);

// A whole set-up: preset, four gradient tables and the three graphs.
void BM_GenerationSetUp(benchmark::State& state) {
  Generator g("5", false);
  for (auto _ : state) g.manager->setupGeneration("5");
}
BENCHMARK(BM_GenerationSetUp)->Unit(benchmark::kMicrosecond);

}  // namespace
