// Furnishing a streamed island: ruins sunk into low ground, item boxes and
// gems, spawn and target markers on reachable dry land, and the starter items
// of a survival base. Every choice draws from the generation-wide generator,
// so a seed furnishes its island the same way when the calls come in the
// same order.
#include "world/content_seams.h"
#include "world/terrain_manager.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/math.h"
#include "engine/physics/collider.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int kCirclePoints = 16;
constexpr float kRuinWaterMargin = 5.0f;

// Point i of the 16 around c on the circle of the given radius (bearing i x 22.5 degrees).
glm::vec3 circlePoint(const glm::vec3& c, int i, float radius) {
  const float a = glm::radians(22.5f * static_cast<float>(i));
  return {c.x + std::sin(a) * radius, 0.0f, c.z + std::cos(a) * radius};
}

float lowestOnCircle(const TerrainManager& tm, const glm::vec3& c, float radius) {
  float lowest = 0.0f;
  for (int i = 0; i < kCirclePoints; ++i) {
    const glm::vec3 p = circlePoint(c, i, radius);
    const float h = tm.SampleHeightAt(p.x, p.z);
    lowest = i == 0 ? h : std::min(lowest, h);
  }
  return lowest;
}

// Placed ruins block the way: a copy without any collider gets a box, and an
// untagged copy is tagged "Ruins".
void finishRuin(eng::Object& copy, bool addCollider) {
  if (addCollider && !copy.getComponent<eng::Collider>()) copy.addComponent<eng::BoxCollider>();
  if (copy.tag().empty() || copy.tag() == "Untagged") copy.setTag("Ruins");
}

// The starter items, drawn uniformly.
constexpr std::array<ItemType, 13> kStarterItems = {
    ItemType::Plank,  ItemType::Plank,         ItemType::Plank,         ItemType::Scrap, ItemType::Scrap,
    ItemType::Scrap,  ItemType::Stone,         ItemType::Stone,         ItemType::Stone, ItemType::Potato,
    ItemType::BottleOfWater, ItemType::BottleOfWater, ItemType::Ammo_Flamer,
};

}  // namespace

bool TerrainManager::RUIN_FindSuitableLowestPointRadius(float radius, glm::vec3& o) {
  o = glm::vec3(0.0f);
  glm::vec3 c;
  if (!findRandomGroundPoint(c, kRuinWaterMargin)) {
    eng::logInfo("RUIN_FindSuitableLowestPointRadius: failed to find start point\n");
    return false;
  }
  o = {c.x, lowestOnCircle(*this, c, radius), c.z};
  return true;
}

eng::Object* TerrainManager::RUIN_PlaceSingle(float rad, const eng::Object* pfb, float upOfs) {
  glm::vec3 o;
  if (!RUIN_FindSuitableLowestPointRadius(rad, o)) return nullptr;
  if (!pfb) {
    eng::logWarning("RUIN_PlaceSingle: an empty template entry; nothing placed");
    return nullptr;
  }
  eng::Object* copy = eng::Engine::current().instantiate(pfb);
  finishRuin(*copy, !copy->compareTag("Items"));
  copy->setPosition({o.x, o.y + upOfs, o.z});
  return copy;
}

void TerrainManager::RUIN_CreateColumnCircle() {
  glm::vec3 c;
  if (!findRandomGroundPoint(c, kRuinWaterMargin)) {
    eng::logInfo("RUIN_CreateColumnCircle: failed to find start point\n");
    return;
  }
  if (pfb_ruin_column.empty()) return;
  const float y = lowestOnCircle(*this, c, 30.0f) - 0.25f;
  const glm::quat rot = eng::angleAxis(-90.0f, eng::kRight);
  eng::Engine& engine = eng::Engine::current();
  for (int i = 0; i < kCirclePoints; ++i) {
    const eng::Object* pfb = pfb_ruin_column[static_cast<size_t>(i) % pfb_ruin_column.size()].get();
    if (!pfb) continue;
    glm::vec3 p = circlePoint(c, i, 30.0f);
    p.y = y;
    finishRuin(*engine.instantiate(pfb, p, rot), true);
  }
}

