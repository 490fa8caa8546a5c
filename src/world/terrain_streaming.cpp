// The streaming routine "worldUpdater": lays the island out as a disk of
// cells around the camera, one new cell per frame in ring order, waits for
// every cell build to finish, lets the world settle and prepares it once.
// The island is loaded once: the routine ends after the preparation.
#include "world/terrain_manager.h"

#include "engine/log.h"
#include "engine/nav/nav_prebuild.h"
#include "engine/scene_data/camera.h"
#include "world/terrain_grid_cell.h"

#include <cmath>
#include <optional>
#include <string>

namespace {

// The cell name "Cell_<x>_<z>" in decimal, negatives with a minus sign.
std::string cellName(int x, int z) { return "Cell_" + std::to_string(x) + "_" + std::to_string(z); }

// The seed of a cell's own generator, in wrapping 32-bit arithmetic.
int32_t cellSeed(int32_t extraSeed, int32_t x, int32_t z) {
  const uint32_t s = static_cast<uint32_t>(extraSeed) + static_cast<uint32_t>(x) * 1000u + static_cast<uint32_t>(z);
  return static_cast<int32_t>(s);
}

}  // namespace

TerrainGridCell* TerrainManager::addCell(int x, int z) {
  eng::Object* go = eng::Engine::current().createObject(cellName(x, z), staticTerrainParent.get());
  auto* c = go->addComponent<TerrainGridCell>();
  c->newRandGen = std::make_shared<SeededRandom>(cellSeed(extraSeed, x, z));
  c->x = x;
  c->z = z;
  c->SetupCell();
  ter.emplace_back(c);
  return c;
}

namespace {

bool resetRequested() {
  if (!TerrainManager::bDoingGenerationReset) return false;
  eng::logInfo("bDoingGenerationReset detected - exiting coro!");
  return true;
}

}  // namespace

eng::Routine TerrainManager::worldUpdater() {
  eng::Engine& engine = eng::Engine::current();
  viewDistance = lvl_islandSizeScale * 2000.0f * testScale + 200.0f;
  if (bDoubleIsland) viewDistance += 500.0f;
  eng::logInfo("CHosen view dist: {}", viewDistance);
  staticTerrainParent = engine.createObject("StaticTerrainParent");
  co_await eng::waitSeconds(0.1f);

  for (;;) {
    if (!cam.get()) {
      cam = eng::Camera::main(engine);
      co_await eng::nextFrame();
      continue;
    }
    for (const auto& h : ter)
      if (TerrainGridCell* c = h.get()) c->bNeeded = false;
    int c_removed = 0, c_loaded = 0;

    const glm::vec3 p = cam->object()->position();
    const int x = static_cast<int>(std::floor(p.x / PatchSize + 0.5f));
    const int z = static_cast<int>(std::floor(p.z / PatchSize + 0.5f));
    if (eng::Object* w = waterObject.get())
      w->setPosition({PatchSize * static_cast<float>(x), w->position().y, PatchSize * static_cast<float>(z)});

    const int maxTimeOfs = static_cast<int>(viewDistance / PatchSize);
    const int maxTimeOfs2 = maxTimeOfs * maxTimeOfs;
    for (int timesOfs = 0; timesOfs <= maxTimeOfs; ++timesOfs) {
      for (int oX = -timesOfs; oX <= timesOfs; ++oX) {
        for (int oZ = -timesOfs; oZ <= timesOfs; ++oZ) {
          if (resetRequested()) co_return;
          if (oX * oX + oZ * oZ > maxTimeOfs2 + 1) continue;
          const int fx = x + oX, fz = z + oZ;
          if (TerrainGridCell* existing = findCell(fx, fz)) {
            existing->bNeeded = true;
            continue;
          }
          eng::logInfo("Adding new cell at {} {}", fx, fz);
          addCell(fx, fz)->bNeeded = true;
          ++c_loaded;
          co_await eng::nextFrame();
        }
      }
    }

    for (size_t i = 0; i < ter.size();) {
      TerrainGridCell* c = ter[i].get();
      if (c && c->bNeeded) {
        c->UpdateNeightbours();
        ++i;
        continue;
      }
      if (c) {
        c->prepareToRemove();
        engine.destroy(c->object());
      }
      ter.erase(ter.begin() + static_cast<std::ptrdiff_t>(i));
      ++c_removed;
    }
    if (c_removed > 0 || c_loaded > 0) continue;
    break;
  }

  if (resetRequested()) co_return;
  // A cell whose build never finishes must not keep the world loading for
  // ever: past the budget the world is prepared with the cells as they are.
  int waited = 0;
  for (size_t i = 0; i < ter.size(); ++i) {
    for (;;) {
      TerrainGridCell* c = ter[i].get();
      if (!c || !c->bCoroutineRunning) break;
      if (waited >= maxCellBuildWaitFrames) {
        eng::logError("worldUpdater: cell {} {} still building after {} frames; preparing the world without it",
                      c->x, c->z, waited);
        break;
      }
      co_await eng::waitFrames(2);
      waited += 2;
    }
  }

  co_await eng::nextFrame();
  co_await eng::waitSeconds(0.1f);
  co_await eng::nextFrame();
  if (resetRequested()) co_return;
  // The island's navigation tiles are built a few a frame ahead of the
  // preparation, which takes them instead of voxelising the whole island in
  // its one step (only tiles that its ruins and boxes change are rebuilt).
  std::optional<eng::NavTilePrebuild> navAhead;
  if (eng::Object* root = staticTerrainParent.get()) {
    navAhead.emplace(*root);
    while (!navAhead->stepFor(navPrebuildFrameMillis)) {
      co_await eng::nextFrame();
      if (resetRequested()) co_return;
    }
  }
  onWorldPrepare();
  bLoadWithoutCoroutines = false;
}
