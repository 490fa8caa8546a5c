// Arena platforms: vertex counts, bounds and bands of every arena kind, the
// rotation frame, facing, and the test arena's objects.
#include "world/procedural_generator_library.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/scene_data/renderer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using V3 = glm::vec3;
using Lib = ProceduralGeneratorLibrary;
// Up, forward and centre shared by the tests. With the centre at y 10, a flat platform of
// thickness 3 reaches from y 7 to y 10.
const V3 kUp(0, 1, 0), kF(0, 0, 1), kC(0, 10, 0);

// The default tolerance suits coordinates up to about 120 units; tests on unit vectors pass a
// tighter one.
void expectNear(const V3& a, const V3& b, float tol = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// Every triangle of a closed platform faces away from a point inside it.
void expectFacingAwayFrom(const eng::Mesh& m, const V3& inside) {
  // The cross product of two edges gives the side a triangle faces, and its dot product with the
  // line from the inside point to the triangle's centre must be positive. A triangle without area
  // gives 0 and fails too. The test fits shapes whose faces can all be seen from that one point,
  // so the ring needs a different reference.
  const auto& v = m.vertices();
  const auto t = m.triangles();
  for (size_t i = 0; i < t.size(); i += 3) {
    const V3 p = v[static_cast<size_t>(t[i])], q = v[static_cast<size_t>(t[i + 1])], r = v[static_cast<size_t>(t[i + 2])];
    EXPECT_GT(glm::dot(glm::cross(q - p, r - p), (p + q + r) / 3.0f - inside), 0.0f) << m.name << " triangle " << i / 3;
  }
}

// Solid everywhere except a block of two by two cells. The grid has 20 cells of 12 units from -120
// to 120, so cells 2 and 3 cover -96 to -72 on both axes.
Lib::GridMap forcedHolesOnly() {
  Lib::GridMap map;
  for (auto& row : map) row.fill(Lib::kSolid);
  for (int i = 2; i <= 3; ++i)
    for (int j = 2; j <= 3; ++j) map[static_cast<size_t>(i)][static_cast<size_t>(j)] = Lib::kHole;
  return map;
}

// One row of the table: how to build a platform on a fresh library and what must come out. Equal
// min and max mean that the bounds are not checked.
struct ArenaCase {
  const char* kind;
  std::function<std::shared_ptr<eng::Mesh>(Lib&)> make;
  const char* meshName;
  int vertices;
  V3 min, max;
  int bands;  // wall-band quads added to colData
};

TEST(ArenaPlatforms, VertexCountsBoundsAndBandsPerKind) {
  // The square's corners lie on the axes at 20, so its edges face along the diagonals. Moving an
  // edge out by 10 adds 10 / sqrt(2) = 5 * sqrt(2), about 7.07, to both x and z, giving 27.07.
  const float d = 20.0f + 5.0f * std::sqrt(2.0f);  // fan2 arms push the square's edges out by 10
  // The counts fit faces that share no vertices. A round platform has a top triangle, a bottom
  // triangle and an outer quad for each of 4 sides: 4 * (3 + 3 + 4) = 40. The rectangle has 6
  // quads, so 24. A hole brings a second set of bands along its inner edge, hence 8 instead of 4.
  const std::vector<ArenaCase> cases = {
      {"round", [](Lib& l) { return l.CreateMeshArena_Round(kUp, kF, kC, 55, 20, 4, 3); }, "MeshArena_Round", 40,
       {-55, 7, -55}, {55, 30, 55}, 4},
      {"round with hole", [](Lib& l) { return l.CreateMeshArena_RoundWithHole(kUp, kF, kC, 8, 55, 20, 4, 3); },
       "MeshArena_RoundWithHole", 64, {-55, 7, -55}, {55, 30, 55}, 8},
      {"round with hole and margin",
       [](Lib& l) { return l.CreateMeshArena_RoundWithHoleWithMargin(kUp, kF, kC, 8, 55, 85, 20, 4, 3); },
       "MeshArena_RoundWithHoleWithMargin", 96, {-85, 7, -85}, {85, 30, 85}, 8},
      {"round with flat", [](Lib& l) { return l.CreateMeshArena_RoundWithFlat(kUp, kF, kC, 28, 55, 4, 4, 3); },
       "MeshArena_RoundWithFlat", 72, {-55, 7, -55}, {55, 14, 55}, 4},
      {"star", [](Lib& l) { return l.CreateMeshArena_Star(kUp, kF, kC, 20, 55, 0, 4, 3); }, "MeshArena_Star", 80,
       {-55, 7, -55}, {55, 10, 55}, 8},
      {"fan", [](Lib& l) { return l.CreateMeshArena_Fan(kUp, kF, kC, 20, 55, 0, 4, 3); }, "MeshArena_Fan", 72,
       {-55, 7, -55}, {55, 10, 55}, 8},
      {"fan2", [](Lib& l) { return l.CreateMeshArena_Fan2(kUp, kF, kC, 20, 10, 0, 4, 3, 0); }, "MeshArena_Fan2", 104,
       {-d, 7, -d}, {d, 10, d}, 12},
      {"fan2 with gaps", [](Lib& l) { return l.CreateMeshArena_Fan2(kUp, kF, kC, 20, 10, 0, 6, 3, 2); },
       "MeshArena_Fan2", 108, {}, {}, 12},
      {"multi rings",
       [](Lib& l) { return l.CreateMeshArena_MultiRings(kUp, kF, kC, {20, 60}, {0, 10}, 4, 3); },
       "MeshArena_MultiRings", 64, {-60, 7, -60}, {60, 20, 60}, 8},
      {"rect", [](Lib& l) { return l.CreateMeshArena_Rect(kUp, kF, kC, 10, 6, 3); }, "MeshArena_Rect", 24,
       {-3, 7, -5}, {3, 10, 5}, 4},
      {"triangle", [](Lib& l) { return l.CreateMeshArena_Triangle(kUp, kF, kC, 10, 3); }, "MeshArena_Rect", 18,
       {-5, 7, -5}, {5, 10, 5}, 3},
      {"rounded rim",
       [](Lib& l) { return l.CreateMeshArena_RoundWithRoundBand(kUp, kF, kC, 0, 55, 0, 4, 3, 10, 2, 0); },
       "MeshArena_RoundWithRoundBand", 72, {-61.5f, -3, -61.5f}, {61.5f, 10 - 5 * std::sqrt(2.0f), 61.5f}, 4},
      {"rounded rim with hole",
       [](Lib& l) { return l.CreateMeshArena_RoundWithRoundBandAndHole(kUp, kF, kC, 35, 55, 0, 4, 3, 10, 2); },
       "MeshArena_RoundWithRoundBandAndHole", 96, {-61.5f, -3, -61.5f}, {61.5f, 10 - 5 * std::sqrt(2.0f), 61.5f}, 8},
      {"grid, forced holes only",
       [](Lib& l) {
         // The grid is assembled by hand here, so the mesh data is cleared first. Of 400 cells 4
         // are holes, leaving 396 quads on top and 396 below, plus 80 sides round the outside and
         // 8 round the hole block: 880 quads, 3520 vertices.
         l.clearMeshData();
         l.addGridArena(forcedHolesOnly());
         return l.generateZentaMesh("grid");
       },
       "grid", (396 * 2 + 80 + 8) * 4, {-120, -2, -120}, {120, 0, 120}, 0},
      {"grid with one ramp",
       [](Lib& l) {
         // The ramp must be in the map before addGridArena reads it. It adds 10 vertices and lifts
         // the upper bound from 0 to 2.
         auto map = forcedHolesOnly();
         map[10][10] = Lib::kRamp;
         l.clearMeshData();
         l.addGridArena(map);
         return l.generateZentaMesh("grid");
       },
       "grid", (396 * 2 + 80 + 8) * 4 + 10, {-120, -2, -120}, {120, 2, 120}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    // Log and library are new for each case, because bands pile up in colData across builds and
    // would spoil the count below.
    eng::LogCapture log;
    Lib lib;
    auto mesh = c.make(lib);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->name, c.meshName);
    EXPECT_EQ(mesh->vertexCount(), c.vertices);
    if (c.min != c.max) {
      expectNear(mesh->bounds().min(), c.min);
      expectNear(mesh->bounds().max(), c.max);
    }
    // Each band is a quad of four points.
    EXPECT_EQ(static_cast<int>(lib.colData.points.size()), c.bands * 4);
    EXPECT_FALSE(log.contains("degenerate"));
  }
}

TEST(ArenaPlatforms, ClosedPlatformsFaceOutward) {
  Lib lib;
  // The reference point lies halfway down the thickness of 3. The slope is 0 in these calls, so
  // the point is inside the body.
  expectFacingAwayFrom(*lib.CreateMeshArena_Round(kUp, kF, kC, 55, 0, 8, 3), kC - V3(0, 1.5f, 0));
  expectFacingAwayFrom(*lib.CreateMeshArena_Rect(kUp, kF, kC, 10, 6, 3), kC - V3(0, 1.5f, 0));
  expectFacingAwayFrom(*lib.CreateMeshArena_Triangle(kUp, kF, kC, 10, 3), kC - V3(0, 1.5f, 0));
  expectFacingAwayFrom(*lib.CreateMeshArena_Star(kUp, kF, kC, 20, 55, 0, 8, 3), kC - V3(0, 1.5f, 0));
  // A flat ring: every face points away from the ring's middle line.
  auto ring = lib.CreateMeshArena_RoundWithHole(kUp, kF, kC, 20, 40, 0, 64, 3);
  const auto& v = ring->vertices();
  const auto t = ring->triangles();
  for (size_t i = 0; i < t.size(); i += 3) {
    const V3 p = v[static_cast<size_t>(t[i])], q = v[static_cast<size_t>(t[i + 1])], r = v[static_cast<size_t>(t[i + 2])];
    // The inner wall faces the hole and the outer wall faces away from it, so no single point
    // serves both. Each triangle is compared with the point in its own direction at radius 30,
    // midway between 20 and 40, and y 8.5, midway between 7 and 10. The 64 sides keep the polygon
    // close to the circle that this assumes.
    const V3 mid = (p + q + r) / 3.0f;
    const V3 flat(mid.x, 0, mid.z);
    const V3 onRing = glm::normalize(flat) * 30.0f + V3(0, 8.5f, 0);
    EXPECT_GT(glm::dot(glm::cross(q - p, r - p), mid - onRing), 0.0f) << "triangle " << i / 3;
  }
}

TEST(ArenaPlatforms, RotationFrame) {
  // The axis comes first and the vector second. A quarter turn takes a vector to axis x vector: y
  // x z = x here, and x x y = z two lines below.
  expectNear(Lib::RotatePointAroundVector(kUp, kF, 90), V3(1, 0, 0), 1e-6f);
  expectNear(Lib::RotatePointAroundVector(kUp, kF, 180), V3(0, 0, -1), 1e-6f);
  expectNear(Lib::RotatePointAroundVector(V3(1, 0, 0), V3(0, 1, 0), 90), V3(0, 0, 1), 1e-6f);
  EXPECT_EQ(Lib::getProjected(V3(1, 2, 3), V3(0)), V3(1, 2, 3));
}

TEST(ArenaPlatforms, RoundArenaPointsAndBands) {
  Lib lib;
  lib.generateArena_round(kUp, kF, kC, 55, 20, 4, 3);
  // The first triangle runs from the centre to the rim at 270 degrees and then at 0 degrees, so
  // the side that closes the circle comes first. The rim lies 20 above the centre, at y 30.
  const std::vector<V3> firstTop = {lib.points[0], lib.points[1], lib.points[2]};
  expectNear(firstTop[0], V3(0, 10, 0));
  expectNear(firstTop[1], V3(-55, 30, 0));
  expectNear(firstTop[2], V3(0, 30, 55));
  expectNear(lib.points[5], V3(55, 30, 0));
  ASSERT_GE(lib.colData.points.size(), 4u);
  // A band reaches 10 above and 10 below its edge, here from y 40 to y 20. Its points run along
  // the top from start to end and then back along the bottom.
  expectNear(lib.colData.points[0], V3(-55, 40, 0));
  expectNear(lib.colData.points[1], V3(0, 40, 55));
  expectNear(lib.colData.points[2], V3(0, 20, 55));
  expectNear(lib.colData.points[3], V3(-55, 20, 0));
}

TEST(ArenaPlatforms, TiltedUpTiltsThePlatformButNotTheBands) {
  const V3 up = glm::normalize(V3(1, 1, 0));
  const V3 f(0, 0, 1);
  Lib lib;
  auto mesh = lib.CreateMeshArena_Rect(up, f, V3(0), 10, 10, 1);
  // The normal of the first band's plane. It has no y part exactly when the band stands upright,
  // however the platform leans.
  const V3 n = glm::cross(lib.colData.points[1] - lib.colData.points[0], lib.colData.points[2] - lib.colData.points[0]);
  EXPECT_NEAR(n.y, 0.0f, 1e-4f);  // bands stay vertical
  EXPECT_NEAR(lib.colData.points[0].y - lib.colData.points[3].y, 20.0f, 1e-4f);
  EXPECT_NEAR(glm::dot(mesh->normals()[0], up), 1.0f, 1e-4f);  // the top faces up
}

TEST(ArenaPlatforms, Fan2GapsAndArms) {
  Lib lib;
  // With 6 sides and a gap of 2, three sides are plain and three carry arms. A plain side adds one
  // band and an arm adds three, so the plain ones sit at 0, 4 and 8 of the 12 bands.
  lib.generateArena_fan2(kUp, kF, kC, 20, 10, 0, 6, 3, 2);
  // Plain sides go to the edges ending at points 0, 2 and 4: bands 0, 4 and 8.
  const auto ring = [](int k) { return kC + Lib::RotatePointAroundVector(kUp, kF, 60.0f * static_cast<float>(k)) * 20.0f; };
  const size_t plainBands[3] = {0, 4, 8};
  const int ends[3] = {0, 2, 4};
  for (int q = 0; q < 3; ++q) {
    // A side runs from the previous rim point to its own, and the side ending at point 0 starts at
    // point 5.
    const int k = ends[q], p = k == 0 ? 5 : k - 1;
    expectNear(lib.colData.points[plainBands[q] * 4], ring(p) + V3(0, 10, 0));
    expectNear(lib.colData.points[plainBands[q] * 4 + 1], ring(k) + V3(0, 10, 0));
  }
}

TEST(ArenaPlatforms, RoundedRimProfiles) {
  Lib lib;
  lib.generateArena_roundWithRoundBand(kUp, kF, kC, 0, 55, 0, 4, 3, 10, 2, 0);
  // The inner rim surface's first quad is A[3][0], A[3][1], A[0][1], A[0][0].
  expectNear(lib.points[3], V3(0, 0, 55));
  expectNear(lib.points[2], V3(-5, 10 - 5 * std::sqrt(2.0f), 60));
  // The outer surface's first quad starts with B[0][0].
  expectNear(lib.points[16], V3(0, -3, 55));
  // The top fan's apex.
  const size_t fan = 12 * 4;
  // Three groups of 4 quads come before the fan: inner surface, outer surface and top edges. That
  // makes 48 points.
  expectNear(lib.points[fan], V3(0, 0, 0));

  Lib raised;
  raised.generateArena_roundWithRoundBand(kUp, kF, kC, 0, 55, 0, 4, 3, 10, 2, 2);
  // The last argument lifts the apex, from y 0 to y 2.
  expectNear(raised.points[fan], V3(0, 2, 0));

  // Neither a tilted up nor another forward changes the result.
  Lib tilted;
  tilted.generateArena_roundWithRoundBand(glm::normalize(V3(1, 2, 0)), V3(1, 0, 0), kC, 0, 55, 0, 4, 3, 10, 2, 0);
  // Compared exactly, so up and forward may not enter the calculation even as rounding noise.
  EXPECT_EQ(tilted.points, lib.points);
  EXPECT_EQ(tilted.colData.points, lib.colData.points);

  // One border segment: only the top edges (and their bands) remain.
  Lib one;
  one.generateArena_roundWithRoundBand(kUp, kF, kC, 0, 55, 0, 4, 3, 10, 1, 0);
  // One profile point leaves no strip between two profiles. What remains is 4 quads and two fans
  // of 4 triangles, 16 + 24 = 40 points instead of 72.
  EXPECT_EQ(one.points.size(), 4u * 4u + 2u * 4u * 3u);
}

TEST(ArenaPlatforms, RandomGridArenas) {
  for (uint32_t seed = 0; seed < 20; ++seed) {
    eng::random().seed(seed);
    Lib lib;
    auto holes = lib.CreateMeshArena_Quadraholes(kUp, kF, kC);
    auto jumps = lib.CreateMeshArena_QuadraholesAndJumps(kUp, kF, kC);
    ASSERT_TRUE(holes && jumps);
    EXPECT_EQ(holes->name, "ArenaMesh_Quadraholes");
    EXPECT_EQ(jumps->name, "MeshArena_QuadraholesAndJumps");
    for (const auto& m : {holes, jumps}) {
      // The comparison that follows is strict, so the walls of the hole may lie exactly on -96 and
      // -72.
      EXPECT_LE(m->vertexCount(), MeshData::kMaxVertices);
      // Nothing covers the forced holes from x and z -96 to -72.
      for (const V3& p : m->vertices()) EXPECT_FALSE(p.x > -96 && p.x < -72 && p.z > -96 && p.z < -72);
    }
    // The meshes do not show which cells are ramps, so the neighbour rule is checked on a map
    // drawn separately.
    const auto map = Lib::makeGridArenaMap(true);
    for (int i = 0; i < 20; ++i)
      for (int j = 0; j < 20; ++j) {
        if (map[static_cast<size_t>(i)][static_cast<size_t>(j)] != Lib::kRamp) continue;
        // Looking only towards higher indices is enough, since each pair is met once from its
        // lower cell. Diagonal neighbours are not restricted here.
        if (i + 1 < 20) {
          EXPECT_NE(map[static_cast<size_t>(i + 1)][static_cast<size_t>(j)], Lib::kRamp);
        }
        if (j + 1 < 20) {
          EXPECT_NE(map[static_cast<size_t>(i)][static_cast<size_t>(j + 1)], Lib::kRamp);
        }
      }
  }
}

TEST(ArenaPlatforms, BandsAccumulateUntilBuilt) {
  eng::LogCapture log;
  eng::Engine engine;
  Lib lib;
  lib.CreateMeshArena_Rect(kUp, kF, kC, 10, 6, 3);
  lib.CreateMeshArena_Triangle(kUp, kF, kC, 10, 3);
  // Building another platform keeps the bands of the one before: 4 from the rectangle and 3 from
  // the triangle. They are used up when the walls are built, which empties colData.
  EXPECT_EQ(lib.colData.points.size(), 7u * 4u);
  eng::Object* walls = lib.buildInvisibleWalls(false);
  EXPECT_EQ(walls->name(), "BandsObject");
  EXPECT_EQ(walls->layer(), 9);
  EXPECT_FALSE(walls->getComponent<eng::MeshRenderer>());
  EXPECT_EQ(walls->getComponent<eng::MeshFilter>()->sharedMesh()->name, "BandsMesh");
  EXPECT_TRUE(lib.colData.points.empty());

  eng::Object* shown = lib.spawnInvisibleWallsAround(eng::Aabb::fromMinMax(V3(-1, 0, -2), V3(1, 4, 2)), false, true);
  auto mesh = shown->getComponent<eng::MeshFilter>()->sharedMesh();
  // Four walls of four points, with nothing left over from the first build. The upper edge at y 12
  // lies 10 above the box's middle height of 2.
  ASSERT_EQ(mesh->vertexCount(), 16);
  expectNear(mesh->vertices()[0], V3(-1, 12, -2));
  expectNear(mesh->vertices()[1], V3(-1, 12, 2));
  EXPECT_EQ(shown->getComponent<eng::MeshRenderer>()->sharedMaterial()->color(), glm::vec4(1, 0, 0, 1));
}

TEST(ArenaPlatforms, TestArenaObjects) {
  eng::LogCapture log;
  eng::Engine engine;
  for (uint32_t seed = 0; seed < 12; ++seed) {
    eng::random().seed(seed);
    Lib lib;
    // With a single colour in the table, the random pick has a known result for any seed.
    lib.setRandomColorsTable({{0.2f, 0.3f, 0.4f, 1}});
    lib.CreateTestArena();
    eng::Object* arena = engine.find("MyArena");
    ASSERT_TRUE(arena);
    EXPECT_EQ(arena->layer(), 8);
    ASSERT_TRUE(arena->getComponent<eng::MeshFilter>()->sharedMesh());
    EXPECT_EQ(arena->getComponent<eng::MeshRenderer>()->sharedMaterial()->color(), glm::vec4(0.2f, 0.3f, 0.4f, 1));
    ASSERT_TRUE(engine.find("BandsObject"));
    EXPECT_GT(engine.find("BandsObject")->getComponent<eng::MeshFilter>()->sharedMesh()->vertexCount(), 0);
    // Both objects go at once, otherwise find could return the previous seed's arena in the next
    // round.
    engine.destroyImmediate(arena);
    engine.destroyImmediate(engine.find("BandsObject"));
  }
  EXPECT_FALSE(log.contains("TOO MANY"));
}

TEST(ArenaPlatforms, MissingTerraceHeightsAreReported) {
  eng::LogCapture log;
  Lib lib;
  // Three radii but two heights: the builder must report the mismatch and add no points at all,
  // not a partial platform.
  lib.generateArena_mutiRings(kUp, kF, kC, {10, 20, 30}, {0, 1}, 6, 1);
  EXPECT_TRUE(lib.points.empty());
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "ring heights"));
}

}  // namespace