void TerrainManager::placeItems() {
  if (pfb_itemBoxes.empty()) return;
  for (int i = 0; i < lvl_itemBoxesCount; ++i)
    RUIN_PlaceSingle(0.1f, pfb_itemBoxes[static_cast<size_t>(i) % pfb_itemBoxes.size()].get(), 0.25f);
}

void TerrainManager::placeGems() {
  if (pfb_gems.empty()) return;
  for (int i = 0; i < lvl_gemsCount; ++i)
    RUIN_PlaceSingle(0.1f, pfb_gems[static_cast<size_t>(i) % pfb_gems.size()].get(), 0.25f);
}

void TerrainManager::resetItemsAndGems() {
  placeItems();
  placeGems();
}

void TerrainManager::resetGems() { placeGems(); }

// Placed gems stay where they are.
void TerrainManager::removeAllGems() {}

void TerrainManager::distributeRandomSurvivalItems(int maxCount) {
  int made = 0;
  for (int i = 0; i < maxCount; ++i) {
    const float x = myRandomRange(-50.0f, 50.0f);
    const float z = myRandomRange(-50.0f, 50.0f);
    const ItemType type = kStarterItems[static_cast<size_t>(myRandomRange(0, 13))];
    if (!SurvivalItemSeams::instantiateItemPickup) continue;
    eng::Object* pickup = SurvivalItemSeams::instantiateItemPickup(type, {x, 1000.0f, z}, 1);
    if (!pickup) continue;
    ++made;
    if (SurvivalItemSeams::dropToTerrain) SurvivalItemSeams::dropToTerrain(pickup);
  }
  if (maxCount > 0) eng::logInfo("Starter items: {} of {} pickups placed", made, maxCount);
}

bool TerrainManager::spawnRandomPointOnTerrain(const eng::Object* pfb, const glm::vec3& center, float span,
                                               int maxTries) {
  glm::vec3 p;
  const auto reachable = [this](const glm::vec3& at) { return bDoubleIsland || isMainPointReachable(at); };
  if (!searchPointOnTerrain(center, span, maxTries, p, reachable)) return false;
  if (pfb) eng::Engine::current().instantiate(pfb, p, pfb->rotation());
  return true;
}

// A missing template places nothing, but its searches draw as they would
// with one, so every later draw of the island (starter items among them)
// stays the same.
int TerrainManager::spawnRandomPointsOnTerrain(const eng::Object* pfb, int count) {
  if (!pfb) eng::logWarning("spawnRandomPointsOnTerrain: no marker template; {} markers are not placed", count);
  int placed = 0;
  for (int i = 0; i < count; ++i)
    if (spawnRandomPointOnTerrain(pfb, glm::vec3(0.0f), 2000.0f, 200)) ++placed;
  if (pfb) eng::logInfo("spawnRandomPointsOnTerrain: {} of {} \"{}\" markers placed", placed, count, pfb->name());
  return pfb ? placed : 0;
}

int TerrainManager::setupSpawnsGroup(const eng::Object* pfb, const glm::vec3& start, const glm::vec3& dir,
                                     int targetCount) {
  if (!pfb) eng::logWarning("setupSpawnsGroup: no marker template; the group is not placed");
  int placed = 0;
  glm::vec3 p = start;
  for (int step = 0; step < 6000 && placed <= targetCount; ++step) {
    p += dir * 0.5f;
    if (!spawnRandomPointOnTerrain(pfb, p, 15.0f, 10)) continue;
    ++placed;
    for (int k = 0; k < 15 && placed <= targetCount; ++k)
      if (spawnRandomPointOnTerrain(pfb, p, 15.0f, 10)) ++placed;
  }
  if (!pfb) return 0;
  eng::logInfo("setupSpawnsGroup: {} \"{}\" markers placed", placed, pfb->name());
  return placed;
}

void TerrainManager::setupTeamGameSpawns() {
  setupSpawnsGroup(pfb_spawnBlue.get(), {-3000.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, 100);
  setupSpawnsGroup(pfb_spawnRed.get(), {3000.0f, 0.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, 100);
}
