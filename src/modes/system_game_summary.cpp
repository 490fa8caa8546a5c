// The summary service and its scene: the windows come from the packaged
// scene file "modes/Additive_GameSummary.xml" and register themselves here.
#include "modes/system_game_summary.h"

#include "ui/stand_in_pictures.h"
#include "modes/ui_game_summary.h"
#include "modes/ui_player_summary.h"

#include "core/core.h"
#include "core/game_config.h"

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/log.h"
#include "engine/scene_file/scene_file.h"

// The singleton is published before the scene is requested, so windows that register themselves
// while the scene comes up already find the service.
void System_GameSummary::Load() {
  ISystem::Load();
  singleton = this;
  Core::LoadScene(kScene, eng::LoadMode::Additive);
}

void System_GameSummary::Unload() {
  ISystem::Unload();
  Core::UnloadScene(kScene);
  // Only the instance that still holds the pointer clears it, so a late unload cannot blank a
  // newer service.
  if (singleton == this) singleton = nullptr;
}

UI_GameSummary* System_GameSummary::gameSummary() { return singleton ? singleton->ui_gameSummary.get() : nullptr; }

UI_PlayerSummary* System_GameSummary::playerSummary() {
  return singleton ? singleton->ui_playerSummary.get() : nullptr;
}

// An unloaded service, an absent window and a hidden one all read as false.
bool System_GameSummary::isGameSummaryOpen() {
  const UI_GameSummary* w = gameSummary();
  return w && w->isVisible();
}

bool System_GameSummary::isPlayerSummaryOpen() {
  const UI_PlayerSummary* w = playerSummary();
  return w && w->isVisible();
}

void registerGameSummaryScene(eng::Engine& engine) {
  if (engine.hasScene(System_GameSummary::kScene)) return;
  const auto path = eng::files::safeJoin(GameConfig::packagedAssetsFolder(), "modes/Additive_GameSummary.xml");
  // A path that safeJoin refuses and a load that fails both end as a null file, so one test covers
  // them; the scene name then stays unregistered and a later call tries again.
  auto file = path ? eng::scene_file::SceneFile::load(*path, &uiStandInPictures()) : nullptr;
  if (!file) {
    eng::logError("the scene {} has no content: its file is missing or broken", System_GameSummary::kScene);
    return;
  }
  file->registerAsScene(engine, System_GameSummary::kScene);
}
