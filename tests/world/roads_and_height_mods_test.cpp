// Paths on the terrain: sampling, height stamping on a flat grid, the road
// mesh along a spline, objects along a spline and grass clearing.
#include "world/bezier_spline.h"
#include "world/grass_clearing.h"
#include "world/height_mods.h"
#include "world/mesh_object_hooks.h"
#include "world/various_math_utils.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_data/renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using V3 = glm::vec3;

// A flat 64 x 64 m patch at 50 m (H = 100) with one sample per metre (65 x 65).
class RoadsOnTerrain : public testing::Test {
 protected:
  // Both hooks capture this fixture, so they are valid only while it lives. The patch list is
  // rebuilt on each call, in the order the patches were added, and the collider hook just records
  // the mesh it is handed.
  void SetUp() override {
    TerrainHeightPatches::active = [this] {
      std::vector<TerrainHeightPatch*> out;
      for (auto& p : patches) out.push_back(p.get());
      return out;
    };
    MeshObjectHooks::addMeshCollider = [this](eng::Object*, std::shared_ptr<eng::Mesh> m, bool) { colliderMesh = m; };
  }
  // Clearing the hooks keeps later tests from calling into a destroyed fixture.
  void TearDown() override {
    TerrainHeightPatches::active = nullptr;
    MeshObjectHooks::addMeshCollider = nullptr;
  }
  // Heights are stored as fractions of the patch's 100 m, so 0.5 means 50 m. The returned
  // reference stays valid when more patches are added, because the vector holds pointers and not
  // the patches themselves.
  HeightGridPatch& flatPatch() {
    patches.push_back(std::make_unique<HeightGridPatch>(65, V3(64, 100, 64), V3(0), 0.5f));
    return *patches.back();
  }

  // Declared before the engine, the capture is constructed first and destroyed last, so it spans
  // the engine's whole life.
  eng::LogCapture log;
  eng::Engine engine;
  std::vector<std::unique_ptr<HeightGridPatch>> patches;
  std::shared_ptr<eng::Mesh> colliderMesh;
};

TEST_F(RoadsOnTerrain, PathSampling) {
  const std::vector<V3> p = {V3(0), V3(3, 0, 0), V3(3, 0, 4)};
  EXPECT_FLOAT_EQ(HeightMods::PathLen(p), 7.0f);
  EXPECT_EQ(HeightMods::SamplePath(p, 1.5f), V3(1.5f, 0, 0));
  // 5 m along the path uses up the first leg of 3 m and goes 2 m into the second.
  EXPECT_EQ(HeightMods::SamplePath(p, 5.0f), V3(3, 0, 2));
  EXPECT_EQ(HeightMods::SamplePath(p, 99.0f), p.back());
  // A path of zero length must still give its point; a NaN from dividing by that length would fail
  // the comparison.
  EXPECT_EQ(HeightMods::SamplePath({V3(1), V3(1)}, 0.0f), V3(1));
  EXPECT_EQ(HeightMods::SamplePath({}, 1.0f), V3(0));

  EXPECT_EQ(HeightMods::SamplesPath(p, 2), (std::vector<V3>{p.front(), p.back()}));
  // Both ends are included, so eight samples leave seven gaps of 1 m on the 7 m path and sample 3
  // falls on the corner.
  const auto eight = HeightMods::SamplesPath(p, 8);
  ASSERT_EQ(eight.size(), 8u);
  EXPECT_EQ(eight[3], V3(3, 0, 0));
  // One sample has no spacing: the first point, not a division by zero.
  EXPECT_EQ(HeightMods::SamplesPath(p, 1), (std::vector<V3>{p.front()}));
  EXPECT_TRUE(HeightMods::SamplesPath(p, 0).empty());

  EXPECT_TRUE(HeightMods::isPathWithinDist(p, 1.0f, V3(1.5f, 40, 0.9f)));
  EXPECT_FALSE(HeightMods::isPathWithinDist(p, 1.0f, V3(1.5f, 0, -1.1f)));
  // A single point forms no segment, so nothing is within reach of it, not even the point itself.
  EXPECT_FALSE(HeightMods::isPathWithinDist({V3(0)}, 5.0f, V3(0)));
}

