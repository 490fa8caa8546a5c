// Cost of weapons: a shotgun shot into a crowd of 64 bodies, an explosion
// among 64 bodies and 16 vehicles, a frame with 20 rockets in flight, and
// the random weapon choice over a table of 64 slots. The camera stands far
// off, so shots and blasts make no effects (their cost is the templates').
#include "bench_bodies.h"

#include "characters/body/character.h"
#include "characters/body/character_hooks.h"
#include "characters/body/figure.h"
#include "characters/weapons/rocket.h"
#include "characters/weapons/weapon.h"
#include "characters/weapons/weapon_content.h"
#include "characters/weapons/weapon_manager.h"

#include "core/running_game.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/random.h"
#include "engine/scene_data/camera.h"
#include "engine/scene_data/object_pool.h"
#include "engine/scene_file/scene_file.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

class Car : public IVehicle {
  ENG_TYPE(Car, IVehicle)

 public:
  int hits = 0;
  void applyDamage_offline(Character*, float, ItemType) override { ++hits; }
  float getHealthFrac() const override { return 1; }
  glm::vec3 GetNearVehiclePositionForSeat(int) const override { return object()->position(); }
  glm::vec3 GetSeatLocalPosition(int) const override { return glm::vec3(0.0f); }
  glm::vec3 GetTankTurretCommanderLocalPos() const override { return glm::vec3(0.0f); }
  bool isArmed() const override { return false; }
  void repairTank() override {}
};

// The built-in weapon table, a floor, a far camera and a crowd of bots 1.5 m
// apart in a block from 4 m ahead of a shooter at the origin; their health
// never runs out.
struct Range {
  explicit Range(int bodies, int vehicles = 0) {
    eng::setLogToStderr(false);
    RunningGame::aiGameMode = AIGameMode::Deathmatch;
    engine.createObject("Floor")->addComponent<eng::BoxCollider>()->setSize({400, 1, 400});
    eng::Object* cam = engine.createObject("Camera");
    cam->setTag("MainCamera");
    cam->setPosition({0, 300, -300});
    cam->addComponent<eng::Camera>();
    weaponsFile()->instantiate(engine);
    shooter = bot({0, 0.5f, 0}, AITeam::Blues);
    for (int i = 0; i < bodies; ++i)
      crowd.push_back(bot({static_cast<float>(i % 8) * 1.5f - 5.25f, 0.5f, 4 + static_cast<float>(i / 8) * 1.5f},
                          AITeam::Reds));
    for (int i = 0; i < vehicles; ++i) {
      eng::Object* o = engine.createObject("Car");
      o->setPosition({std::cos(i * 0.4f) * 8, 0, 6 + std::sin(i * 0.4f) * 8});
      cars.push_back(o->addComponent<Car>());
    }
    CharacterVehicleHooks::allVehicles = [this] { return std::vector<IVehicle*>(cars.begin(), cars.end()); };
    for (int i = 0; i < 3; ++i) engine.step(1.0f / 60.0f);
    for (Character* c : crowd) c->health = c->maxHealth = 1e6f;
  }
  ~Range() { resetAllCharacterHooks(); }
  Character* bot(const glm::vec3& at, AITeam team) {
    Character* b = CharacterFigure::assembleFigureBody(engine, at, false);
    bench::addBrain(b);
    b->team = team;
    return b;
  }
  eng::Engine engine;
  Character* shooter = nullptr;
  std::vector<Character*> crowd;
  std::vector<IVehicle*> cars;
};

void BM_ShotgunShot(benchmark::State& state) {
  Range range(64);
  Character* s = range.shooter;
  s->setWeaponNow(ItemType::WP_Shotgun);
  s->object()->setEulerAngles({0, 0, 0});
  for (auto _ : state) {
    s->timeUntilNextAttack = 0;
    s->doFiring();
  }
  double hits = 0;
  for (Character* c : range.crowd) hits += 1e6 - c->health;
  state.counters["damage/shot"] = hits / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ShotgunShot)->Unit(benchmark::kMicrosecond);

void BM_Explosion(benchmark::State& state) {
  Range range(64, 16);
  WeaponManager* table = WeaponManager::Singleton.get();
  const glm::vec3 at{0, 1, 6};
  for (auto _ : state) table->doExplosion_Interaction(at, range.shooter, true, false, ItemType::WP_Bazooka);
  state.SetLabel("64 bodies, 16 vehicles");
}
BENCHMARK(BM_Explosion)->Unit(benchmark::kMicrosecond);

// Whole frames with n rockets in flight. Before their 5 s are up the round is
// called back and launched afresh, so every measured frame moves all n.
void BM_RocketsFrame(benchmark::State& state) {
  Range range(0);
  WeaponManager* table = WeaponManager::Singleton.get();
  const int n = static_cast<int>(state.range(0));
  auto flyingRockets = [&] {
    std::vector<eng::Object*> out;
    range.engine.forEachObject([&](eng::Object* o) {
      if (o->activeInHierarchy() && o->getComponent<Rocket>()) out.push_back(o);
    }, false);
    return out;
  };
  auto launchRound = [&] {
    for (eng::Object* o : flyingRockets()) eng::ObjectPool::of(range.engine).giveBack(o);
    for (int i = 0; i < n; ++i) {
      const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
      table->doRocketAttack({{0, 20, 0}, {std::cos(a), 0.05f, std::sin(a)}}, range.shooter, false, ItemType::WP_Bazooka);
    }
  };
  launchRound();
  int frames = 0;
  size_t fewest = flyingRockets().size();
  for (auto _ : state) {
    range.engine.step(1.0f / 60.0f);
    if (++frames % 250 == 0) {
      state.PauseTiming();
      fewest = std::min(fewest, flyingRockets().size());
      launchRound();
      state.ResumeTiming();
    }
  }
  state.counters["fewest flying"] = static_cast<double>(std::min(fewest, flyingRockets().size()));
}
BENCHMARK(BM_RocketsFrame)->Arg(20)->Unit(benchmark::kMicrosecond);

void BM_RandomWeaponId(benchmark::State& state) {
  eng::setLogToStderr(false);
  eng::Engine engine;
  auto* table = engine.createObject("Table")->addComponent<WeaponManager>();
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) {
    if (i % 7 == 3) {
      table->weapons.emplace_back();
      continue;
    }
    auto* w = engine.createTemplate("W")->addComponent<Weapon>();
    w->itemType = i % 5 == 0 ? ItemType::Hammer : ItemType::WP_Ak47;
    w->ammoType = i % 9 == 0 ? ItemType::Ammo_Rocket : ItemType::Ammo_9mm;
    table->weapons.emplace_back(w);
  }
  eng::random().seed(1);
  for (auto _ : state) benchmark::DoNotOptimize(table->getRandomWeaponId());
}
BENCHMARK(BM_RandomWeaponId)->Arg(64)->Unit(benchmark::kNanosecond);

}  // namespace
