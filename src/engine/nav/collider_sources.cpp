// The physics colliders under a surface's root as navigation shapes: boxes,
// meshes and terrain heightfields; spheres and capsules as their boxes.
// Triggers, disabled colliders and moving parts (controllers, wheels) are
// not ground.
#include "engine/nav/collider_sources.h"

#include "engine/physics/collider.h"
#include "engine/physics/terrain.h"

namespace eng::nav_detail {

namespace {

// Whether the collider takes part: enabled, and its object and every object
// up to the root active of their own. Under an active root that is being
// active in the hierarchy; it also holds while the root's tree is being
// activated, before the children's own hooks have run.
bool partOfTree(const Collider& c, const Object& root) {
  if (!c.enabled() || !root.activeInHierarchy()) return false;
  for (const Object* o = c.object(); o && o != &root; o = o->parent())
    if (!o->activeSelf()) return false;
  return true;
}

}  // namespace

void collectColliders(const Object& root, std::vector<NavSource>& out) {
  std::vector<Collider*> colliders;
  root.getComponentsInChildren<Collider>(colliders, true);
  for (Collider* c : colliders) {
    if (!partOfTree(*c, root) || c->isTrigger()) continue;
    const glm::mat4& toWorld = c->object()->localToWorld();
    if (auto* box = dynamic_cast<BoxCollider*>(c)) {
      out.push_back(NavSource::box(box->center(), box->size() * 0.5f, toWorld));
    } else if (auto* sphere = dynamic_cast<SphereCollider*>(c)) {
      out.push_back(NavSource::box(sphere->center(), glm::vec3(sphere->radius()), toWorld));
    } else if (auto* capsule = dynamic_cast<CapsuleCollider*>(c)) {
      glm::vec3 half(capsule->radius());
      half[static_cast<int>(capsule->direction())] = capsule->height() * 0.5f;
      out.push_back(NavSource::box(capsule->center(), half, toWorld));
    } else if (auto* meshCollider = dynamic_cast<MeshCollider*>(c)) {
      if (const auto& mesh = meshCollider->mesh(); mesh && !mesh->indices.empty())
        out.push_back(NavSource::mesh(mesh->vertices, mesh->indices, toWorld));
    } else if (auto* terrain = dynamic_cast<TerrainCollider*>(c)) {
      const auto& data = terrain->terrainData();
      if (!data) continue;
      const int n = data->heightmapResolution();
      Grid<float> heights = data->heights(0, 0, n, n);
      const glm::vec3 size = data->size();
      out.push_back(NavSource::heightfield(n, n, std::move(heights.data), glm::vec3(0.0f), glm::vec2(size.x, size.z),
                                           size.y, toWorld));
    }
  }
}

}  // namespace eng::nav_detail
