// Level presets and generator set-up: the preset table to the manager's
// fields, the seed contract of the height graph (golden values from an
// independent re-implementation) and the component's life cycle.
#include "world/island_noise.h"
#include "world/noise_nodes.h"
#include "world/perlin_noise.h"
#include "world/terrain_manager.h"

#include "engine/engine.h"
#include "engine/log.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Drives setupGeneration with level ids and compares what it leaves behind: static settings shared
// by the whole program, fields of the one manager, and the three noise graphs hNoise, sNoise and
// tNoise. A test sets its inputs first (extraSeed, bDoubleIsland, extraHeightOffset), then calls
// setupGeneration, then reads the results, since the call overwrites the preset fields. The
// statics outlive a test while the engine and manager are made anew, so a check may not rely on
// the statics' starting values. The last test does without the fixture, because it must prepare
// state before the manager exists.
class TerrainSetup : public testing::Test {
 protected:
  // The texture names and the sizes 11 to 14 all differ, so a layer that picks up its neighbour's
  // name or size fails the comparison instead of passing by chance.
  void SetUp() override {
    manager = engine.createObject("Terrain")->addComponent<TerrainManager>();
    manager->tex_grass = {"grass0", "grass1"};
    manager->tex_sand = "sand";
    manager->tex_ground = "ground";
    manager->tex_rock = "rock";
    manager->tex_size_grass = 11;
    manager->tex_size_sand = 12;
    manager->tex_size_rock = 13;
    manager->tex_size_ground = 14;
  }

  // Leftovers of an earlier generation that set-up must overwrite.
  static void dirtyTheStatics() {
    // The flags are set to the value that most presets do not want. A set-up that forgets to write
    // one of them therefore fails on the rows that expect false, such as level 3, even though
    // level 4 expects true for the three tree flags.
    TerrainManager::bForceTrees = TerrainManager::bAllowTreesOnSand = TerrainManager::bAllowTreesOnGround = true;
    TerrainManager::bSkipRocks = TerrainManager::bSkipRocksInWater = true;
    TerrainManager::islandMode = IslandMode::ISLAND_MULTI;
    TerrainManager::forcedRocksPerPatch = 0;
    TerrainManager::deltaBetweenSmallObjects = 3;
    TerrainManager::trees_hillDensity = 1;
    TerrainManager::bLoadWithoutCoroutines = false;
    // No preset uses a negative gem count, so -1 can only survive if set-up skips the field.
    TerrainManager::lvl_gemsCount = -1;
  }

  // Declared before the engine, so it is constructed first and destroyed last and is there for the
  // engine's whole life.
  eng::LogCapture log;
  eng::Engine engine;
  // Points at the component added in SetUp. The test does not delete it, and it must not be used
  // once the engine is gone.
  TerrainManager* manager = nullptr;
};

// The values index layerTextures in the preset test: 0 grass, 1 sand, 2 ground, 3 rock. Reordering
// the one without the other breaks the expected layers.
enum Layer { G, S, D, R };

// The rows below are filled by position, so the member order is part of the table. Moving a member
// silently shifts values between fields of compatible types.
struct PresetRow {
  int level;
  float maxHeight, yOfs, treeChanceStart, islandSize, hillScale;
  int lvlSeed;
  float rockInsteadTree;
  bool forceTrees, treesOnSand, treesOnGround, skipRocks;
  IslandMode mode;
  int gems;
  // Gives the texture for each of the four slots, but not its tile size, which belongs to the
  // slot. Level 3 has {D, S, S, S}: slot 0 shows "ground" at the grass size 11, and slot 3 shows
  // "sand" at the rock size 13.
  Layer layers[4];
  // An empty string means that none of the four known messages may appear. The number in the text
  // is not the row's level: level 5 logs "LEVEL 4" and level 7 logs "LEVEL 6".
  const char* logLine;
};

