// The base save's costs on a base of 300 pieces, 200 world items, 50
// constructions and 20 bots: serialising it, saving it (the scene captured,
// serialised and written), reading it back with the navigation rebuild, the
// header alone, and listing 500 saves; and reading bases of one kind of
// record, of two sizes and at the size cap.
#include "survival_engine.h"

#include "survival/base_save.h"
#include "survival/base_scene.h"
#include "survival/build_system.h"
#include "survival/constructing_system.h"
#include "survival/data_system.h"
#include "survival/item_manager.h"
#include "survival/item_table.h"
#include "survival/pickup_templates.h"
#include "survival/survival_services.h"

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/physics/collider.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

using B = BuildableType;

// A temporary data folder for the saves of one benchmark.
struct Folder {
  std::filesystem::path path = std::filesystem::temp_directory_path() / ("base_save_bench_" + std::to_string(::getpid()));
  Folder() {
    std::filesystem::create_directories(path);
    eng::files::setDataFolder(path);
  }
  ~Folder() {
    eng::files::setDataFolder({});
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

// A survival base of the aimed size in a running engine.
// The folder comes first so the engine starts and stops with the saves in it.
struct Base : Folder, SurvivalEngine {
  Base() : SurvivalEngine(true) {
    eng::Object* land = engine.createObject("Land");
    land->setPosition({0, -1.1f, 0});
    land->addComponent<eng::BoxCollider>()->setSize({200, 2, 200});
    for (int i = 0; i < 300; ++i) BuildSystem::Singleton->spawnOnGrid(B::Floor, i % 20, 0, i / 20, 0, false, -1, false);
    if (!ItemManager::Singleton) buildRaftItemsScene(engine);
    for (int i = 0; i < 200; ++i)
      ItemManager::Singleton->instantiateItemPickup(ItemType::Plank, {(i % 20) * 2.0f, 0.3f, (i / 20) * 2.0f}, 1,
                                                    1000 + i, -1);
    for (int i = 0; i < 50; ++i)
      if (eng::Object* o = ConstructingSystem::Singleton->instantiateConstructable(
              i % 2 ? ItemType::Cn_Chest : ItemType::Cn_Table, {(i % 10) * 3.0f, 0, (i / 10) * 3.0f}, glm::vec3(0)))
        o->setActive(true);
    step();
  }
  // The records of the scene with 20 bots of the raiders' side added.
  BaseSave records() {
    BaseSave s = captureBase(engine);
    for (int i = 0; i < 20; ++i) s.bots.push_back(BotRecord{{i * 1.0f, 0, 30}});
    return s;
  }
};

void BM_SerializeBase(benchmark::State& state) {
  Base b;
  const BaseSave s = b.records();
  size_t bytes = 0;
  for (auto _ : state) bytes = encodeBaseSave(s).size();
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SerializeBase)->Unit(benchmark::kMillisecond);

// What a save does once its checks passed: capture, serialise, replace the file.
void BM_SaveBase(benchmark::State& state) {
  Base b;
  const std::filesystem::path file = b.path / "bench.sv2";
  for (auto _ : state) {
    BaseSave s = captureBase(b.engine);
    for (int i = 0; i < 20; ++i) s.bots.push_back(BotRecord{{i * 1.0f, 0, 30}});
    eng::files::writeAll(file, encodeBaseSave(s));
  }
}
BENCHMARK(BM_SaveBase)->Unit(benchmark::kMillisecond);

// A read into the scene: the base cleared, restored and its navigation rebuilt.
void BM_ReadBase(benchmark::State& state) {
  Base b;
  eng::files::writeAll(b.path / "bench.sv2", encodeBaseSave(b.records()));
  for (auto _ : state) {
    DataSystem::read("bench");
    state.PauseTiming();
    b.step();  // the replaced objects go
    state.ResumeTiming();
  }
  state.counters["pieces"] = static_cast<double>(BuildSystem::Singleton->placedPieces().size());
}
BENCHMARK(BM_ReadBase)->Unit(benchmark::kMillisecond);

// A read of a base made of n records of one kind (0 inventory slots, 1 grid
// pieces, 2 world items, 3 constructions), the scene cleared between reads.
void readRecords(benchmark::State& state, int64_t kind, int64_t n) {
  Base b;
  BaseSave s = b.records();
  s.inventory.clear();
  s.buildings.clear();
  s.items.clear();
  s.constructions.clear();
  s.bots.clear();
  for (int i = 0; i < n; ++i) {
    const int side = 400;
    const glm::vec3 at{(i % side) * 2.0f, 0.3f, (i / side) * 2.0f};
    switch (kind) {
      case 0: s.inventory.push_back({ItemType::Stone, 1 + i % 50, SlotType::Backpack}); break;
      case 1: s.buildings.push_back({static_cast<int32_t>(B::Floor), i % side, 0, i / side, 0, 100, {}}); break;
      case 2: s.items.push_back({at, glm::quat(1, 0, 0, 0), 1, ItemType::Plank}); break;
      default: s.constructions.push_back({ItemType::Cn_Table, at, glm::quat(1, 0, 0, 0), std::nullopt, std::nullopt});
    }
  }
  const std::vector<uint8_t> bytes = encodeBaseSave(s);
  eng::files::writeAll(b.path / "bench.sv2", bytes);
  for (auto _ : state) {
    if (DataSystem::read("bench")) state.SkipWithError(DataSystem::lastReadErrorText.c_str());
    state.PauseTiming();
    b.step();
    state.ResumeTiming();
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}

// The work grows with the file, not its square (80,000 inventory slots, a
// 960 KB file, once took 19 s in one frame).
void BM_ReadRecords(benchmark::State& state) { readRecords(state, state.range(0), state.range(1)); }
BENCHMARK(BM_ReadRecords)->ArgsProduct({{0, 1, 2, 3}, {2000, 8000}})->Unit(benchmark::kMillisecond);

// A file at the size cap, of the records of one kind that fill it.
void BM_ReadAtTheSizeCap(benchmark::State& state) {
  static constexpr int64_t kRecordBytes[] = {12, 28, 39, 32};
  const int64_t kind = state.range(0);
  readRecords(state, kind, static_cast<int64_t>(kMaxBaseSaveBytes - 256) / kRecordBytes[kind]);
}
BENCHMARK(BM_ReadAtTheSizeCap)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ReadHeader(benchmark::State& state) {
  Base b;
  eng::files::writeAll(b.path / "bench.sv2", encodeBaseSave(b.records()));
  int level = 0, seed = 0, preferred = 0;
  AIGameMode mode = AIGameMode::Deathmatch;
  for (auto _ : state)
    benchmark::DoNotOptimize(DataSystem::Wrapper_GetSceneNameForSaveName("bench", level, seed, preferred, mode));
}
BENCHMARK(BM_ReadHeader)->Unit(benchmark::kMicrosecond);

void BM_ListSaves(benchmark::State& state) {
  Folder folder;
  for (int i = 0; i < state.range(0); ++i)
    eng::files::writeAll(folder.path / ("base" + std::to_string(i) + (i % 2 ? ".sav" : ".sv2")), std::vector<uint8_t>{4});
  for (auto _ : state) benchmark::DoNotOptimize(DataSystem::getSavesAll());
}
BENCHMARK(BM_ListSaves)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace
