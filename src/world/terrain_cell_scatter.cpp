// The cell's rock, tree and bush scatter: forced rocks, then a regular grid
// read against the surface and tree noises. Every choice is a draw of the
// cell's seeded source, in a fixed order, so a seed gives the same
// candidates on every device.
#include "world/terrain_grid_cell.h"

#include "engine/engine.h"
#include "engine/math.h"
#include "engine/scene_data/object_pool.h"

#include <cmath>
#include <numbers>

// Rocks are placed as the grid is walked, while trees and bushes are only collected and placed at
// the end. Adding, removing or reordering a draw changes everything that follows it in the cell.
void TerrainGridCell::scatterObjects(TerrainManager& tm) {
  const float patchSize = tm.PatchSize;
  const float delta = TerrainManager::deltaBetweenSmallObjects;
  const float margin = 0.1f;

  // Forced rocks land inside this cell (drawn as cell-local offsets).
  for (int k = 0; k < TerrainManager::forcedRocksPerPatch; ++k) {
    // Separate statements fix x before z; as arguments of one call their order would be
    // unspecified.
    const float fx = patchSize * draw();
    const float fz = patchSize * draw();
    doRandomRockWrapper(oX + fx, oZ + fz);
  }

  // A zero step would never advance the loops.
  if (delta > 0.0f) {
    // With a patch of 100 and a step of 10 the points run from 5.1 to 85.1, nine on each axis.
    for (float lx = delta / 2.0f + margin; lx < patchSize - delta / 2.0f - margin; lx += delta) {
      for (float lz = delta / 2.0f + margin; lz < patchSize - delta / 2.0f - margin; lz += delta) {
        const float wx = oX + lx, wz = oZ + lz;
        const float s = tm.sNoise ? static_cast<float>(tm.sNoise->Noise(wx, 0.0, wz)) : 0.0f;
        if (s < -0.8f) {
          if (!TerrainManager::bSkipRocks) doRandomRockWrapper(wx, wz);
          continue;
        }
        if (!(s > 0.5f || TerrainManager::bAllowTreesOnGround)) continue;
        const float habs = getLocalHeightAt(lx, lz) + oY;
        const float threshold = TerrainManager::bAllowTreesOnSand ? real_wl_sandLerpStart : real_wl_sandLerpEnd;
        if (!(habs > threshold)) continue;
        const float tv = tm.tNoise ? static_cast<float>(tm.tNoise->Noise(wx, 0.0, wz)) : 0.0f;
        // Drawn before the test, so points that pass and points that fail both use one draw here.
        const float r = draw();
        // A higher draw raises the bar: with treeChanceStart 0.5 and a draw of 0.4, the tree noise
        // must exceed 0.7.
        if (!TerrainManager::bForceTrees &&
            !(TerrainManager::treeChanceStart + (1.0f - TerrainManager::treeChanceStart) * r < tv))
          continue;
        const float q = draw();
        if (q < TerrainManager::rockInsteadTreeChance) {
          doRandomRockWrapper(wx, wz);
          continue;
        }
        const float off = TerrainManager::treeMaxRandomLocalOffset;
        for (const bool bush : {false, true}) {
          // Values 6 to 9 pass, a 40% chance taken separately for the tree and then the bush.
          if (TerrainManager::bForceTrees || drawInt(0, 10) >= 6) {
            const float dx = 2.0f * off * draw() - off;
            const float dz = 2.0f * off * draw() - off;
            addRandomTreeAt_stepTest(wx + dx, wz + dz, 1.0f, 1.0f, bush);
          }
        }
      }
    }
  }

  for (const glm::vec3& p : treePositions) instantiateTreeAt(p, tm.treePrefabs);
  for (const glm::vec3& p : bushPositions) instantiateTreeAt(p, tm.bushPrefabs);
}

// The caller has already drawn the offsets, so a rejection leaves the stream unchanged. For a unit
// normal, 0.9 rejects slopes steeper than about 26 degrees.
void TerrainGridCell::addRandomTreeAt_stepTest(float px, float pz, float scale, float /*ms*/, bool bBush) {
  TerrainManager* tm = TerrainManager::instance.get();
  if (!terrainData || !tm) return;
  // The patch's normal at the point's place within this cell.
  const glm::vec3 n = terrainData->interpolatedNormal((px - oX) / tm->PatchSize, (pz - oZ) / tm->PatchSize);
  if (glm::dot(n, glm::vec3(0.0f, 1.0f, 0.0f)) < 0.9f) return;
  addRandomTreeAt(px, pz, scale, bBush);
}

