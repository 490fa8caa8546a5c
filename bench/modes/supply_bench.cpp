// Supply-drop and raid costs: one frame of a plane, a falling box and a
// sailing boat with three raiders, a boat's stop beside a 4 x 4 raft (its
// links and the navigation rebuild), the player's called drop, and one step
// of the sea raids and of the co-op zombies.
#include "modes/air_drop.h"
#include "modes/air_drop_box.h"
#include "modes/air_drop_plane.h"
#include "modes/enemy_boats.h"
#include "modes/game_mode_br.h"
#include "modes/modes_services.h"

#include "bots/ai_manager.h"
#include "bots/difficulty_manager.h"
#include "characters/body/character.h"
#include "characters/body/figure.h"
#include "core/running_game.h"
#include "core/scene_play.h"
#include "modes/spawn_point.h"
#include "survival/build_system.h"
#include "survival/buildable.h"
#include "survival/inventory.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/nav/nav_link.h"
#include "engine/nav/nav_surface.h"
#include "engine/physics/physics.h"
#include "engine/scene_data/camera.h"

#include <benchmark/benchmark.h>

namespace {

// Times single calls on the subjects of the supply-drop and raid modes, made directly on the
// component so that the rest of an engine step stays out of the figure. The benchmarks share one
// world, built on first use and never rebuilt, so what one leaves there is met by the next. Where
// a measured call moves or uses up its subject, the loop puts the starting state back or makes a
// new subject before the next pass.
constexpr float kFrame = 1.0f / 60.0f;

// A sea at level 0 over a bed at -5, a 4 x 4 raft of 2 m pieces at the
// origin, the player on it, the airdrop and boat scenes and a bot manager.
struct Sea {
  eng::Engine engine;
  BuildSystem* build = nullptr;
  Character* player = nullptr;

