// Template shapes: a box is the primitive cube scaled, turned and moved; the
// merged mesh keeps each face's winding, so its fronts face outwards.
#include "survival/template_shapes.h"

#include "engine/engine.h"
#include "engine/math.h"
#include "engine/scene_data/material.h"
#include "engine/scene_data/mesh.h"
#include "engine/scene_data/renderer.h"

#include <map>

void BoxMeshBuilder::add(const glm::vec3& centre, const glm::vec3& size, const glm::vec3& eulerDegrees) {
  const std::shared_ptr<eng::Mesh> cube = eng::primitiveMesh(eng::PrimitiveType::Cube);
  const glm::quat turn = eng::quatFromEuler(eulerDegrees);
  const int base = static_cast<int>(vertices_.size());
  for (const glm::vec3& v : cube->vertices()) vertices_.push_back(centre + turn * (v * size));
  for (const glm::vec3& n : cube->normals()) normals_.push_back(glm::normalize(turn * (n / size)));
  for (const glm::vec2& t : cube->uv()) uv_.push_back(t);
  for (int i : cube->triangles()) triangles_.push_back(base + i);
}

std::shared_ptr<eng::Mesh> BoxMeshBuilder::finish(std::string name, const glm::quat& toFrame) const {
  auto mesh = std::make_shared<eng::Mesh>(std::move(name));
  std::vector<glm::vec3> v = vertices_, n = normals_;
  for (auto& p : v) p = toFrame * p;
  for (auto& d : n) d = toFrame * d;
  mesh->setVertices(std::move(v));
  mesh->setNormals(std::move(n));
  mesh->setUv(uv_);
  mesh->setTriangles(triangles_);
  return mesh;
}

namespace {
struct PlainMaterials {
  std::map<std::string, std::shared_ptr<eng::Material>> byName;
};
}  // namespace

std::shared_ptr<eng::Material> plainMaterial(eng::Engine& engine, const std::string& name, const glm::vec4& color) {
  auto& m = engine.subsystem<PlainMaterials>().byName[name];
  if (!m) {
    m = std::make_shared<eng::Material>(eng::Shader::standard(), name);
    m->setColor(color);
  }
  return m;
}

eng::Object* addPrimitivePart(eng::Engine& engine, eng::Object* parent, const std::string& name, eng::PrimitiveType shape,
                              const glm::vec3& position, const glm::vec3& scale,
                              const std::shared_ptr<eng::Material>& material, const glm::quat& rotation) {
  eng::Object* part = engine.createTemplate(name, parent);
  part->setLocalPosition(position);
  part->setLocalRotation(rotation);
  part->setLocalScale(scale);
  part->setLayer(parent ? parent->layer() : 0);
  part->addComponent<eng::MeshFilter>()->setSharedMesh(eng::primitiveMesh(shape));
  part->addComponent<eng::MeshRenderer>()->setSharedMaterial(material);
  return part;
}
