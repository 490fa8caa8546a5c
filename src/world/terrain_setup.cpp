// Generator set-up: level presets and the three noise graphs. The order of
// the seeded objects and the single/double precision of every expression are
// part of the seed contract: the same level and seed give the same island on
// every device.
#include "engine/log.h"
#include "world/island_noise.h"
#include "world/noise_nodes.h"
#include "world/perlin_noise.h"
#include "world/terrain_manager.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>

namespace {

// The whole text must be one decimal int: "-3" gives -3, while "12a", "+5", an empty id and
// numbers too large for int give nullopt. from_chars stops at the first character it cannot use,
// hence the comparison of ptr with the end.
std::optional<int> parseLevel(std::string_view id) {
  int value = 0;
  const char* end = id.data() + id.size();
  const auto [ptr, ec] = std::from_chars(id.data(), end, value);
  if (ec != std::errc() || ptr != end || id.empty()) return std::nullopt;
  return value;
}

// Adds as unsigned, because signed overflow is undefined: 2147483647 + 1 becomes -2147483648.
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

// The order matters: common defaults first, then the preset that overwrites some of them, then the
// extra height, and last the noise graphs, which are built from the values the preset chose.
void TerrainManager::setupGenerationForLevel(int level) {
  newRandGen = std::make_shared<SeededRandom>(extraSeed);
  // Raised before the old world is cleared, so that a running worldUpdater leaves at its next
  // check instead of adding more cells.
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

  // Added after the preset, which assigns terrainMaxHeight outright. Level 1 with an offset of 10
  // ends at 25 + 10 = 35.
  terrainMaxHeight += extraHeightOffset;

  setup_modulatedLandTypes();
  setup_surfaceType_simple();
  setup_trees_simple();

  const TextureRef grass = grassTexture();
  onlyGrassSplats = {GroundLayer{grass, tex_size_grass}, GroundLayer{grass, tex_size_sand},
                     GroundLayer{grass, tex_size_ground}, GroundLayer{grass, tex_size_rock}};

  // worldUpdater clears this once it has prepared the world.
  bLoadWithoutCoroutines = true;
}

// Up to level 9 the preset number is one behind the level number, and level 10 uses setupLevel_15.
// A listed level returns at once, so the derived values below apply only to the others.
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
  // The added 0.1 keeps the scale above zero, between 0.1 and 1.1. For level -7, sin(-0.7) is
  // about -0.644, which gives about 0.744.
  lvl_islandSizeScale = std::fabs(static_cast<float>(std::sin(static_cast<double>(0.1f * l)))) + 0.1f;
  lvl_seed = level;
  // Stays positive, between 0.1 and 1.9; level -7 gives about 0.9 * -0.984 + 1 = 0.114.
  lvl_modulatorHillScale = 0.9f * static_cast<float>(std::sin(static_cast<double>(0.25f * l))) + 1.0f;
}

// The parameters put rock before ground, but finalSplats holds ground before rock. Arguments
// swapped by a caller would still compile, since the types are the same.
void TerrainManager::setupSplats(const TextureRef& grass, const TextureRef& sand, const TextureRef& rock,
                                 const TextureRef& ground) {
  finalSplats = {GroundLayer{grass, tex_size_grass}, GroundLayer{sand, tex_size_sand},
                 GroundLayer{ground, tex_size_ground}, GroundLayer{rock, tex_size_rock}};
}

