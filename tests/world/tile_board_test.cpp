// The drop-out tile board: tile mesh, tile objects and board layout.
#include "world/mesh_object_hooks.h"
#include "world/procedural_generator_library.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_data/renderer.h"

#include "engine/physics/collider.h"

#include <gtest/gtest.h>

namespace {

// Builds tiles and whole boards through ProceduralGeneratorLibrary and checks their geometry,
// placement and materials. The fixture puts counting callbacks into the shared MeshObjectHooks, so
// a tile reports its collider, body and think component here instead of receiving them. SetUp must
// install the callbacks before a tile is made, and TearDown must remove them. The final test runs
// without the fixture and depends on the hooks being empty.
class TileBoard : public testing::Test {
 protected:
  void SetUp() override {
    MeshObjectHooks::addMeshCollider = [this](eng::Object*, std::shared_ptr<eng::Mesh> m, bool convex) {
      ++colliders;
      // Once false it stays false, so a single tile with a non-convex collider or a null mesh is
      // remembered to the end of the test.
      allConvex = allConvex && convex && m;
    };
    MeshObjectHooks::addRigidbody = [this](eng::Object*, bool kinematic) {
      ++bodies;
      allKinematic = allKinematic && kinematic;
    };
    MeshObjectHooks::addTileThink = [this](eng::Object*) { ++thinks; };
  }
  // The callbacks capture this fixture and the hooks outlive it. Left in place, they would write
  // to a destroyed object when a later test creates a tile.
  void TearDown() override {
    MeshObjectHooks::addMeshCollider = nullptr;
    MeshObjectHooks::addRigidbody = nullptr;
    MeshObjectHooks::addTileThink = nullptr;
  }