// The floats are compared for exact equality, so a value here must be written as the same float
// that set-up stores, without rounding.
const PresetRow kPresets[] = {
    {1, 25, -8, 0, 0.1f, 5, 123, 0.9f, true, false, false, false, IslandMode::ISLAND_SINGLE, 10, {G, S, D, R}, ""},
    {2, 33, -8, 0.2f, 0.1f, 5, 542, 0.1f, true, false, false, false, IslandMode::ISLAND_SINGLE, 10, {G, S, D, R}, ""},
    {3, 32, -8, 0.8f, 0.15f, 10, 542, 0.7f, false, false, false, false, IslandMode::ISLAND_SINGLE, 10, {D, S, S, S}, ""},
    {4, 33, -8, -1, 0.1f, 5, 542, 0.1f, true, true, true, false, IslandMode::ISLAND_SINGLE, 10, {G, G, D, R}, ""},
    {5, 128, -32, 0.8f, 0.17f, 1.85f, 5, 0.4f, false, false, false, false, IslandMode::ISLAND_SINGLE, 20, {G, S, D, R},
     "LEVEL 4"},
    {6, 32, -8, 0.7f, 0.2f, 15, 542, 0.1f, false, false, false, true, IslandMode::ISLAND_SINGLE, 20, {G, S, D, R}, ""},
    {7, 200, -32, 0.8f, 0.2f, 4, 543564, 0.7f, false, false, false, false, IslandMode::ISLAND_SINGLE, 20, {G, S, D, R},
     "LEVEL 6"},
    {8, 64, -16, 0.8f, 0.2f, 5, 543564, 0.1f, false, false, false, false, IslandMode::ISLAND_MULTI, 20, {G, S, D, R},
     "LEVEL 7"},
    {9, 32, -8, 0.7f, 0.2f, 10, 542, 0.1f, false, false, false, false, IslandMode::ISLAND_SINGLE, 20, {D, R, D, R}, ""},
    {10, 64, -8, 0.7f, 0.25f, 5, 542, 0.1f, false, false, false, false, IslandMode::ISLAND_SINGLE, 20, {G, S, D, R},
     "BIG COAST ISLAND"},
};

TEST_F(TerrainSetup, PresetTableFillsTheGenerationFields) {
  const char* presetLogs[] = {"LEVEL 4", "LEVEL 6", "LEVEL 7", "BIG COAST ISLAND"};
  const char* layerTextures[] = {"grass0", "sand", "ground", "rock"};
  // Ground comes before rock here, while SetUp assigns 13 to rock and 14 to ground; hence 14
  // stands before 13.
  const float tileSizes[] = {11, 12, 14, 13};  // grass, sand, ground, rock
  for (const PresetRow& row : kPresets) {
    SCOPED_TRACE(row.level);
    dirtyTheStatics();
    // Starts at the second grass texture, so that the later checks for index 0 and for "grass0"
    // prove a reset.
    manager->tex_grass_index = 1;
    // Without this, a message from an earlier row would still be found and the check for absent
    // messages would fail.
    log.clear();
    ASSERT_TRUE(manager->setupGeneration(std::to_string(row.level)));

    EXPECT_EQ(TerrainManager::terrainMaxHeight, row.maxHeight);
    EXPECT_EQ(TerrainManager::terrainYOfs, row.yOfs);
    EXPECT_EQ(TerrainManager::treeChanceStart, row.treeChanceStart);
    EXPECT_EQ(manager->lvl_islandSizeScale, row.islandSize);
    EXPECT_EQ(manager->lvl_modulatorHillScale, row.hillScale);
    EXPECT_EQ(manager->lvl_seed, row.lvlSeed);
    EXPECT_EQ(TerrainManager::rockInsteadTreeChance, row.rockInsteadTree);
    EXPECT_EQ(TerrainManager::bForceTrees, row.forceTrees);
    EXPECT_EQ(TerrainManager::bAllowTreesOnSand, row.treesOnSand);
    EXPECT_EQ(TerrainManager::bAllowTreesOnGround, row.treesOnGround);
    EXPECT_EQ(TerrainManager::bSkipRocks, row.skipRocks);
    EXPECT_EQ(TerrainManager::islandMode, row.mode);
    EXPECT_EQ(TerrainManager::lvl_gemsCount, row.gems);
    // The same on every level.
    EXPECT_FALSE(TerrainManager::bSkipRocksInWater);
    EXPECT_EQ(TerrainManager::forcedRocksPerPatch, 5);
    EXPECT_EQ(TerrainManager::deltaBetweenSmallObjects, 8.0f);
    EXPECT_EQ(TerrainManager::trees_hillDensity, 0.008f);
    EXPECT_EQ(TerrainManager::treeMaxRandomLocalOffset, 3.0f);
    EXPECT_TRUE(TerrainManager::bLoadWithoutCoroutines);
    // Still set when setupGeneration returns. The life cycle test shows it cleared by the end of
    // the first frame.
    EXPECT_TRUE(TerrainManager::bDoingGenerationReset);
    EXPECT_EQ(manager->tex_grass_index, 0);
    EXPECT_EQ(manager->tex_grassB_index, 0);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(TerrainManager::finalSplats[i], (GroundLayer{layerTextures[row.layers[i]], tileSizes[i]})) << i;
      EXPECT_EQ(TerrainManager::onlyGrassSplats[i], (GroundLayer{"grass0", tileSizes[i]})) << i;
    }
    // Checks both directions: the row's own message must be present and the other three absent.
    // For level 1, whose logLine is empty, all four must be absent.
    for (const char* line : presetLogs)
      EXPECT_EQ(log.contains(eng::LogLevel::Info, line), std::string(line) == row.logLine) << line;
    EXPECT_TRUE(manager->hNoise && manager->sNoise && manager->tNoise);
  }
}