  // The order matters: services are declared and scenes registered before the scenes are loaded,
  // and the build system exists before the raft pieces are hung under its staticWorldParent. The
  // frames stepped at the end let the new objects run their first updates outside any timed loop.
  Sea() {
    eng::setLogToStderr(false);
    declareModesServices();
    declareBotServices();
    registerModesScenes(engine);
    eng::Object* cam = engine.createObject("Main Camera");
    cam->setTag("MainCamera");
    cam->addComponent<eng::Camera>();
    eng::Object* bed = engine.createObject("SeaBed");
    bed->setTag("Terrain");
    // The box is 1 m high and centred here, so its top lies at -5.5 + 0.5 = -5.
    bed->setPosition({0, -5.5f, 0});
    bed->addComponent<eng::BoxCollider>()->setSize({4000, 1, 4000});
    engine.createObject("AIManager")->addComponent<AIManager>();
    CharacterFigure::figureTemplate(engine);
    build = engine.createObject("BuildSystem")->addComponent<BuildSystem>();
    engine.step(kFrame);
    for (int x = 0; x < 4; ++x)
      for (int z = 0; z < 4; ++z) {
        eng::Object* piece = engine.createObject("Floor", build->staticWorldParent.get());
        piece->setLayer(eng::Layers::fromName("Buildable"));
        // x and z run over -3, -1, 1 and 3, so the 2 m pieces touch and the raft spans -4 to 4 on
        // both axes. Its top is at 0.25 + 0.25 = 0.5, just below the player's start at 0.6.
        piece->setPosition({2.0f * static_cast<float>(x) - 3, 0.25f, 2.0f * static_cast<float>(z) - 3});
        piece->addComponent<eng::BoxCollider>()->setSize({2, 0.5f, 2});
        piece->addComponent<Buildable>()->type = BuildableType::Floor;
      }
    player = CharacterFigure::assembleFigureBody(engine, {0, 0.6f, 0}, true);
    engine.loadScene(System_AirDrop::kScene, eng::LoadMode::Additive);
    engine.loadScene(System_EnemyBoatsManager::kScene, eng::LoadMode::Additive);
    engine.step(kFrame);
    engine.step(kFrame);
  }
  eng::Object* boatTemplate() const { return EnemyBoatsManager::Singleton->pfbBoats[0].get(); }
  // Raiders and target are set between instantiate and the step, so the boat's first frame already
  // runs with them. The caller has to destroy the boat, since the world outlives the benchmark.
  EnemyBoat* boat(const glm::vec3& at, int raiders) {
    eng::Object* o = engine.instantiate(boatTemplate());
    o->setPosition(at);
    o->setLocalScale(glm::vec3(2));
    auto* b = o->getComponent<EnemyBoat>();
    b->maxEnemies = raiders;
    b->target = glm::vec3(0.0f);
    engine.step(kFrame);
    return b;
  }
};

// The benchmark library may call a benchmark function several times with different iteration
// counts; the static keeps the costly set-up to one run, before the caller's timed loop.
Sea& sea() {
  static Sea s;
  return s;
}

void BM_PlaneFrame(benchmark::State& state) {
  Sea& s = sea();
  AirDropPlane* plane = System_AirDrop::airDropMgr->doAirDrop({0, 0, 0}, 0, 0, AirDropMode::Items, 1);
  s.engine.step(kFrame);
  for (auto _ : state) {
    // Close to the largest float, so any distance measured in this world is smaller. With the
    // position put back too, every pass flies the same frame instead of carrying the plane on
    // along its route.
    plane->prevDistanceToDestinationSQ = 3.4e38f;
    plane->object()->setPosition({0, 70, 1200});
    plane->update();
  }
  s.engine.destroyImmediate(plane->object());
}
BENCHMARK(BM_PlaneFrame)->Unit(benchmark::kMicrosecond);

void BM_FallingBoxFrame(benchmark::State& state) {
  Sea& s = sea();
  eng::Object* o = s.engine.instantiate(System_AirDrop::airDropMgr->templatesForBoxes[0].get());
  // At 40 on both axes the box is well clear of the raft, which ends at 4, so it has open sea
  // below it.
  o->setPosition({40, 60, 40});
  s.engine.step(kFrame);
  auto* box = o->getComponent<AirDropBox>();
  for (auto _ : state) box->update();
  s.engine.destroyImmediate(o);
}
BENCHMARK(BM_FallingBoxFrame)->Unit(benchmark::kMicrosecond);

void BM_SailingBoatFrame(benchmark::State& state) {
  Sea& s = sea();
  EnemyBoat* b = s.boat({0, -0.8f, -400}, 3);
  for (auto _ : state) {
    // Without this the boat would sail nearer with each pass and in the end time its arrival
    // instead of open-water sailing.
    b->object()->setPosition({0, -0.8f, -400});
    b->update();
  }
  s.engine.destroyImmediate(b->object());
  s.engine.step(kFrame);
}
BENCHMARK(BM_SailingBoatFrame)->Unit(benchmark::kMicrosecond);

// A stop can be timed once per boat, so each pass makes a new one and destroys it with the clock
// paused. At z = -7 the boat's origin is 3 m from the raft's edge at -4.
void BM_BoatStopBesideA4x4Raft(benchmark::State& state) {
  Sea& s = sea();
  double links = 0;
  for (auto _ : state) {
    state.PauseTiming();
    EnemyBoat* b = s.boat({0, -0.8f, -7}, 0);
    // The step inside boat() has already run a frame, so the state is set again here to start
    // every stop from the same point.
    b->state = EnemyBoatState::Approaching;
    state.ResumeTiming();
    b->stopBoat();
    state.PauseTiming();
    // Read before the boat is destroyed, as the links are components on it; the counter reports
    // the last pass.
    links = static_cast<double>(b->object()->getComponents<eng::NavMeshLink>().size());
    s.engine.destroyImmediate(b->object());
    state.ResumeTiming();
  }
  state.counters["links"] = links;
  state.counters["navmesh"] = s.build->staticWorldParent->getComponent<eng::NavMeshSurface>() ? 1 : 0;
}
BENCHMARK(BM_BoatStopBesideA4x4Raft)->Unit(benchmark::kMillisecond);

void BM_CalledDrop(benchmark::State& state) {
  Sea& s = sea();
  // The player stands on the raft: the first rays find it dry.
  for (auto _ : state) {
    System_AirDrop::airDropMgr->doAirDropForPlayer();
    state.PauseTiming();
    // Planes left alive would pile up in the shared world, one or more for each pass.
    for (AirDropPlane* p : s.engine.findObjectsOfType<AirDropPlane>()) s.engine.destroyImmediate(p->object());
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CalledDrop)->Unit(benchmark::kMicrosecond);

void BM_SeaRaidStep(benchmark::State& state) {
  Sea& s = sea();
  static GameMode_BR* br = nullptr;
  if (!br) {
    br = s.engine.createObject("GameMode_BR")->addComponent<GameMode_BR>();
    // Disabled, so that engine steps taken by other benchmarks do not run this mode; only the
    // direct call below does.
    br->setEnabled(false);
  }
  RunningGame::aiGameMode = AIGameMode::OceanSurvival;
  Scene_Play::pref_wantedRaftGameStyle = RaftGameStyle::Survival;
  // An armed player: the inventory is read for every test, and the raid countdown runs.
  static System_Inventory inventory;
  System_Inventory::singleton = &inventory;
  for (auto [t, n] : {std::pair{ItemType::WP_G36, 30}, {ItemType::WP_Shotgun, 8}, {ItemType::Ammo_9mm, 300},
                      {ItemType::Ammo_Shotgun, 40}, {ItemType::Potato, 10}, {ItemType::Plank, 50}})
    inventory.slots.push_back(std::make_shared<InventorySlot>(InventorySlot{n, t}));
  for (auto _ : state) {
    GameMode_BR::currentDelayUntilNextSave = 0;
    // Far too long to run out, so no raid comes due and no boats are added to the shared world
    // while the step is timed.
    br->timeUntilNextAttack = 1e9f;
    br->updateOceanSurvivalGame();
  }
  System_Inventory::singleton = nullptr;
}
BENCHMARK(BM_SeaRaidStep)->Unit(benchmark::kMicrosecond);

void BM_CoopZombiesStep(benchmark::State& state) {
  Sea& s = sea();
  static GameMode_BR* br = nullptr;
  if (!br) {
    br = s.engine.createObject("GameMode_BR2")->addComponent<GameMode_BR>();
    br->setEnabled(false);
    // 33 zombies: over every cap.
    for (int i = 0; i < 33; ++i)
      CharacterFigure::assembleFigureBody(s.engine, {30.0f + static_cast<float>(i), 0.6f, 30}, false)->team =
          AITeam::Zombies;
    s.engine.step(kFrame);
  }
  DifficultyManager::difficulty = Difficulty::Hard;
  for (auto _ : state) {
    // Cleared before each call so that the step does not merely wait out the delay but goes on to
    // weigh the zombies against the cap.
    br->coopZombiesSpawnDelay = 0;
    br->updateCoopZombiesGame();
  }
}
BENCHMARK(BM_CoopZombiesStep)->Unit(benchmark::kMicrosecond);

}  // namespace
