// The mesh builder: vertex, index and texture-coordinate tables of the add
// operations, facing, sub-meshes and the vertex limit.
#include "world/mesh_data.h"

#include "engine/log.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using V3 = glm::vec3;
using V2 = glm::vec2;

// Corners of a unit square on the ground. Taken in the order A, B, C, D they face up, since
// cross(B - A, C - A) is (0, 1, 0); the reverse order faces down.
const V3 A{0, 0, 0}, B{0, 0, 1}, C{1, 0, 1}, D{1, 0, 0};
// No two numbers are alike, so a swapped corner or a swapped component shows up in the comparison.
const V2 TA{0.1f, 0.2f}, TB{0.3f, 0.4f}, TC{0.5f, 0.6f}, TD{0.7f, 0.8f};

// Works out the facing from the winding in ids, not from the sub-mesh lists. The result is not
// normalised, so only its sign or direction is of use, and a triangle without area gives zero.
V3 faceNormal(const MeshData& m, size_t tri) {
  const V3 p = m.points[static_cast<size_t>(m.ids[tri * 3])];
  const V3 q = m.points[static_cast<size_t>(m.ids[tri * 3 + 1])];
  const V3 r = m.points[static_cast<size_t>(m.ids[tri * 3 + 2])];
  return glm::cross(q - p, r - p);
}

// One row of the table: the add call and the points, coordinates and facing it must append. The
// lambdas capture nothing, which lets them convert to the plain function pointer.
struct QuadCase {
  const char* name;
  void (*add)(MeshData&);
  std::vector<V3> points;
  std::vector<V2> uvs;
  float normalY;  // sign of the facing along y
};

