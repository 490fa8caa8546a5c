// Drop-out board and mover costs: one frame of the 289 tiles' own work
// (wobbling), an engine step while all 289 tiles fall, building the board
// with its spawn points, and one frame of a sliding mover.
#include "modes/drop_out_creator.h"
#include "modes/modes_services.h"
#include "modes/mover.h"
#include "modes/spawn_point.h"
#include "modes/tile_think.h"

#include "engine/engine.h"
#include "engine/log.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// An engine with a spawn point template, shared in form by all benchmarks here but created anew by
// each. The constructor lays no tiles: a benchmark that needs them must call rebuild first, while
// the mover benchmark uses only the engine.
struct Board {
  eng::Engine engine;
  eng::Handle<eng::Object> spawnTemplate;

  Board() {
    eng::setLogToStderr(false);
    declareModesServices();
    eng::Object* t = engine.createTemplate("SpawnPoint");
    t->addComponent<SpawnPoint>();
    spawnTemplate = t;
  }
  // A new board; the old one and its spawn points go first.
  void rebuild() {
    // Removal is immediate because the new board is built in this same call; the old parent must
    // not be found by name beside the new one.
    if (eng::Object* old = engine.find(DropOutCreator::kParentName)) engine.destroyImmediate(old);
    // The loop walks a copy, since destroying a point can change the registry's own list under the
    // iteration.
    for (SpawnPoint* p : std::vector<SpawnPoint*>(SpawnPoint::dict[AITeam::None])) engine.destroyImmediate(p->object());
    if (eng::Object* c = engine.find("DropOutCreator")) engine.destroyImmediate(c);
    eng::Object* c = engine.createObject("DropOutCreator");
    // The template has to be set before the first step, because that step starts the creator, and
    // its onStart builds the board.
    c->addComponent<DropOutCreator>()->tpl_spawnPoint = spawnTemplate.get();
    engine.step(kFrame);
    engine.step(kFrame);
  }
};

void BM_TileFrame289(benchmark::State& state) {
  Board b;
  b.rebuild();
  std::vector<TileThink*> tiles = TileThink::activeTiles;
  for (TileThink* t : tiles) {
    // The clock stands past the dance time (10 against 0) and far short of the fall time (1e9), so
    // the tiles wobble on and none lets go during the measurement.
    t->timeCur = 10;
    t->timeToDance = 0;
    t->timeToFall = 1e9f;
  }
  // One iteration is one update of every tile, called directly, so no physics or other engine work
  // is counted.
  for (auto _ : state)
    for (TileThink* t : tiles) t->update();
}
BENCHMARK(BM_TileFrame289)->Unit(benchmark::kMicrosecond);

void BM_StepWith289FallingTiles(benchmark::State& state) {
  Board b;
  int frames = 0;
  for (auto _ : state) {
    // A fresh board comes every 120 frames, 2 seconds of game time, so the tiles are still falling
    // when measured. Frame 0 qualifies too, which is why no rebuild is needed before the loop.
    if (frames % 120 == 0) {
      state.PauseTiming();
      b.rebuild();
      for (TileThink* t : std::vector<TileThink*>(TileThink::activeTiles)) t->timeToFall = 0;
      b.engine.step(kFrame);  // they all let go
      state.ResumeTiming();
    }
    b.engine.step(kFrame);
    ++frames;
  }
}
BENCHMARK(BM_StepWith289FallingTiles)->Unit(benchmark::kMillisecond);

void BM_BuildBoard(benchmark::State& state) {
  Board b;
  // This first build leaves a creator with its template set. Each iteration removes only the board
  // and its spawn points, and then calls onStart again on that same creator.
  b.rebuild();
  for (auto _ : state) {
    state.PauseTiming();
    if (eng::Object* old = b.engine.find(DropOutCreator::kParentName)) b.engine.destroyImmediate(old);
    for (SpawnPoint* p : std::vector<SpawnPoint*>(SpawnPoint::dict[AITeam::None]))
      b.engine.destroyImmediate(p->object());
    DropOutCreator* creator = b.engine.find("DropOutCreator")->getComponent<DropOutCreator>();
    state.ResumeTiming();
    // Calling onStart directly times the building alone, without the two engine steps that rebuild
    // takes.
    creator->onStart();
  }
}
BENCHMARK(BM_BuildBoard)->Unit(benchmark::kMillisecond);

void BM_MoverFrame(benchmark::State& state) {
  Board b;
  eng::Object* o = b.engine.createObject("Mover");
  // The object stays inactive until moveOfs is set, so whatever the mover does on activation
  // already sees the long distance.
  o->setActive(false);
  Mover* m = o->addComponent<Mover>();
  // The distance is so large that the mover does not arrive while it is measured; every update is
  // a frame of travel.
  m->moveOfs = 1e6f;
  o->setActive(true);
  m->startMovement();
  b.engine.step(kFrame);
  for (auto _ : state) m->update();
}
BENCHMARK(BM_MoverFrame);

}  // namespace