// Ids 0, -8 and 11 have no preset row, so island size and hill scale come from the number and
// lvl_seed is the number itself. The other settings are shared defaults. The gem count continues
// the table on both sides: 10 as for levels 1 to 4, and 20 as for levels 5 to 10.
TEST_F(TerrainSetup, LevelsOutsideTheTableDeriveFromTheNumber) {
  struct Row {
    int level;
    float islandSize, hillScale;
    int gems;
  };
  const Row rows[] = {
      {0, 0.1f, 1.0f, 10},
      {-8, 0.8173561096191406f, 0.18163233995437622f, 10},
      {11, 0.9912074208259583f, 1.3434948921203613f, 20},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.level);
    dirtyTheStatics();
    ASSERT_TRUE(manager->setupGeneration(std::to_string(row.level)));
    EXPECT_EQ(manager->lvl_islandSizeScale, row.islandSize);
    EXPECT_EQ(manager->lvl_modulatorHillScale, row.hillScale);
    EXPECT_EQ(manager->lvl_seed, row.level);
    EXPECT_EQ(TerrainManager::lvl_gemsCount, row.gems);
    EXPECT_EQ(TerrainManager::terrainMaxHeight, 128.0f);
    EXPECT_EQ(TerrainManager::terrainYOfs, -32.0f);
    EXPECT_EQ(TerrainManager::treeChanceStart, 0.8f);
    EXPECT_EQ(TerrainManager::rockInsteadTreeChance, 0.1f);
    EXPECT_FALSE(TerrainManager::bForceTrees || TerrainManager::bSkipRocks || TerrainManager::bAllowTreesOnSand);
    EXPECT_EQ(TerrainManager::islandMode, IslandMode::ISLAND_SINGLE);
    EXPECT_EQ(TerrainManager::finalSplats[0].texture, "grass0");
    EXPECT_EQ(TerrainManager::finalSplats[2].texture, "ground");
  }
}

struct GraphSample {
  double x, z, expected;
};

// Samples at y = 0 and compares doubles exactly, so even reordering the arithmetic inside a noise
// node can make this fail.
void expectHeightGraph(const INoise& graph, std::initializer_list<GraphSample> samples) {
  for (const GraphSample& s : samples) EXPECT_EQ(graph.Noise(s.x, 0.0, s.z), s.expected) << s.x << ", " << s.z;
}