  eng::LogCapture log;
  eng::Engine engine;
  ProceduralGeneratorLibrary lib;
  int colliders = 0, bodies = 0, thinks = 0;
  // Both start true and would stay so with no tiles at all, so they mean something only together
  // with the counts.
  bool allConvex = true, allKinematic = true;
};

TEST_F(TileBoard, TileMeshIsAClosedBoxFacingOutward) {
  auto mesh = lib.CreateTile(2.0f, 0.5f);
  ASSERT_TRUE(mesh);
  EXPECT_EQ(mesh->name, "ScriptedTileMesh");
  // Six faces with four vertices of their own make 24, and two triangles per face make 6 * 2 * 3 =
  // 36 indices.
  EXPECT_EQ(mesh->vertexCount(), 24);
  EXPECT_EQ(mesh->triangles().size(), 36u);
  EXPECT_EQ(mesh->subMeshCount(), 1);
  EXPECT_EQ(mesh->bounds().min(), glm::vec3(-1, -0.25f, -1));
  EXPECT_EQ(mesh->bounds().max(), glm::vec3(1, 0.25f, 1));
  const auto& v = mesh->vertices();
  const auto tris = mesh->triangles();
  for (size_t t = 0; t < tris.size(); t += 3) {
    const glm::vec3 p = v[static_cast<size_t>(tris[t])], q = v[static_cast<size_t>(tris[t + 1])],
                    r = v[static_cast<size_t>(tris[t + 2])];
    // The cross product is the normal given by the winding order. The box is centred on the
    // origin, so a triangle's centroid points outward from it, and a positive dot product means
    // the triangle faces out.
    EXPECT_GT(glm::dot(glm::cross(q - p, r - p), (p + q + r) / 3.0f), 0.0f) << "triangle " << t / 3;
  }
  // Face 0 is the top at +thickness/2; every face carries the default coordinates.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(v[static_cast<size_t>(k)].y, 0.25f);
  for (size_t k = 0; k < 24; k += 4) {
    EXPECT_EQ(mesh->uv()[k], glm::vec2(0, 0));
    EXPECT_EQ(mesh->uv()[k + 2], glm::vec2(1, 1));
  }
  // The library's point buffer is empty again after the mesh is made, so these points cannot end
  // up in the next one.
  EXPECT_TRUE(lib.points.empty());
}

TEST_F(TileBoard, DropOutBoardPositions) {
  auto mat = std::make_shared<eng::Material>();
  const auto tiles = lib.CreateTilesBoard(16, 16, 2.25f, 0.05f, 0.5f, true, mat);
  // The counts are the highest indices, not the number of tiles: 0 to 16 both ways gives 17 * 17 =
  // 289.
  ASSERT_EQ(tiles.size(), 289u);
  EXPECT_EQ(colliders, 289);
  EXPECT_EQ(bodies, 289);
  EXPECT_EQ(thinks, 289);
  EXPECT_TRUE(allConvex);
  EXPECT_TRUE(allKinematic);
  const float pitch = 2.25f + 0.05f;
  for (int i = 0; i <= 16; ++i) {
    for (int j = 0; j <= 16; ++j) {
      // Tiles are stored with z running fastest, 17 to a row. The middle tile, i = j = 8, is
      // number 144 and sits at the origin.
      const eng::Object* t = tiles[static_cast<size_t>(i * 17 + j)];
      const glm::vec3 p = t->position();
      EXPECT_NEAR(p.x, pitch * static_cast<float>(i - 8), 1e-4f);
      EXPECT_NEAR(p.z, pitch * static_cast<float>(j - 8), 1e-4f);
      EXPECT_EQ(p.y, 0.0f);
    }
  }
  // Eight steps of 2.3 from the centre: -8 * 2.3 = -18.4.
  EXPECT_NEAR(tiles.front()->position().x, -18.4f, 1e-4f);
  EXPECT_NEAR(tiles.front()->position().z, -18.4f, 1e-4f);
  EXPECT_NEAR(tiles.back()->position().x, 18.4f, 1e-4f);
  EXPECT_EQ(tiles.front()->name(), "SingleTile");
  EXPECT_EQ(tiles.front()->getComponent<eng::MeshRenderer>()->sharedMaterial(), mat);
  // Each tile has its own mesh.
  EXPECT_NE(tiles[0]->getComponent<eng::MeshFilter>()->sharedMesh(),
            tiles[1]->getComponent<eng::MeshFilter>()->sharedMesh());
}

TEST_F(TileBoard, SmallBoardsAndGreenTiles) {
  const auto tiles = lib.CreateTilesBoard(3, 1, 1, 0, 1, false, nullptr);
  ASSERT_EQ(tiles.size(), 8u);
  const float xs[4] = {-1.5f, -0.5f, 0.5f, 1.5f}, zs[2] = {-0.5f, 0.5f};
  for (size_t k = 0; k < 8; ++k) {
    // With no gap the step is 1, and these halves are exact in binary, so plain equality works.
    // Tile 5 has x index 5 / 2 = 2 and z index 5 % 2 = 1, giving (0.5, 0, 0.5).
    EXPECT_EQ(tiles[k]->position(), glm::vec3(xs[k / 2], 0, zs[k % 2])) << k;
    auto m = tiles[k]->getComponent<eng::MeshRenderer>()->sharedMaterial();
    ASSERT_TRUE(m);
    // Passing no material gives the tiles a green one.
    EXPECT_EQ(m->color(), glm::vec4(0, 1, 0, 1));
  }

  const auto single = lib.CreateTilesBoard(0, 0, 2, 0.1f, 0.5f, false, nullptr);
  ASSERT_EQ(single.size(), 1u);
  EXPECT_EQ(single[0]->position(), glm::vec3(0));

  // One negative count is enough to get an empty board, even though the other is 4.
  EXPECT_TRUE(lib.CreateTilesBoard(-1, 4, 1, 0, 1, false, nullptr).empty());
}

}  // namespace

namespace {

// Without a replacement a tile gets a real convex mesh collider.
TEST(TileBoardPhysics, TilesAreRealKinematicConvexColliders) {
  // The hooks must be null here, which the fixture's TearDown ensures when its tests ran earlier
  // in the same process.
  eng::Engine engine;
  ProceduralGeneratorLibrary lib;
  eng::Object* tile = lib.CreateTileObject(2.0f, 0.5f);
  ASSERT_NE(tile, nullptr);
  auto* collider = tile->getComponent<eng::MeshCollider>();
  ASSERT_NE(collider, nullptr);
  EXPECT_TRUE(collider->convex());
  ASSERT_NE(collider->mesh(), nullptr);
  EXPECT_FALSE(collider->mesh()->indices.empty());
}

}  // namespace
