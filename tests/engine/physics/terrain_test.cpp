// Terrain data and the heightfield collider that follows it.
#include "physics_fixture.h"

#include <cmath>

namespace {

using physics_test::PhysicsTest;

// Builds a plane whose stored heights run from 0.2 at the low X edge to 0.7 at the high one, as
// fractions of size.y. With a height of 100 that is 20 m to 70 m, constant along Z.
std::shared_ptr<eng::TerrainData> slopedData(int resolution, glm::vec3 size) {
  auto d = std::make_shared<eng::TerrainData>();
  d->setHeightmapResolution(resolution);
  d->setSize(size);
  // The resolution is read back because the setter may round it: asking for 128 gives 129 samples
  // per side, and a grid of 128 would leave the last row and column unset.
  const int n = d->heightmapResolution();
  eng::Grid<float> g(n, n);
  // Rows are Z and columns are X. The product 0.5f * x is formed first, so the division is done in
  // floating point and does not truncate to zero.
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) g.at(z, x) = 0.2f + 0.5f * x / (n - 1);  // rises along X
  d->setHeights(0, 0, g);
  return d;
}

TEST(TerrainDataTest, ResolutionSizeAndSamples) {
  eng::TerrainData d;
  struct Case {
    int asked, got;
  };
  // The accepted sizes are a power of two plus one, from 33 to 4097. A request between two sizes
  // goes up, as 128 to 129, and one outside the range is clamped.
  for (Case c : {Case{128, 129}, Case{129, 129}, Case{513, 513}, Case{5, 33}, Case{100000, 4097}}) {
    d.setHeightmapResolution(c.asked);
    EXPECT_EQ(d.heightmapResolution(), c.got) << c.asked;
  }
  d.setHeightmapResolution(128);
  d.setSize({256, 100, 256});
  // The constructor takes width then height, while at() takes row then column, so this is one row
  // of two samples along X.
  eng::Grid<float> g(2, 1);
  g.at(0, 0) = 0.5f;
  g.at(0, 1) = 2.0f;  // clamps to 1
  d.setHeights(3, 7, g);
  EXPECT_FLOAT_EQ(d.height(3, 7), 50.0f) << "row 7 (along Z), column 3 (along X)";
  EXPECT_FLOAT_EQ(d.height(4, 7), 100.0f);
  // The same two indices swapped read an untouched sample, which proves that X and Z are not mixed
  // up.
  EXPECT_FLOAT_EQ(d.height(7, 3), 0.0f);
  EXPECT_FLOAT_EQ(d.height(-4, 9999), d.height(0, 128)) << "indices clamp to the edge";
  // heights() returns the stored 0 to 1 fractions, whereas height() above returns metres scaled by
  // size.y.
  eng::Grid<float> back = d.heights(3, 7, 2, 1);
  EXPECT_FLOAT_EQ(back.at(0, 0), 0.5f);
  EXPECT_FLOAT_EQ(back.at(0, 1), 1.0f);
}

TEST(TerrainDataTest, InterpolatedHeightNormalAndSteepness) {
  auto d = slopedData(128, {100, 100, 100});  // rises 50 m over 100 m: 26.57 degrees
  // Halfway along X the fraction is 0.2 + 0.25 = 0.45, which is 45 m. The second coordinate has no
  // influence because the slope is constant along Z.
  EXPECT_NEAR(d->interpolatedHeight(0.5f, 0.3f), 45.0f, 1e-3f);
  EXPECT_NEAR(d->steepness(0.5f, 0.5f), 26.565f, 0.01f);
  const glm::vec3 n = d->interpolatedNormal(0.5f, 0.5f);
  EXPECT_LT(n.x, 0) << "the normal leans away from the rise";
  EXPECT_NEAR(n.z, 0, 1e-4f);
  EXPECT_NEAR(d->steepness(-3.0f, 7.0f), d->steepness(0, 1), 1e-4f) << "outside 0..1 clamps to the edge";
  const eng::Bounds b = d->bounds();
  // The box follows the lowest and highest samples, 0.2 and 0.7 of 100 m, and not the full height
  // range.
  EXPECT_NEAR(b.min().y, 20, 1e-3f);
  EXPECT_NEAR(b.max().y, 70, 1e-3f);
}