TEST_F(TerrainSetup, PlayerSeed1234GivesLevel5WithHeightNoiseSeed251) {
  // Player seed 1234: level value 1234 mod 10 = 4, so preset 5; terrain seed
  // 1234 / 10 + 123 = 246.
  manager->extraSeed = 246;
  ASSERT_TRUE(manager->setupGeneration("5"));
  EXPECT_TRUE(log.contains("LEVEL 4"));
  EXPECT_EQ(TerrainManager::terrainMaxHeight, 128.0f);

  // Both height noises are seeded with lvl_seed 5 + 246.
  auto mod = std::make_shared<ScaledNoise>(std::make_shared<PerlinNoise>(251), 1.85f * 0.001f / 0.5f, 1.0f);
  // Rebuilds the land graph by hand from level 5's numbers: the hill scale 1.85 gives a modulator
  // frequency of 1.85 * 0.001 / 0.5 = 0.0037, and the second noise is lowered by 0.2. Both use the
  // same seed, 251.
  auto use = std::make_shared<AddConstantToNoise>(
      std::make_shared<ScaledNoise>(std::make_shared<PerlinNoise>(251), 0.0125f, 1.0f), -0.2f);
  const Modulator1 land(mod, use);
  // Points inside the inner radius, where the island passes its input through.
  for (double x : {-30.0, 0.0, 13.5, 30.0})
    for (double z : {-30.0, 7.25, 40.0}) EXPECT_EQ(manager->hNoise->Noise(x, 0, z), land.Noise(x, 0, z));

  const auto* ellipse = dynamic_cast<const IslandElipse*>(manager->hNoise.get());
  ASSERT_NE(ellipse, nullptr);
  // Level 5 has island size 0.17. The outer radius is 1000 times that, 170, and the inner one is
  // 0.375 of the outer, 63.75. Level 8 follows the same proportions with 0.2, giving 200 and 75.
  EXPECT_EQ(ellipse->innerRadius, 63.75f);
  EXPECT_EQ(ellipse->outerRadius, 170.0f);
  EXPECT_EQ(ellipse->x2zratio, 2.0f);
  // The samples run from the centre outward. At z = 150 the point lies between the two radii and
  // gives a value above -1; at z = 171, just past the outer radius of 170, the graph has reached
  // -1.
  expectHeightGraph(*manager->hNoise, {
                                          {0, 0, -0.05000000074505806},
                                          {40, -25, -0.042772134738290085},
                                          {-50, 60.5, -0.21279042428690376},
                                          {70, 0, -0.36392214478707796},
                                          {0, 150, -0.68914987631254421},
                                          {100, 50, -0.82046601509416184},
                                          {-130.25, -20, -1},
                                          {0, 171, -1},
                                      });
}

// The three blocks share one manager, so a setting made in one stays in force in the next until it
// is changed.
TEST_F(TerrainSetup, HeightGraphGoldenValuesForEachIslandShape) {
  {
    SCOPED_TRACE("level 8: cluster of two centres");
    manager->extraSeed = 246;
    ASSERT_TRUE(manager->setupGeneration("8"));
    expectHeightGraph(*manager->hNoise, {
                                            {100, 100, -0.011775584014895889},
                                            {-100, -40, 0.085489893841621298},
                                            {0, 30, -0.3541479214548634},
                                            {150, 190, -0.32443838598015029},
                                            {-250.5, 60, -0.85995397257677908},
                                            {300, -300, -1},
                                        });
  }
  {
    SCOPED_TRACE("double island, level 10");
    // extraSeed is still 246 from the block above, and the values below depend on it.
    manager->bDoubleIsland = true;
    ASSERT_TRUE(manager->setupGeneration("10"));
    expectHeightGraph(*manager->hNoise, {
                                            {200, 0, -0.018672818563153195},
                                            {-180, 40, -0.1373521942378513},
                                            {0, 0, -0.69600000703334808},
                                            {350, 120, -0.75355564491415694},
                                            {-420, -10, -0.79803348483548486},
                                        });
    // Must be cleared, or the next block would build a double island too.
    manager->bDoubleIsland = false;
  }
  {
    SCOPED_TRACE("level -3 from a negative player seed");
    // The arithmetic of the seed 1234 test gives these inputs for player seed -2004, for example.
    // C++ division truncates toward zero, so the remainder is -4 and the level -3, and -2004 / 10
    // + 123 = -200 + 123 = -77.
    manager->extraSeed = -77;
    ASSERT_TRUE(manager->setupGeneration("-3"));
    // The origin has the same value as in the level 5 test although level and seed differ, so it
    // takes the other points to notice a wrong seed.
    expectHeightGraph(*manager->hNoise, {
                                            {0, 0, -0.05000000074505806},
                                            {60, -90, -0.12549617995423412},
                                            {-120, 200, -0.47067828420864999},
                                            {400, 0, -1},
                                        });
  }
}