TEST_F(RoadsOnTerrain, StampingLowersExactlyTheCellsUnderTheRoad) {
  HeightGridPatch& patch = flatPatch();
  const std::vector<V3> road = {V3(10, 30, 20), V3(40, 30, 20)};
  const float radius = 3.0f;
  HeightMods::smoothPath(patch, road, radius, HeightMod::MoveToGivePoint_FallofLinear);
  int lowered = 0;
  for (int i = 0; i < 65; ++i) {
    for (int j = 0; j < 65; ++j) {
      // Rows run along z and columns along x, hence j before i. This repeats the distance rule
      // independently of the stamping, with the radius itself excluded.
      const double d = MyVariousMathUtils::LineToPointDistance2D(10, 20, 40, 20, j, i, true);
      const float h = patch.at(i, j);
      if (d < radius) {
        ++lowered;
        EXPECT_LT(h, 0.5f) << i << "," << j;
        EXPECT_GE(h, 0.3f - 1e-6f) << i << "," << j;
      } else {
        // Exact equality is intended: cells outside the road must keep their value, not be
        // rewritten with one that is nearly equal.
        EXPECT_EQ(h, 0.5f) << i << "," << j;
      }
    }
  }
  EXPECT_EQ(lowered, 31 * 5 + 2 * (5 + 5));  // the band, plus two columns at each rounded end
  EXPECT_FLOAT_EQ(patch.at(20, 25), 0.3f);     // straight under the road: the road's own height
}

TEST_F(RoadsOnTerrain, ShortAndOnePointPathsStampWithoutNaN) {
  HeightGridPatch& patch = flatPatch();
  // Snapping to the centre's height changes nothing on a flat grid, so for this path only the NaN
  // check below matters.
  HeightMods::smoothPath(patch, {V3(10, 30, 10), V3(10.5f, 30, 10)}, 2, HeightMod::SnapToCenterH);
  HeightMods::smoothPath(patch, {V3(30, 30, 30)}, 2, HeightMod::MoveToGivePoint_FallofLinear);
  // Two equal points make a segment without length or direction, yet the stamp must still reach
  // the road's height of 30 / 100 = 0.3.
  HeightMods::smoothPath(patch, {V3(50, 30, 50), V3(50, 30, 50)}, 2, HeightMod::MoveToGivePoint_FallofLinear);
  for (float h : patch.heights()) EXPECT_FALSE(std::isnan(h));
  EXPECT_FLOAT_EQ(patch.at(30, 30), 0.3f);
  EXPECT_FLOAT_EQ(patch.at(50, 50), 0.3f);
}

TEST_F(RoadsOnTerrain, StampingModes) {
  // All at 0.5 but a dip of 0.3 at sample (10, 10); stamp there with radius 2.
  struct Case {
    HeightMod mod;
    float centre, nextTo;  // the sample under the point and one 1 m away
  };
  const float avg = (0.3f + 8 * 0.5f) / 9;  // nine samples lie closer than 2 m
  // One metre out at radius 2, the linear falloff moves a sample half of the way to the target, so
  // 0.5 goes to 0.4 for a target of 0.3. The quadric one moves it 1 - 0.5 * 0.5 = 0.75 of the way,
  // to 0.35. The given point's target is 20 / 100 = 0.2.
  const std::vector<Case> cases = {
      {HeightMod::ForceMaxHeight, 1.0f, 1.0f},
      {HeightMod::SnapToCenterH, 0.3f, 0.3f},
      {HeightMod::MoveToCenterH_FallofLinear, 0.3f, 0.4f},
      {HeightMod::MoveToCenterH_FallofQuadric, 0.3f, 0.35f},
      {HeightMod::MoveToAVGH_FallofLinear, avg, 0.5f + (avg - 0.5f) * 0.5f},
      {HeightMod::MoveToGivePoint_FallofLinear, 0.2f, 0.35f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mod));
    HeightGridPatch patch(65, V3(64, 100, 64), V3(0), 0.5f);
    auto h = patch.heights();
    h[10 * 65 + 10] = 0.3f;
    // The dip goes into the patch as well as into h, so both agree on the centre height before the
    // stamp. The result is then read from h.
    patch.setHeights(h);
    HeightMods::smoothPoint(patch, h, V3(10, 20, 10), 2, 64, c.mod);
    EXPECT_NEAR(h[10 * 65 + 10], c.centre, 1e-6f);
    EXPECT_NEAR(h[11 * 65 + 10], c.nextTo, 1e-6f);
    EXPECT_EQ(h[12 * 65 + 10], 0.5f);  // 2 m away: outside
  }
  // Averaging with no sample inside the radius changes nothing.
  HeightGridPatch patch(65, V3(64, 100, 64), V3(0), 0.5f);
  auto h = patch.heights();
  // The nearest samples are about 0.71 m away, outside the 0.5 m radius, so the average would have
  // a count of zero to divide by.
  HeightMods::smoothPoint(patch, h, V3(10.5f, 0, 10.5f), 0.5f, 64, HeightMod::MoveToAVGH_FallofLinear);
  EXPECT_EQ(h, patch.heights());
}

