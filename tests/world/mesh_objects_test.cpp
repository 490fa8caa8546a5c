// Mesh objects, validation of collected geometry and polygon fills.
#include "world/mesh_object_hooks.h"
#include "world/procedural_generator_library.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/scene_data/renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using V3 = glm::vec3;
using V2 = glm::vec2;

// Records what the physics hooks were asked for.
struct PhysicsRecorder {
  // One call of the collider hook. The object is only pointed to and belongs to the engine; the
  // mesh is shared, so it can still be compared later.
  struct Collider {
    eng::Object* object;
    std::shared_ptr<eng::Mesh> mesh;
    bool convex;
  };
  std::vector<Collider> colliders;
  std::vector<std::pair<eng::Object*, bool>> bodies;
  std::vector<eng::Object*> tileThinks;

  // The hooks are global and capture this, so the recorder has to stay where it was built for as
  // long as they are set, and two recorders at once would overwrite each other.
  PhysicsRecorder() {
    MeshObjectHooks::addMeshCollider = [this](eng::Object* o, std::shared_ptr<eng::Mesh> m, bool convex) {
      colliders.push_back({o, std::move(m), convex});
    };
    MeshObjectHooks::addRigidbody = [this](eng::Object* o, bool k) { bodies.emplace_back(o, k); };
    MeshObjectHooks::addTileThink = [this](eng::Object* o) { tileThinks.push_back(o); };
  }
  // Empty hooks are the state the game runs in. The last test of this file asserts that, so a hook
  // left behind here would stop it.
  ~PhysicsRecorder() {
    MeshObjectHooks::addMeshCollider = nullptr;
    MeshObjectHooks::addRigidbody = nullptr;
    MeshObjectHooks::addTileThink = nullptr;
  }
};

class MeshObjects : public testing::Test {
 protected:
  eng::LogCapture log;
  eng::Engine engine;
  // Declared after engine and so destroyed before it: the hooks are gone by the time the engine
  // takes its objects down.
  PhysicsRecorder physics;
  ProceduralGeneratorLibrary lib;
};

TEST_F(MeshObjects, ObjectsForFinishedMeshes) {
  auto mesh = std::make_shared<eng::Mesh>("m");
  const glm::vec4 blue{0, 0, 1, 1};

  // The colour ends up in two places, as the material's colour and as the single pixel of a new 1
  // x 1 texture.
  eng::Object* coloured = lib.createGameObjectForMeshAndColor(mesh, "Coloured", blue, 8);
  EXPECT_EQ(coloured->name(), "Coloured");
  EXPECT_EQ(coloured->layer(), 8);
  EXPECT_EQ(coloured->getComponent<eng::MeshFilter>()->sharedMesh(), mesh);
  auto* r = coloured->getComponent<eng::MeshRenderer>();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->sharedMaterial()->color(), blue);
  auto tex = std::dynamic_pointer_cast<eng::Texture2D>(r->sharedMaterial()->mainTexture());
  ASSERT_TRUE(tex);
  EXPECT_EQ(tex->width(), 1);
  EXPECT_EQ(tex->getPixel(0, 0), blue);

  auto mat = std::make_shared<eng::Material>();
  // The material is used as passed, not copied. This form also makes the object static and turns
  // its shadow off.
  eng::Object* withMat = lib.createGameObjectForMeshAndMaterial(mesh, "Mat", mat, 3);
  EXPECT_TRUE(withMat->isStatic());
  EXPECT_EQ(withMat->getComponent<eng::MeshRenderer>()->sharedMaterial(), mat);
  EXPECT_EQ(withMat->getComponent<eng::MeshRenderer>()->shadowCasting, eng::ShadowCasting::Off);

  auto texture = std::make_shared<eng::Texture2D>(2, 2);
  eng::Object* textured = lib.createGameObjectForMeshAndTexture(mesh, "Tex", texture, 4);
  EXPECT_EQ(textured->getComponent<eng::MeshRenderer>()->sharedMaterial()->mainTexture(), texture);

  // A null mesh is accepted: the object still gets a filter, with nothing in it, and a collider
  // request, but no renderer.
  eng::Object* invisible = lib.createGameObjectInvisibleForMesh(nullptr, "Invisible", 9);
  EXPECT_FALSE(invisible->getComponent<eng::MeshRenderer>());
  EXPECT_FALSE(invisible->getComponent<eng::MeshFilter>()->sharedMesh());

  // Every object gets a non-convex collider sharing the filter's mesh.
  ASSERT_EQ(physics.colliders.size(), 4u);
  // This covers the invisible object too, where the collider's mesh and the filter's are both
  // null.
  for (const auto& c : physics.colliders) {
    EXPECT_FALSE(c.convex);
    EXPECT_EQ(c.mesh, c.object->getComponent<eng::MeshFilter>()->sharedMesh());
  }
}