// Level 8 is used twice because its own mode is ISLAND_MULTI. Both set-ups yield an
// IslandMultiSphere, so only the centres tell which rule won.
TEST_F(TerrainSetup, IslandShapeFollowsDoubleIslandThenIslandMode) {
  ASSERT_TRUE(manager->setupGeneration("8"));
  // A plain pointer into the graph that does not keep it alive, so it is read only before the next
  // set-up.
  const auto* cluster = dynamic_cast<const IslandMultiSphere*>(manager->hNoise.get());
  ASSERT_NE(cluster, nullptr);
  ASSERT_EQ(cluster->centersList.Count(), 2);
  EXPECT_EQ(cluster->centersList.l[0], glm::vec3(100, 0, 100));
  EXPECT_EQ(cluster->centersList.l[1], glm::vec3(-100, 80, -40));
  EXPECT_EQ(cluster->innerRadius, 75.0f);
  EXPECT_EQ(cluster->outerRadius, 200.0f);

  // A double-island scene ignores the level's island mode.
  manager->bDoubleIsland = true;
  ASSERT_TRUE(manager->setupGeneration("8"));
  const auto* pair = dynamic_cast<const IslandMultiSphere*>(manager->hNoise.get());
  ASSERT_NE(pair, nullptr);
  ASSERT_EQ(pair->centersList.Count(), 2);
  EXPECT_EQ(pair->centersList.l[0], glm::vec3(160, 0, 0));
  EXPECT_EQ(pair->centersList.l[1], glm::vec3(-160, 0, 0));

  manager->bDoubleIsland = false;
  ASSERT_TRUE(manager->setupGeneration("7"));
  EXPECT_NE(dynamic_cast<const IslandElipse*>(manager->hNoise.get()), nullptr);
}

// Runs two different levels with two different extra seeds against one set of values. If either
// graph took its seed from the level or from extraSeed, one of the rounds would fail.
TEST_F(TerrainSetup, SurfaceAndTreeGraphsDependOnPositionOnly) {
  const GraphSample surface[] = {{10, 20, 1}, {1000, -2000, -1}, {1368.25, -454.5, -0.16298978722784074}};
  const GraphSample trees[] = {{10, 20, 0.88989278457986132}, {1000, -2000, 0.80000255229841732}, {77, 5, 0.93992447449809036}};
  for (int seed : {246, -5}) {
    SCOPED_TRACE(seed);
    manager->extraSeed = seed;
    ASSERT_TRUE(manager->setupGeneration(std::to_string(seed == 246 ? 5 : 2)));
    for (const GraphSample& s : surface) EXPECT_EQ(manager->sNoise->Noise(s.x, 0, s.z), s.expected);
    for (const GraphSample& s : trees) EXPECT_EQ(manager->tNoise->Noise(s.x, 0, s.z), s.expected);
  }
}

// The three draws come from one sequence, so their order and the choice between the int and float
// overloads matter. The second round gets the same numbers only because setupGeneration starts the
// sequence again.
TEST_F(TerrainSetup, GenerationWideGeneratorRestartsWithEachSetUp) {
  manager->extraSeed = 246;
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(manager->setupGeneration("5"));
    EXPECT_EQ(TerrainManager::myRandomRange(-2000, 2000), -1029);
    EXPECT_EQ(TerrainManager::myRandomRange(-1.0f, 1.0f), 0.9966105222702026f);
    EXPECT_EQ(TerrainManager::myRandomRange(0, 360), 258);
  }
}

