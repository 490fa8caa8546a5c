// Test tracks: the cross-sections each command records and the faces built from them.
#include "world/procedural_generator_library.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/scene_data/renderer.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using V3 = glm::vec3;
using Track = ProceduralGeneratorLibrary::SingleTrack;

// Records a track as two parallel lists of edge points, verticesA and verticesB, and turns
// neighbouring pairs into faces. Commands such as addStraight or addJaw append cross-sections at
// the current position and height, and generateTrack then reads the finished lists, so the
// commands have to come first. The tests take these two stages separately and finish with complete
// meshes and objects.
TEST(TrackGenerator, CommandsRecordCrossSections) {
  struct Case {
    const char* name;
    std::function<void(Track&)> run;
    std::vector<float> heights;  // of the recorded cross-sections
  };
  const std::vector<Case> cases = {
      {"straight 0", [](Track& t) { t.addStraight(0); }, {0, 0}},
      {"straight -3", [](Track& t) { t.addStraight(-3); }, {0, 0}},
      {"straight 2", [](Track& t) { t.addStraight(2); }, {0, 0, 0, 0}},
      {"jaw 2, 0", [](Track& t) { t.curH = 1; t.addJaw(2, 0); }, {1, 3, 3, 1}},
      {"jaw 1, 2", [](Track& t) { t.addJaw(1, 2); }, {0, 1, 1, 1, 1, 0}},
      {"up 4", [](Track& t) { t.addUp(4); }, {0, 4}},
      {"multi up", [](Track& t) { t.addMultiUp(3, 0.5f); }, {0, 0.5f, 1}},
      {"long jaw does nothing", [](Track& t) { t.addJaw(1, 2, 3, 4); }, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Track t;
    c.run(t);
    ASSERT_EQ(t.verticesA.size(), c.heights.size());
    ASSERT_EQ(t.verticesB.size(), c.heights.size());
    for (size_t i = 0; i < c.heights.size(); ++i) {
      EXPECT_EQ(t.verticesA[i].y, c.heights[i]);
      // The default track is 20 wide along z, and its sections follow one another 10 apart along
      // x.
      EXPECT_EQ(t.verticesB[i], t.verticesA[i] + V3(0, 0, 20));
      EXPECT_EQ(t.verticesA[i].x, 10.0f * static_cast<float>(i));
    }
  }
}

TEST(TrackGenerator, SpanAndTurns) {
  // The width 40 is split evenly, giving z = -20 and 20 around the start. The start's y of 7 is
  // not used: the height begins at 0.
  Track base(V3(5, 7, 0), 40);
  base.saveStep();
  EXPECT_EQ(base.verticesA[0], V3(5, 0, -20));
  EXPECT_EQ(base.verticesB[0], V3(5, 0, 20));

  Track t;
  EXPECT_EQ(t.atA, V3(0, 0, -10));
  t.addChangeZ(0.5f, 10);
  EXPECT_EQ(t.verticesA.size(), 20u);
  // stepVec is a direction, so turning it towards +z must leave its length at 1, or the spacing of
  // later sections would change.
  EXPECT_NEAR(glm::length(t.stepVec), 1.0f, 1e-6f);
  EXPECT_GT(t.stepVec.z, 0.0f);
  EXPECT_GT(t.verticesA.back().z, t.verticesA.front().z);
}

TEST(TrackGenerator, SurfaceAndSkirts) {
  Track t;
  // The lists are filled by hand, so this test does not depend on the commands. Two sections
  // enclose one stretch, which becomes three quads, or 12 points.
  t.verticesA = {V3(0, 0, -20), V3(10, 1, -20)};
  t.verticesB = {V3(0, 0, 20), V3(10, 1, 20)};
  ProceduralGeneratorLibrary lib;
  lib.generateTrack(t);
  const std::vector<V3> expected = {
      V3(0, 0, 20),   V3(10, 1, 20),   V3(10, 1, -20), V3(0, 0, -20),  // surface
      V3(0, 0, -20),  V3(10, 1, -20),  V3(10, -50, -20), V3(0, -50, -20),  // skirt under A
      V3(0, -50, 20), V3(10, -50, 20), V3(10, 1, 20),  V3(0, 0, 20),   // skirt under B
  };
  EXPECT_EQ(lib.points, expected);
  // Takes the normal from the first three corners of quad q. The surface must face up, and the
  // skirts away from the track, towards -z under A and +z under B.
  auto face = [&](int q) {
    const V3 p = lib.points[static_cast<size_t>(q * 4)], a = lib.points[static_cast<size_t>(q * 4 + 1)],
             b = lib.points[static_cast<size_t>(q * 4 + 2)];
    return glm::cross(a - p, b - p);
  };
  EXPECT_GT(face(0).y, 0.0f);
  EXPECT_LT(face(1).z, 0.0f);
  EXPECT_GT(face(2).z, 0.0f);

  // A single cross-section has no neighbour to join, so no face results.
  Track single;
  single.saveStep();
  ProceduralGeneratorLibrary none;
  none.generateTrack(single);
  EXPECT_TRUE(none.points.empty());
}

TEST(TrackGenerator, TestTracks) {
  eng::LogCapture log;
  eng::Engine engine;
  // A fixed seed makes the run repeatable, whatever earlier tests drew from the shared generator.
  eng::random().seed(3);
  ProceduralGeneratorLibrary lib;
  auto single = lib.CreateMeshTrack_TestSingle(V3(0));
  ASSERT_TRUE(single);
  EXPECT_EQ(single->name, "TrackMesh");
  // A stretch between two sections takes 12 vertices, so the total must be a multiple of 12
  // however long the track turns out.
  EXPECT_EQ(single->vertexCount() % 12, 0);
  EXPECT_EQ(single->bounds().min().y, -50.0f);

  eng::Object* obj = lib.CreateTestTrack(V3(0));
  ASSERT_TRUE(obj);
  EXPECT_EQ(obj->name(), "TrackTest");
  EXPECT_EQ(obj->layer(), 8);
  auto multi = obj->getComponent<eng::MeshFilter>()->sharedMesh();
  ASSERT_TRUE(multi);
  EXPECT_GE(multi->bounds().max().z, 120.0f + 20.0f - 1e-3f);  // four tracks side by side
  EXPECT_EQ(obj->getComponent<eng::MeshRenderer>()->sharedMaterial()->color(), glm::vec4(0, 1, 0, 1));
}

}  // namespace