TEST(TerrainDataTest, AlphaMapsAndDetailLayersRoundTrip) {
  eng::TerrainData d;
  EXPECT_EQ(d.alphamapResolution(), eng::TerrainData::kDefaultAlphamapResolution);
  // The number of terrain layers sets the depth of the alpha maps, so it has to be set before a
  // block with four weights per texel is written.
  d.setTerrainLayers(std::vector<eng::TerrainLayer>(4));
  ASSERT_EQ(d.alphamapLayers(), 4);
  eng::AlphaMap block(3, 2, 4);
  block.at(1, 2, 3) = 0.75f;
  d.setAlphamaps(5, 6, block);
  EXPECT_FLOAT_EQ(d.alphamaps(5, 6, 3, 2).at(1, 2, 3), 0.75f);
  EXPECT_FLOAT_EQ(d.alphamaps(0, 0, 1, 1).at(0, 0, 0), 1.0f) << "unpainted texels are all the first layer";
  eng::LogCapture log;
  // Three weights per texel do not match the four layers, so the call must report an error.
  d.setAlphamaps(0, 0, eng::AlphaMap(2, 2, 3));
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "layers"));

  d.setDetailResolution(64, 16);
  d.setDetailPrototypes(std::vector<eng::DetailPrototype>(1));
  eng::Grid<int> grass(64, 64, 0);
  grass.at(10, 20) = 1;
  d.setDetailLayer(0, 0, 0, grass);
  // The grid is indexed by row and column, but detailLayer takes X first. Row 10, column 20 is
  // therefore read back at (20, 10).
  EXPECT_EQ(d.detailLayer(20, 10, 1, 1, 0).at(0, 0), 1);
  EXPECT_EQ(d.detailLayer(0, 0, 64, 64, 0).data, grass.data);
}

class TerrainColliderTest : public PhysicsTest {
 protected:
  // The terrain and its collider share one data object, so a test can change the heights through
  // its own pointer afterwards. The origin is the corner with the lowest X and Z, not the centre.
  eng::Object* terrain(std::shared_ptr<eng::TerrainData> d, glm::vec3 origin) {
    eng::Object* t = engine.createObject("TerrainData");
    t->setPosition(origin);
    t->addComponent<eng::Terrain>()->setTerrainData(d);
    t->addComponent<eng::TerrainCollider>()->setTerrainData(d);
    return t;
  }
};

TEST_F(TerrainColliderTest, BallDroppedOnHeightfieldComesToRestAtTheSurface) {
  auto d = slopedData(128, {64, 20, 64});
  eng::Object* t = terrain(d, {-32, -5, -32});
  // Flatten a patch so the ball stays put.
  eng::Grid<float> flat(20, 20, 0.4f);
  // Samples are 0.5 m apart, so the patch spans -4.5 m to 5 m in world X and Z and lies under the
  // ball. Its height is 0.4 * 20 - 5 = 3 m. It is written after the collider was made, which must
  // pick it up.
  d->setHeights(55, 55, flat);
  eng::Object* ball = engine.createObject("ball");
  ball->setPosition({0.5f, 10, 0.5f});
  ball->addComponent<eng::SphereCollider>()->setRadius(0.25f);
  auto* rb = ball->addComponent<eng::Rigidbody>();
  seconds(4);
  // sampleHeight takes a world position but returns a height above the terrain's own origin, so
  // the object's Y has to be added.
  const float surface = t->getComponent<eng::Terrain>()->sampleHeight(ball->position()) + t->position().y;
  EXPECT_NEAR(surface, 3.0f, 1e-3f);
  EXPECT_NEAR(ball->position().y - 0.25f, surface, 0.03f);
  EXPECT_LT(glm::length(rb->velocity()), 0.05f);
  eng::RaycastHit hit;
  ASSERT_TRUE(eng::Physics::raycast({10, 50, 3}, {0, -1, 0}, &hit));
  EXPECT_TRUE(hit.collider->isTerrain());
  EXPECT_NEAR(hit.point.y, t->getComponent<eng::Terrain>()->sampleHeight(hit.point) - 5, 0.02f);
  // World (10, 3) is 42 m and 35 m from the terrain's corner. Dividing by the 64 m size gives the
  // 0 to 1 coordinates this function expects.
  EXPECT_NEAR(hit.normal.y, d->interpolatedNormal(42.0f / 64, 35.0f / 64).y, 1e-3f);
  EXPECT_FALSE(eng::Physics::raycast({10, -30, 3}, {0, 1, 0})) << "terrain is not hit from below";
}

