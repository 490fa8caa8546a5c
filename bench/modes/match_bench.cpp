// One headless frame of a whole offline deathmatch on "RandomIsland-1234":
// the local player and 8, 32 or 64 bots fighting (physics, navigation, bots,
// bodies, referee, HUD), averaged over 3,000 frames once the island is ready,
// the navigation on one core. Beside it: the five parts of the frame that cost
// most. Under callgrind, --toggle-collect=*measuredFrame* counts only them.
#include "modes/game_mode_br.h"
#include "modes/modes_services.h"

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
#include "world/terrain_pool.h"
#include "world/world_services.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/nav/nav_world.h"
#include "engine/part_timer.h"
#include "engine/prefs.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kFrames = 3000;

// Seconds per part over the measured frames.
struct Parts : eng::PartTimer {
  std::map<std::string, double, std::less<>> seconds;
  void add(std::string_view part, double s) override {
    auto it = seconds.find(part);
    if (it == seconds.end()) it = seconds.emplace(std::string(part), 0.0).first;
    it->second += s;
  }
};

bool bootMatch(eng::Engine& engine, int bots) {
  installUiInput();
  installLocalPlayer();
  installEngineAppliers();
  declareWorldServices();
  declareCharacterServices();
  declareUiServices();
  declareSurvivalServices();
  declareBotServices();
  declareVehicleServices();
  declareModesServices();
  registerGameScenes(engine);
  registerWorldServiceScenes(engine);
  registerUiScenes(engine);
  registerSurvivalServiceScenes(engine);
  registerCharacterScenes(engine);
  registerBotServiceScenes(engine);
  registerVehicleServiceScenes(engine);
  registerModesScenes(engine);
  builtin_characters::registerScenes(engine);
  Core::LoadScene("MainMenu", eng::LoadMode::Single);
  for (int i = 0; i < 120 && !isMainSceneReady("MainMenu"); ++i) engine.step(1.0f / 60.0f);
  if (!startOfflineGameOnMap("RandomIsland-1234", AIGameMode::Deathmatch)) return false;
  Scene_Play::prefs_singleplayer_opponents_team_a = bots;
  Scene_Play::prefs_singleplayer_opponents_team_b = 0;
  for (int i = 0; i < 3000 && TerrainGeneratorStateAccess::terState != TerrainGeneratorState::Ready; ++i)
    engine.step(1.0f / 60.0f);
  if (TerrainGeneratorStateAccess::terState != TerrainGeneratorState::Ready) return false;
  // The measured frames are a match under way that does not end: the bots
  // keep fighting (nobody dies) and the end test is off.
  for (int i = 0; i < 120; ++i) engine.step(1.0f / 60.0f);
  for (Character* ch : Character::chars) ch->maxHealth = ch->health = 1e9f;
  if (GameMode_BR* referee = GameMode_BR::Singleton()) referee->bEnabledAutoGameEnd = false;
  return true;
}

[[gnu::noinline]] void measuredFrame(eng::Engine& engine) { engine.step(1.0f / 60.0f); }

void BM_MatchFrame(benchmark::State& state) {
  eng::setLogToStderr(false);
  char folder[] = "/tmp/match-bench-XXXXXX";
  if (!mkdtemp(folder)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  eng::openPrefs(folder);
  {
    eng::Engine engine;
    eng::NavSettings nav = eng::NavWorld::of(engine).settings();
    nav.buildThreads = 1;
    eng::NavWorld::of(engine).setSettings(nav);
    if (!bootMatch(engine, static_cast<int>(state.range(0)))) {
      state.SkipWithError("the island match could not be started");
    } else {
      Parts parts;
      eng::setPartTimer(&parts);
      for (auto _ : state) measuredFrame(engine);
      eng::setPartTimer(nullptr);
      std::vector<std::pair<double, std::string>> ranked;
      for (const auto& [name, s] : parts.seconds) ranked.emplace_back(s, name);
      std::sort(ranked.rbegin(), ranked.rend());
      const double frames = static_cast<double>(state.iterations());
      std::string label;
      for (size_t i = 0; i < ranked.size() && i < 5; ++i) {
        const double ms = ranked[i].first * 1000 / frames;
        state.counters["part" + std::to_string(i + 1) + "_ms"] = ms;
        label += (i ? ", " : "") + ranked[i].second + " " + std::to_string(ms).substr(0, 5) + " ms";
      }
      state.counters["bots_alive"] = Character::countAlivesExceptPlayer();
      state.SetLabel(label);
    }
    Core::UnloadAllSystems();
    Core::Stop();
  }
  TerrainPool::RemoveAll();
  Scene_Play::clearAllNewGamePrefs(AIGameMode::Deathmatch);
  eng::prefs().close();
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_MatchFrame)->Arg(8)->Arg(32)->Arg(64)->Iterations(kFrames)->Unit(benchmark::kMillisecond);

}  // namespace
