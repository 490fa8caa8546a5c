// Generator set-up: level presets and the three noise graphs. The order of
// the seeded objects and the single/double precision of every expression are
// part of the seed contract: the same level and seed give the same island on
// every device.
#include "engine/log.h"
#include "world/island_noise.h"
#include "world/noise_nodes.h"
#include "world/perlin_noise.h"
#include "world/terrain_manager.h"

#include <charconv>
#include <cmath>

namespace {

std::optional<int> parseLevel(std::string_view id) {
  int value = 0;
  const char* end = id.data() + id.size();
  const auto [ptr, ec] = std::from_chars(id.data(), end, value);
  if (ec != std::errc() || ptr != end || id.empty()) return std::nullopt;
  return value;
}

int32_t wrappingSum(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace

bool TerrainManager::setupGeneration(std::string_view id) {
  const std::optional<int> level = parseLevel(id);
  if (!level) {
    eng::logError("setupGeneration: level id \"{}\" is not a decimal number; nothing is set up", id);
    return false;
  }
  setupGenerationForLevel(*level);
  return true;
}

void TerrainManager::setupGenerationForLevel(int level) {
  newRandGen = std::make_shared<SeededRandom>(extraSeed);
  bDoingGenerationReset = true;
  clearTerrainWorld();

  islandMode = IslandMode::ISLAND_SINGLE;
  terrainMaxHeight = 128.0f;
  terrainYOfs = -32.0f;
  trees_hillDensity = 0.008f;
  treeChanceStart = 0.8f;
  rockInsteadTreeChance = 0.0f;
  deltaBetweenSmallObjects = 8.0f;
  bForceTrees = false;
  bAllowTreesOnSand = false;
  bAllowTreesOnGround = false;
  bSkipRocks = false;
  bSkipRocksInWater = true;
  tex_grassB_index = 0;
  tex_grass_index = 0;

  // What every level writes before its own preset.
  bSkipRocksInWater = false;
  lvl_gemsCount = level < 5 ? 10 : 20;
  rockInsteadTreeChance = 0.1f;
  forcedRocksPerPatch = 5;

  applyLevelPreset(level);

  terrainMaxHeight += extraHeightOffset;

  setup_modulatedLandTypes();
  setup_surfaceType_simple();
  setup_trees_simple();

  const TextureRef grass = grassTexture();
  onlyGrassSplats = {GroundLayer{grass, tex_size_grass}, GroundLayer{grass, tex_size_sand},
                     GroundLayer{grass, tex_size_ground}, GroundLayer{grass, tex_size_rock}};

  bLoadWithoutCoroutines = true;
}

void TerrainManager::applyLevelPreset(int level) {
  switch (level) {
    case 1: setupLevel_0(); return;
    case 2: setupLevel_1(); return;
    case 3: setupLevel_2(); return;
    case 4: setupLevel_3(); return;
    case 5: setupLevel_4(); return;
    case 6: setupLevel_5(); return;
    case 7: setupLevel_6(); return;
    case 8: setupLevel_7(); return;
    case 9: setupLevel_8(); return;
    case 10: setupLevel_15(); return;
    default: break;
  }
  // Levels outside the table (from negative player seeds) are derived from
  // the number itself, in single precision with angles in radians.
  const TextureRef grass = grassTexture();
  finalSplats = {GroundLayer{grass, tex_size_grass}, GroundLayer{tex_sand, tex_size_sand},
                 GroundLayer{tex_ground, tex_size_ground}, GroundLayer{tex_rock, tex_size_rock}};
  const float l = static_cast<float>(level);
  lvl_islandSizeScale = std::fabs(static_cast<float>(std::sin(static_cast<double>(0.1f * l)))) + 0.1f;
  lvl_seed = level;
  lvl_modulatorHillScale = 0.9f * static_cast<float>(std::sin(static_cast<double>(0.25f * l))) + 1.0f;
}

void TerrainManager::setupSplats(const TextureRef& grass, const TextureRef& sand, const TextureRef& rock,
                                 const TextureRef& ground) {
  finalSplats = {GroundLayer{grass, tex_size_grass}, GroundLayer{sand, tex_size_sand},
                 GroundLayer{ground, tex_size_ground}, GroundLayer{rock, tex_size_rock}};
}

// Presets. Flags not named keep the set-up values (all false).

void TerrainManager::setupLevel_0() {
  terrainMaxHeight = 25.0f;
  terrainYOfs = -8.0f;
  treeChanceStart = 0.0f;
  lvl_islandSizeScale = 0.1f;
  lvl_modulatorHillScale = 5.0f;
  lvl_seed = 123;
  rockInsteadTreeChance = 0.9f;
  bForceTrees = true;
  setupSplats(grassTexture(), tex_sand, tex_rock, tex_ground);
}

void TerrainManager::setupLevel_1() {
  terrainMaxHeight = 33.0f;
  terrainYOfs = -8.0f;
  treeChanceStart = 0.2f;
  lvl_islandSizeScale = 0.1f;
  lvl_modulatorHillScale = 5.0f;
  lvl_seed = 542;
  bForceTrees = true;
  setupSplats(grassTexture(), tex_sand, tex_rock, tex_ground);
}

void TerrainManager::setupLevel_2() {
  terrainMaxHeight = 32.0f;
  terrainYOfs = -8.0f;
  treeChanceStart = 0.8f;
  lvl_islandSizeScale = 0.15f;
  lvl_modulatorHillScale = 10.0f;
  lvl_seed = 542;
  rockInsteadTreeChance = 0.7f;
  bForceTrees = false;
  // Layers: ground, sand, sand, sand.
  setupSplats(tex_ground, tex_sand, tex_sand, tex_sand);
}

void TerrainManager::setupLevel_3() {
  terrainMaxHeight = 33.0f;
  terrainYOfs = -8.0f;
  treeChanceStart = -1.0f;
  lvl_islandSizeScale = 0.1f;
  lvl_modulatorHillScale = 5.0f;
  lvl_seed = 542;
  bForceTrees = true;
  bAllowTreesOnSand = true;
  bAllowTreesOnGround = true;
  // Layers: grass, grass, ground, rock.
  setupSplats(grassTexture(), grassTexture(), tex_rock, tex_ground);
}

void TerrainManager::setupLevel_4() {
  eng::logInfo("LEVEL 4");
  terrainMaxHeight = 128.0f;
  terrainYOfs = -32.0f;
  treeChanceStart = 0.8f;
  lvl_islandSizeScale = 0.17f;
  lvl_modulatorHillScale = 1.85f;
  lvl_seed = 5;
  rockInsteadTreeChance = 0.4f;
  bForceTrees = false;
  bAllowTreesOnSand = false;
  bAllowTreesOnGround = false;
  setupSplats(grassTexture(), tex_sand, tex_rock, tex_ground);
}

void TerrainManager::setupLevel_5() {
  terrainMaxHeight = 32.0f;
  terrainYOfs = -8.0f;
  treeChanceStart = 0.7f;
  lvl_islandSizeScale = 0.2f;
  lvl_modulatorHillScale = 15.0f;
  lvl_seed = 542;
  bSkipRocks = true;
  bForceTrees = false;
  bAllowTreesOnSand = false;
  bAllowTreesOnGround = false;
  setupSplats(grassTexture(), tex_sand, tex_rock, tex_ground);
}

void TerrainManager::setupLevel_6() {
  eng::logInfo("LEVEL 6");
  terrainMaxHeight = 200.0f;
  terrainYOfs = -32.0f;
  treeChanceStart = 0.8f;
  lvl_islandSizeScale = 0.2f;
  lvl_modulatorHillScale = 4.0f;
  lvl_seed = 543564;
  rockInsteadTreeChance = 0.7f;
  bForceTrees = false;
  bAllowTreesOnSand = false;
  bAllowTreesOnGround = false;
  setupSplats(grassTexture(), tex_sand, tex_rock, tex_ground);
}

void TerrainManager::setupLevel_7() {
  eng::logInfo("LEVEL 7");
  terrainMaxHeight = 64.0f;
  terrainYOfs = -16.0f;
  treeChanceStart = 0.8f;
  lvl_islandSizeScale = 0.2f;
  lvl_modulatorHillScale = 5.0f;
  lvl_seed = 543564;
  bForceTrees = false;
  bAllowTreesOnSand = false;
  bAllowTreesOnGround = false;
  islandMode = IslandMode::ISLAND_MULTI;
  setupSplats(grassTexture(), tex_sand, tex_rock, tex_ground);
}

void TerrainManager::setupLevel_8() {
  terrainMaxHeight = 32.0f;
  terrainYOfs = -8.0f;
  treeChanceStart = 0.7f;
  lvl_islandSizeScale = 0.2f;
  lvl_modulatorHillScale = 10.0f;
  lvl_seed = 542;
  bForceTrees = false;
  bAllowTreesOnSand = false;
  bAllowTreesOnGround = false;
  bSkipRocks = false;
  // Layers: ground, rock, ground, rock.
  setupSplats(tex_ground, tex_rock, tex_rock, tex_ground);
}

void TerrainManager::setupLevel_15() {
  eng::logInfo("BIG COAST ISLAND");
  terrainMaxHeight = 64.0f;
  terrainYOfs = -8.0f;
  treeChanceStart = 0.7f;
  lvl_islandSizeScale = 0.25f;
  lvl_modulatorHillScale = 5.0f;
  lvl_seed = 542;
  bForceTrees = false;
  bAllowTreesOnSand = false;
  bAllowTreesOnGround = false;
  setupSplats(grassTexture(), tex_sand, tex_rock, tex_ground);
}

void TerrainManager::setup_modulatedLandTypes() {
  const float s = lvl_islandSizeScale;
  const int32_t seed = wrappingSum(lvl_seed, extraSeed);
  // Scales and radii are single-precision values.
  const float hillScale = lvl_modulatorHillScale * 0.001f / testScale;
  const float detailScale = 0.00625f / testScale;
  NoisePtr mod = std::make_shared<ScaledNoise>(std::make_shared<PerlinNoise>(seed), hillScale, 1.0f);
  NoisePtr use = std::make_shared<AddConstantToNoise>(
      std::make_shared<ScaledNoise>(std::make_shared<PerlinNoise>(seed), detailScale, 1.0f), -0.2f);
  NoisePtr m = std::make_shared<Modulator1>(mod, use);
  const float inner = 750.0f * s * testScale;
  const float outer = 2000.0f * s * testScale;
  if (bDoubleIsland) {
    Vector3DList centres;
    centres.Add({800.0f * s, 0.0f, 0.0f});
    centres.Add({-800.0f * s, 0.0f, 0.0f});
    hNoise = std::make_shared<IslandMultiSphere>(m, inner, outer, std::move(centres));
  } else if (islandMode == IslandMode::ISLAND_MULTI) {
    Vector3DList centres;
    centres.Add({100.0f, 0.0f, 100.0f});
    centres.Add({-100.0f, 80.0f, -40.0f});
    hNoise = std::make_shared<IslandMultiSphere>(m, inner, outer, std::move(centres));
  } else {
    hNoise = std::make_shared<IslandElipse>(m, inner, outer, 2.0f);
  }
}

void TerrainManager::setup_surfaceType_simple() {
  sNoise = std::make_shared<ScaleAndClamp>(
      std::make_shared<ScaledNoise>(std::make_shared<AddConstantToNoise>(std::make_shared<PerlinNoise>(10), 0.2f),
                                    0.0015f, 1.0f),
      50.0f);
}

void TerrainManager::setup_trees_simple() {
  tNoise = std::make_shared<ScaleAndClamp>(
      std::make_shared<ScaledNoise>(std::make_shared<AddConstantToNoise>(std::make_shared<PerlinNoise>(123), 0.2f),
                                    trees_hillDensity, 1.0f),
      4.0f);
}