TEST_F(TerrainColliderTest, ColliderFollowsTheDataAndTheTransform) {
  auto d = slopedData(32, {32, 10, 32});
  eng::Object* t = terrain(d, {0, 0, 0});
  eng::RaycastHit hit;
  ASSERT_TRUE(eng::Physics::raycast({16, 100, 16}, {0, -1, 0}, &hit));
  EXPECT_NEAR(hit.point.y, 4.5f, 0.02f);
  d->setHeights(0, 0, eng::Grid<float>(33, 33, 0.9f));
  // No simulation step runs between the change and this ray, so the query itself has to see the
  // new heights.
  ASSERT_TRUE(eng::Physics::raycast({16, 100, 16}, {0, -1, 0}, &hit));
  EXPECT_NEAR(hit.point.y, 9.0f, 0.02f) << "new heights reach the next query";
  // The tile now covers X from 100 to 132. The old spot must be empty and the matching point at
  // 116 must be hit, again with no step in between.
  t->setPosition({100, 0, 0});
  EXPECT_FALSE(eng::Physics::raycast({16, 100, 16}, {0, -1, 0}));
  EXPECT_TRUE(eng::Physics::raycast({116, 100, 16}, {0, -1, 0}));
}

// A ray is walked over a height field a stretch at a time and only inside
// the field's box; the nearest hit must be the one of Bullet's walk of the
// whole ray (what raycastAll reports first), to the bit, for rays that graze
// hills, cross tiles, leave them, or meet a box standing in front.
TEST_F(TerrainColliderTest, RaysOverTilesHitWhatTheWholeWalkHits) {
  auto hills = std::make_shared<eng::TerrainData>();
  hills->setHeightmapResolution(129);
  hills->setSize({256, 60, 256});
  const int n = hills->heightmapResolution();
  eng::Grid<float> g(n, n);
  for (int z = 0; z < n; ++z)
    for (int x = 0; x < n; ++x) g.at(z, x) = 0.5f + 0.3f * std::sin(x * 0.31f) * std::cos(z * 0.17f);
  hills->setHeights(0, 0, g);
  // Four tiles share one data object and form a 2 x 2 square from -256 to 256 in X and Z, with
  // seams at zero for rays to cross. Integer division and remainder turn i into row and column.
  for (int i = 0; i < 4; ++i) terrain(hills, {256.0f * (i % 2) - 256, 0, 256.0f * (i / 2) - 256});
  eng::Object* box = engine.createObject("box");
  // The hills reach at most 0.8 * 60 = 48 m and the box starts at 50 m, so it floats clear of
  // them.
  box->setPosition({40, 52, 10});
  box->addComponent<eng::BoxCollider>()->setSize({4, 4, 4});
  int hits = 0, boxHits = 0;
  for (int i = 0; i < 240; ++i) {
    const float yaw = 0.37f * i, pitch = -0.02f - 0.004f * (i % 40);
    // Origins lie 36 to 42 m up, below the highest crests, and the pitch is slightly downwards.
    // That makes long, grazing rays, which are the hard case for a walk in stretches.
    const glm::vec3 origin{std::sin(0.7f * i) * 200, 36 + (i % 7), std::cos(0.3f * i) * 200};
    glm::vec3 dir{std::cos(yaw) * std::cos(pitch), std::sin(pitch), std::sin(yaw) * std::cos(pitch)};
    // Every eighth ray aims 0.5 m below the box's top. Its direction is not normalised, so both
    // queries must also agree for a vector of arbitrary length.
    if (i % 8 == 0) dir = box->position() + glm::vec3(0, 1.5f, 0) - origin;  // over hills, at the box
    eng::RaycastHit hit;
    const bool got = eng::Physics::raycast(origin, dir, &hit, 9999);
    const std::vector<eng::RaycastHit> all = eng::physics(engine).raycastAll(origin, dir, 9999);
    ASSERT_EQ(got, !all.empty()) << "ray " << i;
    if (!got) continue;
    ++hits;
    EXPECT_EQ(hit.collider, all.front().collider) << "ray " << i;
    if (!hit.collider->isTerrain()) {
      // Boxes are tested exactly by one and by Bullet's convex cast by the other.
      ++boxHits;
      EXPECT_NEAR(hit.distance, all.front().distance, 1e-3f) << "ray " << i;
      continue;
    }
    EXPECT_EQ(hit.point, all.front().point) << "ray " << i;
    EXPECT_EQ(hit.normal, all.front().normal) << "ray " << i;
    EXPECT_EQ(hit.triangleIndex, all.front().triangleIndex) << "ray " << i;
  }
  // The counts keep the loop from passing without testing anything: there must be terrain hits to
  // compare, misses to agree on and at least one box hit.
  EXPECT_GT(hits, 150) << "most rays meet the hills";
  EXPECT_LT(hits, 240) << "some leave the tiles";
  EXPECT_GT(boxHits, 0) << "some meet the box first";
}

