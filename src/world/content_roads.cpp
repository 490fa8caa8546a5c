// Flat ground and roads: height ranges around a point and along a path from
// the height graph alone, the flattest dry spot among random tries, and a
// road grown from such a spot in 7 m steps over level ground, shaped into the
// terrain, cleared of trees, rocks and grass.
#include "world/bezier_spline.h"
#include "world/height_mods.h"
#include "world/terrain_grid_cell.h"
#include "world/terrain_manager.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/math.h"

#include <algorithm>
#include <cmath>

namespace {

// Length of one road segment; the second point and every extension lie this far from the point
// before, unless no bearing fits.
constexpr float kRoadStep = 7.0f;
// A segment whose height span is below this is taken without trying the remaining bearings, so an
// early bearing that is level enough wins over a flatter one later in the circle.
constexpr float kTakeAtOnceSpan = 4.0f;
constexpr float kMinRoadGround = 2.0f;

// Bearing 0 points along +z and 90 along +x, matching the atan2(d.x, d.z) in addTerRoad, so a
// heading computed there can be fed back in.
glm::vec3 bearingOffset(float degrees, float length) {
  const float a = glm::radians(degrees);
  return {std::sin(a) * length, 0.0f, std::cos(a) * length};
}

}  // namespace

// Samples 24 bearings, 15 degrees apart, every 0.25 m outward from 0.1 m; a radius of 5 takes 20
// samples per bearing, 480 in all. The extremes stay in hspan_min and hspan_max, which callers
// read right after the call, before the next one overwrites them. rad has to exceed 0.1 for
// anything to be sampled.
float TerrainManager::getHeightSpan(const glm::vec3& p, float rad) {
  hspan_min = 99999.0f;
  hspan_max = -9999.0f;
  if (rad > 0.1f) {
    for (int b = 0; b < 24; ++b) {
      const float a = glm::radians(15.0f * static_cast<float>(b));
      const float sx = std::sin(a), cz = std::cos(a);
      float e = 0.1f;
      do {
        const float h = SampleHeightAt(p.x + sx * e, p.z + cz * e);
        hspan_min = std::min(hspan_min, h);
        hspan_max = std::max(hspan_max, h);
        e += 0.25f;
      } while (e < rad);
    }
  }
  return hspan_max - hspan_min;
}

// Runs getHeightSpan on discs no more than about 0.25 m apart from a to b, both ends included, and
// merges their extremes into pathSpanMin and pathSpanMax. It overwrites hspan_min and hspan_max on
// the way.
float TerrainManager::getPathSpan(const glm::vec3& a, const glm::vec3& b, float radius) {
  pathSpanMin = 9999999.0f;
  pathSpanMax = -9999999.0f;
  const int n = static_cast<int>(std::ceil(4.0f * glm::length(b - a)));
  for (int i = 0; i <= n; ++i) {
    // Two equal points give one sample at a rather than a division by zero.
    const float t = n > 0 ? std::clamp(static_cast<float>(i) / static_cast<float>(n), 0.0f, 1.0f) : 0.0f;
    getHeightSpan(a + (b - a) * t, radius);
    pathSpanMax = std::max(pathSpanMax, hspan_max);
    pathSpanMin = std::min(pathSpanMin, hspan_min);
  }
  return pathSpanMax - pathSpanMin;
}

// The returned y is center.y, not the ground height. When no try qualifies, the result is the
// world origin, whatever the center.
glm::vec3 TerrainManager::findBestFlatArea(const glm::vec3& center, float span, float rad, int maxTries) {
  float best = 99999.0f;
  glm::vec3 result(0.0f);
  for (int i = 0; i < maxTries; ++i) {
    // Each try draws x and then z, even if the spot is rejected later; another order or number of
    // draws would shift what the generator gives afterwards.
    glm::vec3 p{center.x + myRandomRange(-span, span), center.y, 0.0f};
    p.z = center.z + myRandomRange(-span, span);
    const float s = getHeightSpan(p, rad);
    if (hspan_min >= 1.0f && s < best && hspan_max <= maxRoadH) {
      best = s;
      result = p;
    }
  }
  return result;
}

