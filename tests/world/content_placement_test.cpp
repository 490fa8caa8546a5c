// Furnishing an island from its height graph alone: ruins sunk into the
// lowest ground around them, item boxes and gems cycling through their
// templates, starter items that repeat for a seed, flat-ground measures and
// houses set away from roads. The ground here is a cone: 40 m at the centre,
// falling 0.05 m per metre to the coast at 800 m, so every height is known.
#include "world/content_seams.h"
#include "world/house_prefabs_list.h"
#include "world/terrain_manager.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/math.h"
#include "engine/physics/collider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using V3 = glm::vec3;

float coneHeight(float r) { return 40.0f - 0.05f * r; }
float distXZ(const V3& p) { return std::sqrt(p.x * p.x + p.z * p.z); }
bool sameRotation(const glm::quat& a, const glm::quat& b) { return std::abs(glm::dot(a, b)) > 0.99999f; }

class ConeIsland : public INoise {
 public:
  // With a maximum height of 100 and no offset the sampled height is h.
  double Noise(double x, double, double z) const override {
    const double h = std::max(40.0 - 0.05 * std::sqrt(x * x + z * z), -20.0);
    return h / 50.0 - 1.0;
  }
};

class ContentPlacement : public testing::Test {
 protected:
  void SetUp() override {
    savedMaxHeight = TerrainManager::terrainMaxHeight;
    savedYOfs = TerrainManager::terrainYOfs;
    savedGems = TerrainManager::lvl_gemsCount;
    TerrainManager::terrainMaxHeight = 100.0f;
    TerrainManager::terrainYOfs = 0.0f;
    TerrainWaterSource::level = [] { return 0.0f; };
    manager = engine.createObject("Terrain")->addComponent<TerrainManager>();
    manager->hNoise = std::make_shared<ConeIsland>();
    manager->staticTerrainParent = engine.createObject("StaticTerrainParent");
    TerrainManager::newRandGen = std::make_shared<SeededRandom>(1234);
  }
  void TearDown() override {
    TerrainManager::terrainMaxHeight = savedMaxHeight;
    TerrainManager::terrainYOfs = savedYOfs;
    TerrainManager::lvl_gemsCount = savedGems;
    TerrainManager::newRandGen.reset();
    TerrainWaterSource::level = nullptr;
    SurvivalItemSeams::resetAll();
  }
  eng::Object* tpl(const std::string& name, const std::string& tag = "") {
    eng::Object* t = engine.createTemplate(name);
    if (!tag.empty()) t->setTag(tag);
    return t;
  }
  // Placed copies, in the order they were made.
  std::vector<eng::Object*> placed(const std::string& name = "") const {
    std::vector<eng::Object*> out;
    engine.forEachObject([&](eng::Object* o) {
      const std::string& n = o->name();
      if (n.ends_with("(Clone)") && (name.empty() || n == name + "(Clone)")) out.push_back(o);
    });
    return out;
  }

  float savedMaxHeight = 0, savedYOfs = 0;
  int savedGems = 0;
  eng::LogCapture log;
  eng::Engine engine;
  TerrainManager* manager = nullptr;
};

TEST_F(ContentPlacement, ASingleRuinSinksToTheLowestGroundAroundItAndBlocksUnlessItIsAnItem) {
  struct Case {
    const char* name;
    const char* tag;
    bool ownSphere;
    const char* expectedTag;
    bool expectBox;
  } cases[] = {
      {"Crate", "Items", false, "Items", false},    // items get no extra collider
      {"Stone", "", false, "Ruins", true},          // untagged ruins are tagged and get a box
      {"Marker", "Untagged", false, "Ruins", true},
      {"Statue", "Monument", true, "Monument", false},  // an own collider and tag are kept
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eng::Object* t = tpl(c.name, c.tag);
    t->setRotation(eng::angleAxis(30.0f, eng::kUp));
    if (c.ownSphere) t->addComponent<eng::SphereCollider>();
    eng::Object* ruin = manager->RUIN_PlaceSingle(10.0f, t, -0.4f);
    ASSERT_NE(ruin, nullptr);
    EXPECT_EQ(ruin->tag(), c.expectedTag);
    EXPECT_EQ(ruin->getComponent<eng::BoxCollider>() != nullptr, c.expectBox);
    EXPECT_EQ(ruin->getComponent<eng::Collider>() != nullptr, c.expectBox || c.ownSphere);
    // The lowest of the 16 samples on the 10 m circle lies within 0.05 m of
    // the cone's height 10 m further out.
    const V3 p = ruin->position();
    EXPECT_NEAR(p.y, coneHeight(distXZ(p) + 10.0f) - 0.4f, 0.05f);
    EXPECT_GT(coneHeight(distXZ(p)), 5.0f);  // the centre stands 5 m above the sea
    EXPECT_TRUE(sameRotation(ruin->rotation(), t->rotation()));
  }
}

