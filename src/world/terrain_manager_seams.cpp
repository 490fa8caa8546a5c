// What the terrain manager asks of the game around it: the new-game settings,
// the loading screen and the loading toast (through the core), the settings
// and the terrain pool. What is not built yet is listed in docs/seams.md.
#include "world/terrain_manager.h"

#include "core/engine_systems.h"
#include "core/game_hooks.h"
#include "core/scene_play.h"
#include "core/settings.h"
#include "engine/physics/terrain.h"
#include "world/terrain_grid_cell.h"
#include "world/terrain_pool.h"

// The new-game settings of the play scene: the random-terrain level value
// and seed.
TerrainManager::NewGameTerrain TerrainManager::readNewGameTerrain() {
  return {Scene_Play::pref_randomTerrainVQTLevel, Scene_Play::pref_randomTerrainVQTSeed};
}

// The loading overlay, through the core's hook (the user interface installs it).
void TerrainManager::showLoadScreen() {
  if (gameHooks.showLoadScreen) gameHooks.showLoadScreen();
}

namespace {
const char* const kWorldLoadingToast =
    "Please wait for world to load. Remember that you can harvest trees and rocks by pressing attack key. Also "
    "search for items in the water.";
}

void TerrainManager::showWorldLoadingToast() { System_UINotification::SafeShow(kWorldLoadingToast); }

void TerrainManager::hideWorldLoadingToast() { System_UINotification::SafeHideIfShowing(kWorldLoadingToast); }

// Registration with the settings service's listener list.
void TerrainManager::addSettingsListener() { System_Settings::eventHandlers.AddHandler(this); }
void TerrainManager::removeSettingsListener() { System_Settings::eventHandlers.RemoveHandler(this); }

// Trees and grass of every active terrain are drawn exactly when the grass
// setting is 1 (its default while the settings service is not loaded).
void TerrainManager::refreshDrawTreesAndFoliage() {
  eng::Engine* engine = eng::Engine::currentOrNull();
  if (!engine) return;
  const int grass = System_Settings::singleton ? System_Settings::singleton->GetGrass() : 1;
  for (eng::Terrain* t : eng::Terrain::activeTerrains(*engine)) t->drawTreesAndFoliage = grass == 1;
}

// Frees every pool patch, removes the pool and every live cell.
void TerrainManager::releaseCellsAndPool() {
  TerrainPool::MarkAllPoolPatchesAsFree();
  TerrainPool::RemoveAll();
  eng::Engine& engine = eng::Engine::current();
  for (const auto& h : ter) {
    if (TerrainGridCell* c = h.get()) {
      c->prepareToRemove();
      engine.destroy(c->object());
    }
  }
  ter.clear();
}

// Removes every patch of the terrain pool.
void TerrainManager::removeAllPoolTerrains() { TerrainPool::RemoveAll(); }