TEST_F(MeshObjects, ValidationMessages) {
  struct Case {
    const char* name;
    void (*fill)(ProceduralGeneratorLibrary&);
    std::vector<std::string> messages;
  };
  // The texts are compared letter for letter with what the library logs, odd capitals included.
  const std::string nan = "VERTICES HAVE INVALID FLOATS!", count = "INDICES HAVE INVALID COUNt!",
                    noPoints = "There are no points!", noIds = "There are no indices!";
  const std::vector<Case> cases = {
      {"empty", [](ProceduralGeneratorLibrary&) {}, {noPoints, noIds}},
      {"one quad", [](ProceduralGeneratorLibrary& l) { l.addQuad(V3(0), V3(0, 0, 1), V3(1, 0, 1), V3(1, 0, 0)); },
       {}},
      {"extra index",
       [](ProceduralGeneratorLibrary& l) {
         l.addQuad(V3(0), V3(0, 0, 1), V3(1, 0, 1), V3(1, 0, 0));
         // Seven indices cannot be split into triangles of three.
         l.ids.push_back(0);
       },
       {count}},
      {"nan point",
       [](ProceduralGeneratorLibrary& l) {
         l.addQuad(V3(std::nanf("")), V3(0, 0, 1), V3(1, 0, 1), V3(1, 0, 0));
       },
       {nan}},
      {"infinite point passes",
       [](ProceduralGeneratorLibrary& l) {
         // Only NaN is reported as an invalid float; infinity goes through without a message.
         l.addQuad(V3(std::numeric_limits<float>::infinity()), V3(0, 0, 1), V3(1, 0, 1), V3(1, 0, 0));
       },
       {}},
      {"points without indices",
       [](ProceduralGeneratorLibrary& l) {
         l.points.push_back(V3(0));
         // The coordinate goes in with the point to keep both tables equally long, which leaves
         // the absent indices as the one thing to report.
         l.uvs.push_back(V2(0));
       },
       {noIds}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A capture of its own for each case, since the number of entries is compared and earlier
    // messages would be counted too.
    eng::LogCapture caseLog;
    ProceduralGeneratorLibrary l;
    c.fill(l);
    // The result reads the other way round from what one might expect: true means that something
    // was wrong, false that the geometry passed.
    EXPECT_EQ(l.validateAll(), !c.messages.empty());
    EXPECT_EQ(caseLog.entries().size(), c.messages.size());
    // EXPECT_EQ does not end the test when the counts differ, so the loop is held within both
    // lists.
    for (size_t i = 0; i < c.messages.size() && i < caseLog.entries().size(); ++i)
      EXPECT_EQ(caseLog.entries()[i].message, "ProcGenLib: ValidateAll - " + c.messages[i]);
  }
}

TEST_F(MeshObjects, GenerateObjectFromCollectedGeometry) {
  // Nothing collected: no object, nothing created.
  const size_t before = engine.objectCount();
  // With nothing collected the call gives null, so callers have to check the result before using
  // the object.
  EXPECT_EQ(lib.GenerateObject("Obj", "Mesh", glm::vec4(1), true), nullptr);
  EXPECT_EQ(engine.objectCount(), before);

  lib.addQuad(V3(0), V3(0, 0, 1), V3(1, 0, 1), V3(1, 0, 0));
  eng::Object* red = lib.GenerateObject("Obj", "Mesh", glm::vec4(0, 0, 1, 1), false);
  ASSERT_TRUE(red);
  EXPECT_EQ(red->name(), "Obj");
  EXPECT_EQ(red->getComponent<eng::MeshFilter>()->sharedMesh()->name, "Mesh");
  auto material = red->getComponent<eng::MeshRenderer>()->sharedMaterial();
  ASSERT_TRUE(material);
  EXPECT_EQ(material->color(), glm::vec4(1, 0, 0, 1));  // the built-in red material; the colour is ignored
  // Generating uses up the collected geometry, and the library can collect the next object at
  // once.
  EXPECT_TRUE(lib.points.empty());
  // One collider after two calls: the refused one asked for none.
  ASSERT_EQ(physics.colliders.size(), 1u);

  lib.curSubmesh = 0;
  lib.addQuad(V3(0), V3(0, 0, 1), V3(1, 0, 1), V3(1, 0, 0));
  // The sub-mesh is chosen before each add, because an add files its indices under the one current
  // at that moment. The two quads thus give two sub-meshes, matching the two materials.
  lib.curSubmesh = 1;
  lib.addQuad(V3(0), V3(0, 0, 1), V3(1, 0, 1), V3(1, 0, 0));
  auto m0 = std::make_shared<eng::Material>(), m1 = std::make_shared<eng::Material>();
  eng::Object* multi = lib.GenerateObject("Multi", {m0, m1}, true);
  ASSERT_TRUE(multi);
  EXPECT_EQ(multi->getComponent<eng::MeshFilter>()->sharedMesh()->subMeshCount(), 2);
  EXPECT_EQ(multi->getComponent<eng::MeshRenderer>()->sharedMaterials(),
            (std::vector<std::shared_ptr<eng::Material>>{m0, m1}));
}

TEST_F(MeshObjects, PolygonFills) {
  const std::vector<V3> square = {V3(0, 5, 0), V3(0, 5, 1), V3(1, 5, 1), V3(1, 5, 0)};
  lib.addPolyY(square, 2, false);
  // Four corners make two triangles, and each has three points of its own. The height comes from
  // the argument, so the outline's y of 5 is replaced by 2.
  ASSERT_EQ(lib.points.size(), 6u);
  EXPECT_EQ(lib.points[0], V3(0, 2, 0));
  EXPECT_EQ(lib.points[5], V3(1, 2, 0));
  const V3 n = glm::cross(lib.points[1] - lib.points[0], lib.points[2] - lib.points[0]);
  EXPECT_GT(n.y, 0.0f);
  lib.clearMeshData();
  // The flag reverses the winding, so the same outline now faces down.
  lib.addPolyY(square, 2, true);
  EXPECT_LT(glm::cross(lib.points[1] - lib.points[0], lib.points[2] - lib.points[0]).y, 0.0f);
  lib.clearMeshData();
  // Two corners enclose no area, and nothing is added.
  lib.addPolyY({V3(0), V3(1)}, 0, false);
  EXPECT_TRUE(lib.points.empty());

  lib.addPolyZ({V2(0, 0), V2(1, 0), V2(1, 1)}, 4, false);
  EXPECT_EQ(lib.points, (std::vector<V3>{V3(0, 0, 4), V3(1, 0, 4), V3(1, 1, 4)}));
  lib.clearMeshData();

  lib.addPolyZ_OnlyEdges({V2(0, 0), V2(1, 0), V2(1, 1), V2(0, 1)}, 0, 2, false);
  // One quad per edge, four points each. Four corners give four edges, since the outline is closed
  // from the last corner back to the first.
  ASSERT_EQ(lib.points.size(), 16u);
  // The horizontal coordinate grows by 0.15 along each of these edges and runs on round the
  // outline: the third quad goes from 0.3 to 0.45, and the last ends at 0.6 instead of returning
  // to 0.
  const float bottom[5] = {0, 0.15f, 0.3f, 0.45f, 0.6f};
  for (int q = 0; q < 4; ++q) {
    EXPECT_FLOAT_EQ(lib.uvs[static_cast<size_t>(q * 4)].x, bottom[q]);
    EXPECT_FLOAT_EQ(lib.uvs[static_cast<size_t>(q * 4 + 1)].x, bottom[q + 1]);
    EXPECT_EQ(lib.uvs[static_cast<size_t>(q * 4 + 2)].y, 1.0f);
  }
  EXPECT_EQ(lib.points[0], V3(0, 0, 0));
  // The third point of a quad lies diagonally across from the first: at the far end of the edge
  // (0, 0) to (1, 0), and at depth 2 instead of 0.
  EXPECT_EQ(lib.points[2], V3(1, 0, 2));
}

TEST_F(MeshObjects, ConvexOutlines) {
  const std::vector<V3> cw = {V3(0, 0, 0), V3(0, 0, 1), V3(1, 0, 1), V3(1, 0, 0)};
  const std::vector<V3> ccw(cw.rbegin(), cw.rend());
  // An L shape. Its outline turns one way at every corner but (1, 0, 1), where it turns the other
  // way, and that makes it concave.
  const std::vector<V3> ell = {V3(0, 0, 0), V3(0, 0, 2), V3(1, 0, 2), V3(1, 0, 1), V3(2, 0, 1), V3(2, 0, 0)};
  EXPECT_TRUE(ProceduralGeneratorLibrary::isPolyYConvex(cw));
  // The direction of travel does not matter, only that the turns agree.
  EXPECT_TRUE(ProceduralGeneratorLibrary::isPolyYConvex(ccw));
  EXPECT_FALSE(ProceduralGeneratorLibrary::isPolyYConvex(ell));
  // An outline without corners counts as convex, so a true result does not mean there is something
  // to fill.
  EXPECT_TRUE(ProceduralGeneratorLibrary::isPolyYConvex({}));
}

TEST_F(MeshObjects, TextureCoordinatesFromPositions) {
  lib.curSubmesh = 0;
  lib.addQuad(V3(1, 2, 3), V3(4, 5, 6), V3(7, 8, 9), V3(1, 1, 1));
  lib.curSubmesh = 1;
  lib.addTriangle(V3(10, 20, 30), V3(0, 0, 0), V3(5, 5, 5));
  lib.calcSubmeshTexCoordsXZ(1, 1);  // (x, y) like the XY form
  // Vertex 4 is the triangle's first point (10, 20, 30), as the quad holds 0 to 3. An XZ reading
  // would give (10, 30).
  EXPECT_EQ(lib.uvs[4], V2(10, 20));
  // Only the vertices of the named sub-mesh are rewritten; the quad in sub-mesh 0 keeps the
  // coordinates it was added with.
  EXPECT_EQ(lib.uvs[0], V2(0, 0));
  lib.calcAllTexCoordsXY(1);
  // The form for all vertices reaches the quad as well: its second point (4, 5, 6) gives (4, 5).
  EXPECT_EQ(lib.uvs[1], V2(4, 5));

  // A sub-mesh that does not exist is reported, not read.
  const auto uvs = lib.uvs;
  lib.calcSubmeshTexCoordsXY(5, 1);
  EXPECT_EQ(lib.uvs, uvs);
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "no sub-mesh 5"));
}

