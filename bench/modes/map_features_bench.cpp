// Map-feature costs: one frame of a moving arena gate, one frame of an arena
// room watching 64 characters, and one capture test of a flag over 64
// characters, nobody near enough (every character is looked at).
#include "modes/arena_door.h"
#include "modes/arena_trigger.h"
#include "modes/flag_one_time_capture.h"
#include "modes/modes_services.h"

#include "characters/body/character.h"
#include "characters/body/figure.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/render/primitives.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

// 64 bodies on a ring of 40 m round a room, its gate and a flag.
struct Features {
  eng::Engine engine;
  std::vector<Character*> bodies;
  ArenaDoor* gate = nullptr;
  ArenaTrigger* room = nullptr;
  FlagOneTimeCapture* flag = nullptr;

  Features() {
    eng::setLogToStderr(false);
    declareModesServices();
    // Other benchmark programs' bodies stay out of the measured list.
    std::vector<Character*> others;
    std::swap(others, Character::chars);
    for (int i = 0; i < 64; ++i) {
      const float a = static_cast<float>(i) * 0.098f;
      CharacterFigure::assembleFigureBody(engine, {40 * std::cos(a), 0, 40 * std::sin(a)}, false);
    }
    eng::Object* roomObj = engine.createObject("Room");
    roomObj->setLocalScale({8, 4, 8});
    roomObj->addComponent<eng::BoxCollider>();
    room = roomObj->addComponent<ArenaTrigger>();
    eng::Object* g = eng::createPrimitive(engine, eng::PrimitiveType::Cube, "Gate");
    g->setPosition({0, 2, -5});
    g->setLocalScale({4, 4, 0.5f});
    g->addComponent<eng::BoxCollider>();
    gate = g->addComponent<ArenaDoor>();
    gate->trigger = room;
    eng::Object* f = engine.createObject("Flag");
    f->setPosition({0, 0, 0});
    flag = f->addComponent<FlagOneTimeCapture>();
    engine.step(1.0f / 60.0f);
    for (Character* ch : Character::chars) ch->maxHealth = ch->health = 1e9f;
    // A gate that never arrives: every frame is a step of travel.
    gate->moveDistance = 1e9f;
    gate->beginOpening();
    std::swap(bodies, Character::chars);
    std::swap(others, Character::chars);
  }
};

Features& features() {
  static Features f;
  return f;
}

// Runs the body with the fixture's 64 bodies as the game's character list.
template <class Body>
void withBodies(Body&& body) {
  Features& f = features();
  std::swap(f.bodies, Character::chars);
  body(f);
  std::swap(f.bodies, Character::chars);
}

void BM_GateFrame(benchmark::State& state) {
  withBodies([&](Features& f) {
    for (auto _ : state) f.gate->update();
  });
}
BENCHMARK(BM_GateFrame);

void BM_RoomFrameOver64(benchmark::State& state) {
  withBodies([&](Features& f) {
    for (auto _ : state) f.room->update();
  });
}
BENCHMARK(BM_RoomFrameOver64);

void BM_FlagTestOver64(benchmark::State& state) {
  withBodies([&](Features& f) {
    for (auto _ : state) benchmark::DoNotOptimize(f.flag->testCapture());
  });
}
BENCHMARK(BM_FlagTestOver64);

}  // namespace
