/*
 * Hides the map's drop areas while keeping their boxes as regions to draw random points from, and
 * lets a map opt out of airdrops. The area manager registers itself as the singleton on creation,
 * while the removal component waits for the manager that System_AirDrop's scene brings.
 */
#include "modes/air_drop_areas.h"

#include "modes/air_drop.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/random.h"
#include "engine/scene_data/renderer.h"

void AirDropSpawnAreaManager::onCreate() {
  singleton = this;
  hideAreas();
}

// Areas listed after creation (a map filled by code) are hidden too.
void AirDropSpawnAreaManager::onStart() { hideAreas(); }

void AirDropSpawnAreaManager::hideAreas() {
  const int layer = eng::Layers::fromName("AirDropSpawnArea");
  // Safe to repeat, as onCreate and onStart both do. Empty handles are skipped.
  for (const auto& h : spawnAreas) {
    eng::BoxCollider* area = h.get();
    if (!area) continue;
    if (auto* r = area->object()->getComponent<eng::MeshRenderer>()) r->setEnabled(false);
    area->object()->setLayer(layer);
  }
}

void AirDropSpawnAreaManager::onDestroy() {
  if (singleton.get() == this) singleton.reset();
}

glm::vec3 AirDropSpawnAreaManager::randomPointInArea(int index) const {
  const eng::BoxCollider* area =
      index >= 0 && index < static_cast<int>(spawnAreas.size()) ? spawnAreas[static_cast<size_t>(index)].get() : nullptr;
  if (!area) {
    eng::logWarning("airdrop: there is no drop area {}", index);
    return glm::vec3(0.0f);
  }
  eng::Random& r = eng::random();
  // Each axis lies within half the size of the centre, so a size of 10 gives -5 to 5.
  // transformPoint then applies the area object's own transform.
  const glm::vec3 local = area->center() + area->size() * glm::vec3(r.value() - 0.5f, r.value() - 0.5f, r.value() - 0.5f);
  glm::vec3 p = area->object()->transformPoint(local);
  p.y = 0;
  return p;
}

void RemoveAirDropsSystem::update() {
  AirDropManager* manager = System_AirDrop::airDropMgr.get();
  // Tried again on each update until a manager has registered.
  if (!manager) return;
  eng::Engine& engine = object()->engine();
  engine.destroy(manager->object());
  System_AirDrop::airDropMgr.reset();
  engine.destroy(object());
  setEnabled(false);
  eng::logInfo("airdrop: this map has no airdrops");
}
