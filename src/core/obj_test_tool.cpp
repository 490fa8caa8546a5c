#include "core/obj_test_tool.h"

#include "core/dev_tools.h"

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/io/obj_model.h"
#include "engine/physics/collider.h"
#include "engine/scene_data/mesh.h"
#include "engine/scene_data/renderer.h"
#include "engine/ui/immediate_gui.h"

#include <filesystem>

namespace {

std::shared_ptr<eng::Mesh> toMesh(const eng::ObjMesh& source) {
  auto mesh = std::make_shared<eng::Mesh>(source.name);
  std::vector<glm::vec3> vertices;
  for (const auto& p : source.positions) vertices.emplace_back(p[0], p[1], p[2]);
  mesh->setVertices(std::move(vertices));
  if (source.normals.size() == source.positions.size()) {
    std::vector<glm::vec3> normals;
    for (const auto& n : source.normals) normals.emplace_back(n[0], n[1], n[2]);
    mesh->setNormals(std::move(normals));
  }
  if (source.uvs.size() == source.positions.size()) {
    std::vector<glm::vec2> uvs;
    for (const auto& t : source.uvs) uvs.emplace_back(t[0], t[1]);
    mesh->setUv(std::move(uvs));
  }
  mesh->setSubMeshCount(static_cast<int>(source.submeshes.size()));
  for (size_t i = 0; i < source.submeshes.size(); ++i) {
    const auto& indices = source.submeshes[i].indices;
    mesh->setTriangles(std::vector<int>(indices.begin(), indices.end()), static_cast<int>(i));
  }
  if (source.normals.size() != source.positions.size()) mesh->recalculateNormals();
  return mesh;
}

std::shared_ptr<const eng::CollisionMesh> collisionMeshOf(const eng::Mesh& mesh) {
  auto shape = std::make_shared<eng::CollisionMesh>();
  shape->vertices = mesh.vertices();
  for (int index : mesh.triangles()) shape->indices.push_back(static_cast<uint32_t>(index));
  return shape;
}

// Every object under root that draws a mesh gets a collider of that mesh.
void addMeshColliders(eng::Object* root) {
  auto visit = [](auto& self, eng::Object* o) -> void {
    auto* filter = o->getComponent<eng::MeshFilter>();
    if (filter && filter->sharedMesh() && o->getComponent<eng::MeshRenderer>())
      o->addComponent<eng::MeshCollider>()->setMesh(collisionMeshOf(*filter->sharedMesh()));
    for (eng::Object* child : o->children()) self(self, child);
  };
  visit(visit, root);
}

}  // namespace

void Test_SmallArenaOBJLoad::update() {
  if (!DevTools::enabled()) return;
  auto& gui = eng::ui::ImmediateGui::of(object()->engine());
  gui.label({0, 0, 256, 32}, "Obj Path:");
  objPath = gui.textField({0, 0, 256, 32}, objPath);
  if (gui.button({256, 32, 64, 32}, "Load File")) LoadFile();
  if (gui.button({256, 72, 64, 32}, "Destroy File")) DestroyFile();
  if (error.find_first_not_of(" \t\r\n") != std::string::npos) {
    const eng::Color previous = gui.contentColor;
    gui.contentColor = eng::Color{1, 0, 0, 1};
    gui.box({0, 64, 320, 32}, error);
    gui.contentColor = previous;
  }
}

void Test_SmallArenaOBJLoad::LoadFile() {
  if (!eng::files::isFile(objPath)) {
    error = kNoFile;
    return;
  }
  DestroyFile();
  std::optional<eng::ObjModel> model = eng::loadObjModel(objPath);
  if (!model) {
    // The loader has logged why; the panel says that nothing was loaded.
    error = kNotLoaded;
    return;
  }
  eng::Engine& engine = object()->engine();
  eng::Object* root = engine.createObject(std::filesystem::path(objPath).stem().string());
  for (const eng::ObjMesh& m : model->meshes) {
    eng::Object* part = engine.createObject(m.name.empty() ? "default" : m.name, root);
    part->addComponent<eng::MeshFilter>()->setSharedMesh(toMesh(m));
    part->addComponent<eng::MeshRenderer>();
  }
  loadedObject = root;
  root->setPosition(posToLoad);
  if (bAddCol) addMeshColliders(root);
}

void Test_SmallArenaOBJLoad::DestroyFile() {
  if (eng::Object* o = loadedObject.get()) object()->engine().destroy(o);
  loadedObject = nullptr;
  error.clear();
}
