/*
 * Keeps terrain patches for reuse and joins the edges of neighbouring cells. AllocTerrain hands
 * out a free entry or builds one with prepareTerrainData; MarkAllPoolPatchesAsFree makes every
 * entry available again, while RemoveAll gives them up for good. The pool is one process-wide list
 * shared by all callers. The stitcher works separately: it gathers the cells among its object's
 * children once at start, then links each to its four neighbours and evens out the shared edges.
 */
#include "world/terrain_pool.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_data/material.h"
#include "world/terrain_grid_cell.h"
#include "world/terrain_manager.h"

std::vector<std::shared_ptr<TerrainPoolObject>>& TerrainPool::objs() {
  static std::vector<std::shared_ptr<TerrainPoolObject>> list;
  return list;
}

void TerrainPoolObject::prepareTerrainData() {
  eng::Engine& engine = eng::Engine::current();
  eng::Object* o = engine.createObject("TerrainData");
  childTerrainObject = o;
  terrainData = std::make_shared<eng::TerrainData>();
  // Patches can be built without a manager; the fallback values below then apply.
  TerrainManager* tm = TerrainManager::instance.get();
  const int resolution = tm ? tm->heightmapResolution : 128;
  const float patchSize = tm ? tm->PatchSize : 256.0f;
  terrainData->setHeightmapResolution(resolution);
  terrainData->setBaseMapResolution(resolution);
  terrainData->setDetailResolution(128, 16);
  // The y size scales the normalised heights: with terrainMaxHeight at 128, a stored 0.5 stands 64
  // metres above the patch's base.
  terrainData->setSize({patchSize, TerrainManager::terrainMaxHeight, patchSize});
  terrainData->setWavingGrass({0.3f, 0.5f, 1.0f, {0.5f, 0.5f, 0.5f, 1.0f}});
  auto* collider = o->addComponent<eng::TerrainCollider>();
  auto* terrain = o->addComponent<eng::Terrain>();
  terrain->castShadows = true;
  terrain->basemapDistance = tm ? tm->basemapDistance : 512.0f;
  terrain->heightmapPixelError = tm ? tm->heightmapPixelError : 10.0f;
  terrain->detailObjectDistance = 50.0f;
  terrain->detailObjectDensity = 0.15f;
  terrain->materialTemplate = tm && tm->terrainMaterial ? tm->terrainMaterial->name : std::string{};
  terrainData->setTerrainLayers(terrainLayersOf(TerrainManager::onlyGrassSplats));
  terrain->setNeighbors(nullptr, nullptr, nullptr, nullptr);
  // Collider and terrain share one data object, so a height written through it serves both
  // collision and drawing.
  collider->setTerrainData(terrainData);
  terrain->setTerrainData(terrainData);
  _Terrain2 = terrain;
}

std::shared_ptr<TerrainPoolObject> TerrainPool::AllocTerrain() {
  for (auto& e : objs()) {
    // The entry is returned with isFree still set, so a caller must clear the flag before the next
    // allocation or the same patch is handed out twice.
    if (e->isFree) {
      eng::logInfo("TerrainPool: reusing existing patch!");
      return e;
    }
  }
  eng::logInfo("TerrainPool: creating NEW patch!");
  auto e = std::make_shared<TerrainPoolObject>();
  e->prepareTerrainData();
  objs().push_back(e);
  return e;
}

void TerrainPool::MarkAllPoolPatchesAsFree() {
  for (auto& e : objs()) {
    if (eng::Object* o = e->childTerrainObject.get()) {
      o->setActive(false);
      o->setPosition({0.0f, -10000.0f, 0.0f});
    }
    e->isFree = true;
  }
}

void TerrainPool::RemoveAll() {
  // With no current engine there is nothing to destroy the objects through, so only the list is
  // emptied.
  eng::Engine* engine = eng::Engine::currentOrNull();
  for (auto& e : objs())
    if (eng::Object* o = e->childTerrainObject.get(); o && engine) engine->destroy(o);
  objs().clear();
}

void TerrainStitcher::onStart() {
  // The cells must be gathered first, since the update walks that list and also looks up
  // neighbours in it.
  getAllCells();
  UpdateNeightbours(true);
}

void TerrainStitcher::getAllCells() {
  for (eng::Object* ch : object()->children())
    if (auto* c = ch->getComponent<TerrainGridCell>()) cells.emplace_back(c);
}

void TerrainStitcher::UpdateNeightbours(bool bAllowInEditorStiching) {
  for (const auto& h : cells)
    if (TerrainGridCell* c = h.get()) UpdateNeightbours(c, bAllowInEditorStiching);
}

TerrainGridCell* TerrainStitcher::findCell(int x, int z) const { return findCellIn(cells, x, z); }

eng::Terrain* TerrainStitcher::findCell_Ter(int x, int z) const { return findCellTerrainIn(cells, x, z); }

void TerrainStitcher::UpdateNeightbours(TerrainGridCell* tgc, bool bAllowInEditorStiching) {
  eng::Terrain* left = findCell_Ter(tgc->x - 1, tgc->z);
  eng::Terrain* right = findCell_Ter(tgc->x + 1, tgc->z);
  eng::Terrain* top = findCell_Ter(tgc->x, tgc->z + 1);
  eng::Terrain* bottom = findCell_Ter(tgc->x, tgc->z - 1);
  eng::Terrain* own = tgc->childTerrain.get();
  if (!own || !own->terrainData()) return;
  own->setNeighbors(left, top, right, bottom);
  // Linking neighbours is enough without stitching; the code below rewrites heights.
  if (!bAllowInEditorStiching) return;
  eng::TerrainData& td = *own->terrainData();
  const int res = td.heightmapResolution();
  eng::Grid<float> H = td.heights(0, 0, res, res);
  // Samples are copied one to one, so both grids need the same resolution. At 128, column 127 of
  // cell (0, 0) takes column 0 of cell (1, 0).
  if (right && right->terrainData() && right->terrainData()->heightmapResolution() == res) {
    const eng::Grid<float> R = right->terrainData()->heights(0, 0, res, res);
    for (int r = 0; r < res; ++r) H.at(r, res - 1) = R.at(r, 0);
  }
  // Row 0 takes the last row of the cell at z - 1. The left and top edges are not touched here:
  // those neighbours adjust their own side when their turn comes.
  if (bottom && bottom->terrainData() && bottom->terrainData()->heightmapResolution() == res) {
    const eng::Grid<float> B = bottom->terrainData()->heights(0, 0, res, res);
    for (int c = 0; c < res; ++c) H.at(0, c) = B.at(res - 1, c);
  }
  td.setHeights(0, 0, H);
}