// Terrain is solid under its surface: a body part that finds itself inside a
// hill (a limb going limp inside a slope) comes back out on top instead of
// being pushed down through the sheet of triangles, and one dropped from above
// lands on the surface as before.
TEST_F(TerrainColliderTest, APartInsideAHillComesBackOutOnTop) {
  auto d = slopedData(33, {64, 40, 64});  // 20 m up over 64 m along X
  eng::Object* t = terrain(d, {-32, 0, -32});
  const auto* surface = t->getComponent<eng::Terrain>();
  struct Case {
    const char* name;
    float startAbove;  // centre to surface at the start
    void (*shape)(eng::Object&);
  };
  const Case cases[] = {
      {"a lying capsule, buried", -0.3f,
       [](eng::Object& o) {
         // A quarter turn about Z lays the capsule's long axis along X, in line with the slope.
         o.setRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
         o.addComponent<eng::CapsuleCollider>()->setRadius(0.08f);
         o.getComponent<eng::CapsuleCollider>()->setHeight(0.88f);
       }},
      {"a capsule half in the slope", -0.02f,
       [](eng::Object& o) {
         // At 70 degrees the axis rises by 20 degrees towards -X, where the ground falls away. One
         // half therefore sticks out of the hill and the other is buried.
         o.setRotation(glm::angleAxis(glm::radians(70.0f), glm::vec3(0, 0, 1)));
         o.addComponent<eng::CapsuleCollider>()->setRadius(0.08f);
         o.getComponent<eng::CapsuleCollider>()->setHeight(0.88f);
       }},
      {"a buried box", -0.4f, [](eng::Object& o) { o.addComponent<eng::BoxCollider>()->setSize({0.3f, 0.2f, 0.2f}); }},
      {"a sphere dropped from above", 2.0f, [](eng::Object& o) { o.addComponent<eng::SphereCollider>()->setRadius(0.13f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eng::Object* part = engine.createObject("part");
    c.shape(*part);
    part->setPosition({0, surface->sampleHeight({0, 0, 0}) + c.startAbove, 0});
    // The body is added last, when shape, rotation and start height are set, so the first step
    // already finds the part inside the hill.
    eng::Rigidbody* rb = part->addComponent<eng::Rigidbody>();
    rb->setMass(8);
    seconds(3);
    const glm::vec3 p = part->position();
    // A part may slide down the slope while it settles, so the surface is sampled where it ended
    // and not where it started.
    EXPECT_GT(p.y, surface->sampleHeight(p)) << "its centre is above the ground";
    EXPECT_LT(p.y, surface->sampleHeight(p) + 0.3f) << "it rests on it";
    engine.destroyImmediate(part);
  }
}

TEST_F(TerrainColliderTest, ActiveTerrainsAndNeighbours) {
  auto d = slopedData(32, {32, 10, 32});
  eng::Object* a = terrain(d, {0, 0, 0});
  eng::Object* b = terrain(d, {32, 0, 0});
  auto* ta = a->getComponent<eng::Terrain>();
  auto* tb = b->getComponent<eng::Terrain>();
  // The third argument is the right-hand neighbour, which fits the layout: b starts at X = 32,
  // where a ends.
  ta->setNeighbors(nullptr, nullptr, tb, nullptr);
  EXPECT_EQ(ta->rightNeighbor(), tb);
  EXPECT_EQ(eng::Terrain::activeTerrains(engine), (std::vector<eng::Terrain*>{ta, tb}));
  b->setActive(false);
  EXPECT_EQ(eng::Terrain::activeTerrains(engine), (std::vector<eng::Terrain*>{ta}));
  engine.destroyImmediate(b);
  // The link is not cleared by the test. It has to stop resolving by itself once the neighbour is
  // destroyed, so that no dangling pointer is returned.
  EXPECT_EQ(ta->rightNeighbor(), nullptr) << "a destroyed neighbour reads as none";
}

}  // namespace
