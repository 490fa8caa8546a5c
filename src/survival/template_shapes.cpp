// Template shapes: a box is the primitive cube scaled, turned and moved; the
// merged mesh keeps each face's winding, so its fronts face outwards.
#include "survival/template_shapes.h"

#include "engine/engine.h"
#include "engine/math.h"
#include "engine/scene_data/material.h"
#include "engine/scene_data/mesh.h"
#include "engine/scene_data/renderer.h"

#include <cmath>
#include <map>

// Appends a transformed copy of the primitive cube. The order is scale, turn, move, so size runs
// along the box's own axes: with size (2, 1, 1), centre (0, 3, 0) and no turn, a corner at (0.5,
// 0.5, 0.5) lands at (1, 3.5, 0.5).
void BoxMeshBuilder::add(const glm::vec3& centre, const glm::vec3& size, const glm::vec3& eulerDegrees) {
  const std::shared_ptr<eng::Mesh> cube = eng::primitiveMesh(eng::PrimitiveType::Cube);
  const glm::quat turn = eng::quatFromEuler(eulerDegrees);
  // Must be read before the new vertices go in, as it shifts the cube's indices past the earlier
  // boxes. After 24 vertices, index 0 becomes 24.
  const int base = static_cast<int>(vertices_.size());
  for (const glm::vec3& v : cube->vertices()) vertices_.push_back(centre + turn * (v * size));
  // Normals are divided by the size, not multiplied, to stay perpendicular to the faces of a
  // stretched box. No component of size may be 0, since 0 / 0 gives NaN.
  for (const glm::vec3& n : cube->normals()) normals_.push_back(glm::normalize(turn * (n / size)));
  for (const glm::vec2& t : cube->uv()) uv_.push_back(t);
  for (int i : cube->triangles()) triangles_.push_back(base + i);
}

// Turns copies of the arrays, so the builder stays unchanged and can finish again with another
// turn. toFrame must be a unit quaternion, as the normals are not normalised again.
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
  // The lookup inserts a null entry for a new name, which the test below fills. The colour counts
  // only then: a later call with the same name and another colour gets the first material back.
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
  // The part takes its parent's layer, or layer 0 when it has no parent.
  part->setLayer(parent ? parent->layer() : 0);
  part->addComponent<eng::MeshFilter>()->setSharedMesh(eng::primitiveMesh(shape));
  part->addComponent<eng::MeshRenderer>()->setSharedMaterial(material);
  return part;
}

// Gives each segment six vertices of its own, three for the side and three for the base, so that
// the edges stay sharp. The default 12 segments make 72 vertices and 24 triangles; fewer than 3
// enclose no volume.
std::shared_ptr<eng::Mesh> coneMesh(const std::string& name, int segments) {
  std::vector<glm::vec3> v, n;
  std::vector<glm::vec2> uv;
  std::vector<int> tris;
  const glm::vec3 apex(0, 1, 0);
  auto rim = [segments](int i) {
    const float a = 2.0f * 3.14159265f * static_cast<float>(i) / static_cast<float>(segments);
    return glm::vec3(0.5f * std::cos(a), 0, 0.5f * std::sin(a));
  };
  for (int i = 0; i < segments; ++i) {
    // The last segment ends at rim(segments), a full turn, which meets rim(0) up to rounding and
    // closes the cone.
    const glm::vec3 a = rim(i), b = rim(i + 1);
    // The side, wound so that it faces outwards in the left-handed frame.
    const glm::vec3 side = glm::normalize(glm::cross(apex - a, b - a));
    const int s = static_cast<int>(v.size());
    v.insert(v.end(), {a, apex, b});
    n.insert(n.end(), {side, side, side});
    uv.insert(uv.end(), {{0, 0}, {0.5f, 1}, {1, 0}});
    tris.insert(tris.end(), {s, s + 1, s + 2});
    // The base, facing down.
    const int f = static_cast<int>(v.size());
    v.insert(v.end(), {glm::vec3(0.0f), a, b});
    n.insert(n.end(), 3, glm::vec3(0, -1, 0));
    uv.insert(uv.end(), {{0.5f, 0.5f}, {0, 0}, {1, 0}});
    tris.insert(tris.end(), {f, f + 1, f + 2});
  }
  auto mesh = std::make_shared<eng::Mesh>(name);
  mesh->setVertices(std::move(v));
  mesh->setNormals(std::move(n));
  mesh->setUv(std::move(uv));
  mesh->setTriangles(std::move(tris));
  return mesh;
}
