// Houses on generated islands: a flat dry spot away from roads and other
// houses, the ground pulled to the house, the model set into it by its kind,
// and the grass under it cleared.
#include "world/height_mods.h"
#include "world/house_prefabs_list.h"
#include "world/terrain_manager.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_data/renderer.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

namespace {

// How far a house model sits above (or below) the ground at its spot.
float houseHeightOffset(std::string_view name) {
  if (name.find("abandonedHouse9_twoEntrances_3floors") != std::string_view::npos) return 0.75f;
  if (name.find("abandonedHouse5") != std::string_view::npos) return -1.25f;
  if (name.find("abandonedHouse10_flatRoofEntry") != std::string_view::npos) return -0.75f;
  return 0.0f;
}

// What the house draws, skipping renderers with (nearly) empty bounds; a
// house that draws nothing gives an empty box at its position.
eng::Aabb houseBounds(const eng::Object& house) {
  std::vector<eng::MeshRenderer*> renderers;
  house.getComponentsInChildren(renderers, true);
  std::optional<eng::Aabb> box;
  for (const eng::MeshRenderer* r : renderers) {
    const eng::Aabb b = r->worldBounds();
    if (glm::length(b.extents) < 0.1f) continue;
    if (box) box->encapsulate(b);
    else box = b;
  }
  return box.value_or(eng::Aabb{house.position(), glm::vec3(0.0f)});
}

}  // namespace

void TerrainManager::addHouse() {
  HousePrefabsList* templates = HousePrefabsList::Singleton.get();
  if (!templates || templates->list.empty()) return;

  glm::vec3 p;
  bool found = false;
  for (int attempt = 0; attempt < 10 && !found; ++attempt) {
    p = findBestFlatArea(glm::vec3(0.0f), 1000.0f, 5.0f, 1000);
    // The spot comes back at height 0; houses stand on the ground, so the
    // distance to them is measured from the ground at the spot.
    const glm::vec3 onGround{p.x, SampleHeightAt(p.x, p.z), p.z};
    found = !isRoadWithinDist(p, 8.0f) && !isHouseWithinDist(onGround, 10.0f);
  }
  if (!found) {
    eng::logInfo("addHouse: no free flat spot after 10 attempts");
    return;
  }

  const int count = static_cast<int>(templates->list.size());
  const eng::Object* pfb = templates->list[static_cast<size_t>(myRandomRange(0, count))].get();
  if (!pfb) {
    eng::logWarning("addHouse: an empty house template entry; nothing built");
    return;
  }
  const glm::vec3 at{p.x, SampleHeightAt(p.x, p.z), p.z};
  eng::Object* house = eng::Engine::current().instantiate(pfb, at, pfb->rotation());

  std::vector<glm::vec3> spot{at};
  for (const float radius : {10.0f, 11.0f, 12.0f, 13.0f})
    HeightMods::doTerrainInteraction(spot, HeightMod::MoveToGivePoint_FallofLinear, radius);

  house->translate({0.0f, houseHeightOffset(house->name()), 0.0f});
  house->setParent(staticTerrainParent.get(), true);

  eng::Aabb box = houseBounds(*house);
  box.extents += glm::vec3(1.0f);
  box.extents.y += 10000.0f;
  clearGrassInBounds(box);
  houses.emplace_back(house);
}

void TerrainManager::addHouses() {
  for (int i = 0; i < 5; ++i) addHouse();
}

bool TerrainManager::isHouseWithinDist(const glm::vec3& p, float d) const {
  return std::any_of(houses.begin(), houses.end(), [&](const eng::Handle<eng::Object>& h) {
    const eng::Object* house = h.get();
    return house && glm::distance(house->position(), p) < d;
  });
}
