// Where the ground is: heights from the height graph, ground found by rays
// straight down against the built world, random land points drawn from the
// generation-wide generator, and reachability over the navigation mesh.
#include "world/terrain_grid_cell.h"
#include "world/terrain_manager.h"

#include "engine/log.h"
#include "engine/nav/nav_world.h"
#include "engine/physics/physics.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Rays from castDown start at this height, so a length of 3000 reaches down to y = -1000 and one
// of 4000 to y = -2000.
constexpr float kRayStartY = 2000.0f;
constexpr uint32_t kDefaultLayerMask = 1u;
constexpr uint32_t kNavAreasUpTo23 = 16777215u;

// Casts the shared query ray straight down from (x, 2000, z) into the shared hit.
bool castDown(float x, float z, float length, uint32_t mask) {
  TerrainManager::r.origin = {x, kRayStartY, z};
  TerrainManager::r.direction = {0.0f, -1.0f, 0.0f};
  // Without this reset, a miss could leave the collider of an earlier query for hitIsTerrain to
  // read.
  TerrainManager::rh = eng::RaycastHit{};
  return eng::physics(eng::Engine::current())
      .raycast(TerrainManager::r.origin, TerrainManager::r.direction, &TerrainManager::rh, length, mask);
}

// Judges the latest castDown, so ask before casting again; with no collider the answer is false.
bool hitIsTerrain() { return TerrainManager::rh.collider && TerrainManager::rh.collider->isTerrain(); }

}  // namespace

// Maps noise from -1 to 1 onto terrainYOfs to terrainYOfs + terrainMaxHeight. With 128 and -32,
// noise 0 gives 0.5 * 128 - 32 = 32. The sum stays in double and is narrowed once, since earlier
// rounding could change the heights. Without a height graph the ground is flat at terrainYOfs.
float TerrainManager::SampleHeightAt(float x, float z) const {
  if (!hNoise) return terrainYOfs;
  const double n = hNoise->Noise(x, 0.0, z);
  return static_cast<float>((n * 0.5 + 0.5) * static_cast<double>(terrainMaxHeight) +
                            static_cast<double>(terrainYOfs));
}

glm::vec3 TerrainManager::dropToFloor(const glm::vec3& v) const { return {v.x, SampleHeightAt(v.x, v.z), v.z}; }

float TerrainManager::getWaterLevel() {
  if (!instance) {
    eng::logError("getWaterLevel: ERROR: no instance set yet!");
    return 0.0f;
  }
  return TerrainWaterSource::get();
}

bool TerrainManager::isUnderWater(const glm::vec3& p) {
  // Tested here too, because the fallback of 0 from getWaterLevel would make points with negative
  // y count as under water.
  if (!instance) {
    eng::logError("isUnderWater: ERROR: no instance set yet!");
    return false;
  }
  return p.y < getWaterLevel();
}

float TerrainManager::getSandLerpStart() {
  const float w = getWaterLevel();
  return instance ? w + instance->waterLevel_ofs_sandLerpStart : w;
}

float TerrainManager::getSandLerpEnd() {
  const float w = getWaterLevel();
  return instance ? w + instance->waterLevel_ofs_sandLerpEnd : w;
}

// Stores the sampled height in lastOnGroundYCheck even when the answer is false; the searches
// below read it right after a true result. The comparison is strict: at water level 0 and margin
// 0.5, a height of 0.5 is not ground.
bool TerrainManager::isOnGround(float x, float z, float waterMargin) {
  const float h = SampleHeightAt(x, z);
  lastOnGroundYCheck = h;
  return h > getWaterLevel() + waterMargin;
}

bool TerrainManager::isRiverPoint(float x, float y, float z) const {
  return std::any_of(riverMods.begin(), riverMods.end(),
                     [&](const NoisePtr& n) { return n && n->IsInsideRiverRange(x, y, z); });
}

// Only the first thing the ray meets counts. If that is neither terrain nor a road mesh, the
// ground beneath it is not looked for and y becomes 0, as for a miss.
glm::vec3 TerrainManager::getPosAt(float x, float z) const {
  if (castDown(x, z, 3000.0f, kDefaultLayerMask)) {
    if (hitIsTerrain()) return rh.point;
    if (eng::Object* o = rh.object(); o && o->name().find("RoadMesh") != std::string::npos) return rh.point;
  }
  return {x, 0.0f, z};
}

