// The cell build: heights from the height graph, the patch from the pool, its
// grass layer, splat weights and grass map, then the final textures.
#include "world/terrain_grid_cell.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/math.h"
#include "engine/physics/physics.h"
#include "engine/scene_data/material.h"
#include "engine/scene_data/object_pool.h"
#include "engine/scene_data/texture.h"
#include "world/terrain_pool.h"

#include <map>
#include <string>

namespace {

// 128 intervals need 129 samples. The last sample lies on the same world line as the first one of
// the next cell, so both cells get the same border heights.
constexpr int kHeightSamples = 129;

std::shared_ptr<eng::Texture> textureNamed(const TextureRef& name) {
  if (name.empty()) return nullptr;
  if (const TerrainManager* tm = TerrainManager::instance.get())
    if (auto it = tm->textureAssets.find(name); it != tm->textureAssets.end() && it->second) return it->second;
  if (TerrainTextureHooks::bundleTexture)
    if (auto t = TerrainTextureHooks::bundleTexture(name)) return t;
  // Weak entries let users of a name share one placeholder while somebody holds it, without the
  // cache keeping it alive.
  static std::map<std::string, std::weak_ptr<eng::Texture>> cache;
  if (auto t = cache[name].lock()) return t;
  auto t = std::make_shared<eng::Texture>();
  t->name = name;
  cache[name] = t;
  return t;
}

glm::vec4 rgb(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }

}  // namespace

// Keeps the order of the input, which matters because buildMaps addresses layers by index. A layer
// with an empty texture name gets no diffuse texture.
std::vector<eng::TerrainLayer> terrainLayersOf(const GroundLayers& layers) {
  std::vector<eng::TerrainLayer> out;
  for (const GroundLayer& g : layers) {
    eng::TerrainLayer l;
    l.diffuse = textureNamed(g.texture);
    l.tileSize = glm::vec2(g.tileSize);
    out.push_back(std::move(l));
  }
  return out;
}

std::pair<glm::vec4, glm::vec4> TerrainGridCell::grassColours(int id) {
  switch (id) {
    case 2: return {rgb(78, 116, 60), rgb(23, 75, 21)};
    case 5: return {rgb(128, 154, 55), rgb(58, 109, 24)};
    case 6: return {rgb(147, 191, 21), rgb(43, 107, 0)};
    case 7: return {rgb(187, 227, 73), rgb(85, 118, 62)};
    case 8: return {rgb(154, 154, 77), rgb(166, 170, 85)};
    case 9: return {rgb(171, 229, 106), rgb(57, 101, 46)};
    default: return {rgb(133, 204, 99), rgb(70, 114, 66)};
  }
}

// The flag is set before the routine starts, because a flat cell or a missing manager ends the
// build during that call and clears it; setting it afterwards would leave it stuck on. A cell
// without its own source falls back to seed 0, so such cells share one sequence of draws.
void TerrainGridCell::SetupCell() {
  bCoroutineRunning = true;
  if (!newRandGen) newRandGen = std::make_shared<SeededRandom>(0);
  build_ = startRoutine(SetupCellInternal(), "SetupCellInternal");
}

// The manager the build started with, read again after each frame wait: it
// may be destroyed while the cell waits, and the build then ends.
TerrainManager* TerrainGridCell::managerOrEnd(const eng::Handle<TerrainManager>& manager) {
  TerrainManager* tm = manager.get();
  if (!tm) {
    eng::logError("TerrainGridCell: no terrain manager; cell {} {} is not built", x, z);
    bCoroutineRunning = false;
  }
  return tm;
}

