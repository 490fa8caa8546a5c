// Cost of bodies: one frame of 64 figures on a floor (the local player
// walking in circles on its controller, 63 bot-style bodies carried along as
// their navigation agents would, or standing), the offline damage entry, and
// each registry query over 64 bodies.
#include "bench_bodies.h"

#include "characters/body/character.h"
#include "characters/body/character_hooks.h"
#include "characters/body/character_input.h"
#include "characters/body/figure.h"

#include "core/running_game.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/physics.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {


struct Crowd {
  explicit Crowd(int n, bool walking = true) : walking(walking) {
    eng::setLogToStderr(false);
    RunningGame::aiGameMode = AIGameMode::Deathmatch;
    bench::addFlatGround(engine);
    player = CharacterFigure::assembleFigureBody(engine, {0, 0, 0}, true);
    for (int i = 1; i < n; ++i) {
      const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
      Character* b = CharacterFigure::assembleFigureBody(engine, {20 * std::cos(a), 0, 20 * std::sin(a)}, false);
      bench::addBrain(b);
      b->team = i % 2 ? AITeam::Reds : AITeam::Blues;
      bots.push_back(b);
    }
    for (int i = 0; i < 10; ++i) step();
    player->getComponent<CharacterInput>()->forwardMove = 1;
  }
  ~Crowd() { resetAllCharacterHooks(); }
  // One frame: the bots step along their circle, as agents move them.
  void step() {
    ++frame;
    for (size_t i = 0; walking && i < bots.size(); ++i) {
      const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(bots.size()) + 0.01f * frame;
      bots[i]->object()->setPosition({20 * std::cos(a), 0, 20 * std::sin(a)});
    }
    player->getComponent<CharacterInput>()->yaw = static_cast<float>(frame % 360);
    engine.step(1.0f / 60.0f);
  }
  bool walking;
  eng::Engine engine;
  Character* player = nullptr;
  std::vector<Character*> bots;
  int frame = 0;
};

// The whole engine frame: the bodies' updates, and the physics of their hit
// boxes, which follow each walking figure (most of the cost).
void BM_CharacterFrame(benchmark::State& state) {
  Crowd crowd(static_cast<int>(state.range(0)));
  for (auto _ : state) crowd.step();
  state.SetLabel(std::to_string(Character::chars.size()) + " bodies, the bots walking");
}
BENCHMARK(BM_CharacterFrame)->Arg(64)->Unit(benchmark::kMillisecond);

// The same with the bots standing (camping, aiming): their hit boxes stay put.
void BM_CharacterFrameStanding(benchmark::State& state) {
  Crowd crowd(static_cast<int>(state.range(0)), false);
  for (auto _ : state) crowd.step();
  state.counters["alive"] = crowd.player->isAlive();
  state.SetLabel(std::to_string(Character::chars.size()) + " bodies, the bots standing");
}
BENCHMARK(BM_CharacterFrameStanding)->Arg(1)->Arg(64)->Unit(benchmark::kMillisecond);

void BM_ApplyDamage(benchmark::State& state) {
  Crowd crowd(2);
  Character* victim = crowd.bots.front();
  for (auto _ : state) {
    benchmark::DoNotOptimize(victim->applyDamage_offline(crowd.player, 0.001f, ItemType::WP_Ak47));
    if (victim->health < 50) victim->health = 100;
  }
}
BENCHMARK(BM_ApplyDamage)->Unit(benchmark::kNanosecond);

void BM_RegistryQuery(benchmark::State& state) {
  Crowd crowd(64);
  const glm::vec3 p{3, 1, 4};
  const int which = static_cast<int>(state.range(0));
  for (auto _ : state) {
    switch (which) {
      case 0: benchmark::DoNotOptimize(Character::countAlives()); break;
      case 1: benchmark::DoNotOptimize(Character::countTeamAliveExceptPlayer(AITeam::Reds)); break;
      case 2: benchmark::DoNotOptimize(Character::isAnyCharWithinRange(AITeam::Blues, p, 5)); break;
      case 3: benchmark::DoNotOptimize(Character::findMinDistSQUAREToAnyCharAliveExceptTeam(p, AITeam::Reds)); break;
      case 4: benchmark::DoNotOptimize(Character::getAliveCharsAIsFromTeam(AITeam::Blues)); break;
      case 5: benchmark::DoNotOptimize(Character::getCharactersInRange(p, 30)); break;
      case 6: benchmark::DoNotOptimize(Character::findIndexInTeamExceptPlayer(crowd.bots.back())); break;
      default: benchmark::DoNotOptimize(Character::countAlivesExceptPlayerOrQueen()); break;
    }
  }
  static const char* const kNames[] = {"countAlives",
                                       "countTeamAliveExceptPlayer",
                                       "isAnyCharWithinRange",
                                       "findMinDistSQUAREToAnyCharAliveExceptTeam",
                                       "getAliveCharsAIsFromTeam",
                                       "getCharactersInRange",
                                       "findIndexInTeamExceptPlayer",
                                       "countAlivesExceptPlayerOrQueen"};
  state.SetLabel(kNames[which]);
}
BENCHMARK(BM_RegistryQuery)->DenseRange(0, 7)->Unit(benchmark::kNanosecond);

}  // namespace