TEST(MeshData, QuadAndTriangleTables) {
  // Inverted forms store the corners backwards. Generated coordinates stay with the slot, so (0,
  // 0) then falls on D, while explicit ones travel with their corner and come out as TD, TC, TB,
  // TA.
  const std::vector<QuadCase> cases = {
      {"addQuad", [](MeshData& m) { m.addQuad(A, B, C, D); }, {A, B, C, D}, {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 1},
      {"addQuad scaled", [](MeshData& m) { m.addQuad(A, B, C, D, 2.0f, 3.0f); }, {A, B, C, D},
       {{0, 0}, {0, 3}, {2, 3}, {2, 0}}, 1},
      {"addQuad explicit", [](MeshData& m) { m.addQuad(A, B, C, D, TA, TB, TC, TD); }, {A, B, C, D},
       {TA, TB, TC, TD}, 1},
      {"addQuadInv", [](MeshData& m) { m.addQuadInv(A, B, C, D); }, {D, C, B, A}, {{0, 0}, {0, 1}, {1, 1}, {1, 0}},
       -1},
      {"addQuadInv scaled", [](MeshData& m) { m.addQuadInv(A, B, C, D, 2.0f, 3.0f); }, {D, C, B, A},
       {{0, 0}, {0, 3}, {2, 3}, {2, 0}}, -1},
      {"addQuadInv explicit", [](MeshData& m) { m.addQuadInv(A, B, C, D, TA, TB, TC, TD); }, {D, C, B, A},
       {TD, TC, TB, TA}, -1},
      {"addQuad flag true", [](MeshData& m) { m.addQuad(true, A, B, C, D); }, {D, C, B, A},
       {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, -1},
      {"addQuad flag false explicit", [](MeshData& m) { m.addQuad(false, A, B, C, D, TA, TB, TC, TD); },
       {A, B, C, D}, {TA, TB, TC, TD}, 1},
      {"addQuad flag true explicit", [](MeshData& m) { m.addQuad(true, A, B, C, D, TA, TB, TC, TD); },
       {D, C, B, A}, {TD, TC, TB, TA}, -1},
      {"addTriangle", [](MeshData& m) { m.addTriangle(A, B, C); }, {A, B, C}, {{0, 0}, {0, 1}, {1, 1}}, 1},
      {"addTriangleInv", [](MeshData& m) { m.addTriangleInv(A, B, C); }, {C, B, A}, {{0, 0}, {0, 1}, {1, 1}}, -1},
      {"addTriangle flag true", [](MeshData& m) { m.addTriangle(true, A, B, C); }, {C, B, A},
       {{0, 0}, {0, 1}, {1, 1}}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MeshData m;
    // These four points lie on one line, so the two triangles have no facing; the normal check
    // below starts at triangle 2 for that reason. The 4 points and 6 indices are skipped when the
    // results are sliced.
    m.addQuad(V3(5), V3(6), V3(7), V3(8));  // indices of the case start at 4
    c.add(m);
    const std::vector<V3> pts(m.points.begin() + 4, m.points.end());
    const std::vector<V2> uvs(m.uvs.begin() + 4, m.uvs.end());
    const std::vector<int> ids(m.ids.begin() + 6, m.ids.end());
    EXPECT_EQ(pts, c.points);
    EXPECT_EQ(uvs, c.uvs);
    if (c.points.size() == 4) EXPECT_EQ(ids, (std::vector<int>{4, 5, 6, 6, 7, 4}));
    else EXPECT_EQ(ids, (std::vector<int>{4, 5, 6}));
    for (size_t t = 2; t < m.ids.size() / 3; ++t) EXPECT_EQ(faceNormal(m, t).y > 0 ? 1.0f : -1.0f, c.normalY);
    // With no sub-mesh chosen, indices go to ids alone.
    EXPECT_TRUE(m.mats.empty());
  }
}

TEST(MeshData, DegenerateTrianglesAreSkipped) {
  struct Case {
    float gap;
    size_t points;
  };
  // The cut-off lies between a first edge of 0.03 and one of 0.04, although the other two edges
  // are about 5 long. A skipped triangle adds neither points nor indices, and logs a message.
  for (const Case c : {Case{0.03f, 0}, Case{0.04f, 3}}) {
    eng::LogCapture log;
    MeshData m;
    m.addTriangle(V3(0), V3(c.gap, 0, 0), V3(0, 0, 5));
    EXPECT_EQ(m.points.size(), c.points) << c.gap;
    EXPECT_EQ(m.ids.size(), c.points);
    EXPECT_EQ(log.contains("degenerate triangle"), c.points == 0);
  }
}

TEST(MeshData, ShapesFaceOutward) {
  MeshData m;
  m.addRect3D(1, 2, 3, 4, 5);
  // Six faces with four corners of their own; corners are not shared between faces, so each face
  // can keep its own normal.
  ASSERT_EQ(m.points.size(), 24u);
  // A box is convex, so the vector from its centre to a point on a face has a positive dot product
  // with that face's outward normal.
  const V3 centre(2.5f, 2.5f, 4.0f);
  for (size_t t = 0; t < m.ids.size() / 3; ++t) {
    const V3 p = m.points[static_cast<size_t>(m.ids[t * 3])];
    EXPECT_GT(glm::dot(faceNormal(m, t), p - centre), 0.0f) << "triangle " << t;
  }

  MeshData plane;
  plane.addQuadPlaneY(0, 0, 2, 3, 7);
  EXPECT_GT(faceNormal(plane, 0).y, 0.0f);
  EXPECT_EQ(plane.points[0], V3(0, 7, 3));

  MeshData wall;
  wall.addQuadYHeight(0, 0, 4, 0, 2);  // from (0, 0) to (4, 0): faces (0, 0, -4)
  EXPECT_LT(faceNormal(wall, 0).z, 0.0f);
  wall.clearMeshData();
  wall.addQuadYHeight_twoSided(0, 0, 4, 0, 2);
  ASSERT_EQ(wall.points.size(), 8u);
  EXPECT_LT(faceNormal(wall, 0).z, 0.0f);
  // Triangles 0 and 1 are the front, 2 and 3 the back, which has its own four points.
  EXPECT_GT(faceNormal(wall, 2).z, 0.0f);
}

TEST(MeshData, SubMeshesAndReuse) {
  MeshData m;
  m.curSubmesh = 2;
  m.addQuad(A, B, C, D);
  // Choosing sub-mesh 2 first creates the lists 0 and 1 as well, empty, so that list numbers match
  // sub-mesh numbers.
  ASSERT_EQ(m.mats.size(), 3u);
  EXPECT_TRUE(m.mats[0].empty());
  EXPECT_TRUE(m.mats[1].empty());
  EXPECT_EQ(m.mats[2], (std::vector<int>{0, 1, 2, 2, 3, 0}));

  // clearMeshData keeps the chosen sub-mesh.
  m.clearMeshData();
  EXPECT_EQ(m.curSubmesh, 2);
  m.addTriangle(A, B, C);
  EXPECT_EQ(m.mats.size(), 3u);
  m.curSubmesh = 0;
  m.addQuad(A, B, C, D);

  auto mesh = m.generateZentaMesh("Named");
  ASSERT_TRUE(mesh);
  EXPECT_EQ(mesh->name, "Named");
  EXPECT_EQ(mesh->vertexCount(), 7);
  EXPECT_EQ(mesh->subMeshCount(), 3);
  // Indices count through the whole mesh: the triangle in sub-mesh 2 took vertices 0 to 2, so the
  // quad added later starts at 3.
  EXPECT_EQ(mesh->triangles(0), (std::vector<int>{3, 4, 5, 5, 6, 3}));
  EXPECT_EQ(mesh->triangles(2), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(mesh->uv().size(), 7u);
  // The builder is empty and ready again.
  EXPECT_TRUE(m.points.empty() && m.uvs.empty() && m.ids.empty() && m.mats.empty());
  // Unlike clearMeshData, generating drops the chosen sub-mesh, so it has to be set again before
  // the next mesh.
  EXPECT_EQ(m.curSubmesh, -1);
}

TEST(MeshData, SwapIndicesFlipsNormalsButNotTheDrawnSubMeshes) {
  MeshData m;
  m.curSubmesh = 0;
  m.addQuad(A, B, C, D);  // faces +y
  m.swapIndices();
  // The first and third index of every triangle change places: 0, 1, 2 becomes 2, 1, 0 and 2, 3, 0
  // becomes 0, 3, 2.
  EXPECT_EQ(m.ids, (std::vector<int>{2, 1, 0, 0, 3, 2}));
  EXPECT_EQ(m.mats[0], (std::vector<int>{0, 1, 2, 2, 3, 0}));
  auto mesh = m.generateZentaMesh("m");
  ASSERT_TRUE(mesh);
  EXPECT_EQ(mesh->triangles(0), (std::vector<int>{0, 1, 2, 2, 3, 0}));
  // The normals follow the swapped ids, while the drawn triangles keep the old winding from mats.
  EXPECT_LT(mesh->normals()[0].y, 0.0f);

  MeshData n;
  n.addQuad(A, B, C, D);
  // Exchanging y and z is a mirroring, and the indices stay as they are, so the winding turns
  // over: C (1, 0, 1) becomes (1, 1, 0) and the facing is -z instead of +z.
  n.swapYZ();
  EXPECT_EQ(n.points[2], V3(1, 1, 0));
  EXPECT_LT(faceNormal(n, 0).z, 0.0f);  // was +y, mirrored to -z
}

TEST(MeshData, VertexLimit) {
  // Adds as many whole quads as fit, then pads with loose points. 65000 is exactly 16250 quads;
  // 65001 needs one extra point, which no index refers to.
  auto fill = [](MeshData& m, int count) {
    for (int i = 0; i + 4 <= count; i += 4) m.addQuad(A, B, C, D);
    for (int i = count - count % 4; i < count; ++i) {
      m.points.push_back(A);
      m.uvs.push_back({});
    }
  };
  {
    MeshData m;
    fill(m, MeshData::kMaxVertices);
    auto mesh = m.generateZentaMesh("full");
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->vertexCount(), 65000);
  }
  {
    eng::LogCapture log;
    MeshData m;
    fill(m, MeshData::kMaxVertices + 1);
    m.curSubmesh = 1;
    // A refused mesh leaves the builder as it was, points and chosen sub-mesh included, whereas a
    // successful one empties it.
    EXPECT_FALSE(m.generateZentaMesh("over"));
    EXPECT_TRUE(log.contains("TOO MANY VERTICES. MAXIMUM IS 65000. THERE ARE 65001"));
    EXPECT_EQ(m.points.size(), 65001u);
    EXPECT_EQ(m.curSubmesh, 1);
  }
}

}  // namespace
