/*
 * Picks random points in the air where parachuting characters appear. Each zone stores its box
 * when created, then hides its mesh and switches off its collider, so the stored box does not
 * follow a zone that moves later.
 */
#include "modes/parachuting_spawn_zone.h"

#include "engine/physics/collider.h"
#include "engine/random.h"
#include "engine/scene_data/renderer.h"

#include <algorithm>

void ParachutingSpawnZone::onCreate() {
  zones.push_back(this);
  eng::Object* o = object();
  if (auto* r = o->getComponent<eng::MeshRenderer>()) {
    bb = r->worldBounds();
    r->setEnabled(false);
  } else {
    // Without a mesh the box has no size, so each spawn is the object's own position.
    bb = eng::Bounds{o->position(), glm::vec3(0.0f)};
  }
  if (auto* c = o->getComponent<eng::Collider>()) c->setEnabled(false);
}

void ParachutingSpawnZone::onDestroy() { std::erase(zones, this); }

glm::vec3 ParachutingSpawnZone::getRandomSpawn() const {
  eng::Random& rnd = eng::random();
  const glm::vec3 lo = bb.min(), hi = bb.max();
  // Random in x and z, but y is fixed at the top face.
  return {rnd.range(lo.x, hi.x), bb.center.y + bb.extents.y, rnd.range(lo.z, hi.z)};
}

glm::vec3 ParachutingSpawnZone::getRandomSpawnInAnyZone() {
  eng::Random& rnd = eng::random();
  if (zones.empty())
    return {static_cast<float>(rnd.rangeIntInclusive(-100, 99)), 500, static_cast<float>(rnd.rangeIntInclusive(-100, 99))};
  return zones[static_cast<size_t>(rnd.rangeInt(0, static_cast<int>(zones.size())))]->getRandomSpawn();
}
