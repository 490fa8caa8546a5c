// Costs of the main menu: one frame of the menu scene with every service and
// its UI, a switch to the play page (which picks a mode and rebuilds its map
// buttons), the play page's map and team refresh, a list of 500 rooms laid
// out on the join page, the character page's shirt list on the garage figure
// (aim: 5 ms), one pick of the colour grid (aim: 5 µs) and the campaign list
// of 50 maps rebuilt (aim: 10 ms). Run from the source folder (or with
// GAME_ASSETS set), so the menu's scene files are found.
#include "characters/service/characters_services.h"
#include "characters/spawn/character_content.h"
#include "characters/spawn/garage.h"
#include "core/core.h"
#include "core/game_scenes.h"
#include "ui/menu/content_campaign.h"
#include "ui/menu/content_character.h"
#include "ui/menu/content_join_game.h"
#include "ui/menu/content_play.h"
#include "ui/menu/ui_main_menu.h"
#include "ui/ui_setup.h"
#include "world/world_services.h"

#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/prefs.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace {

// The booted main menu in a headless engine with a preference store of its own.
struct Menu {
  Menu() {
    folder = std::filesystem::temp_directory_path() / ("menu-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    eng::openPrefs(folder);
    eng::Input::of(engine).setScreenSize(1280, 720);
    declareWorldServices();
    declareUiServices();
    declareCharacterServices();
    builtin_characters::registerScenes(engine);
    registerGameScenes(engine);
    registerWorldServiceScenes(engine);
    registerUiScenes(engine);
    Core::LoadScene("MainMenu", eng::LoadMode::Single);
    for (int i = 0; i < 30 && !isMainSceneReady("MainMenu"); ++i) step();
    builtin_characters::ensureManager(engine);
    if (auto* garage = engine.findObjectOfType<GarageController>()) garage->spawnPresentationChar();
    for (int i = 0; i < 10; ++i) step();
    frame = UI_MainMenu::singleton;
  }
  ~Menu() {
    Core::UnloadAllSystems();
    Core::Stop();
    eng::prefs().close();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  void step() { engine.step(1.0f / 60.0f); }

  eng::LogCapture quiet;
  std::filesystem::path folder;
  eng::Engine engine;
  UI_MainMenu* frame = nullptr;
};

void BM_MenuFrame(benchmark::State& state) {
  Menu menu;
  if (!menu.frame) return state.SkipWithError("no menu: run from the source folder or set GAME_ASSETS");
  for (auto _ : state) menu.step();
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond);

void BM_SwitchToThePlayPage(benchmark::State& state) {
  Menu menu;
  if (!menu.frame) return state.SkipWithError("no menu: run from the source folder or set GAME_ASSETS");
  IContent* home = menu.frame->defaultContent.get();
  IContent* play = menu.frame->playContent.get();
  menu.frame->ChangeActiveContent(play);  // the page builds its mode buttons once
  for (auto _ : state) {
    menu.frame->ChangeActiveContent(home);
    menu.frame->ChangeActiveContent(play);
    state.PauseTiming();
    menu.step();  // the old map buttons go
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SwitchToThePlayPage)->Unit(benchmark::kMicrosecond);

void BM_RefreshMapAndTeams(benchmark::State& state) {
  Menu menu;
  if (!menu.frame) return state.SkipWithError("no menu: run from the source folder or set GAME_ASSETS");
  menu.frame->BtnPlayRvded();
  Content_Play* page = Content_Play::singleton;
  page->chooseMode(1);  // deathmatch: the longest map list
  for (auto _ : state) {
    page->RefreshMap();
    page->RefreshTeams();
    state.PauseTiming();
    menu.step();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RefreshMapAndTeams)->Unit(benchmark::kMicrosecond);

void BM_ListFiveHundredRooms(benchmark::State& state) {
  Menu menu;
  if (!menu.frame) return state.SkipWithError("no menu: run from the source folder or set GAME_ASSETS");
  auto* page = menu.engine.findObjectOfType<Content_JoinGame>(true);
  menu.frame->ChangeActiveContent(page);
  std::vector<RoomInfo> rooms(500);
  for (size_t i = 0; i < rooms.size(); ++i) {
    rooms[i].name = "Room " + std::to_string(i);
    rooms[i].map = i % 2 ? "Vestran" : "RandomIsland-" + std::to_string(i);
    rooms[i].players = static_cast<int>(i * 7 % 17);
    rooms[i].maxPlayers = 16;
    rooms[i].netGameType = static_cast<MultiGameType>(i % 10);
  }
  for (auto _ : state) {
    MultiplayerMenu::Trigger_OnServerListFetched(rooms);
    menu.step();  // the rows are laid out, the old ones go
  }
}
BENCHMARK(BM_ListFiveHundredRooms)->Unit(benchmark::kMillisecond);

void BM_CharacterPageListView(benchmark::State& state) {
  Menu menu;
  if (!menu.frame) return state.SkipWithError("no menu: run from the source folder or set GAME_ASSETS");
  auto* page = menu.engine.findObjectOfType<Content_Character>(true);
  menu.frame->ChangeActiveContent(page);
  for (auto _ : state) {
    page->DoAction("show_shirts");
    state.PauseTiming();
    menu.step();  // the old entries go
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CharacterPageListView)->Unit(benchmark::kMicrosecond);

void BM_ColorGridPick(benchmark::State& state) {
  float u = 0.0f;
  for (auto _ : state) {
    u = u > 1.0f ? 0.0f : u + 0.013f;
    benchmark::DoNotOptimize(ClothColorPicker::pickAt(u, 1.0f - u));
  }
}
BENCHMARK(BM_ColorGridPick)->Unit(benchmark::kNanosecond);

void BM_CampaignListOfFiftyMaps(benchmark::State& state) {
  Menu menu;
  if (!menu.frame) return state.SkipWithError("no menu: run from the source folder or set GAME_ASSETS");
  std::vector<UiCatalogueMap> maps(50);
  for (size_t i = 0; i < maps.size(); ++i) {
    maps[i].sceneName = "Level" + std::to_string(i);
    maps[i].displayName = "Level " + std::to_string(i);
    maps[i].description = "The campaign's level " + std::to_string(i);
    maps[i].campaign = true;
    maps[i].downloaded = true;
  }
  uiHooks.catalogueMaps = [&maps] { return maps; };
  auto* page = menu.engine.findObjectOfType<Content_Campaign>(true);
  menu.frame->ChangeActiveContent(page);
  for (auto _ : state) {
    page->OnShow();
    state.PauseTiming();
    menu.step();
    state.ResumeTiming();
  }
  uiHooks.catalogueMaps = nullptr;
}
BENCHMARK(BM_CampaignListOfFiftyMaps)->Unit(benchmark::kMillisecond);

}  // namespace