// True whenever the first hit is not terrain, so a miss counts as rock too.
bool TerrainManager::isRockPoint(const glm::vec3& pos) const {
  if (!castDown(pos.x, pos.z, 4000.0f, static_cast<uint32_t>(mask_defaultAndRock))) return true;
  return !hitIsTerrain();
}

// Tests the height graph, so no cell needs to be built yet. Drawing x before z is part of the
// random sequence; swapping them would change the points a seed yields.
bool TerrainManager::findRandomGroundPoint(glm::vec3& o, float waterMargin) {
  for (int i = 0; i < 10000; ++i) {
    const float x = myRandomRange(-2000.0f, 2000.0f);
    const float z = myRandomRange(-2000.0f, 2000.0f);
    if (isOnGround(x, z, waterMargin)) {
      o = {x, lastOnGroundYCheck, z};
      return true;
    }
  }
  o = glm::vec3(0.0f);
  return false;
}

// The 24 steps of 15 degrees go round the circle once from a random start. Angle 0 lies along +z,
// because the sine drives x.
bool TerrainManager::findOnGroundPositionAroundPoint(const glm::vec3& c, float radius, glm::vec3& o) {
  float a = static_cast<float>(myRandomRange(0, 360));
  for (int i = 0; i < 24; ++i) {
    const float rad = glm::radians(a);
    const float px = c.x + std::sin(rad) * radius;
    const float pz = c.z + std::cos(rad) * radius;
    if (isOnGround(px, pz, 0.5f)) {
      o = {px, lastOnGroundYCheck, pz};
      return true;
    }
    a += 15.0f;
  }
  o = glm::vec3(0.0f);
  return false;
}

glm::vec3 TerrainManager::findNearEdgePosition() {
  for (int tries = 0; tries < 10; ++tries) {
    glm::vec3 d{myRandomRange(-1.0f, 1.0f), 0.0f, 0.0f};
    d.z = myRandomRange(-1.0f, 1.0f);
    const float len = glm::length(d);
    d = len > 0.00001f ? d / len : glm::vec3(0.0f);
    const float w = getWaterLevel();
    // Walks inwards from 2000 to 5, at most 400 samples, so the first height more than 1 above the
    // water is met from the outer side.
    for (int n = 2000; n >= 5; n -= 5) {
      const float fn = static_cast<float>(n);
      const float h = SampleHeightAt(d.x * fn, d.z * fn);
      if (h > w + 1.0f) {
        eng::logInfo("Spawner success at try {}", tries);
        return {d.x * fn, h + 1.0f, d.z * fn};
      }
    }
  }
  eng::logInfo("Spawner failed\n");
  return glm::vec3(0.0f);
}

bool TerrainManager::getRandomPointOnTerrain(const glm::vec3& center, float span, int maxTries, glm::vec3& res) {
  return searchPointOnTerrain(center, span, maxTries, res, nullptr);
}

// Each try draws a column within span of the centre, then needs terrain as the first hit, not
// below the water, a navigation position near it and the consent of accept, if given. On failure
// res is zero.
bool TerrainManager::searchPointOnTerrain(const glm::vec3& center, float span, int maxTries, glm::vec3& res,
                                          const std::function<bool(const glm::vec3&)>& accept) {
  res = glm::vec3(0.0f);
  const float w = TerrainWaterSource::get();
  if (maxTries <= 0) return false;
  eng::NavWorld& nav = eng::NavWorld::of(eng::Engine::current());
  for (int i = 0; i < maxTries; ++i) {
    const float dx = myRandomRange(-span, span);
    const float dz = myRandomRange(-span, span);
    if (!castDown(center.x + dx, center.z + dz, 4000.0f, static_cast<uint32_t>(mask_defaultAndRock))) continue;
    if (rh.point.y < w || !hitIsTerrain()) continue;
    if (!nav.samplePosition(rh.point, 1.0f, kNavAreasUpTo23, nma)) continue;
    // Copied out of the shared nma, because the callback may start another query that overwrites
    // it.
    const glm::vec3 found = nma.position;
    if (accept && !accept(found)) continue;
    res = found;
    return true;
  }
  return false;
}

