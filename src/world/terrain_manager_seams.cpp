// Hooks of the terrain manager into subsystems that are not built yet. Each
// stays empty (or returns the documented default) until its subsystem exists;
// docs/seams.md lists them.
#include "world/terrain_manager.h"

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

// The loading overlay (user interface).
void TerrainManager::showLoadScreen() {}

// The toast "Please wait for world to load. Remember that you can harvest
// trees and rocks by pressing attack key. Also search for items in the water."
// (user interface).
void TerrainManager::showWorldLoadingToast() {}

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
