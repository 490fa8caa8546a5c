/*
 * Runs a generated map from component creation to teardown, leaving the generation itself to
 * setupGeneration and worldUpdater. Creation publishes the shared instance and the terrain patch
 * list. The start step then takes over level and seed, prepares a generation and begins streaming,
 * which moves terState from Off to Loading; destruction sets it back to Off. The random draws
 * share newRandGen: until that is set they log an error and return the lower bound.
 */
#include "world/terrain_manager.h"

#include "engine/log.h"
#include "engine/random.h"
#include "world/terrain_creator.h"
#include "world/terrain_height_patch.h"

#include <algorithm>
#include <string>

void TerrainManager::describe(eng::TypeBuilder<TerrainManager>& b) {
  // What a map scene may configure.
  b.field("bDoubleIsland", &TerrainManager::bDoubleIsland)
      .field("PatchSize", &TerrainManager::PatchSize)
      .field("heightmapResolution", &TerrainManager::heightmapResolution)
      .field("tex_size_grass", &TerrainManager::tex_size_grass)
      .field("tex_size_sand", &TerrainManager::tex_size_sand)
      .field("tex_size_rock", &TerrainManager::tex_size_rock)
      .field("tex_size_ground", &TerrainManager::tex_size_ground)
      .field("waterLevel_ofs_sandLerpStart", &TerrainManager::waterLevel_ofs_sandLerpStart)
      .field("waterLevel_ofs_sandLerpEnd", &TerrainManager::waterLevel_ofs_sandLerpEnd)
      .field("basemapDistance", &TerrainManager::basemapDistance)
      .field("heightmapPixelError", &TerrainManager::heightmapPixelError)
      .field("lvl_itemBoxesCount", &TerrainManager::lvl_itemBoxesCount);
}

void TerrainManager::onCreate() {
  // -1 folds onto 0, so variant 0 is twice as likely as each other one.
  // Cosmetic: not part of the seed contract, so the engine's shared generator.
  randomGrassId = std::clamp(eng::random().rangeIntInclusive(-1, 10), 0, 10);
  instance = this;
  installTerrainHeightPatches();
  TerrainGeneratorStateAccess::terState = TerrainGeneratorState::Off;
}

void TerrainManager::onEnable() { addSettingsListener(); }

void TerrainManager::onDisable() { removeSettingsListener(); }

void TerrainManager::onStart() {
  mask_defaultAndRock = static_cast<int>(eng::Layers::mask({"Default", "Rock"}));
  extraHeightOffset = 0.0f;
  showLoadScreen();
  const NewGameTerrain chosen = readNewGameTerrain();
  // The seed must be stored before setupGeneration runs, because that call seeds its generator
  // from extraSeed.
  extraSeed = chosen.seed;
  // A stored level value of 4 is passed on as the text "5".
  setupGeneration(std::to_string(chosen.levelValue + 1));
  startGeneration();
}

void TerrainManager::onDestroy() {
  if (eng::Object* parent = staticTerrainParent.get()) eng::Engine::current().destroy(parent);
  TerrainGeneratorStateAccess::terState = TerrainGeneratorState::Off;
  removeAllPoolTerrains();
  // If another manager has been created since, instance already points to it; the comparison keeps
  // that registration intact when this one goes.
  if (instance.get() == this) instance.reset();
}

void TerrainManager::startGeneration() {
  bDoingGenerationReset = false;
  TerrainGeneratorStateAccess::terState = TerrainGeneratorState::Loading;
  eng::logInfo("World state: Loading (frame {})", eng::Engine::current().time().frameCount);
  startRoutine(worldUpdater(), "worldUpdater");
  showWorldLoadingToast();
}

void TerrainManager::clearTerrainWorld() {
  // Stopped by the name startGeneration gave it, and before the cells are released, so that
  // streaming does not carry on in a world being emptied.
  stopRoutine(std::string_view("worldUpdater"));
  releaseCellsAndPool();
}

void TerrainManager::OnSettingsChanged(const std::string& name) {
  if (name == "enable_grass") refreshDrawTreesAndFoliage();
}

int32_t TerrainManager::myRandomRange(int32_t s, int32_t e) {
  if (!newRandGen) {
    eng::logError("myRandomRange: no generation set up yet");
    return s;
  }
  // Each draw advances the one shared sequence, so adding, dropping or reordering calls changes
  // later results for the same seed.
  return newRandGen->Next(s, e);
}

float TerrainManager::myRandomRange(float s, float e) {
  if (!newRandGen) {
    eng::logError("myRandomRange: no generation set up yet");
    return s;
  }
  // A draw of 0.25 between 2 and 6 gives 0.25 x 4 + 2 = 3.
  return static_cast<float>(newRandGen->NextDouble()) * (e - s) + s;
}

float TerrainManager::RampLerp_Linear(float val, float at, float s, float e) {
  return TerrainCreator::RampLerp_Linear(val, at, s, e);
}

float TerrainManager::RampLerp_Squared(float val, float at, float s, float e) {
  return TerrainCreator::RampLerp_Squared(val, at, s, e);
}

TextureRef TerrainManager::grassTexture() const {
  // The bounds test also covers an empty list, where even index 0 fails.
  if (tex_grass_index >= 0 && tex_grass_index < static_cast<int>(tex_grass.size()))
    return tex_grass[static_cast<size_t>(tex_grass_index)];
  eng::logError("TerrainManager: the scene gives no grass texture (entry {} of {})", tex_grass_index,
                tex_grass.size());
  return {};
}