void TerrainManager::addTerRoad() {
  std::vector<glm::vec3> road;
  const glm::vec3 a = findBestFlatArea(glm::vec3(0.0f), 1000.0f, 3.0f, 500);
  road.push_back(a);

  // The second point: the levellest dry bearing around the start.
  {
    float best = 99999.0f;
    glm::vec3 taken(0.0f);
    for (int b = 0; b < 24; ++b) {
      const glm::vec3 candidate = a + bearingOffset(15.0f * static_cast<float>(b), kRoadStep);
      const float s = getPathSpan(a, candidate, kRoadStep);
      if (pathSpanMin >= kMinRoadGround && s < best && pathSpanMax <= maxRoadH) {
        best = s;
        taken = candidate;
        if (s < kTakeAtOnceSpan) break;
      }
    }
    road.push_back(taken);
  }

  // Extensions keep roughly the heading (within about 32 degrees).
  for (int ext = 0; ext < 120; ++ext) {
    const glm::vec3 last = road.back();
    const glm::vec3 prev = road[road.size() - 2];
    const glm::vec3 d = glm::distance(last, prev) < 0.00001f ? glm::vec3(0.0f) : glm::normalize(last - prev);
    const float h = glm::degrees(std::atan2(d.x, d.z));
    float best = 9999999.0f;
    glm::vec3 taken = last;
    for (int o = 0; o < 24; ++o) {
      const glm::vec3 candidate = last + bearingOffset(h + 15.0f * static_cast<float>(o), kRoadStep);
      // Offsets count from straight ahead, so with a step of 15 degrees only 0, 15, 30, 330 and
      // 345 pass: cos 30 is 0.866, cos 45 only 0.707. Testing this first spares the costly path
      // span for the other 19.
      if (glm::dot(eng::normalizeSafe(candidate - last), d) < 0.85f) continue;
      const float s = getPathSpan(last, candidate, kRoadStep);
      if (s < best && pathSpanMin >= kMinRoadGround) {
        best = s;
        taken = candidate;
        if (s < kTakeAtOnceSpan) break;
      }
    }
    // With no usable candidate the last point is repeated. The next pass then has a zero heading,
    // every dot product fails, and the point repeats to the end, so a blocked road stops growing
    // but still holds 122 points.
    road.push_back(taken);
  }

  eng::Engine& engine = eng::Engine::current();
  eng::Object* roadObj = engine.createObject("Road", staticTerrainParent.get());
  auto* spline = roadObj->addComponent<BezierSpline>();
  spline->SetPoints(road);
  // The terrain is shaped before the road is generated, because the generated road follows the
  // ground as it is at that moment.
  for (const float mult : {1.0f, 1.0f, 1.5f, 2.5f}) spline->snapTerrainToRoadRawPoints(mult);
  spline->GenerateRoadAlongCurrentTerrain(true);
  roadObj->translate({0.0f, 0.05f, 0.0f});

  removeObjectsAlongPath(spline->GetPoints(), 4.0f, "Tree");
  removeObjectsAlongPath(spline->GetPoints(), 9.0f, "Rock");
  reprojectTrees();
  roadObj->setStatic(true);
  // Has to run before the move below, which hands the points over to savedRoads.
  clearGrassOnRoad(road, 5.0f);
  savedRoads.push_back(std::move(road));
}

// A straight 1000 m road through the origin along x. It is not added to savedRoads, so
// isRoadWithinDist does not see it.
void TerrainManager::addSimpleRoad() {
  eng::Object* roadObj = eng::Engine::current().createObject("Road");
  auto* spline = roadObj->addComponent<BezierSpline>();
  spline->SetPoints({{-500.0f, 0.0f, 0.0f}, {-50.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {50.0f, 0.0f, 0.0f},
                     {500.0f, 0.0f, 0.0f}});
  spline->GenerateRoadAlongCurrentTerrain(false);
}

void TerrainManager::removeObjectsAlongPath(const std::vector<glm::vec3>& p, float rad, std::string_view tag) {
  eng::Engine& engine = eng::Engine::current();
  for (eng::Object* o : engine.findAllWithTag(tag))
    if (isPathWithinDist(p, rad, o->position())) engine.destroyImmediate(o);
}

void TerrainManager::reprojectTrees() {
  // Without a tag of its own the manager would drag every untagged object
  // of the scene (cameras, players) down to the ground.
  const std::string& tag = object()->tag();
  if (tag.empty() || tag == "Untagged") return;
  for (eng::Object* o : eng::Engine::current().findAllWithTag(tag)) {
    const glm::vec3 at = o->position();
    o->setPosition(getPosAt(at.x, at.z));
  }
}

void TerrainManager::clearGrassOnRoad(const std::vector<glm::vec3>& ptsa, float rad) {
  for (const auto& h : ter)
    if (TerrainGridCell* c = h.get()) c->clearGrassOnRoad(ptsa, rad);
}

void TerrainManager::clearGrassInBounds(const eng::Aabb& bb) {
  for (const auto& h : ter)
    if (TerrainGridCell* c = h.get()) c->clearGrassInBounds(bb);
}

bool TerrainManager::isRoadWithinDist(const glm::vec3& p, float dist) const {
  return std::any_of(savedRoads.begin(), savedRoads.end(),
                     [&](const std::vector<glm::vec3>& road) { return isPathWithinDist(road, dist, p); });
}
