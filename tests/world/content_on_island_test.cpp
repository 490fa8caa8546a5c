// Content that needs the built island: markers on reachable dry land, the
// team spawn groups that cluster where the land begins, and a road grown
// across the island that clears trees, rocks and grass along it.
#include "streamed_island_fixture.h"

#include "world/bezier_spline.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using V3 = glm::vec3;

class ContentOnIsland : public world_test::StreamedIsland {
 protected:
  // A small island around the origin: dry from about x = -45 to 39 along z = 0.
  void SetUp() override { createIsland({10.0f, 50.0f, 10.0f}); }

  eng::Object* tpl(const std::string& name, const std::string& tag = "") {
    eng::Object* t = engine.createTemplate(name);
    if (!tag.empty()) t->setTag(tag);
    return t;
  }
  std::vector<eng::Object*> placed(const std::string& name) const {
    std::vector<eng::Object*> out;
    engine.forEachObject([&](eng::Object* o) {
      if (o->name() == name + "(Clone)") out.push_back(o);
    });
    return out;
  }
  // The first dry x met walking along z = 0 from far out in the given direction.
  float shoreFrom(float startX, float dir) const {
    for (float x = startX; std::abs(x) <= std::abs(startX); x += dir * 0.5f)
      if (manager->SampleHeightAt(x, 0.0f) > 0.0f) return x;
    return 0.0f;
  }
};

TEST_F(ContentOnIsland, MarkersStandOnDryLandThatTheMainPointReaches) {
  streamUntilReady();
  ASSERT_TRUE(ready());
  ASSERT_TRUE(manager->mainPoint.has_value());
  eng::Object* spawn = tpl("Spawn");
  EXPECT_FALSE(manager->spawnRandomPointOnTerrain(spawn, V3(0.0f), 30.0f, 0));
  EXPECT_TRUE(manager->spawnRandomPointOnTerrain(spawn, V3(0.0f), 30.0f, 50));
  const int made = manager->spawnRandomPointsOnTerrain(spawn, 40);
  const std::vector<eng::Object*> markers = placed("Spawn");
  ASSERT_EQ(markers.size(), 1u + static_cast<size_t>(made));
  for (const eng::Object* m : markers) {
    const V3 p = m->position();
    EXPECT_GT(manager->SampleHeightAt(p.x, p.z), 0.0f);
    EXPECT_NEAR(p.y, manager->SampleHeightAt(p.x, p.z), 1.5f);
  }

  // With a main point nothing on the island reaches, a single-island map
  // takes no marker; a double-island map does not ask.
  const auto mainPoint = manager->mainPoint;
  manager->mainPoint = TerrainManager::IslandPoint{V3(5000.0f, 0.0f, 5000.0f), 0};
  EXPECT_FALSE(manager->spawnRandomPointOnTerrain(spawn, V3(0.0f), 30.0f, 30));
  manager->bDoubleIsland = true;
  EXPECT_TRUE(manager->spawnRandomPointOnTerrain(spawn, V3(0.0f), 30.0f, 30));
  manager->bDoubleIsland = false;
  manager->mainPoint = mainPoint;
  EXPECT_EQ(placed("Spawn").size(), markers.size() + 1);
}

TEST_F(ContentOnIsland, TeamSpawnGroupsClusterWhereTheLandBeginsOnEachSide) {
  streamUntilReady();
  ASSERT_TRUE(ready());
  manager->pfb_spawnBlue = tpl("Blue");
  manager->pfb_spawnRed = tpl("Red");
  manager->setupTeamGameSpawns();
  const float blueShore = shoreFrom(-3000.0f, 1.0f), redShore = shoreFrom(3000.0f, -1.0f);
  ASSERT_LT(blueShore, 0.0f);
  ASSERT_GT(redShore, 0.0f);
  for (const auto& [name, shore] : {std::pair{"Blue", blueShore}, std::pair{"Red", redShore}}) {
    SCOPED_TRACE(name);
    const std::vector<eng::Object*> group = placed(name);
    EXPECT_EQ(group.size(), 101u);  // the group ends once it holds more than 100
    for (const eng::Object* m : group) {
      EXPECT_NEAR(m->position().x, shore, 25.0f);
      EXPECT_LT(std::abs(m->position().z), 20.0f);
    }
  }

  // A walk whose 6000 half-metre steps end just short of the land within
  // 15 m of its line finds only the strip of land its last steps reach.
  float west = 0.0f;
  for (float z = -15.0f; z <= 15.0f; z += 0.5f)
    for (float x = -200.0f; x < west; x += 0.25f)
      if (manager->SampleHeightAt(x, z) > 0.0f) west = x;
  const float end = west - 8.0f;
  const int late = manager->setupSpawnsGroup(tpl("Late"), {end - 3000.0f, 0.0f, 0.0f}, {1, 0, 0}, 100);
  EXPECT_GT(late, 0);
  EXPECT_LT(late, 101);
  EXPECT_EQ(placed("Late").size(), static_cast<size_t>(late));
  for (const eng::Object* m : placed("Late")) EXPECT_LT(m->position().x, end + 15.0f);
}

