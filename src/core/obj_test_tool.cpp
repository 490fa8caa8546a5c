/*
 * Draws the panel anew on each update and runs a load or a destroy straight from its button. A
 * load turns each mesh of the model into a child of one root object, and the handle to that root
 * is what a later destroy works on. The error text is shared by both actions and the panel: a
 * failed load sets it, and a destroy, which also precedes each new import, clears it.
 */
#include "core/obj_test_tool.h"

#include "core/dev_tools.h"

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/io/obj_model.h"
#include "engine/physics/collider.h"
#include "engine/scene_data/mesh.h"
#include "engine/scene_data/obj_import.h"
#include "engine/scene_data/renderer.h"
#include "engine/ui/immediate_gui.h"

#include <filesystem>

namespace {

// The vertices and indices are copied into a shape of its own, with the signed indices converted
// to the unsigned type the collision mesh holds.
std::shared_ptr<const eng::CollisionMesh> collisionMeshOf(const eng::Mesh& mesh) {
  auto shape = std::make_shared<eng::CollisionMesh>();
  shape->vertices = mesh.vertices();
  for (int index : mesh.triangles()) shape->indices.push_back(static_cast<uint32_t>(index));
  return shape;
}

// Every object under root that draws a mesh gets a collider of that mesh.
void addMeshColliders(eng::Object* root) {
  // A lambda cannot name itself, so it receives itself as a parameter to recurse; the written
  // return type is needed for that inner call.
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
  // An error made up only of blanks counts as none and draws no box.
  if (error.find_first_not_of(" \t\r\n") != std::string::npos) {
    // The content colour belongs to the shared gui, so it is put back after the red box.
    const eng::Color previous = gui.contentColor;
    gui.contentColor = eng::Color{1, 0, 0, 1};
    gui.box({0, 64, 320, 32}, error);
    gui.contentColor = previous;
  }
}

void Test_SmallArenaOBJLoad::LoadFile() {
  // The path is checked before anything is destroyed, so a mistyped one keeps the present model. A
  // file that exists but fails to import has already cost the old model by then.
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
  // The root is named after the file without folder or extension: "models/arena.obj" gives
  // "arena".
  eng::Object* root = engine.createObject(std::filesystem::path(objPath).stem().string());
  for (const eng::ObjMesh& m : model->meshes) {
    eng::Object* part = engine.createObject(m.name.empty() ? "default" : m.name, root);
    part->addComponent<eng::MeshFilter>()->setSharedMesh(eng::meshFromObj(m));
    part->addComponent<eng::MeshRenderer>();
  }
  loadedObject = root;
  root->setPosition(posToLoad);
  if (bAddCol) addMeshColliders(root);
}

void Test_SmallArenaOBJLoad::DestroyFile() {
  // With no object behind the handle, only the handle and the error are reset.
  if (eng::Object* o = loadedObject.get()) object()->engine().destroy(o);
  loadedObject = nullptr;
  error.clear();
}
