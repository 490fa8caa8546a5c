// One headless frame of a whole offline deathmatch on "RandomIsland-1234":
// the local player and 8, 32 or 64 bots fighting (physics, navigation, bots,
// bodies, referee, HUD), averaged over 3,000 frames once the island is ready,
// the navigation on one core. Beside it: the five parts of the frame that cost
// most, timed over 600 frames more. Under callgrind,
// --toggle-collect=*measuredFrame* counts only the 3,000 frames.
// BM_MatchFrameInWindow: the 32-bot match drawn in a 1280x720 window at the
// game's default quality level (run under Xvfb, where Mesa's software
// renderer draws: ./benchmark starts one when no display is set), on the wall
// clock, with the renderer's share of the frame, the triangles it sends and the
// CPU of every thread (the software renderer draws on threads of its own).
#include "modes/game_mode_br.h"
#include "modes/modes_services.h"
#include "modes/offline_game_install.h"
#include "modes/spawn_point.h"

#include "bots/ai_manager.h"
#include "characters/body/character.h"
#include "characters/player/local_player.h"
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
#include "world/terrain_generator_state.h"
#include "world/terrain_manager.h"
#include "world/terrain_pool.h"
#include "world/world_services.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/nav/nav_world.h"
#include "engine/part_timer.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "engine/render/frame_renderer.h"
#include "engine/render/ui_source.h"
#include "engine/scene_data/display.h"
#include "engine/window/engine_events.h"
#include "engine/window/window.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <memory>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kFrames = 3000;
constexpr int kPartFrames = 600;
constexpr int kBotsInWindow = 32;

// Seconds per part over the measured frames.
struct Parts : eng::PartTimer {
  std::map<std::string, double, std::less<>> seconds;
  void add(std::string_view part, double s) override {
    auto it = seconds.find(part);
    if (it == seconds.end()) it = seconds.emplace(std::string(part), 0.0).first;
    it->second += s;
  }
};

// Spawn points and bodies another benchmark left in the shared registries
// would join the match (bots spawned on a drop-out board fight nobody).
bool sharedStateClear() {
  for (const auto& [team, points] : SpawnPoint::dict)
    if (!points.empty()) return false;
  return Character::chars.empty();
}

bool bootMatch(eng::Engine& engine, int bots) {
  eng::random().seed(1234);  // with the one-frame navigation build: the same fight on every run
  declareLayersUpToModes();
  registerScenesUpToModes(engine);
  Core::LoadScene("MainMenu", eng::LoadMode::Single);
  for (int i = 0; i < 120 && !isMainSceneReady("MainMenu"); ++i) engine.step(1.0f / 60.0f);
  if (!startOfflineGameOnMap("RandomIsland-1234", AIGameMode::Deathmatch)) return false;
  Scene_Play::prefs_singleplayer_opponents_team_a = bots;
  Scene_Play::prefs_singleplayer_opponents_team_b = 0;
  for (int i = 0; i < 3000 && TerrainGeneratorStateAccess::terState != TerrainGeneratorState::Ready; ++i)
    engine.step(1.0f / 60.0f);
  if (TerrainGeneratorStateAccess::terState != TerrainGeneratorState::Ready) return false;
  // The measured frames are a match under way that does not end: the living
  // keep fighting (nobody dies any more; the dead stay dead, their ragdolls
  // rest and go) and the end test is off.
  for (int i = 0; i < 120; ++i) engine.step(1.0f / 60.0f);
  for (Character* ch : Character::chars)
    if (ch->isAlive()) ch->maxHealth = ch->health = 1e9f;
  if (GameMode_BR* referee = GameMode_BR::Singleton()) referee->bEnabledAutoGameEnd = false;
  return true;
}

[[gnu::noinline]] void measuredFrame(eng::Engine& engine) { engine.step(1.0f / 60.0f); }

// What a measured match stands in: preferences in a temporary folder and an
// engine whose navigation builds on the calling thread, the island's in one
// frame instead of in slices of the wall clock, so that the match starts on
// the same frame whatever the machine's load. The end stops the game and
// clears what the match left in the shared state.
class MatchRun {
 public:
  MatchRun() : navSlice_(TerrainManager::navPrebuildFrameMillis) {
    eng::setLogToStderr(false);
    TerrainManager::navPrebuildFrameMillis = 1e9;
    if (!mkdtemp(folder_)) return;
    eng::openPrefs(folder_);
    engine_ = std::make_unique<eng::Engine>();
    eng::NavSettings nav = eng::NavWorld::of(*engine_).settings();
    nav.buildThreads = 1;
    eng::NavWorld::of(*engine_).setSettings(nav);
  }
  ~MatchRun() {
    TerrainManager::navPrebuildFrameMillis = navSlice_;
    if (!engine_) return;
    Core::UnloadAllSystems();
    Core::Stop();
    engine_.reset();
    TerrainPool::RemoveAll();
    Scene_Play::clearAllNewGamePrefs(AIGameMode::Deathmatch);
    eng::prefs().close();
    std::filesystem::remove_all(folder_);
  }
  MatchRun(const MatchRun&) = delete;
  MatchRun& operator=(const MatchRun&) = delete;