TEST_F(ContentPlacement, AColumnRingStandsOn16PointsAtTheLowestHeightLessAQuarterMetre) {
  eng::Object* pillar = tpl("Pillar", "Column");
  pillar->addComponent<eng::SphereCollider>();
  manager->pfb_ruin_column = {pillar, tpl("Broken")};
  manager->RUIN_CreateColumnCircle();
  const std::vector<eng::Object*> ring = placed();
  ASSERT_EQ(ring.size(), 16u);
  V3 centre(0.0f);
  for (eng::Object* o : ring) centre += o->position() / 16.0f;
  const glm::quat lying = eng::angleAxis(-90.0f, eng::kRight);
  for (size_t i = 0; i < ring.size(); ++i) {
    SCOPED_TRACE(i);
    const eng::Object* o = ring[i];
    EXPECT_EQ(o->name(), i % 2 == 0 ? "Pillar(Clone)" : "Broken(Clone)");
    EXPECT_EQ(o->tag(), i % 2 == 0 ? "Column" : "Ruins");
    EXPECT_NE(o->getComponent<eng::Collider>(), nullptr);
    EXPECT_EQ(o->getComponent<eng::BoxCollider>() != nullptr, i % 2 == 1);
    EXPECT_NEAR(glm::distance(V3(o->position().x, 0, o->position().z), V3(centre.x, 0, centre.z)), 30.0f, 0.01f);
    EXPECT_FLOAT_EQ(o->position().y, ring[0]->position().y);
    EXPECT_TRUE(sameRotation(o->rotation(), lying));
  }
  // Point 0 lies due north (+z) of the centre.
  EXPECT_NEAR(ring[0]->position().x, centre.x, 0.01f);
  EXPECT_NEAR(ring[0]->position().z, centre.z + 30.0f, 0.01f);
  EXPECT_NEAR(ring[0]->position().y, coneHeight(distXZ(centre) + 30.0f) - 0.25f, 0.05f);

  // Without column templates the ring is skipped.
  manager->pfb_ruin_column.clear();
  manager->RUIN_CreateColumnCircle();
  EXPECT_EQ(placed().size(), 16u);
}

TEST_F(ContentPlacement, ItemBoxesAndGemsCycleThroughTheirTemplates) {
  manager->pfb_itemBoxes = {tpl("BoxA", "Items"), tpl("BoxB", "Items")};
  manager->lvl_itemBoxesCount = 5;
  manager->placeItems();
  const std::vector<eng::Object*> boxes = placed();
  ASSERT_EQ(boxes.size(), 5u);
  for (size_t i = 0; i < boxes.size(); ++i) {
    EXPECT_EQ(boxes[i]->name(), i % 2 == 0 ? "BoxA(Clone)" : "BoxB(Clone)");
    EXPECT_EQ(boxes[i]->getComponent<eng::Collider>(), nullptr);
    const V3 p = boxes[i]->position();
    EXPECT_NEAR(p.y, coneHeight(distXZ(p) + 0.1f) + 0.25f, 0.01f);
  }

  for (eng::Object* b : boxes) engine.destroyImmediate(b);
  manager->pfb_gems = {tpl("Gem0"), tpl("Gem1"), tpl("Gem2")};
  TerrainManager::lvl_gemsCount = 20;
  manager->placeGems();
  std::vector<eng::Object*> gems = placed();
  ASSERT_EQ(gems.size(), 20u);
  for (size_t i = 0; i < gems.size(); ++i) {
    EXPECT_EQ(gems[i]->name(), "Gem" + std::to_string(i % 3) + "(Clone)");
    EXPECT_EQ(gems[i]->tag(), "Ruins");
  }
  manager->removeAllGems();  // gems stay
  manager->resetGems();      // and 20 more go down
  EXPECT_EQ(placed().size(), 40u);
  manager->resetItemsAndGems();
  EXPECT_EQ(placed().size(), 65u);

  // Empty template lists place nothing.
  manager->pfb_itemBoxes.clear();
  manager->pfb_gems.clear();
  manager->resetItemsAndGems();
  EXPECT_EQ(placed().size(), 65u);
}

TEST_F(ContentPlacement, RuinsAreSkippedWithALogWhenNoGroundStandsAboveTheSea) {
  TerrainWaterSource::level = [] { return 1000.0f; };
  manager->pfb_ruin_column = {tpl("Pillar")};
  EXPECT_EQ(manager->RUIN_PlaceSingle(1.0f, tpl("Stone"), -0.4f), nullptr);
  EXPECT_TRUE(log.contains("RUIN_FindSuitableLowestPointRadius: failed to find start point"));
  manager->RUIN_CreateColumnCircle();
  EXPECT_TRUE(log.contains("RUIN_CreateColumnCircle: failed to find start point"));
  EXPECT_TRUE(placed().empty());
}