// A path that is found but not complete counts as unreachable.
bool TerrainManager::isReachable(const glm::vec3& a, const glm::vec3& b) {
  eng::NavWorld& nav = eng::NavWorld::of(eng::Engine::current());
  nmaPath.clear();
  const bool found = nav.calculatePath(a, b, eng::kNavAllAreas, nmaPath);
  return found && nmaPath.status == eng::NavPathStatus::Complete;
}

bool TerrainManager::isMainPointReachable(const glm::vec3& p) {
  if (!mainPoint) return true;
  return isReachable(mainPoint->p, p);
}

void TerrainManager::detectMainIslandPoints() {
  nmaPath = eng::NavPath{};
  mainPoint.reset();
  pts.clear();
  for (int i = 0; i < 200; ++i) {
    glm::vec3 p;
    if (getRandomPointOnTerrain(glm::vec3(0.0f), 2000.0f, 100, p)) pts.push_back(IslandPoint{p, 0});
  }
  // Tests ordered pairs, each point with itself included, so 200 points cost 200 * 200 = 40000
  // path queries.
  for (IslandPoint& a : pts)
    for (const IslandPoint& b : pts)
      if (isReachable(a.p, b.p)) a.connected += 1;
  if (pts.empty()) return;
  // The stable sort lets the point found first win a tie, so the choice follows the draw order.
  std::stable_sort(pts.begin(), pts.end(),
                   [](const IslandPoint& a, const IslandPoint& b) { return a.connected > b.connected; });
  mainPoint = pts.front();
}

// Dot product of AB and BC, positive when C lies beyond B. For A (0, 0), B (10, 0) and C (13, 4)
// it is 10 * 3 = 30.
float TerrainManager::DotProductXZ(const glm::vec3& A, const glm::vec3& B, const glm::vec3& C) {
  return (B.x - A.x) * (C.x - B.x) + (B.z - A.z) * (C.z - B.z);
}

float TerrainManager::CrossProductXZ(const glm::vec3& A, const glm::vec3& B, const glm::vec3& C) {
  return (B.x - A.x) * (C.z - A.z) - (B.z - A.z) * (C.x - A.x);
}

float TerrainManager::DistanceXZ(const glm::vec3& A, const glm::vec3& B) { return std::sqrt(DistanceXZSquare(A, B)); }

float TerrainManager::DistanceXZSquare(const glm::vec3& A, const glm::vec3& B) {
  const float dx = A.x - B.x, dz = A.z - B.z;
  return dx * dx + dz * dz;
}

float TerrainManager::LineToPointDistance2D(const glm::vec3& A, const glm::vec3& B, const glm::vec3& C,
                                            bool isSegment) {
  // For A (0, 0), B (10, 0) and C (13, 4) the segment answer is the distance to B, 5, while the
  // endless line gives 40 / 10 = 4. The second test swaps A and B to catch points before A.
  if (isSegment) {
    if (DotProductXZ(A, B, C) > 0) return DistanceXZ(B, C);
    if (DotProductXZ(B, A, C) > 0) return DistanceXZ(A, C);
  }
  return std::fabs(CrossProductXZ(A, B, C) / DistanceXZ(A, B));
}

float TerrainManager::LineToPointDistance2DSquare(const glm::vec3& A, const glm::vec3& B, const glm::vec3& C,
                                                  bool isSegment) {
  const float d = LineToPointDistance2D(A, B, C, isSegment);
  return d * d;
}

// Fewer than two points form no segment and give false. Height is ignored, and a point exactly rad
// away is outside.
bool TerrainManager::isPathWithinDist(const std::vector<glm::vec3>& p, float rad, const glm::vec3& point) {
  for (size_t i = 1; i < p.size(); ++i)
    if (LineToPointDistance2DSquare(p[i], p[i - 1], point, true) < rad * rad) return true;
  return false;
}

TerrainGridCell* TerrainManager::findCell(int x, int z) const { return findCellIn(ter, x, z); }

eng::Terrain* TerrainManager::findCell_Ter(int x, int z) const { return findCellTerrainIn(ter, x, z); }
