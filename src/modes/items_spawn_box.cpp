#include "modes/items_spawn_box.h"

#include "engine/random.h"
#include "engine/scene_data/mesh.h"
#include "engine/scene_data/renderer.h"

#include <vector>

void ItemsSpawnBox::onCreate() {
  Singleton = this;
  RecalculateBounds();
  worldBounds = WorldBounds();
}

void ItemsSpawnBox::RecalculateBounds() {
  eng::Object* o = object();
  const auto* own = o->getComponent<eng::MeshFilter>();
  eng::Bounds b = own && own->sharedMesh() ? own->sharedMesh()->bounds() : eng::Bounds{};
  std::vector<eng::MeshFilter*> filters;
  o->getComponentsInChildren(filters, true);
  for (const eng::MeshFilter* f : filters) {
    if (!f->sharedMesh()) continue;
    const eng::Bounds& m = f->sharedMesh()->bounds();
    // The marker's own mesh sits at the origin of the box's frame; counting
    // its position in its parent too would stretch the box towards the world origin.
    const glm::vec3 at = f->object() == o ? glm::vec3(0.0f) : f->object()->localPosition();
    b.encapsulate(at + m.center - m.extents);
    b.encapsulate(at + m.center + m.extents);
  }
  bounds = b;
}

eng::Bounds ItemsSpawnBox::WorldBounds() const {
  return {bounds.center + object()->position(), bounds.extents * object()->lossyScale()};
}

glm::vec3 ItemsSpawnBox::getRandomPos() {
  eng::Random& rnd = eng::random();
  const glm::vec3 c = worldBounds.center, e = worldBounds.extents;
  const float x = rnd.range(-e.x / 2, e.x / 2), y = rnd.range(-e.y / 2, e.y / 2), z = rnd.range(-e.z / 2, e.z / 2);
  return c + 0.8f * glm::vec3(x, y, z);
}