void TerrainGridCell::addRandomTreeAt(float px, float pz, float /*scale*/, bool bBush) {
  (bBush ? bushPositions : treePositions).push_back(getPosAt(px, pz));
}

void TerrainGridCell::instantiateTreeAt(const glm::vec3& p, const std::vector<eng::Handle<eng::Object>>& templates) {
  if (templates.empty()) return;
  // Drawn before the rock test, so a point rejected there costs one draw and a placed tree costs
  // two.
  const int idx = drawInt(0, static_cast<int>(templates.size()));
  TerrainManager* tm = TerrainManager::instance.get();
  if (!tm || tm->isRockPoint(p)) return;
  const float yaw = 360.0f * draw();
  const eng::Object* tpl = templates[static_cast<size_t>(idx)].get();
  if (!tpl) return;
  eng::Object* o = eng::ObjectPool::of(eng::Engine::current())
                       .take(tpl, {p.x, p.y - 0.3f, p.z}, eng::angleAxis(yaw, eng::kUp), object());
  // Recorded so that prepareToRemove can give it back to the pool.
  if (o) pooledObjects.emplace_back(o);
}

// Of 200 equally likely values, 10 give a single rock (5%), 5 give a cluster (2.5%) and the rest
// give nothing, at the cost of one draw.
void TerrainGridCell::doRandomRockWrapper(float pX, float pZ) {
  const int a = drawInt(0, 200);
  if (a < 10) {
    const float size = 2.0f + 11.0f * draw();
    addStoneAt(pX, pZ, size);
  } else if (a < 15) {
    const float b = 5.0f + 7.0f * draw();
    addStoneAt(pX, pZ, b);
    // One draw shared by the one to four satellites, so they all have the same size, between 1 and
    // 5.
    const float f = draw();
    const int n = drawInt(1, 5);
    for (int k = 0; k < n; ++k) {
      // Measured from the main rock's centre: a size of 6 puts satellites 7 to 20 away.
      const float dist = b + 1.0f + 13.0f * draw();
      const float angle = 2.0f * std::numbers::pi_v<float> * draw();
      addStoneAt(pX + dist * std::cos(angle), pZ + dist * std::sin(angle), 1.0f + 4.0f * f);
    }
  }
}

void TerrainGridCell::addStoneAt(float px, float pz, float size) {
  const glm::vec3 p = getPosAt(px, pz);
  // With water at 10, ground below 5 gets no rock, and no draw is spent.
  if (TerrainManager::bSkipRocksInWater && TerrainWaterSource::get() > p.y + 5.0f) return;
  TerrainManager* tm = TerrainManager::instance.get();
  if (!tm || tm->rocksPrefabs.empty()) return;
  const int idx = drawInt(0, static_cast<int>(tm->rocksPrefabs.size()));
  const eng::Object* tpl = tm->rocksPrefabs[static_cast<size_t>(idx)].get();
  if (!tpl) return;
  const glm::quat rot = myRandomRotation();
  eng::Object* o = eng::ObjectPool::of(eng::Engine::current()).take(tpl, p, rot, object());
  if (!o) return;
  pooledObjects.emplace_back(o);
  o->setLocalScale(glm::vec3(size));
}

// Each axis is at least 0.2 from zero, so the direction is never zero or parallel to up, where a
// look rotation has no defined roll. Magnitude is drawn before sign, six draws in all.
glm::quat TerrainGridCell::myRandomRotation() {
  glm::vec3 v;
  for (int axis = 0; axis < 3; ++axis) {
    const float m = 0.2f + 0.8f * draw();
    v[axis] = static_cast<float>(myRandomSign()) * m;
  }
  return eng::lookRotation(v, eng::kUp);
}

int TerrainGridCell::myRandomSign() { return drawInt(0, 2) != 0 ? 1 : -1; }

float TerrainGridCell::myRandomRange(float s, float e) { return s + (e - s) * draw(); }
