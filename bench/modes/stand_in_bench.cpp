// The built-in stand-in maps. From an offline Deathmatch's start to its match
// start on the largest one ("Big Island", WorldTest): the process's CPU time
// and the longest frame on the way (the aims: 1 s and 50 ms; the map's
// navigation mesh is built a few tiles a frame meanwhile). And one map's
// navigation mesh built afresh over its ground in one go, the largest and the
// town of "Small Town Island" (the aim: 300 ms with the game's workers, one
// per core; the single core's figure beside it).
#include "modes/map_files.h"
#include "modes/modes_services.h"
#include "modes/offline_game_install.h"

#include "bots/ai_manager.h"
#include "characters/player/local_player.h"
#include "characters/player/player_character.h"
#include "characters/service/characters_services.h"
#include "characters/spawn/character_content.h"
#include "characters/weapons/weapon_content.h"
#include "core/core.h"
#include "core/engine_appliers.h"
#include "core/game_scenes.h"
#include "core/scene_play.h"
#include "survival/survival_services.h"
#include "ui/input/ui_input.h"
#include "ui/ui_setup.h"
#include "vehicles/vehicle_services.h"
#include "world/terrain_pool.h"
#include "world/world_services.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/nav/nav_surface.h"
#include "engine/nav/nav_world.h"
#include "engine/prefs.h"
#include "engine/scene_file/scene_file.h"

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr const char* kLargest = "WorldTest";

double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_StandInToMatchStart(benchmark::State& state) {
  eng::setLogToStderr(false);
  char folder[] = "/tmp/stand-in-bench-XXXXXX";
  if (!mkdtemp(folder)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  eng::openPrefs(folder);
  double cpu = 0, longestMs = 0, frames = 0;
  for (auto _ : state) {
    {
      eng::Engine engine;
      eng::NavSettings nav = eng::NavWorld::of(engine).settings();
      nav.buildThreads = static_cast<int>(state.range(0));
      eng::NavWorld::of(engine).setSettings(nav);
      declareLayersUpToModes();
      registerScenesUpToModes(engine);
      Core::LoadScene("MainMenu", eng::LoadMode::Single);
      for (int i = 0; i < 120 && !isMainSceneReady("MainMenu"); ++i) engine.step(1.0f / 60.0f);
      const double cpu0 = cpuSeconds();
      if (!startOfflineGameOnMap(kLargest, AIGameMode::Deathmatch)) {
        state.SkipWithError("the map could not be started");
        break;
      }
      Scene_Play::prefs_singleplayer_opponents_team_a = 8;
      int n = 0;
      for (; n < 600 && !PlayerCharacter::Singleton(); ++n) {
        const auto t0 = std::chrono::steady_clock::now();
        engine.step(1.0f / 60.0f);
        longestMs = std::max(longestMs, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
      }
      cpu += cpuSeconds() - cpu0;
      frames += n;
      if (!PlayerCharacter::Singleton()) state.SkipWithError("no match start within 600 frames");
      Core::UnloadAllSystems();
      Core::Stop();
    }
    TerrainPool::RemoveAll();
    Scene_Play::clearAllNewGamePrefs(AIGameMode::Deathmatch);
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["cpu_ms_to_match_start"] = cpu * 1000 / runs;
  state.counters["longest_frame_ms"] = longestMs;
  state.counters["frames_to_match_start"] = frames / runs;
  eng::prefs().close();
  std::filesystem::remove_all(folder);
}
// Navigation workers: one per core (0), and a single core (1).
BENCHMARK(BM_StandInToMatchStart)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_StandInNavMesh(benchmark::State& state, const char* map) {
  eng::setLogToStderr(false);
  declareModesServices();
  declareBotServices();
  declareVehicleServices();
  const auto file = map_files::load(map_files::folder() / (std::string("Additive_") + map + ".xml"));
  if (!file) {
    state.SkipWithError("the map file did not load");
    return;
  }
  eng::Engine engine;
  eng::NavSettings nav = eng::NavWorld::of(engine).settings();
  nav.buildThreads = static_cast<int>(state.range(0));
  eng::NavWorld::of(engine).setSettings(nav);
  file->instantiate(engine);
  eng::NavMeshSurface* surface = engine.findObjectOfType<eng::NavMeshSurface>();
  if (!surface) {
    state.SkipWithError("the map has no navigation surface");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(surface->buildNavMesh());
  state.counters["tiles"] = surface->tileCount();
}
BENCHMARK_CAPTURE(BM_StandInNavMesh, WorldTest, "WorldTest")->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StandInNavMesh, FirstIsland, "FirstIsland")->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
