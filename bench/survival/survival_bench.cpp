// The item economy's costs: adding to and paying from a full 140-slot
// backpack, a frame of 200 pickups that have settled, and the starter
// pickups that world preparation makes in its one frame.
#include "core/core.h"
#include "core/engine_systems.h"
#include "core/scene_play.h"
#include "survival/inventory.h"
#include "survival/item_manager.h"
#include "survival/item_pickup.h"
#include "survival/item_table.h"
#include "survival/pickup_templates.h"
#include "survival/survival_services.h"
#include "world/content_seams.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/random.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// An engine with the item table and the inventory loaded.
struct Services {
  eng::Engine engine;
  Services() {
    eng::setLogToStderr(false);
    declareSurvivalServices();
    Core::Start(engine.createObject("Root"));
    Core::LoadSystem<System_Items>();
    Core::LoadSystem<System_Inventory>();
    engine.step(1.0f / 60.0f);
  }
  ~Services() {
    Core::UnloadAllSystems();
    Core::Stop();
  }
};

// Adds one item of the type to, or takes one from, a backpack of 140 slots
// whose last slot holds the type with room; the count is put back outside
// the inventory's operations.
void BM_FullBackpack(benchmark::State& state) {
  Scene_Play::pref_wantedRaftGameStyle = RaftGameStyle::Survival;
  Services s;
  System_Inventory& inv = *System_Inventory::singleton;
  const bool take = state.range(0) == 1;
  const auto type = state.range(1) == 0 ? ItemType::Plank : ItemType::Bandage;
  while (inv.getInventorySlotCountWithSlotType(SlotType::Backpack) < 139) inv.addItem(ItemType::Stone, 200, true, true);
  inv.addItem(type, 2, true, true);
  const SlotRef slot = inv.slots.back();
  for (auto _ : state) {
    if (take) {
      benchmark::DoNotOptimize(inv.takeFunds(type, 1));
      slot->count += 1;
    } else {
      benchmark::DoNotOptimize(inv.addItem(type, 1));
      slot->count -= 1;
    }
  }
  state.SetLabel(std::string(take ? "takeFunds " : "addItem ") + itemTypeName(type));
  Scene_Play::pref_wantedRaftGameStyle = RaftGameStyle::None;
}
BENCHMARK(BM_FullBackpack)->ArgsProduct({{0, 1}, {0, 1}});

eng::Object* ground(eng::Engine& engine) {
  eng::Object* g = engine.createObject("Ground");
  g->setPosition({0, -0.5f, 0});
  g->addComponent<eng::BoxCollider>()->setSize({400, 1, 400});
  return g;
}

// One frame of the engine with that many settled pickups (no body, no collider).
void BM_RestingPickups(benchmark::State& state) {
  eng::setLogToStderr(false);
  eng::Engine engine;
  ground(engine);
  buildRaftItemsScene(engine);
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i)
    ItemManager::Singleton->instantiateItemPickupAndSetupPhysics(
        ItemType::Plank, {static_cast<float>(i % 20) * 2.0f, 0.1f, static_cast<float>(i / 20) * 2.0f}, 1, i + 1, -1);
  for (int i = 0; i < 180; ++i) engine.step(1.0f / 60.0f);
  int moving = 0;
  for (ItemPickup* p : ItemPickup::netItems) moving += p->object()->getComponent<eng::Rigidbody>() ? 1 : 0;
  for (auto _ : state) engine.step(1.0f / 60.0f);
  state.SetLabel(std::to_string(moving) + " still with a body");
}
BENCHMARK(BM_RestingPickups)->Arg(200)->Unit(benchmark::kMicrosecond);

// The 30 starter pickups of a new base: made with physics at 1000 m, then
// dropped onto the ground below.
void BM_StarterPickups(benchmark::State& state) {
  eng::setLogToStderr(false);
  eng::Engine engine;
  ground(engine);
  buildRaftItemsScene(engine);
  declareSurvivalServices();
  engine.step(1.0f / 60.0f);
  eng::Random r(1234);
  std::vector<eng::Object*> made;
  for (auto _ : state) {
    for (int i = 0; i < 30; ++i) {
      const glm::vec3 at{r.range(-50, 50), 1000.0f, r.range(-50, 50)};
      eng::Object* p = SurvivalItemSeams::instantiateItemPickup(ItemType::Plank, at, 1);
      SurvivalItemSeams::dropToTerrain(p);
      made.push_back(p);
    }
    state.PauseTiming();
    for (eng::Object* o : made) engine.destroyImmediate(o);
    made.clear();
    state.ResumeTiming();
  }
  SurvivalItemSeams::resetAll();
}
BENCHMARK(BM_StarterPickups)->Unit(benchmark::kMillisecond);

}  // namespace
