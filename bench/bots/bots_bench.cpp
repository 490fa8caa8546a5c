// Bot brain costs: the brains of 32 bots in two teams on a navigation mesh
// (looks, sight rays, aims and destinations; their agents step in the
// engine's frame), one look over 64 characters, a whole frame of them, the
// swimming step, a death's loot, the view-distance markers and A* on a grid.
#include "bots/ai_manager.h"
#include "bots/bot_markers.h"
#include "bots/character_ai.h"
#include "bots/death_loot.h"
#include "bots/grid_nav.h"

#include "characters/body/character.h"
#include "characters/body/figure.h"
#include "core/running_game.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/nav/nav_source.h"
#include "engine/nav/nav_surface.h"
#include "engine/physics/collider.h"
#include "engine/random.h"
#include "engine/scene_data/camera.h"

#include "../allocation_counter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

struct Field {
  eng::LogCapture quiet;
  eng::Engine engine;
  std::vector<CharacterAI*> bots;

  // `count` bots, alternately Blues and Reds, on a ring of 30 m around a main
  // camera over a flat 200 m floor with its navigation mesh.
  explicit Field(int count) {
    RunningGame::aiGameMode = AIGameMode::TeamDeathMatch;
    declareBotServices();
    eng::Object* floor = engine.createObject("Floor");
    floor->setPosition({0, -0.5f, 0});
    floor->addComponent<eng::BoxCollider>()->setSize({200, 1, 200});
    eng::Object* root = engine.createObject("StaticWorldParent");
    engine.createObject("Ground", root)->addComponent<eng::NavGeometry>()->addBox({0, -0.5f, 0}, {100, 0.5f, 100});
    root->addComponent<eng::NavMeshSurface>()->buildNavMesh();
    eng::Object* cam = engine.createObject("Main Camera");
    cam->setTag("MainCamera");
    cam->setPosition({0, 20, -40});
    cam->addComponent<eng::Camera>();
    CharacterFigure::figureTemplate(engine);
    auto* manager = engine.createObject("AIManager")->addComponent<AIManager>();
    for (int i = 0; i < count; ++i) {
      const float a = static_cast<float>(i) * 6.2832f / static_cast<float>(count);
      const AITeam team = i % 2 ? AITeam::Reds : AITeam::Blues;
      if (CharacterAI* ai =
              manager->spawnAI({30 * std::sin(a), 0, 30 * std::cos(a)}, team, ItemType::Fists, CharacterType::BopBop, false))
        bots.push_back(ai);
    }
    for (int i = 0; i < 120; ++i) engine.step(1.0f / 60.0f);
  }
  ~Field() { RunningGame::reset(); }
};

// The brains alone: the engine's frame runs with them switched off, then
// each brain runs its late update once.
void BM_Brains32Bots(benchmark::State& state) {
  Field f(32);
  for (CharacterAI* ai : f.bots) ai->setEnabled(false);
  long allocs = 0, frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    f.engine.step(1.0f / 60.0f);
    state.ResumeTiming();
    const long before = g_allocations.load();
    for (CharacterAI* ai : f.bots) ai->lateUpdate();
    allocs += g_allocations.load() - before;
    ++frames;
  }
  state.counters["allocs/frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
}
BENCHMARK(BM_Brains32Bots)->Unit(benchmark::kMicrosecond);

// A whole frame of 32 bots: bodies, animators, brains, agents and physics.
void BM_Frame32Bots(benchmark::State& state) {
  Field f(32);
  for (auto _ : state) f.engine.step(1.0f / 60.0f);
}
BENCHMARK(BM_Frame32Bots)->Unit(benchmark::kMicrosecond);

// One look of a bot that sees all around, over 64 characters of the other team.
void BM_LookOver64Characters(benchmark::State& state) {
  Field f(64);
  CharacterAI* ai = f.bots.front();
  ai->fieldOfView = 360;
  long allocs = 0, looks = 0;
  for (auto _ : state) {
    const long before = g_allocations.load();
    ai->updateLook();
    allocs += g_allocations.load() - before;
    ++looks;
  }
  state.counters["allocs/look"] = static_cast<double>(allocs) / static_cast<double>(looks);
}
BENCHMARK(BM_LookOver64Characters);

