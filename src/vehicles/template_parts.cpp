// The built-in templates' shared pieces, in plain colours on primitives.
#include "vehicles/template_parts.h"

#include "engine/engine.h"
#include "engine/physics/collider.h"
#include "engine/render/primitives.h"
#include "engine/scene_data/material.h"
#include "engine/scene_data/mesh.h"
#include "engine/scene_data/renderer.h"
#include "engine/scene_data/shader.h"

#include <utility>
#include <vector>

namespace vehicle_parts {

// Builds the parts that the vehicle templates are assembled from. node creates a placed, unscaled
// template object; box and runOverTrigger start from it and add a visible cube or an invisible
// trigger. Materials and wheel meshes are made anew on each call, so a caller that wants to share
// one keeps the pointer.
std::shared_ptr<eng::Material> colour(const char* name, glm::vec4 c) {
  auto m = std::make_shared<eng::Material>(eng::Shader::standard(), name);
  m->setColor(c);
  return m;
}

eng::Object* node(eng::Engine& e, const char* name, eng::Object* parent, glm::vec3 at) {
  eng::Object* o = e.createTemplate(name, parent);
  o->setLocalPosition(at);
  return o;
}

eng::Object* box(eng::Engine& e, const char* name, eng::Object* parent, glm::vec3 at, glm::vec3 size,
                 const std::shared_ptr<eng::Material>& m) {
  eng::Object* o = node(e, name, parent, at);
  // The size is the object's scale, so a child of a box would be stretched too; moving parts hang
  // on plain nodes instead.
  o->setLocalScale(size);
  o->addComponent<eng::MeshFilter>()->setSharedMesh(eng::primitiveMesh(eng::PrimitiveType::Cube));
  o->addComponent<eng::MeshRenderer>()->setSharedMaterial(m);
  return o;
}

eng::Object* runOverTrigger(eng::Engine& e, eng::Object* root, glm::vec3 centre, glm::vec3 size) {
  eng::Object* o = node(e, "RunOver", root, centre);
  // A later setLayerRecursively on the root would overwrite this layer, so templates call this
  // function last.
  o->setLayer(kRunOverLayer);
  auto* box = o->addComponent<eng::BoxCollider>();
  box->setSize(size);
  box->setTrigger(true);
  return o;
}

// The cylinder primitive (axis y, 1 m across, 2 m tall) scaled and laid on its side.
std::shared_ptr<eng::Mesh> wheelMesh(const std::string& name, float radius, float halfWidth) {
  {
    const eng::Mesh& cyl = *eng::primitiveMesh(eng::PrimitiveType::Cylinder);
    auto m = std::make_shared<eng::Mesh>(name);
    std::vector<glm::vec3> v, n;
    // With radius 0.4 and half width 0.2, the rim point (0.5, 1, 0) becomes (0.2, 0.4, 0).
    for (const glm::vec3& p : cyl.vertices()) v.emplace_back(p.y * halfWidth, p.x * 2 * radius, p.z * 2 * radius);
    // Normals need only the swap: caps face along the axle and the round side is scaled evenly, so
    // directions and lengths hold.
    for (const glm::vec3& q : cyl.normals()) n.emplace_back(q.y, q.x, q.z);
    m->setVertices(std::move(v));
    m->setNormals(std::move(n));
    m->setUv(cyl.uv());
    // The swap of two axes mirrors the mesh: the triangles turn round.
    std::vector<int> t = cyl.triangles();
    for (size_t i = 0; i + 2 < t.size(); i += 3) std::swap(t[i + 1], t[i + 2]);
    m->setTriangles(std::move(t));
    return m;
  }
}

}  // namespace vehicle_parts