TEST_F(RoadsOnTerrain, ProjectionUsesTheLastPatchHoldingThePoint) {
  flatPatch();
  patches.push_back(std::make_unique<HeightGridPatch>(8, V3(16, 100, 16), V3(0, 10, 0), 0.25f));
  // Both patches cover this point, and the one added later wins. The next point lies beyond its 16
  // m and falls back to the first patch.
  EXPECT_EQ(HeightMods::projectPointOnTerrain(V3(5, 40, 5)), V3(5, 35, 5));   // second patch: 10 + 25
  EXPECT_EQ(HeightMods::projectPointOnTerrain(V3(30, 40, 30)), V3(30, 50, 30));
  EXPECT_EQ(HeightMods::projectPointOnTerrain(V3(100, 40, 5)), V3(100, 40, 5));  // outside every patch
}

TEST_F(RoadsOnTerrain, RoadMeshAlongTheTerrain) {
  flatPatch();
  eng::Object* o = engine.createObject("Road");
  o->setPosition(V3(2, 0, 0));
  auto* s = o->addComponent<BezierSpline>();

  s->points = {V3(10, 60, 30), V3(20, 60, 30)};
  s->GenerateRoadAlongCurrentTerrain(true);
  eng::Object* child = o->findChild("RoadMeshInstance");
  ASSERT_TRUE(child);
  EXPECT_TRUE(child->isStatic());
  EXPECT_EQ(child->tag(), "Road");
  // The child cancels its parent's x offset, so the vertices can hold world positions. The 0.2 m
  // lift is in the transform only, which is why the vertices checked below lie at exactly 50 m.
  EXPECT_EQ(child->localPosition(), V3(-2, 0.2f, 0));
  auto mesh = child->getComponent<eng::MeshFilter>()->sharedMesh();
  ASSERT_TRUE(mesh);
  EXPECT_EQ(mesh->vertexCount(), 0);  // two points: no surface
  EXPECT_EQ(colliderMesh, mesh);

  struct Case {
    bool right, left;
    int vertices, subMeshes, materials;
  };
  // Each walkway adds 12 vertices to the road's 4, but both sides share one submesh and one
  // material, so one or two walkways give the same counts.
  for (const Case c : {Case{false, false, 4, 1, 1}, Case{true, true, 4 + 2 * 12, 2, 2}, Case{false, true, 16, 2, 2}}) {
    SCOPED_TRACE(c.vertices);
    s->points = {V3(10, 60, 30), V3(20, 60, 30), V3(30, 60, 30)};
    s->walkRight = c.right;
    s->walkLeft = c.left;
    s->GenerateRoadAlongCurrentTerrain(true);
    // Regenerating must reuse the same child; the pointer fetched before the loop is read again
    // below.
    ASSERT_EQ(o->childCount(), 1);
    mesh = child->getComponent<eng::MeshFilter>()->sharedMesh();
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->name.rfind("RoadMeshInstance_0_", 0), 0u) << mesh->name;
    EXPECT_EQ(mesh->name.size(), std::string("RoadMeshInstance_0_").size() + 2);
    EXPECT_EQ(mesh->vertexCount(), c.vertices);
    EXPECT_EQ(mesh->subMeshCount(), c.subMeshes);
    EXPECT_EQ(static_cast<int>(child->getComponent<eng::MeshRenderer>()->sharedMaterials().size()), c.materials);
    // The surface lies on the terrain, across the road from z = 25 to 35, facing up.
    const auto& v = mesh->vertices();
    for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(v[static_cast<size_t>(k)].y, 50.0f);
    EXPECT_FLOAT_EQ(std::abs(v[0].z - v[1].z), 10.0f);
    EXPECT_GT(mesh->normals()[0].y, 0.99f);
    EXPECT_EQ(colliderMesh, mesh);
  }
  // The last case has a walkway, so the second material exists here. The road comes first and the
  // pavement second.
  EXPECT_EQ(child->getComponent<eng::MeshRenderer>()->sharedMaterials()[0]->name, "RoadMaterial");
  EXPECT_EQ(child->getComponent<eng::MeshRenderer>()->sharedMaterials()[1]->name, "PavementMaterial");
}