// Every way out clears bCoroutineRunning, either here or in managerOrEnd. Work that uses the raw
// manager pointer stays between two waits, and the pointer is fetched again before the scatter.
eng::Routine TerrainGridCell::SetupCellInternal() {
  const eng::Handle<TerrainManager> manager = TerrainManager::instance;
  TerrainManager* tm = managerOrEnd(manager);
  if (!tm) co_return;
  const float patchSize = tm->PatchSize;
  oX = patchSize * static_cast<float>(x);
  oY = TerrainManager::terrainYOfs;
  oZ = patchSize * static_cast<float>(z);

  // Heights: 129 x 129 samples, rows along Z.
  eng::Grid<float> h(kHeightSamples, kHeightSamples);
  float minH = 9999999.0f, maxH = -99999.0f;
  const INoise* pn = tm->hNoise.get();
  for (int i = 0; i < kHeightSamples; ++i) {
    for (int l = 0; l < kHeightSamples; ++l) {
      const float wx = oX + patchSize * static_cast<float>(l) / 128.0f;
      const float wz = oZ + patchSize * static_cast<float>(i) / 128.0f;
      // Maps noise from -1..1 to 0..1, so a river bed at -1 becomes height 0. Without a height
      // noise all samples are 0 and the cell takes the flat path below.
      const float v = pn ? static_cast<float>(pn->Noise(wx, 0.0, wz) * 0.5 + 0.5) : 0.0f;
      h.at(i, l) = v;
      if (v > maxH) maxH = v;
      if (v < minH) minH = v;
    }
  }

  // Compared in normalised height, before any scaling by the patch. A flat cell takes no patch
  // from the pool and gets no scatter, not even the forced rocks, so getLocalHeightAt and the
  // grass clearing depend on their null tests of terrainData.
  if (maxH - minH < 0.01f) {
    makeFlatPlane(*tm);
    bCoroutineRunning = false;
    co_return;
  }

  // The patch from the pool, showing plain grass until the final layers.
  tpo = TerrainPool::AllocTerrain();
  // Claims the patch until detachPoolTerrain frees it again.
  tpo->isFree = false;
  childTerrainObject = tpo->childTerrainObject;
  terrainData = tpo->terrainData;
  childTerrain = tpo->_Terrain2;
  terrainData->setTerrainLayers(terrainLayersOf(TerrainManager::onlyGrassSplats));

  // Heights and the grass layer.
  terrainData->setHeights(0, 0, h);
  eng::DetailPrototype grass;
  // An index outside the list leaves the grass layer without a texture.
  if (tm->tex_grassB_index >= 0 && tm->tex_grassB_index < static_cast<int>(tm->tex_grassB.size()))
    grass.texture = textureNamed(tm->tex_grassB[static_cast<size_t>(tm->tex_grassB_index)]);
  const auto [healthy, dry] = grassColours(tm->randomGrassId);
  grass.healthyColor = healthy;
  grass.dryColor = dry;
  eng::logInfo("grassId={}", tm->randomGrassId);
  if (tm->terrainMaterial) tm->terrainMaterial->setColor("_Kolor", dry);
  grass.minHeight = 0.4f;
  grass.maxHeight = 1.0f;
  grass.minWidth = 1.0f;
  grass.maxWidth = 2.0f;
  grass.bendFactor = 0.1f;
  grass.noiseSpread = 0.1f;
  terrainData->setDetailPrototypes({grass});
  if (eng::Object* po = childTerrainObject.get()) {
    po->setParent(object());
    childTerrain = po->getComponent<eng::Terrain>();
  }
  // Read once per build, before buildMaps, so the sand weights and the tree height limit of the
  // scatter use the same values.
  real_wl_sandLerpStart = TerrainManager::getSandLerpStart();
  real_wl_sandLerpEnd = TerrainManager::getSandLerpEnd();
  if (eng::Object* po = childTerrainObject.get()) {
    // Moved before it is activated, so a reused patch does not become active where its previous
    // cell stood. It has to be active by the time the scatter casts rays at it.
    po->setPosition({oX, oY, oZ});
    po->setActive(true);
  }
  buildMaps(*tm);
  co_await eng::nextFrame();
  // Only the manager's existence matters here, as finalSplats is static; the scatter further down
  // needs the pointer itself.
  if (!managerOrEnd(manager)) co_return;

  terrainData->setTerrainLayers(terrainLayersOf(TerrainManager::finalSplats));
  co_await eng::nextFrame();
  tm = managerOrEnd(manager);
  if (!tm) co_return;

  scatterObjects(*tm);
  TerrainManager::refreshDrawTreesAndFoliage();
  bCoroutineRunning = false;
}