TEST_F(TerrainSetup, ExtraHeightOffsetRaisesTheMaximumAfterThePreset) {
  manager->extraHeightOffset = 7;
  ASSERT_TRUE(manager->setupGeneration("5"));
  // Level 5 assigns 128 and the offset makes it 128 + 7 = 135. Added before the preset, the 7
  // would be overwritten.
  EXPECT_EQ(TerrainManager::terrainMaxHeight, 135.0f);
}

TEST_F(TerrainSetup, LevelIdThatIsNoNumberChangesNothing) {
  ASSERT_TRUE(manager->setupGeneration("7"));
  // Holds a share of the level 7 graph. This keeps the old object alive, so a newly built graph
  // could not reuse its address and pass as the same one.
  const NoisePtr before = manager->hNoise;
  // Covers no digits at all, trailing and leading extra characters, and a number too large for a
  // 32-bit int. A leading minus is accepted, as the tests with -3 and -8 show.
  for (const char* id : {"", "abc", "5x", " 5", "99999999999"}) {
    SCOPED_TRACE(id);
    log.clear();
    EXPECT_FALSE(manager->setupGeneration(id));
    EXPECT_TRUE(log.contains(eng::LogLevel::Error, "not a decimal number"));
    EXPECT_EQ(manager->hNoise, before);
    EXPECT_EQ(TerrainManager::terrainMaxHeight, 200.0f);
  }
}

// The missing grass name becomes an empty string and set-up still succeeds, filling the other
// layers as usual.
TEST_F(TerrainSetup, SceneWithoutGrassTexturesIsLoggedNotFatal) {
  manager->tex_grass.clear();
  ASSERT_TRUE(manager->setupGeneration("1"));
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "no grass texture"));
  EXPECT_EQ(TerrainManager::onlyGrassSplats[0].texture, "");
  EXPECT_EQ(TerrainManager::finalSplats[1].texture, "sand");
}

TEST(TerrainManagerLife, CreationStartAndDestruction) {
  eng::LogCapture log;
  eng::Engine engine;
  // Set before the component is added, so that Off afterwards proves the creation itself resets
  // the state.
  TerrainGeneratorStateAccess::terState = TerrainGeneratorState::Ready;
  eng::Object* obj = engine.createObject("Terrain");
  auto* manager = obj->addComponent<TerrainManager>();
  manager->tex_grass = {"grass0"};
  EXPECT_EQ(TerrainManager::instance.get(), manager);
  EXPECT_EQ(TerrainGeneratorStateAccess::terState, TerrainGeneratorState::Off);
  EXPECT_GE(manager->randomGrassId, 0);
  EXPECT_LE(manager->randomGrassId, 10);

  // The first frame sets the generator up from the new-game settings (level
  // value 0 and seed 0 by default) and starts loading.
  manager->extraHeightOffset = 50;
  engine.step(1.0f / 60.0f);
  // Bits 0 and 29. The shift is done on an unsigned value and converted afterwards.
  EXPECT_EQ(manager->mask_defaultAndRock, static_cast<int>(1u | (1u << 29)));
  EXPECT_EQ(manager->extraHeightOffset, 0.0f);
  EXPECT_EQ(manager->extraSeed, 0);
  EXPECT_EQ(TerrainManager::terrainMaxHeight, 25.0f);
  EXPECT_EQ(TerrainGeneratorStateAccess::terState, TerrainGeneratorState::Loading);
  // The flag tells a running stream to stop, so it has to be down before loading begins.
  EXPECT_FALSE(TerrainManager::bDoingGenerationReset);
  ASSERT_TRUE(manager->hNoise);

  manager->staticTerrainParent = engine.createObject("StaticTerrainParent");
  // A handle can still be asked whether its object is alive after the destruction, which a raw
  // pointer cannot.
  const eng::Handle<eng::Object> parent = manager->staticTerrainParent;
  engine.destroyImmediate(obj);
  EXPECT_EQ(TerrainGeneratorStateAccess::terState, TerrainGeneratorState::Off);
  EXPECT_EQ(TerrainManager::instance.get(), nullptr);
  // State and instance are checked right after the destruction, but the parent only after another
  // frame, which leaves room for it to be removed later than the manager.
  engine.step(1.0f / 60.0f);
  EXPECT_FALSE(parent.alive());
}

}  // namespace
