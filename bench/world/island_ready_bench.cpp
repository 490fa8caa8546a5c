// From the play scene's start to a Ready world on a standard island
// ("RandomIsland-1234"): frames taken and the longest single frame on the
// way (world preparation, which builds the navigation mesh, is the one to
// watch; the aim is no frame over 50 ms, also on one core). The preparation
// frame and the longest frame of the streaming before it are reported apart.
#include "core/core.h"
#include "core/game_scenes.h"
#include "core/scene_play.h"
#include "world/terrain_generator_state.h"
#include "world/terrain_pool.h"
#include "world/world_services.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/nav/nav_world.h"
#include "engine/prefs.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

void BM_IslandFramesToReady(benchmark::State& state) {
  eng::setLogToStderr(false);
  char folder[] = "/tmp/island-bench-XXXXXX";
  if (!mkdtemp(folder)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  eng::openPrefs(folder);
  double longestMs = 0, longestStreamingMs = 0, preparationMs = 0, frames = 0, totalMs = 0;
  for (auto _ : state) {
    {
      eng::Engine engine;
      eng::NavSettings nav = eng::NavWorld::of(engine).settings();
      nav.buildThreads = static_cast<int>(state.range(0));
      eng::NavWorld::of(engine).setSettings(nav);
      registerGameScenes(engine);
      declareWorldServices();
      registerWorldServiceScenes(engine);
      Core::LoadScene("MainMenu", eng::LoadMode::Single);
      for (int i = 0; i < 60 && !isMainSceneReady("MainMenu"); ++i) engine.step(1.0f / 60.0f);
      if (!startOfflineGameOnMap("RandomIsland-1234")) {
        state.SkipWithError("the island could not be started");
        break;
      }
      int n = 0;
      for (; n < 2000 && TerrainGeneratorStateAccess::terState != TerrainGeneratorState::Ready; ++n) {
        const auto t0 = std::chrono::steady_clock::now();
        engine.step(1.0f / 60.0f);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        longestMs = std::max(longestMs, ms);
        totalMs += ms;
        if (TerrainGeneratorStateAccess::terState == TerrainGeneratorState::Ready) preparationMs += ms;
        else longestStreamingMs = std::max(longestStreamingMs, ms);
      }
      frames += n;
      Core::UnloadAllSystems();
      Core::Stop();
    }
    TerrainPool::RemoveAll();
    Scene_Play::clearAllNewGamePrefs(AIGameMode::Deathmatch);
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["frames_to_ready"] = frames / runs;
  state.counters["longest_frame_ms"] = longestMs;
  state.counters["ms_to_ready"] = totalMs / runs;
  state.counters["preparation_frame_ms"] = preparationMs / runs;
  state.counters["longest_streaming_frame_ms"] = longestStreamingMs;
  eng::prefs().close();
  std::filesystem::remove_all(folder);
}
// Navigation workers: one per core (0), and a single core (1).
BENCHMARK(BM_IslandFramesToReady)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