TEST_F(ContentPlacement, StarterItemsRepeatForASeedAndTheirDrawsHappenWithoutTheItemsLayer) {
  struct Made {
    ItemType type;
    V3 pos;
    int count;
    bool operator==(const Made&) const = default;
  };
  std::vector<Made> made;
  int dropped = 0;
  SurvivalItemSeams::instantiateItemPickup = [&](ItemType t, const V3& p, int n) -> eng::Object* {
    made.push_back({t, p, n});
    // Every third pickup fails to be made and so is not dropped.
    return made.size() % 3 == 0 ? nullptr : manager->object();
  };
  SurvivalItemSeams::dropToTerrain = [&](eng::Object*) { ++dropped; };

  const auto run = [&](bool withItems) {
    made.clear();
    TerrainManager::newRandGen = std::make_shared<SeededRandom>(99);
    for (int i = 0; i < 3; ++i) TerrainManager::myRandomRange(0, 10);  // earlier draws of the island
    if (!withItems) SurvivalItemSeams::instantiateItemPickup = nullptr;
    manager->distributeRandomSurvivalItems(30);
    return TerrainManager::myRandomRange(0, 1000000);
  };
  const int after = run(true);
  const std::vector<Made> first = made;
  ASSERT_EQ(first.size(), 30u);
  EXPECT_EQ(dropped, 20);
  EXPECT_EQ(run(true), after);
  EXPECT_EQ(made, first);

  const std::vector<ItemType> kinds = {ItemType::Plank,  ItemType::Scrap,         ItemType::Stone,
                                       ItemType::Potato, ItemType::BottleOfWater, ItemType::Ammo_Flamer};
  bool varied = false;
  for (const Made& m : first) {
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), m.type), kinds.end());
    EXPECT_EQ(m.count, 1);
    EXPECT_EQ(m.pos.y, 1000.0f);
    EXPECT_LE(std::abs(m.pos.x), 50.0f);
    EXPECT_LE(std::abs(m.pos.z), 50.0f);
    varied = varied || m.type != first[0].type;
  }
  EXPECT_TRUE(varied);
  // The same three draws per item are taken while no items layer exists.
  EXPECT_EQ(run(false), after);
}

TEST_F(ContentPlacement, AMissingMarkerTemplateMakesTheSameDrawsAndPlacesNothing) {
  // Without colliders no try finds ground, so every try of every search draws.
  eng::Object* marker = tpl("Marker");
  const auto drawAfter = [&](const eng::Object* pfb) {
    TerrainManager::newRandGen = std::make_shared<SeededRandom>(7);
    manager->spawnRandomPointsOnTerrain(pfb, 2);
    manager->setupSpawnsGroup(pfb, {-3000.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 100);
    return TerrainManager::myRandomRange(0, 1000000);
  };
  const int withTemplate = drawAfter(marker);
  EXPECT_EQ(drawAfter(nullptr), withTemplate) << "the starter items after the markers come out the same";
  EXPECT_TRUE(placed().empty());
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "spawnRandomPointsOnTerrain: no marker template"));
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "setupSpawnsGroup: no marker template"));
}

TEST_F(ContentPlacement, HeightSpansAroundAPointAndAlongAPath) {
  struct Case {
    float z, rad, span;
  } cases[] = {
      {200.0f, 3.0f, 0.05f * 2.0f * 2.85f},  // samples out to 2.85 m, the last step below the radius
      {200.0f, 0.2f, 0.05f * 2.0f * 0.1f},   // the first ring always
      {0.0f, 3.0f, 0.05f * (2.85f - 0.1f)},  // at the top every bearing falls
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rad);
    EXPECT_NEAR(manager->getHeightSpan({0, 0, c.z}, c.rad), c.span, 1e-4f);
  }
  // Nothing is sampled within 0.1 m: the extremes keep their start values.
  EXPECT_FLOAT_EQ(manager->getHeightSpan({0, 0, 200}, 0.1f), -109998.0f);
  EXPECT_FLOAT_EQ(manager->hspan_min, 99999.0f);
  EXPECT_FLOAT_EQ(manager->hspan_max, -9999.0f);

  EXPECT_NEAR(manager->getPathSpan({0, 0, 200}, {0, 0, 300}, 3.0f), 0.05f * 105.7f, 1e-3f);
  EXPECT_NEAR(manager->pathSpanMax, coneHeight(197.15f), 1e-3f);
  EXPECT_NEAR(manager->pathSpanMin, coneHeight(302.85f), 1e-3f);
  // A path of no length is measured at its one point.
  EXPECT_NEAR(manager->getPathSpan({0, 0, 200}, {0, 0, 200}, 3.0f), 0.05f * 2.0f * 2.85f, 1e-4f);
}

