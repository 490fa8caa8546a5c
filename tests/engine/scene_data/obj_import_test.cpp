// An OBJ model on disk becomes a template whose copies draw the model's
// meshes with its materials; textures are read only from the model's folder.
#include "engine/scene_data/obj_import.h"

#include "engine/engine.h"
#include "engine/io/image.h"
#include "engine/log.h"
#include "engine/scene_data/material.h"
#include "engine/scene_data/mesh.h"
#include "engine/scene_data/renderer.h"
#include "engine/scene_data/texture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

// Writes a small OBJ model with its material file and pictures into a temporary folder, loads it
// as a template and checks what its copies draw. The helper below also makes the parent folder,
// while the picture helper expects the folder to exist, so the text files are written first.
// Copies are then compared with the template's data and with each other, to show that meshes and
// materials are shared.
void write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << text;
}

void writePicture(const fs::path& p, int w, int h) {
  eng::Image img;
  img.width = w;
  img.height = h;
  img.channels = 4;
  // Four bytes per pixel, all set to 200: the tests look at the picture's size, not at its
  // content.
  img.pixels.assign(static_cast<size_t>(w * h * 4), 200);
  const std::vector<uint8_t> png = eng::encodePng(img);
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before the loader opens it. Binary mode keeps the PNG bytes unchanged.
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

TEST(ObjImport, CopiesDrawTheModelsMeshesWithItsMaterials) {
  testing_support::TempDir dir;
  write(dir.path() / "models" / "crate.mtl",
        "newmtl wood\nKd 0.5 0.25 0.125\nmap_Kd wood.png\n"
        "newmtl metal\nKd 0.8 0.8 0.9\nmap_Kd ../outside.png\n");
  // The four-cornered face splits into two triangles, giving 6 indices for wood; the second face
  // gives 3 for metal. The object named empty has no faces and so yields no child.
  write(dir.path() / "models" / "crate.obj",
        "mtllib crate.mtl\no crate\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\n"
        "usemtl wood\nf 1 2 3 4\nusemtl metal\nf 1 2 5\no empty\n");
  writePicture(dir.path() / "models" / "wood.png", 4, 2);
  // This picture really exists, so the missing metal texture comes from the path leaving the
  // model's folder and not from a failed read.
  writePicture(dir.path() / "outside.png", 4, 2);

  // The capture has to be in place before the load, which is when the warning about the texture is
  // logged.
  eng::LogCapture log;
  eng::Engine engine;
  eng::Object* tpl = eng::loadObjTemplate(engine, dir.path() / "models" / "crate.obj");
  ASSERT_NE(tpl, nullptr);
  EXPECT_TRUE(tpl->isTemplate());
  EXPECT_EQ(tpl->name(), "crate");
  ASSERT_EQ(tpl->childCount(), 1) << "a mesh without triangles is left out";

  eng::Object* a = engine.instantiate(tpl);
  eng::Object* b = engine.instantiate(tpl);
  auto* ra = a->child(0)->getComponent<eng::MeshRenderer>();
  auto* rb = b->child(0)->getComponent<eng::MeshRenderer>();
  ASSERT_NE(ra, nullptr);
  ASSERT_EQ(ra->sharedMaterials().size(), 2u);
  EXPECT_EQ(ra->sharedMaterials()[0]->name, "wood");
  // Kd supplies red, green and blue; alpha is 1 because the material file gives no opacity.
  EXPECT_EQ(ra->sharedMaterials()[0]->color(), glm::vec4(0.5f, 0.25f, 0.125f, 1.0f));
  ASSERT_NE(ra->sharedMaterials()[0]->mainTexture(), nullptr);
  EXPECT_EQ(ra->sharedMaterials()[0]->mainTexture()->width(), 4);
  EXPECT_EQ(ra->sharedMaterials()[1]->mainTexture(), nullptr) << "a texture outside the folder is not read";
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "../outside.png"));
  // This compares pointers, so both copies must hold the very same materials, not just equal ones.
  EXPECT_EQ(ra->sharedMaterials(), rb->sharedMaterials()) << "copies share the materials";

  const auto& mesh = a->child(0)->getComponent<eng::MeshFilter>()->sharedMesh();
  EXPECT_EQ(mesh, b->child(0)->getComponent<eng::MeshFilter>()->sharedMesh()) << "and the mesh";
  ASSERT_EQ(mesh->subMeshCount(), 2);
  EXPECT_EQ(mesh->triangles(0).size(), 6u);
  EXPECT_EQ(mesh->triangles(1).size(), 3u);
  EXPECT_EQ(mesh->normals().size(), mesh->vertices().size()) << "normals are made when the file has none";
}

TEST(ObjImport, AMissingModelGivesNoTemplate) {
  eng::LogCapture log;
  testing_support::TempDir dir;
  eng::Engine engine;
  EXPECT_EQ(eng::loadObjTemplate(engine, dir.path() / "none.obj"), nullptr);
}

}  // namespace