// Reads heights and steepness back from the patch, so the heights must already be set. In the
// loops i runs along X and j along Z, while the maps are written as (j, i) because their rows run
// along Z.
void TerrainGridCell::buildMaps(TerrainManager& tm) {
  eng::TerrainData& td = *terrainData;
  const int aW = td.alphamapResolution();
  const int aH = td.alphamapResolution();
  const int layers = td.alphamapLayers();
  const int res = td.heightmapResolution();
  const float patchSize = tm.PatchSize;
  // Gives the grass map the same resolution as the splat map, so one loop fills both.
  td.setDetailResolution(aW, 1);
  eng::Grid<int> newMap(aW, aW);
  eng::AlphaMap splatmapData(aW, aH, layers);
  for (int i = 0; i < aH; ++i) {
    for (int j = 0; j < aW; ++j) {
      const float nx = static_cast<float>(i) / static_cast<float>(aH);
      const float nz = static_cast<float>(j) / static_cast<float>(aW);
      // Nearest sample, with halves going to the even index: texel 64 of 128 on a 129-sample map
      // gives 64.5 and reads sample 64.
      const float hs = td.height(eng::roundHalfEvenToInt(nx * static_cast<float>(res)),
                                 eng::roundHalfEvenToInt(nz * static_cast<float>(res)));
      const float steep = td.steepness(nx, nz);
      // Dividing by aH - 1 puts the last texel exactly on the far edge, where the neighbour's
      // first texel reads the same noise.
      const float px = oX + patchSize * static_cast<float>(i) / static_cast<float>(aH - 1);
      const float pz = oZ + patchSize * static_cast<float>(j) / static_cast<float>(aW - 1);
      const bool river = tm.isRiverPoint(px, 0.0f, pz);
      const float s = tm.sNoise ? static_cast<float>(tm.sNoise->Noise(px, 0.0, pz)) : 0.0f;
      const float g = steep / 90.0f;
      // The steep layer starts at 22.5 degrees and is full at 45. At 36 degrees g is 0.4 and t is
      // 0.6, giving a weight of 2.4 against the 1.0 that w[0] and w[2] share.
      const float t = g < 0.25f ? 0.0f : (g > 0.5f ? 1.0f : (g - 0.25f) * 4.0f);
      float w[4];
      w[0] = s * 0.5f + 0.5f;
      const float habs = hs + oY;
      // Grows with the depth below the sand line and has no upper limit: on level ground 3 units
      // below it, sand takes 3 of 4 parts, or 75%. River points get none.
      w[1] = (!river && habs < real_wl_sandLerpEnd) ? real_wl_sandLerpEnd - habs : 0.0f;
      w[2] = 1.0f - w[0];
      w[3] = 4.0f * t;
      // w[0] and w[2] add up to 1 and the others are not negative, so the sum does not fall below
      // 1 and the division is defined.
      const float sum = w[0] + w[1] + w[2] + w[3];
      for (int k = 0; k < layers && k < 4; ++k) splatmapData.at(j, i, k) = w[k] / sum;
      // Grass grows only where the first layer has at least 95% of the weight. Without sand or
      // steepness that means a surface noise of 0.9 or more.
      newMap.at(j, i) = (w[0] / sum >= 0.95f) ? 1 : 0;
    }
  }
  td.setDetailLayer(0, 0, 0, newMap);
  td.setAlphamaps(0, 0, splatmapData);
}

// Centres the plane on the cell, hence the half-patch offsets, and stretches it by PatchSize in X
// and Z, which fits a template one unit wide. A collider is added only if the plane has none.
void TerrainGridCell::makeFlatPlane(TerrainManager& tm) {
  eng::Engine& engine = eng::Engine::current();
  eng::Object* plane = nullptr;
  if (const eng::Object* tpl = tm.pfb_plane.get()) {
    plane = engine.instantiate(tpl, object());
  } else {
    eng::logWarning("TerrainGridCell: no flat-cell plane template; a bare plane is made");
    plane = engine.createObject("Plane", object());
  }
  if (!plane->getComponent<eng::BoxCollider>()) {
    auto* box = plane->addComponent<eng::BoxCollider>();
    box->setSize(box->size() + glm::vec3(0.25f));
  }
  const float ps = tm.PatchSize;
  plane->setPosition({oX + ps / 2.0f, oY, oZ + ps / 2.0f});
  plane->setRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  plane->setLocalScale({ps, 1.0f, ps});
}

// Stopping the routine keeps a waiting build from resuming and scattering objects over a patch
// that is already back in the pool. The flag is cleared here because a stopped routine never
// reaches its own end.
void TerrainGridCell::prepareToRemove() {
  eng::ObjectPool& pool = eng::ObjectPool::of(eng::Engine::current());
  for (const auto& h : pooledObjects)
    if (eng::Object* o = h.get()) pool.giveBack(o);
  pooledObjects.clear();
  detachPoolTerrain();
  stopRoutine(build_);
  bCoroutineRunning = false;
}

