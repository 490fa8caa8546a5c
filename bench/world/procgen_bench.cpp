// Cost of the procedural meshes built in one frame: the drop-out board's
// tile meshes, the largest test arena and a road stamped onto a patch.
#include "world/height_mods.h"
#include "world/procedural_generator_library.h"

#include <benchmark/benchmark.h>

namespace {

// The drop-out floor builds 289 tile meshes while its arena starts.
void BM_DropOutTileMeshes(benchmark::State& state) {
  ProceduralGeneratorLibrary lib;
  for (auto _ : state)
    for (int i = 0; i < 289; ++i) benchmark::DoNotOptimize(lib.CreateTile(2.25f, 0.5f));
}
BENCHMARK(BM_DropOutTileMeshes);

void BM_RoundedRimArena(benchmark::State& state) {
  ProceduralGeneratorLibrary lib;
  const glm::vec3 up(0, 1, 0), f(0, 0, 1), c(0, 10, 0);
  for (auto _ : state) {
    benchmark::DoNotOptimize(lib.CreateMeshArena_RoundWithRoundBandAndHole(up, f, c, 35, 55, 0, 32, 3, 10, 8));
    lib.colData.clearMeshData();
  }
}
BENCHMARK(BM_RoundedRimArena);

// A 200 m road stamped with radius 7.5 onto a 129 x 129 patch of 256 m.
void BM_RoadStamp(benchmark::State& state) {
  HeightGridPatch patch(129, glm::vec3(256, 128, 256), glm::vec3(0), 0.5f);
  const std::vector<glm::vec3> road = {{20, 30, 20}, {140, 30, 60}, {220, 30, 200}};
  for (auto _ : state) HeightMods::smoothPath(patch, road, 7.5f, HeightMod::MoveToGivePoint_FallofLinear);
}
BENCHMARK(BM_RoadStamp);

}  // namespace