TEST_F(RoadsOnTerrain, ObjectsAlongTheSpline) {
  eng::Object* prefab = engine.createTemplate("Lamp");
  eng::Object* o = engine.createObject("Street");
  auto* s = o->addComponent<BezierSpline>();
  // The repeated point at x = 30 adds a piece without length, which must not disturb the spacing:
  // over the 40 m the objects stand at 5, 15, 25 and 35.
  s->points = {V3(0), V3(10, 0, 0), V3(20, 0, 0), V3(30, 0, 0), V3(30, 0, 0), V3(35, 0, 0), V3(40, 0, 0)};
  auto* row = o->addComponent<ObjectAlongSpline>();
  row->prefab = prefab;
  row->scale = 2;
  // The second run must replace the group made by the first; otherwise the child count would grow
  // to 2.
  for (int run = 0; run < 2; ++run) {
    s->InstanceObjectsAlongSpline();
    ASSERT_EQ(o->childCount(), 1);
    eng::Object* group = o->findChild("ObjectAlongSpline0");
    ASSERT_TRUE(group);
    ASSERT_EQ(group->childCount(), 4);
    for (int j = 0; j < 4; ++j) {
      const V3 p = group->child(j)->position();
      EXPECT_NEAR(p.x, 5.0f + 10.0f * static_cast<float>(j), 1e-3f);
      EXPECT_NEAR(p.z, 5.0f, 1e-3f);  // sideDistance along dir x up
      EXPECT_EQ(group->child(j)->localScale(), V3(2));
    }
  }
  // With its row disabled, the spline still removes the old group but builds no new one.
  row->setEnabled(false);
  s->InstanceObjectsAlongSpline();
  EXPECT_EQ(o->childCount(), 0);
}

TEST_F(RoadsOnTerrain, GrassClearing) {
  auto fresh = [] {
    GrassDetailMap m;
    m.width = m.height = 5;
    m.texels.assign(25, 7);
    return m;
  };
  GrassDetailMap road = fresh();
  // Five texels over 4 m lie 1 m apart, so z = 202 is row 2 from the origin at 200. The 0.5 m
  // radius reaches neither neighbouring row, and the path runs past the cell on both sides, so the
  // whole row is cleared.
  clearGrassOnRoad(&road, 100, 200, 4, {V3(99, 0, 202), V3(105, 0, 202)}, 0.5f);
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) EXPECT_EQ(road.texels[static_cast<size_t>(i * 5 + j)], i == 2 ? 0 : 7) << i << j;

  GrassDetailMap house = fresh();
  // The box spans x from 100.5 to 102.5 and z from 200.5 to 201.5, which holds the texels at x =
  // 101 and 102 on z = 201.
  clearGrassInBounds(&house, 100, 200, 4, eng::Aabb::fromMinMax(V3(100.5f, -1, 200.5f), V3(102.5f, 1, 201.5f)));
  int cleared = 0;
  for (int t : house.texels) cleared += t == 0;
  EXPECT_EQ(cleared, 2);  // columns 1 and 2 of row 1
  EXPECT_EQ(house.texels[1 * 5 + 1], 0);
  EXPECT_EQ(house.texels[1 * 5 + 2], 0);

  clearGrassOnRoad(nullptr, 0, 0, 4, {V3(0), V3(1)}, 1);  // a cell without terrain data
}

}  // namespace