// The game installs no replacement for the physics parts: a generated object
// gets a real mesh collider of its mesh, which rays hit.
TEST(MeshObjectsInTheGame, AGeneratedObjectIsSolidWhereItsMeshIs) {
  eng::LogCapture log;
  eng::Engine engine;
  // Must hold before anything is generated, because a hook that is set takes the place of the real
  // collider.
  ASSERT_FALSE(MeshObjectHooks::addMeshCollider);
  ProceduralGeneratorLibrary lib;
  lib.addQuad(V3(0, 0, 0), V3(0, 0, 4), V3(4, 0, 4), V3(4, 0, 0));
  eng::Object* floor = lib.GenerateObject("Floor", "FloorMesh", glm::vec4(1), true);
  ASSERT_TRUE(floor);
  auto* collider = floor->getComponent<eng::MeshCollider>();
  ASSERT_TRUE(collider);
  ASSERT_TRUE(collider->mesh());
  eng::RaycastHit hit;
  // No engine step comes between creating the object and casting the ray, so the collider can be
  // hit at once. The ray starts 5 above the floor and is 10 long, so it reaches y = 0.
  ASSERT_TRUE(eng::physics(engine).raycast({2, 5, 2}, {0, -1, 0}, &hit, 10));
  EXPECT_EQ(hit.object(), floor);
  EXPECT_NEAR(hit.point.y, 0, 1e-4f);
  // The floor covers 0 to 4 in x and z, so a ray at (6, 6) passes it.
  EXPECT_FALSE(eng::physics(engine).raycast({6, 5, 6}, {0, -1, 0}, &hit, 10)) << "nothing beside the mesh";
}
}  // namespace