// Unparents the patch so it is no longer tied to this cell, and hides it before marking it free
// for another. Flat cells have no patch and return at once.
void TerrainGridCell::detachPoolTerrain() {
  if (!tpo) return;
  if (eng::Object* o = tpo->childTerrainObject.get()) {
    o->setParent(nullptr);
    o->setActive(false);
  }
  tpo->isFree = true;
}

// The neighbours are passed in the order -X, +Z, +X, -Z. Only this cell's side of each link is
// set, so the neighbours have to run it too.
void TerrainGridCell::UpdateNeightbours() {
  eng::Terrain* own = childTerrain.get();
  TerrainManager* tm = TerrainManager::instance.get();
  if (!own || !tm) return;
  own->setNeighbors(tm->findCell_Ter(x - 1, z), tm->findCell_Ter(x, z + 1), tm->findCell_Ter(x + 1, z),
                    tm->findCell_Ter(x, z - 1));
}

// Uses the same rounding as buildMaps and does not interpolate: 50 metres into a 100 metre patch
// with 129 samples reads sample 64. Without a patch or manager the result is 0.
float TerrainGridCell::getLocalHeightAt(float lx, float lz) const {
  TerrainManager* tm = TerrainManager::instance.get();
  if (!terrainData || !tm) return 0.0f;
  const float res = static_cast<float>(terrainData->heightmapResolution());
  return terrainData->height(eng::roundHalfEvenToInt(lx / tm->PatchSize * res),
                             eng::roundHalfEvenToInt(lz / tm->PatchSize * res));
}

glm::vec3 TerrainGridCell::getPosAt_old(float lx, float lz) const {
  return {oX + lx, getLocalHeightAt(lx, lz) + oY, oZ + lz};
}

// The ray runs from 2000 down to -1000. If it first meets something other than terrain, such as a
// placed rock, it does not look beneath it; the height then comes from the cell's own samples. The
// ray and hit are kept in members, so a call overwrites the previous ones.
glm::vec3 TerrainGridCell::getPosAt(float px, float pz) {
  sr.origin = {px, 2000.0f, pz};
  sr.direction = {0.0f, -1.0f, 0.0f};
  rh = eng::RaycastHit{};
  if (eng::physics(eng::Engine::current()).raycast(sr.origin, sr.direction, &rh, 3000.0f, 1u)) {
    if (rh.collider && (rh.collider->isTerrain() || (rh.object() && rh.object()->getComponent<eng::Terrain>())))
      return rh.point;
  }
  // The callers hand world points; the cell's own heights are read cell-local.
  return getPosAt_old(px - oX, pz - oZ);
}

// Copies grass layer 0 out, lets the free function of the same name clear it, and writes it back.
// It must run after buildMaps, which would overwrite the cleared texels.
void TerrainGridCell::clearGrassOnRoad(const std::vector<glm::vec3>& pts, float rad) {
  if (!terrainData || !TerrainManager::instance) return;
  const int w = terrainData->detailResolution();
  eng::Grid<int> g = terrainData->detailLayer(0, 0, w, w, 0);
  GrassDetailMap map{g.height, g.width, g.data};
  ::clearGrassOnRoad(&map, oX, oZ, TerrainManager::instance->PatchSize, pts, rad);
  g.data = map.texels;
  terrainData->setDetailLayer(0, 0, 0, g);
}

// Same round trip as clearGrassOnRoad, for a box instead of a path.
void TerrainGridCell::clearGrassInBounds(const eng::Aabb& bb) {
  if (!terrainData || !TerrainManager::instance) return;
  const int w = terrainData->detailResolution();
  eng::Grid<int> g = terrainData->detailLayer(0, 0, w, w, 0);
  GrassDetailMap map{g.height, g.width, g.data};
  ::clearGrassInBounds(&map, oX, oZ, TerrainManager::instance->PatchSize, bb);
  g.data = map.texels;
  terrainData->setDetailLayer(0, 0, 0, g);
}

TerrainGridCell* findCellIn(const std::vector<eng::Handle<TerrainGridCell>>& cells, int x, int z) {
  for (const auto& h : cells)
    if (TerrainGridCell* c = h.get(); c && c->x == x && c->z == z) return c;
  return nullptr;
}

// Null both for a missing cell and for one without a patch terrain, such as a flat cell.
eng::Terrain* findCellTerrainIn(const std::vector<eng::Handle<TerrainGridCell>>& cells, int x, int z) {
  TerrainGridCell* c = findCellIn(cells, x, z);
  return c ? c->childTerrain.get() : nullptr;
}
