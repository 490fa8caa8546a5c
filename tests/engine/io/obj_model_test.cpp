/*
 * Loads small Wavefront models, written to a temporary folder or passed as text, and checks the
 * meshes, materials and warnings that come out. The first two tests go through loadObjModel and
 * real files, where the model's own folder decides which material library may be opened. The last
 * one also feeds parseObjModel a text and a base folder directly. A LogCapture has to exist before
 * the call under test, or the warnings it looks for would be missed.
 */
#include "engine/io/obj_model.h"

#include "engine/log.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

void write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << text;
}

// The two faces name seven corners but only five different v/vt/vn triples: 1/1/1 and 2/2/1 come
// back in the triangle, and 5/1/1 is new. That is where the five positions expected below come
// from.
const char* kQuadObj =
    "mtllib crate.mtl\n"
    "o crate\n"
    "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\n"
    "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
    "vn 0 0 1\n"
    "usemtl wood\n"
    "f 1/1/1 2/2/1 3/3/1 4/4/1\n"
    "usemtl metal\n"
    "f 1/1/1 2/2/1 5/1/1\n";

TEST(ObjModel, MeshesAndMaterialsFromObjAndMtl) {
  testing_support::TempDir dir;
  write(dir.path() / "crate.mtl",
        "newmtl wood\nKd 0.5 0.25 0.125\nmap_Kd wood.png\n"
        "newmtl metal\nKd 0.8 0.8 0.9\n");
  write(dir.path() / "crate.obj", kQuadObj);

  const auto model = eng::loadObjModel(dir.path() / "crate.obj");
  ASSERT_TRUE(model.has_value());
  ASSERT_EQ(model->materials.size(), 2u);
  EXPECT_EQ(model->materials[0].name, "wood");
  EXPECT_FLOAT_EQ(model->materials[0].diffuse[1], 0.25f);
  EXPECT_EQ(model->materials[0].diffuseTexture, "wood.png");
  EXPECT_EQ(model->materials[1].name, "metal");

  ASSERT_EQ(model->meshes.size(), 1u);
  const eng::ObjMesh& mesh = model->meshes[0];
  EXPECT_EQ(mesh.name, "crate");
  ASSERT_EQ(mesh.submeshes.size(), 2u);
  EXPECT_EQ(mesh.submeshes[0].material, 0);
  EXPECT_EQ(mesh.submeshes[0].indices.size(), 6u);  // the quad as two triangles
  EXPECT_EQ(mesh.submeshes[1].material, 1);
  EXPECT_EQ(mesh.submeshes[1].indices.size(), 3u);
  EXPECT_EQ(mesh.positions.size(), 5u);  // shared corners are shared vertices
  EXPECT_EQ(mesh.normals.size(), mesh.positions.size());
  EXPECT_EQ(mesh.uvs.size(), mesh.positions.size());
  for (const auto& sub : mesh.submeshes) {
    for (uint32_t i : sub.indices) EXPECT_LT(i, mesh.positions.size());
  }
}

// A material library named outside the model's folder is never opened.
TEST(ObjModel, MaterialLibraryOutsideTheFolderIsRefused) {
  eng::LogCapture log;
  testing_support::TempDir dir;
  write(dir.path() / "secret.mtl", "newmtl leaked\nKd 1 0 0\n");
  // Without an o line the faces still form a mesh. The usemtl name matches no loaded material, so
  // the submesh gets index -1 instead of failing the load.
  write(dir.path() / "models" / "m.obj",
        "mtllib ../secret.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl leaked\nf 1 2 3\n");
  const auto model = eng::loadObjModel(dir.path() / "models" / "m.obj");
  ASSERT_TRUE(model.has_value());
  EXPECT_TRUE(model->materials.empty());
  ASSERT_EQ(model->meshes.size(), 1u);
  EXPECT_EQ(model->meshes[0].submeshes[0].material, -1);
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "refused the file name \"../secret.mtl\""));
}

TEST(ObjModel, BadIndicesAndMissingFilesAreLogged) {
  eng::LogCapture log;
  testing_support::TempDir dir;
  EXPECT_FALSE(eng::loadObjModel(dir.path() / "none.obj").has_value());
  // Index 99 points past the three vertices, so the second face is dropped and the three indices
  // of the first remain. There are no vn lines, and the normals then stay empty.
  const auto model = eng::parseObjModel("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\nf 1 2 99\n", dir.path());
  ASSERT_TRUE(model.has_value());
  ASSERT_EQ(model->meshes.size(), 1u);
  EXPECT_EQ(model->meshes[0].submeshes[0].indices.size(), 3u);
  EXPECT_TRUE(model->meshes[0].normals.empty());
  EXPECT_GE(log.count(eng::LogLevel::Warning), 1);
}

}  // namespace
