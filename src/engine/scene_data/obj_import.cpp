/*
 * Turns parsed OBJ data into a template object with child parts that carry meshes and materials.
 * Materials are built first, in model order, because sub-meshes refer to them by index. Each mesh
 * that has triangles then becomes a child whose material slots line up with its sub-meshes.
 * Textures are cached by name for the length of one import, so materials naming the same picture
 * share it.
 */
#include "engine/scene_data/obj_import.h"

#include "engine/engine.h"
#include "engine/files.h"
#include "engine/io/obj_model.h"
#include "engine/log.h"
#include "engine/scene_data/material.h"
#include "engine/scene_data/mesh.h"
#include "engine/scene_data/renderer.h"
#include "engine/scene_data/shader.h"
#include "engine/scene_data/texture.h"

#include <map>
#include <memory>
#include <vector>

namespace eng {

namespace {

std::shared_ptr<Texture2D> loadTexture(const std::filesystem::path& folder, const std::string& name,
                                       std::map<std::string, std::shared_ptr<Texture2D>>& loaded) {
  // A hit may be null: failed names are cached too, so each is tried and logged once per import.
  if (auto it = loaded.find(name); it != loaded.end()) return it->second;
  std::shared_ptr<Texture2D> texture;
  // Yields nothing when the name would lead out of the folder, so such a path is never read.
  if (const auto path = files::safeJoin(folder, name)) {
    if (const auto bytes = files::readAll(*path)) {
      auto t = std::make_shared<Texture2D>(1, 1);
      t->name = std::filesystem::path(name).stem().string();
      if (t->loadImage(*bytes)) texture = std::move(t);
      else logWarning("OBJ import: the picture '{}' does not load; the material has no texture", name);
    } else {
      logWarning("OBJ import: no picture '{}' next to the model", name);
    }
  } else {
    logWarning("OBJ import: the texture name '{}' leaves the model's folder; skipped", name);
  }
  loaded[name] = texture;
  return texture;
}

}  // namespace

std::shared_ptr<Mesh> meshFromObj(const ObjMesh& m) {
  auto mesh = std::make_shared<Mesh>(m.name);
  std::vector<glm::vec3> positions;
  positions.reserve(m.positions.size());
  for (const auto& p : m.positions) positions.emplace_back(p[0], p[1], p[2]);
  // Vertices go in first, because setTriangles checks its indices against them and the other
  // setters compare lengths with them.
  mesh->setVertices(std::move(positions));
  // Coordinates are used only when there is one per position; otherwise the mesh has none.
  if (m.uvs.size() == m.positions.size()) {
    std::vector<glm::vec2> uv;
    for (const auto& t : m.uvs) uv.emplace_back(t[0], t[1]);
    mesh->setUv(std::move(uv));
  }
  mesh->setSubMeshCount(static_cast<int>(m.submeshes.size()));
  for (size_t s = 0; s < m.submeshes.size(); ++s) {
    const auto& idx = m.submeshes[s].indices;
    // A refused list leaves this sub-mesh empty, but the later ones keep their numbers.
    mesh->setTriangles(std::vector<int>(idx.begin(), idx.end()), static_cast<int>(s));
  }
  if (m.normals.size() == m.positions.size()) {
    std::vector<glm::vec3> normals;
    for (const auto& n : m.normals) normals.emplace_back(n[0], n[1], n[2]);
    mesh->setNormals(std::move(normals));
  } else {
    // Needs both vertices and triangles, hence its place after the sub-mesh loop.
    mesh->recalculateNormals();
  }
  return mesh;
}

Object* makeObjTemplate(Engine& engine, const ObjModel& model, std::string name,
                        const std::filesystem::path& textureFolder) {
  // The root is returned even when no mesh qualifies, and then has no children.
  Object* root = engine.createTemplate(std::move(name));
  std::map<std::string, std::shared_ptr<Texture2D>> textures;
  std::vector<std::shared_ptr<Material>> materials;
  for (const ObjMaterial& om : model.materials) {
    auto m = std::make_shared<Material>(Shader::standard(), om.name);
    m->setColor({om.diffuse[0], om.diffuse[1], om.diffuse[2], 1.0f});
    if (!om.diffuseTexture.empty())
      if (auto t = loadTexture(textureFolder, om.diffuseTexture, textures)) m->setMainTexture(std::move(t));
    materials.push_back(std::move(m));
  }
  std::shared_ptr<Material> plain;  // for sub-meshes without a material
  for (const ObjMesh& om : model.meshes) {
    size_t triangles = 0;
    // Whole triangles only: 7 indices count as 2.
    for (const auto& s : om.submeshes) triangles += s.indices.size() / 3;
    if (triangles == 0) continue;
    Object* part = engine.createTemplate(om.name.empty() ? "Mesh" : om.name, root);
    part->addComponent<MeshFilter>()->setSharedMesh(meshFromObj(om));
    std::vector<std::shared_ptr<Material>> slots;
    for (const ObjSubmesh& s : om.submeshes) {
      // A negative or too large index means no usable material, and the sub-mesh gets the plain
      // one.
      if (s.material >= 0 && static_cast<size_t>(s.material) < materials.size()) {
        slots.push_back(materials[static_cast<size_t>(s.material)]);
      } else {
        // Made on first need, then shared by every such sub-mesh of the model.
        if (!plain) plain = std::make_shared<Material>(Shader::standard(), "Default");
        // Empty sub-meshes get a slot as well, so slot i stays with sub-mesh i.
        slots.push_back(plain);
      }
    }
    part->addComponent<MeshRenderer>()->setSharedMaterials(std::move(slots));
  }
  return root;
}

Object* loadObjTemplate(Engine& engine, const std::filesystem::path& objFile) {
  const std::optional<ObjModel> model = loadObjModel(objFile);
  if (!model) return nullptr;
  return makeObjTemplate(engine, *model, objFile.stem().string(), objFile.parent_path());
}

}  // namespace eng
