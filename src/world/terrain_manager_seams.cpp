// Hooks of the terrain manager into subsystems that are not built yet. Each
// stays empty (or returns the documented default) until its subsystem exists;
// docs/seams.md lists them.
#include "world/terrain_manager.h"

// The new-game settings of the play scene (game core): the random-terrain
// level value and seed. Until then the defaults of those settings: 0 and 0.
TerrainManager::NewGameTerrain TerrainManager::readNewGameTerrain() { return {}; }

// The loading overlay (user interface).
void TerrainManager::showLoadScreen() {}

// The toast "Please wait for world to load. Remember that you can harvest
// trees and rocks by pressing attack key. Also search for items in the water."
// (user interface).
void TerrainManager::showWorldLoadingToast() {}

// Registration with the settings service's listener list (game core).
void TerrainManager::addSettingsListener() {}
void TerrainManager::removeSettingsListener() {}

// Trees and grass of every active cell terrain follow the grass setting
// (terrain patches, settings service).
void TerrainManager::refreshDrawTreesAndFoliage() {}

// The streaming routine "worldUpdater" (terrain streaming).
eng::Routine TerrainManager::worldUpdater() { co_return; }

// Frees every pool patch, removes the pool and every live cell (terrain pool
// and cells).
void TerrainManager::releaseCellsAndPool() {}

// Removes every patch of the terrain pool (terrain pool).
void TerrainManager::removeAllPoolTerrains() {}