TEST_F(ContentPlacement, TheBestFlatAreaIsDryAndBelowTheRoadHeightLimit) {
  // The cone's slope is the same everywhere but at the top, which stands
  // above the 30 m limit: the best spot lies between 200 m and 780 m out.
  const V3 p = manager->findBestFlatArea({0, 7, 0}, 1000.0f, 3.0f, 200);
  EXPECT_EQ(p.y, 7.0f);
  EXPECT_GE(distXZ(p), 200.0f - 3.0f);
  EXPECT_LE(distXZ(p), 780.0f + 3.0f);
  EXPECT_GE(manager->getHeightSpan(p, 3.0f), 0.0f);
  EXPECT_GE(manager->hspan_min, 1.0f);
  EXPECT_LE(manager->hspan_max, manager->maxRoadH);
  EXPECT_EQ(manager->findBestFlatArea({0, 7, 0}, 1000.0f, 3.0f, 0), V3(0.0f));
}

TEST_F(ContentPlacement, HouseTemplatesArePublishedAndChosenSafely) {
  EXPECT_EQ(HousePrefabsList::getRandomHousePrefabSafe(), nullptr);
  auto* list = engine.createObject("Houses")->addComponent<HousePrefabsList>();
  EXPECT_EQ(HousePrefabsList::Singleton.get(), list);
  EXPECT_EQ(HousePrefabsList::getRandomHousePrefabSafe(), nullptr);  // an empty list
  eng::Object* a = tpl("A");
  eng::Object* b = tpl("B");
  list->list = {a, b};
  bool sawA = false, sawB = false;
  for (int i = 0; i < 64; ++i) {
    eng::Object* pick = HousePrefabsList::getRandomHousePrefabSafe();
    ASSERT_TRUE(pick == a || pick == b);
    sawA = sawA || pick == a;
    sawB = sawB || pick == b;
  }
  EXPECT_TRUE(sawA && sawB);

  // Without templates no house is built.
  list->list.clear();
  manager->addHouse();
  EXPECT_TRUE(manager->houses.empty());
}

TEST_F(ContentPlacement, AHouseStandsAwayFromRoadsAndIsSetIntoTheGroundByItsKind) {
  auto* list = engine.createObject("Houses")->addComponent<HousePrefabsList>();
  // The flat spot the first attempt will find gets a road across it.
  {
    SeededRandom ahead = *TerrainManager::newRandGen;
    auto saved = TerrainManager::newRandGen;
    TerrainManager::newRandGen = std::make_shared<SeededRandom>(ahead);
    const V3 first = manager->findBestFlatArea(V3(0.0f), 1000.0f, 5.0f, 1000);
    TerrainManager::newRandGen = saved;
    manager->savedRoads = {{first - V3(20, 0, 0), first + V3(20, 0, 0)}};
  }
  struct Case {
    const char* name;
    float offset;
  } cases[] = {
      {"abandonedHouse5_small", -1.25f},
      {"abandonedHouse9_twoEntrances_3floors", 0.75f},
      {"abandonedHouse10_flatRoofEntry_b", -0.75f},
      {"barn", 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    list->list = {tpl(c.name)};
    const size_t before = manager->houses.size();
    manager->addHouse();
    ASSERT_EQ(manager->houses.size(), before + 1);
    eng::Object* house = manager->houses.back().get();
    ASSERT_NE(house, nullptr);
    EXPECT_EQ(house->name(), std::string(c.name) + "(Clone)");
    EXPECT_EQ(house->parent(), manager->staticTerrainParent.get());
    const V3 p = house->position();
    EXPECT_NEAR(p.y, manager->SampleHeightAt(p.x, p.z) + c.offset, 1e-3f);
    EXPECT_FALSE(manager->isRoadWithinDist(p, 8.0f));
  }
  // The flattest spots crowd together; houses keep about 10 m apart.
  for (size_t i = 0; i < manager->houses.size(); ++i)
    for (size_t j = 0; j < i; ++j) {
      const V3 d = manager->houses[i]->position() - manager->houses[j]->position();
      EXPECT_GE(std::hypot(d.x, d.z), 8.0f);
    }
  EXPECT_TRUE(manager->isHouseWithinDist(manager->houses[0]->position() + V3(0, 0, 9), 10.0f));
  EXPECT_FALSE(manager->isHouseWithinDist(manager->houses[0]->position() + V3(0, 0, 11), 10.0f));
}

}  // namespace