  // Null when no temporary folder could be made.
  eng::Engine* engine() const { return engine_.get(); }

 private:
  double navSlice_;
  char folder_[32] = "/tmp/match-bench-XXXXXX";
  std::unique_ptr<eng::Engine> engine_;
};

void BM_MatchFrame(benchmark::State& state) {
  MatchRun run;
  eng::Engine* engine = run.engine();
  if (!engine) {
    state.SkipWithError("no temporary folder");
  } else if (!sharedStateClear()) {
    state.SkipWithError("spawn points or bodies left by an earlier benchmark");
  } else if (!bootMatch(*engine, static_cast<int>(state.range(0)))) {
    state.SkipWithError("the island match could not be started");
  } else {
    for (auto _ : state) measuredFrame(*engine);
    // The parts are timed over further frames: timing each call costs
    // about as much as a small part, so the timed frames go without it.
    Parts parts;
    eng::setPartTimer(&parts);
    for (int i = 0; i < kPartFrames; ++i) engine->step(1.0f / 60.0f);
    eng::setPartTimer(nullptr);
    std::vector<std::pair<double, std::string>> ranked;
    for (const auto& [name, s] : parts.seconds) ranked.emplace_back(s, name);
    std::sort(ranked.rbegin(), ranked.rend());
    const double frames = kPartFrames;
    std::string label;
    for (size_t i = 0; i < ranked.size() && i < 5; ++i) {
      const double ms = ranked[i].first * 1000 / frames;
      state.counters["part" + std::to_string(i + 1) + "_ms"] = ms;
      label += (i ? ", " : "") + ranked[i].second + " " + std::to_string(ms).substr(0, 5) + " ms";
    }
    state.counters["bots_alive"] = Character::countAlivesExceptPlayer();
    state.SetLabel(label);
  }
}
BENCHMARK(BM_MatchFrame)->Arg(8)->Arg(32)->Arg(64)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

double processCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_MatchFrameInWindow(benchmark::State& state) {
  MatchRun run;
  eng::Engine* engine = run.engine();
  if (!engine) {
    state.SkipWithError("no temporary folder");
    return;
  }
  // The window as the game opens it: the scene, then the UI's canvases over it.
  eng::WindowOptions wo;
  wo.hidden = true;
  wo.vsync = false;
  std::unique_ptr<eng::Window> window = eng::Window::open(wo);
  std::unique_ptr<eng::FrameRenderer> renderer;
  std::unique_ptr<eng::EngineWindowEvents> events;
  if (window) {
    renderer = std::make_unique<eng::FrameRenderer>(*engine);
    if (renderer->ready()) {
      auto ui = std::make_shared<eng::UiSource>(*engine);
      renderer->setUiSource([ui](eng::UiDrawList& list) { ui->build(list); });
      events = std::make_unique<eng::EngineWindowEvents>(*engine, nullptr);
      events->screenResized(window->width(), window->height());
    }
  }
  if (!renderer || !renderer->ready()) {
    state.SkipWithError("no display or renderer (run under xvfb-run -a)");
  } else if (!sharedStateClear()) {
    state.SkipWithError("spawn points or bodies left by an earlier benchmark");
  } else if (!bootMatch(*engine, kBotsInWindow)) {
    state.SkipWithError("the island match could not be started");
  } else {
    renderer->renderFrame();  // uploads
    double drawing = 0;
    const double cpuBefore = processCpuSeconds();
    for (auto _ : state) {
      engine->step(1.0f / 60.0f);
      const auto t0 = std::chrono::steady_clock::now();
      renderer->renderFrame();
      renderer->present(window->width(), window->height());
      window->swap();
      glFinish();
      drawing += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["renderer_ms"] = drawing * 1000 / frames;
    // Every thread's, the software renderer's own included.
    state.counters["process_cpu_ms"] = (processCpuSeconds() - cpuBefore) * 1000 / frames;
    state.counters["bots_alive"] = Character::countAlivesExceptPlayer();
    state.counters["draws"] = renderer->scene().lastStats().drawCalls;
    state.counters["triangles"] = static_cast<double>(renderer->scene().lastStats().triangles);
    state.counters["shadow_triangles"] = static_cast<double>(renderer->scene().lastStats().shadowTriangles);
    state.counters["grid_triangles"] = renderer->scene().lastStats().gridTriangles;
    state.counters["quality"] = eng::QualitySettings::of(*engine).level();
  }
  // The renderer, the events and the window go before the run ends the game.
}
BENCHMARK(BM_MatchFrameInWindow)->Iterations(600)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
