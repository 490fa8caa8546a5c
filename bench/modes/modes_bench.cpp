// Game-mode costs: the far-from-others respawn choice among 64 characters,
// a team spawn-point query, the zone's inside test, one hit of the damage
// box over 64 characters (allocations counted), and the known-map test.
#include "modes/delayed_damage_zone.h"
#include "modes/game_zone.h"
#include "modes/modes_services.h"
#include "modes/respawn_zone.h"
#include "modes/spawn_point.h"
#include "modes/system_maps.h"

#include "characters/body/character.h"
#include "characters/body/figure.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/collider.h"

#include "../allocation_counter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// 64 bodies on a ring, 32 spawn points per side, a damage box over half the ring.
struct Arena {
  eng::Engine engine;
  eng::Object* box = nullptr;
  DelayedDamageZone* damage = nullptr;

  Arena() {
    eng::setLogToStderr(false);
    declareModesServices();
    registerModesScenes(engine);
    for (int i = 0; i < 64; ++i) {
      // 64 steps of 0.098 radians make 6.27, just under a full turn, so the ring closes without
      // overlap. At a radius of 40 the neighbours stand about 3.9 m apart.
      const float a = static_cast<float>(i) * 0.098f;
      CharacterFigure::assembleFigureBody(engine, {40 * std::cos(a), 0, 40 * std::sin(a)}, false);
    }
    for (int i = 0; i < 32; ++i) {
      // Both rows run from x = -48 to 45 in steps of 3, at z = 60 and -60, outside the ring of
      // bodies.
      SpawnPoint::place(engine, {static_cast<float>(i) * 3 - 48, 0, 60}, AITeam::Reds);
      SpawnPoint::place(engine, {static_cast<float>(i) * 3 - 48, 0, -60}, AITeam::Blues);
    }
    box = engine.createObject("DamageBox");
    box->setPosition({20, 0, 0});
    // Centred on x = 20 and 40 wide, the box spans x from 0 to 40, and its 200 m depth takes in
    // the whole ring in z. 32 of the 64 bodies stand in it.
    box->addComponent<eng::BoxCollider>()->setSize({40, 10, 200});
    damage = box->addComponent<DelayedDamageZone>();
    // The step comes before the health is raised, so start-up code run in this frame cannot
    // overwrite the new values.
    engine.step(1.0f / 60.0f);
    // Nobody dies during the measurement.
    for (Character* ch : Character::chars) ch->maxHealth = ch->health = 1e9f;
  }
};

// Built on the first call, outside any timed loop, and then shared. Changes one benchmark makes to
// it stay for the next.
Arena& arena() {
  static Arena a;
  return a;
}

void BM_FarFromOthersAmong64(benchmark::State& state) {
  // Called only for its effect: the static query below reads shared registries, which the arena
  // has to fill first.
  arena();
  for (auto _ : state) benchmark::DoNotOptimize(RespawnZone::getRandomSpawnPoint_FarFromOthers(AITeam::Reds));
}
BENCHMARK(BM_FarFromOthersAmong64)->Unit(benchmark::kMicrosecond);

void BM_TeamSpawnQuery(benchmark::State& state) {
  arena();
  for (auto _ : state) benchmark::DoNotOptimize(SpawnPoint::GetRandomSpawnPointForTeam(AITeam::Blues));
}
BENCHMARK(BM_TeamSpawnQuery);

void BM_ZoneInsideTest(benchmark::State& state) {
  Arena& a = arena();
  // Static because the singleton keeps pointing at it after this function returns. The library may
  // run the function several times, so the test below loads the scene only when no zone is alive.
  static System_GameZone service;
  if (!System_GameZone::gameZone.alive()) {
    System_GameZone::singleton = &service;
    a.engine.loadScene(System_GameZone::kScene, eng::LoadMode::Additive);
    a.engine.step(1.0f / 60.0f);
  }
  glm::vec3 p(600, 0, 480);
  for (auto _ : state) {
    benchmark::DoNotOptimize(System_GameZone::isWithinGameZone(p));
    // Moving the point a little each time gives every call a new input, so one result cannot be
    // reused for the whole loop.
    p.x += 0.001f;
  }
}
BENCHMARK(BM_ZoneInsideTest);

void BM_DamageBoxHitOver64(benchmark::State& state) {
  Arena& a = arena();
  // The counter is global, so the difference taken after the loop covers everything allocated
  // meanwhile. 3,000 allocations over 1,000 hits would show as 3.
  const long before = g_allocations.load();
  long hits = 0;
  for (auto _ : state) {
    // Clearing the wait makes each update deal a hit; otherwise most iterations would only count
    // down the delay.
    a.damage->timeUntilCanDamage = 0;
    a.damage->update();
    ++hits;
  }
  state.counters["allocs/hit"] = static_cast<double>(g_allocations.load() - before) / static_cast<double>(hits);
}
BENCHMARK(BM_DamageBoxHitOver64)->Unit(benchmark::kMicrosecond);

void BM_IsMapKnown(benchmark::State& state) {
  arena();
  // The string is made before the loop, so its construction is not part of the timed lookup.
  const std::string name = "FirstIsland";
  for (auto _ : state) benchmark::DoNotOptimize(System_Maps::isMapKnown(name));
}
BENCHMARK(BM_IsMapKnown)->Unit(benchmark::kMicrosecond);

}  // namespace
