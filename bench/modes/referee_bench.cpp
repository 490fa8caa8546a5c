// The referee's own costs on a 100 m floor with its navigation mesh, a safe
// zone and 64 bodies (half Reds, half Blues): one referee frame, one count
// refresh with its end test, the set-up's places of 32 bots and 59 scattered
// items, one reachable navigation point, and the 64-row end-of-match table.
#include "modes/game_mode_br.h"
#include "modes/game_zone.h"
#include "modes/items_spawn_box.h"
#include "modes/modes_services.h"
#include "modes/respawn_zone.h"
#include "modes/system_game_summary.h"
#include "modes/ui_game_summary.h"

#include "characters/body/character.h"
#include "characters/body/figure.h"
#include "core/game_config.h"
#include "survival/item_pickup.h"
#include "survival/pickup_templates.h"

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/nav/nav_source.h"
#include "engine/nav/nav_surface.h"
#include "engine/scene_file/scene_file.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

// The world all benchmarks of this group share. The order of construction matters: the ground
// exists before the mesh is built over it, the services are in place before their scenes, and the
// game mode is chosen before the referee is created.
struct Match {
  eng::Engine engine;
  GameMode_BR* referee = nullptr;
  System_GameZone zoneService;
  System_GameSummary summaryService;
  std::shared_ptr<eng::scene_file::SceneFile> summaryScene;

  Match() {
    eng::setLogToStderr(false);
    declareModesServices();
    registerModesScenes(engine);
    eng::Object* root = engine.createObject("StaticWorldParent");
    // The arguments are the centre and half sizes: the top of the floor lies at y = 0 and it
    // reaches 50 m each way, so the ring of 40 m fits with 10 m to spare.
    engine.createObject("Ground", root)->addComponent<eng::NavGeometry>()->addBox({0, -0.5f, 0}, {50, 0.5f, 50});
    root->addComponent<eng::NavMeshSurface>()->buildNavMesh();
    for (int i = 0; i < 64; ++i) {
      const float a = static_cast<float>(i) * 0.098f;
      Character* ch = CharacterFigure::assembleFigureBody(engine, {40 * std::cos(a), 0, 40 * std::sin(a)}, false);
      // Teams alternate round the ring, 32 bodies each, so both sides have living members
      // everywhere.
      ch->team = i % 2 ? AITeam::Reds : AITeam::Blues;
    }
    System_GameZone::singleton = &zoneService;
    engine.loadScene(System_GameZone::kScene, eng::LoadMode::Additive);
    System_GameSummary::singleton = &summaryService;
    const auto path = eng::files::safeJoin(GameConfig::packagedAssetsFolder(), "modes/Additive_GameSummary.xml");
    // A bad path or a file that fails to load leaves this null. The rest of the world is still
    // built, and only the summary table benchmark is skipped.
    summaryScene = path ? eng::scene_file::SceneFile::load(*path) : nullptr;
    if (summaryScene) summaryScene->instantiate(engine);
    buildRaftItemsScene(engine);
    RunningGame::aiGameMode = AIGameMode::TeamDeathMatch;
    referee = engine.createObject("GameMode_BR")->addComponent<GameMode_BR>();
    engine.step(1.0f / 60.0f);
    // The zone exists only after the step above, and may be missing. Centred with a radius of 100
    // it holds the entire floor, whose corners are about 71 m out.
    if (GameZone* z = System_GameZone::gameZone.get()) {
      z->object()->setPosition({0, 0, 0});
      z->radius = 100;
    }
    GameMode_BR::elapsedGameTime = 10;
    // With this much health nobody dies, so the counts and the end test see the same living bodies
    // in every iteration.
    for (Character* ch : Character::chars) ch->maxHealth = ch->health = 1e9f;
  }
};

// Made on first use and kept to the end of the program, so the costly set-up is paid once and
// never inside a timed loop.
Match& match() {
  static Match m;
  return m;
}

void BM_RefereeFrame64(benchmark::State& state) {
  Match& m = match();
  // The referee's logic is called without an engine step, which leaves physics and the bodies' own
  // updates out of the figure.
  for (auto _ : state) m.referee->updateOfflineGameLogic();
  // Shows whether the zone was there: with 0 the frame was measured without it and should not be
  // compared with a run showing 1.
  state.counters["zone"] = System_GameZone::gameZone.alive() ? 1 : 0;
}
BENCHMARK(BM_RefereeFrame64)->Unit(benchmark::kMicrosecond);

void BM_CountRefresh64(benchmark::State& state) {
  Match& m = match();
  for (auto _ : state) m.referee->refreshPlayerCounts();
}
BENCHMARK(BM_CountRefresh64)->Unit(benchmark::kMicrosecond);

// The places of 32 bots (far from the others, the 64 bodies among them) and 59 items.
void BM_SetupPlacesAndItems(benchmark::State& state) {
  Match& m = match();
  for (auto _ : state) {
    // The places are only chosen, no bot is put there, so all 32 choices face the same bodies.
    for (int i = 0; i < 32; ++i) benchmark::DoNotOptimize(RespawnZone::getRandomSpawnPoint_FarFromOthers(AITeam::Reds));
    m.referee->distributeRandomItems(59);
    state.PauseTiming();
    // The items go off the clock, or each iteration would add 59 more to the world. The
    // destruction is deferred, so the step after it carries it out.
    for (ItemPickup* p : m.engine.findObjectsOfType<ItemPickup>()) m.engine.destroy(p->object());
    m.engine.step(1.0f / 60.0f);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SetupPlacesAndItems)->Unit(benchmark::kMillisecond);

void BM_NavigationPoint(benchmark::State& state) {
  // The call below is static and takes no world; it relies on the navigation mesh that this set-up
  // built.
  match();
  for (auto _ : state) benchmark::DoNotOptimize(GameMode_BR::getRandomPosOnNavMesh());
}
BENCHMARK(BM_NavigationPoint)->Unit(benchmark::kMicrosecond);

void BM_SummaryTable64(benchmark::State& state) {
  Match& m = match();
  // Null when the summary scene did not load.
  UI_GameSummary* window = System_GameSummary::gameSummary();
  if (!window) {
    state.SkipWithError("no summary window (GAME_ASSETS?)");
    return;
  }
  window->Show("MATCH FINISHED  - RED WIN");
  std::vector<PlayerSummary> rows;
  // Row 9, for example, is Player9 with 2 and 54. The third value falls from 63 to 0 without
  // repeats, and only row 5 carries the flag.
  for (int i = 0; i < 64; ++i) rows.push_back({"Player" + std::to_string(i), i % 7, 63 - i, i == 5});
  for (auto _ : state) {
    window->OnGameSummaryPlayerListReceived(rows);
    state.PauseTiming();
    // An untimed frame lets the engine finish what the refill left for later, so that work does
    // not pile up from one iteration to the next.
    m.engine.step(1.0f / 60.0f);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SummaryTable64)->Unit(benchmark::kMillisecond);

}  // namespace