TEST_F(ContentOnIsland, ARoadGrowsOverDryLevelGroundAndClearsWhatStandsOnIt) {
  manager->treePrefabs = {tpl("Palm", "Tree")};
  manager->rocksPrefabs = {tpl("Boulder", "Rock")};
  streamUntilReady();
  ASSERT_TRUE(ready());
  ASSERT_FALSE(engine.findAllWithTag("Tree").empty());

  // Where the road will start, from a copy of the island's generator.
  V3 start;
  {
    const auto live = TerrainManager::newRandGen;
    TerrainManager::newRandGen = std::make_shared<SeededRandom>(*live);
    start = manager->findBestFlatArea(V3(0.0f), 1000.0f, 3.0f, 500);
    TerrainManager::newRandGen = live;
  }
  const auto put = [&](const char* name, const char* tag, const V3& at) {
    eng::Object* o = engine.createObject(name);
    o->setTag(tag);
    o->setPosition(at);
    return o;
  };
  put("NearTree", "Tree", start + V3(0.5f, 0.0f, 0.0f));
  put("NearRock", "Rock", start + V3(0.0f, 0.0f, 8.0f));
  put("FarTree", "Tree", {1500.0f, 0.0f, 1500.0f});
  manager->object()->setTag("IslandProp");
  eng::Object* prop = put("Prop", "IslandProp", {start.x + 2.0f, 300.0f, start.z});

  manager->addRoads();

  ASSERT_EQ(manager->savedRoads.size(), 1u);
  const std::vector<V3>& road = manager->savedRoads[0];
  ASSERT_EQ(road.size(), 122u);  // start, second point, 120 extensions
  EXPECT_EQ(road[0], start);
  bool grew = false;
  for (size_t i = 1; i < road.size(); ++i) {
    const float step = glm::distance(road[i - 1], road[i]);
    EXPECT_TRUE(std::abs(step - 7.0f) < 1e-3f || step == 0.0f) << i;
    grew = grew || step > 0.0f;
    EXPECT_GE(manager->SampleHeightAt(road[i].x, road[i].z), 2.0f) << i;
  }
  EXPECT_TRUE(grew);

  eng::Object* roadObj = manager->staticTerrainParent->findChild("Road");
  ASSERT_NE(roadObj, nullptr);
  EXPECT_TRUE(roadObj->isStatic());
  EXPECT_NEAR(roadObj->position().y, 0.05f, 1e-6f);
  ASSERT_NE(roadObj->getComponent<BezierSpline>(), nullptr);
  EXPECT_EQ(roadObj->getComponent<BezierSpline>()->GetPoints(), road);
  EXPECT_NE(roadObj->findChild("RoadMeshInstance"), nullptr);

  EXPECT_EQ(engine.find("NearTree"), nullptr);
  EXPECT_EQ(engine.find("NearRock"), nullptr);
  EXPECT_NE(engine.find("FarTree"), nullptr);
  for (const eng::Object* t : engine.findAllWithTag("Tree"))
    EXPECT_FALSE(TerrainManager::isPathWithinDist(road, 4.0f, t->position())) << t->name();
  for (const eng::Object* r : engine.findAllWithTag("Rock"))
    EXPECT_FALSE(TerrainManager::isPathWithinDist(road, 9.0f, r->position())) << r->name();
  EXPECT_TRUE(manager->isRoadWithinDist(start + V3(3.0f, 0.0f, 0.0f), 4.0f));
  EXPECT_FALSE(manager->isRoadWithinDist({1500.0f, 0.0f, 1500.0f}, 4.0f));

  // Objects with the manager's own tag were put back onto the ground.
  EXPECT_LT(prop->position().y, 100.0f);
  EXPECT_NEAR(prop->position().y, manager->getPosAt(prop->position().x, prop->position().z).y, 1e-3f);

  // The grass under the start of the road is gone.
  TerrainGridCell* cell = manager->findCell(static_cast<int>(std::floor(start.x / 256.0f)),
                                            static_cast<int>(std::floor(start.z / 256.0f)));
  ASSERT_NE(cell, nullptr);
  ASSERT_NE(cell->terrainData, nullptr);
  const int n = cell->terrainData->detailResolution();
  const eng::Grid<int> grass = cell->terrainData->detailLayer(0, 0, n, n, 0);
  const int col = static_cast<int>(std::lround((start.x - cell->oX) / manager->PatchSize * static_cast<float>(n - 1)));
  const int row = static_cast<int>(std::lround((start.z - cell->oZ) / manager->PatchSize * static_cast<float>(n - 1)));
  EXPECT_EQ(grass.at(row, col), 0);

  // Without a tag of its own the manager moves nothing: every untagged
  // object would otherwise be dragged to the ground.
  manager->object()->setTag("");
  eng::Object* loose = engine.createObject("Loose");
  loose->setPosition({start.x, 300.0f, start.z});
  manager->reprojectTrees();
  EXPECT_EQ(loose->position().y, 300.0f);
}

}  // namespace
