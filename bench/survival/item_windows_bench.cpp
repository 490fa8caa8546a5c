// The item windows' costs: laying out a page of a full 140-slot backpack,
// the redraw after one inventory change, and a frame of the engine with the
// inventory window open and idle (with its heap allocations).
#include "../allocation_count.h"  // the counting operators are in stations_bench.cpp

#include "core/core.h"
#include "core/scene_play.h"
#include "survival/inventory.h"
#include "survival/item_manager.h"
#include "survival/item_table.h"
#include "survival/pickup_templates.h"
#include "survival/survival_services.h"
#include "survival/ui/inventory_window.h"
#include "survival/ui/system_ui_items.h"

#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/ui/event_system.h"

#include <benchmark/benchmark.h>

namespace {

// The item windows' scene over a survival backpack filled to its 140 slots,
// the inventory window open on its first page.
struct OpenInventory {
  eng::Engine engine;
  UI_Inventory* window = nullptr;
  OpenInventory() {
    eng::setLogToStderr(false);
    Scene_Play::pref_wantedRaftGameStyle = RaftGameStyle::Survival;
    eng::Input::of(engine).setScreenSize(1280, 720);
    declareSurvivalServices();
    registerSurvivalServiceScenes(engine);
    Core::Start(engine.createObject("Root"));
    Core::LoadSystem<System_Items>();
    Core::LoadSystem<System_Inventory>();
    Core::LoadSystem<System_UIItems>();
    for (int i = 0; i < 10; ++i) engine.step(1.0f / 60.0f);
    engine.createObject("EventSystem")->addComponent<eng::ui::EventSystem>();
    System_Inventory& inv = *System_Inventory::singleton;
    while (inv.hasSlotTypeSpaceForSlotCount(SlotType::Backpack, 1)) inv.addItem(ItemType::Stone, 200, true, true);
    window = System_UIItems::singleton ? System_UIItems::singleton->ui_inventory.get() : nullptr;
    if (window) window->Show();
    engine.step(1.0f / 60.0f);
  }
  ~OpenInventory() {
    Core::UnloadAllSystems();
    Core::Stop();
    Scene_Play::pref_wantedRaftGameStyle = RaftGameStyle::None;
  }
};

// Laying out one page (twelve widgets and the equipment places).
void BM_InventoryPage(benchmark::State& state) {
  OpenInventory s;
  if (!s.window) {
    state.SkipWithError("no inventory window (GAME_ASSETS?)");
    return;
  }
  int page = 0;
  for (auto _ : state) {
    s.window->SetInventoryPage(page);
    page = (page + 1) % 12;
  }
}
BENCHMARK(BM_InventoryPage);

// One plank in and out: each change tells the open window, which redraws.
void BM_InventoryChangeRedraw(benchmark::State& state) {
  OpenInventory s;
  if (!s.window) {
    state.SkipWithError("no inventory window (GAME_ASSETS?)");
    return;
  }
  System_Inventory& inv = *System_Inventory::singleton;
  const SlotRef slot = inv.getAllInventorySlotsOfSlotType(SlotType::Backpack).front();
  for (auto _ : state) inv.incrementInventorySlotCount(slot);
}
BENCHMARK(BM_InventoryChangeRedraw);

// A frame with the window open (1) or closed (0) and nothing happening: the
// UI update and layout the window adds.
void BM_OpenInventoryFrame(benchmark::State& state) {
  OpenInventory s;
  if (!s.window) {
    state.SkipWithError("no inventory window (GAME_ASSETS?)");
    return;
  }
  if (state.range(0) == 0) s.window->Hide();
  for (int i = 0; i < 5; ++i) s.engine.step(1.0f / 60.0f);
  const long before = g_allocations.load();
  for (auto _ : state) s.engine.step(1.0f / 60.0f);
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(g_allocations.load() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OpenInventoryFrame)->Arg(0)->Arg(1);

}  // namespace
