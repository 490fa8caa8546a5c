/*
 * Holds a terrain's grids and turns the heights into a Bullet height field. Changes to heights or
 * size end in touched(), whose version_ TerrainCollider::shapeOutdated compares with the one
 * buildShape last recorded. Layer, weight and detail changes raise only appearanceVersion_, so
 * painting never makes the collision shape outdated. Block reads clamp to the edge and return the
 * full requested size, while block writes drop cells outside the map. Enabled Terrain components
 * sit in one list shared by all engines, which activeTerrains filters.
 */
#include "engine/physics/terrain.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/world_internal.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>

namespace eng {

using namespace physics_detail;

namespace {
// Valid sizes map to themselves: 33 stays 33, 34 gives 65. 4097 is first clamped to 4096, then
// comes out as 4097 again.
int roundToPowerOfTwoPlusOne(int r) {
  r = std::clamp(r, 32, 4096);
  int p = 32;
  while (p + 1 < r) p *= 2;
  return p + 1;
}
// The finite test comes first because std::clamp lets NaN through. Infinity also becomes 0, not 1.
float clampUnitOrZero(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

// fn(blockRow, blockCol, mapIndex) for each cell of a w x h block placed at
// (x, y) that lies inside a size x size map; the rest is dropped.
template <class Fn>
void forBlockInside(int x, int y, int w, int h, int size, Fn&& fn) {
  for (int r = 0; r < h; ++r) {
    // With x = -2, w = 5 and size = 33, block columns 2 to 4 land on map columns 0 to 2.
    const int yy = y + r;
    if (yy < 0 || yy >= size) continue;
    for (int c = 0; c < w; ++c) {
      const int xx = x + c;
      if (xx >= 0 && xx < size) fn(r, c, static_cast<size_t>(yy) * size + xx);
    }
  }
}
}  // namespace

// Reads resolution_, so that member must stay declared before heights_. alpha_ can start empty
// because there are no layers yet.
TerrainData::TerrainData() : heights_(static_cast<size_t>(resolution_) * resolution_, 0.0f) {}

void TerrainData::touched() {
  ++version_;
  ++terrainEpoch();
}

void TerrainData::setHeightmapResolution(int resolution) {
  const int r = roundToPowerOfTwoPlusOne(resolution);
  // Compares the rounded value, so asking for 100 on a 129-sample map keeps the heights.
  if (r == resolution_) return;
  resolution_ = r;
  heights_.assign(static_cast<size_t>(r) * r, 0.0f);
  touched();
}

void TerrainData::setSize(const glm::vec3& size) {
  const glm::vec3 s = glm::abs(size);
  // The negated test also rejects NaN, and the sum is non-finite if one component is. Zero height
  // is allowed, but width and length are divisors in sampleHeight.
  if (!(s.x > 0 && s.z > 0) || !std::isfinite(s.x + s.y + s.z)) {
    logError("TerrainData: size ({}, {}, {}) needs a positive width and length", size.x, size.y, size.z);
    return;
  }
  size_ = s;
  touched();
}

Grid<float> TerrainData::heights(int x, int z, int w, int h) const {
  Grid<float> out(std::max(w, 0), std::max(h, 0));
  for (int r = 0; r < out.height; ++r)
    for (int c = 0; c < out.width; ++c) out.at(r, c) = sampleNormalised(x + c, z + r);
  return out;
}

void TerrainData::setHeights(int x, int z, const Grid<float>& block) {
  // Grid::at does no bounds check, so the data must match the stated dimensions before it is read.
  if (block.data.size() != static_cast<size_t>(block.width) * static_cast<size_t>(block.height)) {
    logError("TerrainData::setHeights: a {} x {} block holds {} values", block.width, block.height, block.data.size());
    return;
  }
  // Clamping here keeps every stored height finite and within 0..1, which bounds() relies on.
  forBlockInside(x, z, block.width, block.height, resolution_,
                 [&](int r, int c, size_t i) { heights_[i] = clampUnitOrZero(block.at(r, c)); });
  touched();
}

float TerrainData::sampleNormalised(int x, int z) const {
  x = std::clamp(x, 0, resolution_ - 1);
  z = std::clamp(z, 0, resolution_ - 1);
  return heights_[static_cast<size_t>(z) * resolution_ + x];
}

float TerrainData::height(int x, int z) const { return sampleNormalised(x, z) * size_.y; }

// Bilinear, so it can differ inside a cell from the triangles surfaceAt uses for contacts: with
// h11 = 1 and the other corners 0, the cell's middle is 0.25 here and 0 there. Both agree at the
// samples. At nx = 1 the neighbour x0 + 1 clamps to the edge and has weight 0.
float TerrainData::interpolatedHeight(float nx, float nz) const {
  const float fx = clampUnitOrZero(nx) * (resolution_ - 1), fz = clampUnitOrZero(nz) * (resolution_ - 1);
  const int x0 = static_cast<int>(std::floor(fx)), z0 = static_cast<int>(std::floor(fz));
  const float tx = fx - x0, tz = fz - z0;
  const float h00 = sampleNormalised(x0, z0), h10 = sampleNormalised(x0 + 1, z0);
  const float h01 = sampleNormalised(x0, z0 + 1), h11 = sampleNormalised(x0 + 1, z0 + 1);
  return ((h00 * (1 - tx) + h10 * tx) * (1 - tz) + (h01 * (1 - tx) + h11 * tx) * tz) * size_.y;
}

glm::vec3 TerrainData::sampleNormal(int x, int z) const {
  const float dx = size_.x / (resolution_ - 1), dz = size_.z / (resolution_ - 1);
  const float hl = height(x - 1, z), hr = height(x + 1, z);
  const float hd = height(x, z - 1), hu = height(x, z + 1);
  // Inside the map the neighbours are two cells apart, at an edge only one, because height()
  // clamps. A fixed span of two would halve the slope along the border.
  const float spanX = dx * (std::min(x + 1, resolution_ - 1) - std::max(x - 1, 0));
  const float spanZ = dz * (std::min(z + 1, resolution_ - 1) - std::max(z - 1, 0));
  // interpolatedNormal can ask for the index just past the edge, where the span is 0. Its weight
  // is 0 there, but a NaN from 0 / 0 would still spoil the sum.
  const float gx = spanX > 0 ? (hr - hl) / spanX : 0, gz = spanZ > 0 ? (hu - hd) / spanZ : 0;
  return glm::normalize(glm::vec3(-gx, 1.0f, -gz));
}

glm::vec3 TerrainData::interpolatedNormal(float nx, float nz) const {
  const float fx = clampUnitOrZero(nx) * (resolution_ - 1), fz = clampUnitOrZero(nz) * (resolution_ - 1);
  const int x0 = static_cast<int>(std::floor(fx)), z0 = static_cast<int>(std::floor(fz));
  const float tx = fx - x0, tz = fz - z0;
  const glm::vec3 n = (sampleNormal(x0, z0) * (1 - tx) + sampleNormal(x0 + 1, z0) * tx) * (1 - tz) +
                      (sampleNormal(x0, z0 + 1) * (1 - tx) + sampleNormal(x0 + 1, z0 + 1) * tx) * tz;
  // Blending unit vectors shortens them. The sum cannot vanish, since each normal points upwards.
  return glm::normalize(n);
}

float TerrainData::steepness(float nx, float nz) const {
  const glm::vec3 n = interpolatedNormal(nx, nz);
  // n.y is the cosine of the angle; rounding could push it just above 1, where acos gives NaN. A
  // rise of 1 m per metre gives 0.707, so 45 degrees.
  return glm::degrees(std::acos(std::clamp(n.y, -1.0f, 1.0f)));
}

Bounds TerrainData::bounds() const {
  // Starts inverted so that the first height sets both limits; this works because heights lie in
  // 0..1 and the map is never empty.
  float mn = 1, mx = 0;
  for (float h : heights_) {
    mn = std::min(mn, h);
    mx = std::max(mx, h);
  }
  return Bounds::fromMinMax(glm::vec3(0, mn * size_.y, 0), glm::vec3(size_.x, mx * size_.y, size_.z));
}

// --- layers and maps -----------------------------------------------------------------

void TerrainData::setTerrainLayers(std::vector<TerrainLayer> layers) {
  // Must be read before layers_ is replaced, as the count comes from that vector. An equal count
  // leaves the painted weights alone.
  const int before = alphamapLayers();
  layers_ = std::move(layers);
  ++appearanceVersion_;
  if (alphamapLayers() != before) {
    // A new layer count keeps the first layers' weights; a fresh map is all layer 0.
    const size_t texels = static_cast<size_t>(alphaResolution_) * alphaResolution_;
    std::vector<float> next(texels * layers_.size(), 0.0f);
    for (size_t t = 0; t < texels; ++t)
      for (int l = 0; l < alphamapLayers(); ++l) {
        // Weights are interleaved per texel, so a new count moves them: going from 2 to 3 layers,
        // texel 5 moves from indices 10 and 11 to 15 and 16, and 17 stays 0. Kept weights are not
        // rescaled when layers are removed.
        if (l < before) next[t * layers_.size() + l] = alpha_[t * before + l];
        else if (before == 0 && l == 0) next[t * layers_.size()] = 1.0f;
      }
    alpha_ = std::move(next);
  }
}

void TerrainData::setAlphamapResolution(int r) {
  r = std::clamp(r, 16, 2048);
  if (r == alphaResolution_) return;
  ++appearanceVersion_;
  alphaResolution_ = r;
  alpha_.assign(static_cast<size_t>(r) * r * layers_.size(), 0.0f);
  // Painting is discarded and each texel becomes fully layer 0. Without layers alpha_ is empty, so
  // nothing may be written.
  for (size_t t = 0; !layers_.empty() && t < static_cast<size_t>(r) * r; ++t) alpha_[t * layers_.size()] = 1.0f;
}

AlphaMap TerrainData::alphamaps(int x, int y, int w, int h) const {
  AlphaMap out(std::max(w, 0), std::max(h, 0), alphamapLayers());
  for (int r = 0; r < out.height; ++r)
    for (int c = 0; c < out.width; ++c) {
      const int yy = std::clamp(y + r, 0, alphaResolution_ - 1), xx = std::clamp(x + c, 0, alphaResolution_ - 1);
      for (int l = 0; l < out.layers; ++l)
        out.at(r, c, l) = alpha_[(static_cast<size_t>(yy) * alphaResolution_ + xx) * out.layers + l];
    }
  return out;
}

void TerrainData::setAlphamaps(int x, int y, const AlphaMap& block) {
  // The layer count is the stride of both arrays, so a different count would mix up texels.
  // Weights are stored as given, neither clamped nor normalised.
  if (block.layers != alphamapLayers() ||
      block.data.size() != static_cast<size_t>(block.width) * block.height * block.layers) {
    logError("TerrainData::setAlphamaps: the block has {} layers and {} values; the terrain has {} layers",
             block.layers, block.data.size(), alphamapLayers());
    return;
  }
  forBlockInside(x, y, block.width, block.height, alphaResolution_, [&](int r, int c, size_t i) {
    for (int l = 0; l < block.layers; ++l) alpha_[i * block.layers + l] = block.at(r, c, l);
  });
  ++appearanceVersion_;
}

void TerrainData::setDetailResolution(int resolution, int perPatch) {
  resolution = std::clamp(resolution, 0, 4048);
  // Set before the early return so that a new patch size applies even when the resolution stays
  // the same.
  detailPerPatch_ = std::clamp(perPatch, 1, 128);
  if (resolution == detailResolution_) return;
  detailResolution_ = resolution;
  ++appearanceVersion_;
  for (auto& layer : detailLayers_) layer.assign(static_cast<size_t>(resolution) * resolution, 0);
}

void TerrainData::setDetailPrototypes(std::vector<DetailPrototype> prototypes) {
  detailPrototypes_ = std::move(prototypes);
  ++appearanceVersion_;
  // Layers keep their contents by index, whichever prototype now has that index. Added ones start
  // empty and are sized below.
  detailLayers_.resize(detailPrototypes_.size());
  for (auto& layer : detailLayers_)
    if (layer.size() != static_cast<size_t>(detailResolution_) * detailResolution_)
      layer.assign(static_cast<size_t>(detailResolution_) * detailResolution_, 0);
}

Grid<int> TerrainData::detailLayer(int x, int y, int w, int h, int layer) const {
  Grid<int> out(std::max(w, 0), std::max(h, 0));
  // A bad layer index yields zeros without a log entry. Resolution 0 must stop here too, because
  // the clamp below would get an upper limit of -1.
  if (layer < 0 || layer >= static_cast<int>(detailLayers_.size()) || detailResolution_ == 0) return out;
  const auto& src = detailLayers_[static_cast<size_t>(layer)];
  for (int r = 0; r < out.height; ++r)
    for (int c = 0; c < out.width; ++c) {
      const int yy = std::clamp(y + r, 0, detailResolution_ - 1), xx = std::clamp(x + c, 0, detailResolution_ - 1);
      out.at(r, c) = src[static_cast<size_t>(yy) * detailResolution_ + xx];
    }
  return out;
}

void TerrainData::setDetailLayer(int x, int y, int layer, const Grid<int>& block) {
  if (layer < 0 || layer >= static_cast<int>(detailLayers_.size())) {
    logError("TerrainData::setDetailLayer: layer {} does not exist ({} detail prototypes)", layer, detailLayers_.size());
    return;
  }
  if (block.data.size() != static_cast<size_t>(block.width) * static_cast<size_t>(block.height)) {
    logError("TerrainData::setDetailLayer: a {} x {} block holds {} values", block.width, block.height, block.data.size());
    return;
  }
  auto& dst = detailLayers_[static_cast<size_t>(layer)];
  forBlockInside(x, y, block.width, block.height, detailResolution_,
                 [&](int r, int c, size_t i) { dst[i] = block.at(r, c); });
  ++appearanceVersion_;
}

// --- terrain component ---------------------------------------------------------------

namespace {
std::vector<Handle<Terrain>>& activeList() {
  static std::vector<Handle<Terrain>> list;
  return list;
}
}  // namespace

float Terrain::sampleHeight(const glm::vec3& p) const {
  if (!data_ || !object()) return 0;
  // Only position counts. With the object at x = 100 and a width of 1000, world x = 600 samples at
  // 0.5; points outside read the edge height.
  const glm::vec3 local = p - object()->position();
  const glm::vec3& s = data_->size();
  return data_->interpolatedHeight(local.x / s.x, local.z / s.z);
}

// Links one way only: the neighbours' own links are not changed.
void Terrain::setNeighbors(Terrain* left, Terrain* top, Terrain* right, Terrain* bottom) {
  left_ = left;
  top_ = top;
  right_ = right;
  bottom_ = bottom;
}

std::vector<Terrain*> Terrain::activeTerrains(const Engine& engine) {
  std::vector<Terrain*> out;
  auto& list = activeList();
  // Drops handles of terrains that no longer exist, so this query also tidies the shared list.
  std::erase_if(list, [](const Handle<Terrain>& h) { return !h.get(); });
  for (const auto& h : list)
    if (Terrain* t = h.get(); t && t->object() && &t->object()->engine() == &engine) out.push_back(t);
  return out;
}

void Terrain::onEnable() { activeList().emplace_back(this); }

void Terrain::onDisable() {
  std::erase_if(activeList(), [this](const Handle<Terrain>& h) { return !h.get() || h.get() == this; });
}

// --- heightfield collider --------------------------------------------------------------

namespace {
// Owns the samples: Bullet's height field keeps a pointer to them and makes no copy.
struct HeightfieldData {
  std::vector<float> metres;
};
}  // namespace

void TerrainCollider::setTerrainData(std::shared_ptr<TerrainData> data) {
  data_ = std::move(data);
  shapeChanged();
}

bool TerrainCollider::shapeOutdated() const {
  // The version alone is not enough, since two fresh TerrainData objects both start at 1.
  if (data_.get() != builtFrom_) return true;
  return data_ && data_->version() != builtVersion_;
}

void TerrainCollider::buildShape(const glm::vec3&, ShapeBuild& out) const {
  // Recorded even when there is no data; otherwise shapeOutdated would keep returning true after
  // the data was removed.
  builtFrom_ = data_.get();
  builtVersion_ = data_ ? data_->version() : 0;
  if (!data_) return;
  const int res = data_->heightmapResolution();
  const glm::vec3 size = data_->size();
  auto hf = std::make_shared<HeightfieldData>();
  hf->metres.resize(static_cast<size_t>(res) * res);
  float mn = std::numeric_limits<float>::max(), mx = std::numeric_limits<float>::lowest();
  for (int z = 0; z < res; ++z)
    for (int x = 0; x < res; ++x) {
      const float h = data_->height(x, z);
      hf->metres[static_cast<size_t>(z) * res + x] = h;
      mn = std::min(mn, h);
      mx = std::max(mx, h);
    }
  // Flat ground would give the field no thickness, so the range is widened to a millimetre.
  if (mx - mn < 1e-3f) mx = mn + 1e-3f;
  // The 1 makes Y the up axis. The last argument chooses each cell's diagonal, and surfaceAt in
  // terrain_contacts.cpp must split cells the same way.
  auto shape = std::make_unique<btHeightfieldTerrainShape>(res, res, hf->metres.data(), mn, mx, 1, false);
  // Bullet spaces samples one unit apart: 1000 m over 33 samples needs 31.25. Heights are already
  // in metres, hence 1 for Y.
  shape->setLocalScaling(btVector3(size.x / (res - 1), 1, size.z / (res - 1)));
  shape->setMargin(0.01f);
  shape->buildAccelerator();
  out.shape = std::move(shape);
  // Bullet centres the field on the middle of its box, while terrain starts at its corner. Heights
  // from 100 to 300 m therefore shift it up by 200.
  out.offset = btVector3(size.x * 0.5f, (mn + mx) * 0.5f, size.z * 0.5f);
  out.volume = size.x * size.z * std::max(mx - mn, 0.01f);
  out.concave = true;
  // Keeps the samples alive for as long as the shape reads them.
  out.keepAlive = hf;
}

}  // namespace eng