// One swimming step of each of 32 bots in forced swimming, 20 m up (the aim: 15 us a bot).
void BM_SwimStep32Bots(benchmark::State& state) {
  Field f(32);
  for (CharacterAI* ai : f.bots) {
    ai->enableFlyingMode();
    ai->body()->object()->setPosition(ai->body()->object()->position() + glm::vec3(0, 20, 0));
  }
  long allocs = 0, frames = 0;
  for (auto _ : state) {
    const long before = g_allocations.load();
    for (CharacterAI* ai : f.bots) ai->updateAISwimming();
    allocs += g_allocations.load() - before;
    ++frames;
  }
  state.counters["allocs/frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
}
BENCHMARK(BM_SwimStep32Bots)->Unit(benchmark::kMicrosecond);

// The loot rules of one death of the escort in the arena (the most drops).
void BM_DeathLootPlan(benchmark::State& state) {
  eng::Random rnd(1);
  DeathLootContext ctx;
  ctx.mode = AIGameMode::Arena;
  ctx.escort = true;
  ctx.killedByPlayerFoe = true;
  ctx.playerHealth = 20;
  ctx.weapon = ItemType::WP_Ak47;
  DeathLoot loot;
  planDeathLoot(ctx, rnd, loot);
  long allocs = 0, n = 0;
  for (auto _ : state) {
    const long before = g_allocations.load();
    planDeathLoot(ctx, rnd, loot);
    allocs += g_allocations.load() - before;
    ++n;
    benchmark::DoNotOptimize(loot.drops.data());
  }
  state.counters["allocs/death"] = static_cast<double>(allocs) / static_cast<double>(n);
}
BENCHMARK(BM_DeathLootPlan);

// The view-distance check over 500 markers beyond the view, the camera moving each frame.
void BM_ViewDistance500Markers(benchmark::State& state) {
  eng::LogCapture quiet;
  eng::Engine engine;
  declareBotServices();
  eng::Object* cam = engine.createObject("Main Camera");
  cam->setTag("MainCamera");
  cam->addComponent<eng::Camera>()->farClipPlane = 100;
  for (int i = 0; i < 500; ++i) {
    eng::Object* o = engine.createObject("Marker");
    o->setPosition({static_cast<float>(i % 25) * 10 + 500, 0, static_cast<float>(i / 25) * 10});
    o->addComponent<AI_SpawnHereOnDrawDistance>();
  }
  auto* mgr = engine.createObject("Checker")->addComponent<AI_Manager_SpawnHereOnDrawDistance>();
  engine.step(1.0f / 60.0f);
  float x = 0;
  long allocs = 0, n = 0;
  for (auto _ : state) {
    x = x > 50 ? 0 : x + 1;
    cam->setPosition({x, 0, 0});
    const long before = g_allocations.load();
    mgr->update();
    allocs += g_allocations.load() - before;
    ++n;
  }
  state.counters["allocs/check"] = static_cast<double>(allocs) / static_cast<double>(n);
  AI_SpawnHereOnDrawDistance::allSpawns.clear();
}
BENCHMARK(BM_ViewDistance500Markers);

// A* from corner to corner of a 10 x 10 x 10 grid of cells linked to their six neighbours.
void BM_AStar1000Cells(benchmark::State& state) {
  eng::LogCapture quiet;
  eng::Engine engine;
  auto* nav = engine.createObject("Nav3D")->addComponent<Nav3D>();
  std::vector<GridCell*> cells;
  for (int i = 0; i < 1000; ++i) {
    eng::Object* o = engine.createObject("Cell");
    o->setPosition({static_cast<float>(i % 10) * 4, static_cast<float>(i / 100) * 4, static_cast<float>(i / 10 % 10) * 4});
    cells.push_back(o->addComponent<GridCell>());
    nav->nodes.emplace_back(cells.back());
  }
  for (int i = 0; i < 1000; ++i) {
    if (i % 10 < 9) cells[i]->connectTo(cells[i + 1]);
    if (i / 10 % 10 < 9) cells[i]->connectTo(cells[i + 10]);
    if (i / 100 < 9) cells[i]->connectTo(cells[i + 100]);
  }
  for (auto _ : state) {
    std::vector<GridCell*> path = nav->search(cells.front(), cells.back());
    benchmark::DoNotOptimize(path.data());
  }
}
BENCHMARK(BM_AStar1000Cells)->Unit(benchmark::kMicrosecond);

}  // namespace
