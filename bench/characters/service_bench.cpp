// Cost of the characters service: its frame step while the player holds the
// active slot's weapon, and the inventory's news with 100 slots to search
// (the helmet, the active slot and the four weapon slots); and the extras
// the controller offers once at its start.
#include "bench_bodies.h"

#include "characters/body/character.h"
#include "characters/body/character_hooks.h"
#include "characters/body/figure.h"
#include "characters/player/player_character.h"
#include "characters/player/player_extras.h"
#include "characters/player/player_hooks.h"
#include "characters/service/service_hooks.h"
#include "characters/service/system_characters.h"
#include "characters/weapons/weapon_content.h"

#include "core/scene_play.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_file/scene_file.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

struct ServiceScene {
  ServiceScene() {
    eng::setLogToStderr(false);
    bench::addFlatGround(engine);
    Character* body = CharacterFigure::assembleFigureBody(engine, {0, 0, 0}, true);
    pc = body->object()->addComponent<PlayerCharacter>();
    // 100 slots, the weapons last, as a long backpack leaves them to be found.
    for (int i = 0; i < 96; ++i) slots.push_back({ItemType::Stone, 1, SlotType::Backpack, nullptr});
    slots.push_back({ItemType::Helmet_M88, 1, SlotType::Head, nullptr});
    slots.push_back({ItemType::WP_Ak47, 30, SlotType::Weapon1, nullptr});
    slots.push_back({ItemType::WP_G36, 30, SlotType::Weapon2, nullptr});
    slots.push_back({ItemType::WP_Makarov, 8, SlotType::Weapon4, nullptr});
    CharactersServiceHooks::slotOfType = [this](SlotType t) -> std::optional<InventorySlotView> {
      for (const InventorySlotView& s : slots)
        if (s.slotType == t) return s;
      return std::nullopt;
    };
    if (const eng::scene_file::SceneFile* file = weaponsFile()) file->instantiate(engine);
    for (int i = 0; i < 10; ++i) engine.step(1.0f / 60.0f);
    body->setWeaponNow(ItemType::WP_Ak47);
    CharacterEvents::activeItemSlot = SlotType::Weapon1;
    System_Characters::activeItemType = ItemType::WP_Ak47;
  }
  ~ServiceScene() {
    CharactersServiceHooks::reset();
    resetAllPlayerHooks();
    resetAllCharacterHooks();
    System_Characters::resetStatics();
  }
  eng::Engine engine;
  PlayerCharacter* pc = nullptr;
  std::vector<InventorySlotView> slots;
  System_Characters service;
};

// The frame step while the body already holds the active slot's weapon.
void BM_CharactersServiceFrame(benchmark::State& state) {
  ServiceScene scene;
  for (auto _ : state) scene.service.OnUpdate();
}
BENCHMARK(BM_CharactersServiceFrame);

void BM_CharactersServiceInventoryModified100Slots(benchmark::State& state) {
  ServiceScene scene;
  for (auto _ : state) {
    scene.service.OnInventoryModified();
    benchmark::DoNotOptimize(System_Characters::mySlots);
  }
}
BENCHMARK(BM_CharactersServiceInventoryModified100Slots);

// The offers of an offline deathmatch on an island, the longest list.
void BM_PlayerSetupExtras(benchmark::State& state) {
  ServiceScene scene;
  Scene_Play::requestedMapName = "RandomIsland-1234";
  std::vector<BuyableExtras> offers;
  offers.reserve(64);
  PlayerExtrasHooks::panelExists = [] { return true; };
  PlayerExtrasHooks::hasPickupTemplate = [](ItemType) { return true; };
  PlayerExtrasHooks::goldValue = [](ItemType) { return 12.5f; };
  PlayerExtrasHooks::addExtra = [&](const BuyableExtras& e) { offers.push_back(e); };
  for (auto _ : state) {
    offers.clear();
    scene.pc->setupExtras();
  }
  state.counters["offers"] = static_cast<double>(offers.size());
}
BENCHMARK(BM_PlayerSetupExtras);

}  // namespace
