// Meshes: triangles and sub-meshes, normals by the facing rule, checks, copies.
#include "engine/log.h"
#include "engine/scene_data/mesh.h"

#include <gtest/gtest.h>

namespace {

// A quad in the y = 0 plane seen clockwise from above: it faces +y.
eng::Mesh quadFacingUp() {
  eng::Mesh m("Road");
  m.setVertices({{0, 0, 1}, {1, 0, 1}, {1, 0, 0}, {0, 0, 0}});
  m.setUv({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  EXPECT_TRUE(m.setTriangles({0, 1, 2, 2, 3, 0}));
  return m;
}

TEST(MeshTest, NormalsPointWhereClockwiseTrianglesFace) {
  eng::Mesh m = quadFacingUp();
  m.recalculateNormals();
  ASSERT_EQ(m.normals().size(), 4u);
  for (const glm::vec3& n : m.normals()) EXPECT_NEAR(glm::distance(n, glm::vec3(0, 1, 0)), 0, 1e-6);

  eng::Mesh flipped = quadFacingUp();
  flipped.setTriangles({2, 1, 0, 0, 3, 2});
  flipped.recalculateNormals();
  EXPECT_NEAR(flipped.normals()[0].y, -1, 1e-6);
  EXPECT_EQ(m.bounds().center, glm::vec3(0.5f, 0, 0.5f));
  EXPECT_EQ(m.bounds().extents, glm::vec3(0.5f, 0, 0.5f));
}

TEST(MeshTest, SubMeshesReplaceTheSingleListAndKeepTheNormals) {
  eng::Mesh m = quadFacingUp();
  m.recalculateNormals();
  m.setSubMeshCount(3);  // the builder's lists: two empty, then the quad
  EXPECT_TRUE(m.triangles(1).empty() && m.triangles(2).empty()) << "new sub-meshes start empty";
  EXPECT_TRUE(m.setTriangles({}, 0));
  EXPECT_TRUE(m.setTriangles({0, 1, 2, 2, 3, 0}, 2));
  EXPECT_EQ(m.subMeshCount(), 3);
  EXPECT_EQ(m.triangles(), (std::vector<int>{0, 1, 2, 2, 3, 0}));
  EXPECT_NEAR(m.normals()[2].y, 1, 1e-6);

  eng::Mesh copy = m;  // what an add-on's moved mesh starts from
  EXPECT_EQ(copy.name, "Road");
  EXPECT_EQ(copy.subMeshCount(), 3);
  EXPECT_EQ(copy.uv(), m.uv());
}

TEST(MeshTest, BadTriangleListsAreRefused) {
  eng::LogCapture log;
  eng::Mesh m = quadFacingUp();
  EXPECT_FALSE(m.setTriangles({0, 1}));
  EXPECT_FALSE(m.setTriangles({0, 1, 4}));
  EXPECT_FALSE(m.setTriangles({0, 1, 2}, 5));
  EXPECT_EQ(m.triangles(0).size(), 6u) << "the old list stays";
  EXPECT_EQ(log.count(eng::LogLevel::Error), 3);
  m.setVertices({{0, 0, 0}});
  m.recalculateNormals();  // stale indices are skipped, not read past the end
  EXPECT_EQ(m.normals().size(), 1u);
}

}  // namespace