// The level presets. An empty entry keeps what set-up wrote before the preset.
namespace {

enum class Tex { Grass, Sand, Ground, Rock };

// The rows below fill this struct by position, so adding or moving a field means changing the
// preset rows with it.
struct LevelPreset {
  const char* logLine;  // written to the log first; null for none
  float terrainMaxHeight, terrainYOfs, treeChanceStart, islandSizeScale, modulatorHillScale;
  int lvlSeed;
  std::optional<float> rockInsteadTreeChance;
  std::optional<bool> forceTrees, treesOnSand, treesOnGround, skipRocks;
  bool multiIsland;
  std::array<Tex, 4> layers;  // grass, sand, ground, rock positions
};

constexpr std::nullopt_t keep = std::nullopt;
constexpr std::array<Tex, 4> kGSDR{Tex::Grass, Tex::Sand, Tex::Ground, Tex::Rock};

// Height 25 and offset -8 put the ground between -8 and 17 for noise from -1 to 1, before any
// extra height.
const LevelPreset kLevel0{nullptr, 25, -8, 0, 0.1f, 5, 123, 0.9f, true, keep, keep, keep, false, kGSDR};
// The first keep leaves rockInsteadTreeChance at the 0.1 written before the preset.
const LevelPreset kLevel1{nullptr, 33, -8, 0.2f, 0.1f, 5, 542, keep, true, keep, keep, keep, false, kGSDR};
const LevelPreset kLevel2{nullptr, 32, -8, 0.8f, 0.15f, 10, 542, 0.7f, false, keep, keep, keep, false,
                          {Tex::Ground, Tex::Sand, Tex::Sand, Tex::Sand}};
const LevelPreset kLevel3{nullptr, 33, -8, -1, 0.1f, 5, 542, keep, true, true, true, keep, false,
                          {Tex::Grass, Tex::Grass, Tex::Ground, Tex::Rock}};
const LevelPreset kLevel4{"LEVEL 4", 128, -32, 0.8f, 0.17f, 1.85f, 5, 0.4f, false, false, false, keep, false, kGSDR};
const LevelPreset kLevel5{nullptr, 32, -8, 0.7f, 0.2f, 15, 542, keep, false, false, false, true, false, kGSDR};
const LevelPreset kLevel6{"LEVEL 6", 200, -32, 0.8f, 0.2f, 4, 543564, 0.7f, false, false, false, keep, false, kGSDR};
// The one row with multiIsland set; level 8 selects it.
const LevelPreset kLevel7{"LEVEL 7", 64, -16, 0.8f, 0.2f, 5, 543564, keep, false, false, false, keep, true, kGSDR};
const LevelPreset kLevel8{nullptr, 32, -8, 0.7f, 0.2f, 10, 542, keep, false, false, false, false, false,
                          {Tex::Ground, Tex::Rock, Tex::Ground, Tex::Rock}};
const LevelPreset kLevel15{"BIG COAST ISLAND", 64, -8, 0.7f, 0.25f, 5, 542, keep, false, false, false, keep, false,
                           kGSDR};

// The static members written here are shared by the whole program, while the lvl_ values belong to
// m.
void applyPreset(TerrainManager& m, const LevelPreset& p) {
  if (p.logLine) eng::logInfo("{}", p.logLine);
  TerrainManager::terrainMaxHeight = p.terrainMaxHeight;
  TerrainManager::terrainYOfs = p.terrainYOfs;
  TerrainManager::treeChanceStart = p.treeChanceStart;
  m.lvl_islandSizeScale = p.islandSizeScale;
  m.lvl_modulatorHillScale = p.modulatorHillScale;
  m.lvl_seed = p.lvlSeed;
  if (p.rockInsteadTreeChance) TerrainManager::rockInsteadTreeChance = *p.rockInsteadTreeChance;
  if (p.forceTrees) TerrainManager::bForceTrees = *p.forceTrees;
  if (p.treesOnSand) TerrainManager::bAllowTreesOnSand = *p.treesOnSand;
  if (p.treesOnGround) TerrainManager::bAllowTreesOnGround = *p.treesOnGround;
  if (p.skipRocks) TerrainManager::bSkipRocks = *p.skipRocks;
  // Needs no branch for false, because set-up has already written ISLAND_SINGLE.
  if (p.multiIsland) TerrainManager::islandMode = IslandMode::ISLAND_MULTI;
  // Resolved when the preset is applied, since the textures belong to the manager and the constant
  // rows can only name them.
  auto texture = [&m](Tex t) -> TextureRef {
    switch (t) {
      case Tex::Grass: return m.grassTexture();
      case Tex::Sand: return m.tex_sand;
      case Tex::Ground: return m.tex_ground;
      case Tex::Rock: return m.tex_rock;
    }
    return {};
  };
  // setupSplats takes grass, sand, rock, ground.
  m.setupSplats(texture(p.layers[0]), texture(p.layers[1]), texture(p.layers[3]), texture(p.layers[2]));
}

}  // namespace

void TerrainManager::setupLevel_0() { applyPreset(*this, kLevel0); }
void TerrainManager::setupLevel_1() { applyPreset(*this, kLevel1); }
void TerrainManager::setupLevel_2() { applyPreset(*this, kLevel2); }
void TerrainManager::setupLevel_3() { applyPreset(*this, kLevel3); }
void TerrainManager::setupLevel_4() { applyPreset(*this, kLevel4); }
void TerrainManager::setupLevel_5() { applyPreset(*this, kLevel5); }
void TerrainManager::setupLevel_6() { applyPreset(*this, kLevel6); }
void TerrainManager::setupLevel_7() { applyPreset(*this, kLevel7); }
void TerrainManager::setupLevel_8() { applyPreset(*this, kLevel8); }
void TerrainManager::setupLevel_15() { applyPreset(*this, kLevel15); }

// Combines two Perlin sources, equal in seed but different in scale, and shapes the result into an
// island. The seed is a sum, so lvl_seed 5 with extraSeed 2 gives the same noise seed as 4 with 3.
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
  // worldUpdater derives its view distance from the same 2000 * s * testScale, plus 200, so change
  // both together. With s = 0.1 and testScale = 1 the radii are 75 and 200.
  const float outer = 2000.0f * s * testScale;
  // Takes precedence over islandMode. These centres follow s but not testScale: s = 0.2 puts them
  // at x = 160 and -160.
  if (bDoubleIsland) {
    Vector3DList centres;
    centres.Add({800.0f * s, 0.0f, 0.0f});
    centres.Add({-800.0f * s, 0.0f, 0.0f});
    hNoise = std::make_shared<IslandMultiSphere>(m, inner, outer, std::move(centres));
  } else if (islandMode == IslandMode::ISLAND_MULTI) {
    // These centres are fixed and do not move with s or testScale.
    Vector3DList centres;
    centres.Add({100.0f, 0.0f, 100.0f});
    centres.Add({-100.0f, 80.0f, -40.0f});
    hNoise = std::make_shared<IslandMultiSphere>(m, inner, outer, std::move(centres));
  } else {
    hNoise = std::make_shared<IslandElipse>(m, inner, outer, 2.0f);
  }
}

// The seed is the constant 10, so neither the level nor extraSeed changes this graph.
void TerrainManager::setup_surfaceType_simple() {
  sNoise = std::make_shared<ScaleAndClamp>(
      std::make_shared<ScaledNoise>(std::make_shared<AddConstantToNoise>(std::make_shared<PerlinNoise>(10), 0.2f),
                                    0.0015f, 1.0f),
      50.0f);
}

// Uses the constant seed 123. The scale comes from trees_hillDensity, which must be written before
// this call; the presets leave it at 0.008.
void TerrainManager::setup_trees_simple() {
  tNoise = std::make_shared<ScaleAndClamp>(
      std::make_shared<ScaledNoise>(std::make_shared<AddConstantToNoise>(std::make_shared<PerlinNoise>(123), 0.2f),
                                    trees_hillDensity, 1.0f),
      4.0f);
}
