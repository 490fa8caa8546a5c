/*
 * Keeps one surface's share of the world's navmesh: compressed layers in a Detour tile cache, and
 * the navmesh tiles made from them. build() starts afresh, update() replaces only tiles whose hash
 * differs, and both use insert(), which fills the cache and then has putNavTiles() fill the
 * navmesh. A slot from the world gives the surface its own range of layer numbers, so several
 * surfaces can share one tile grid. Obstacles are requests queued in the tile cache;
 * processPending() applies them, and only when pending_ is set.
 */
#include "engine/nav/nav_surface_data.h"

#include "engine/log.h"
#include "engine/nav/nav_prebuild.h"
#include "engine/nav/nav_tile_builder.h"
#include "engine/nav/nav_tile_mesh.h"
#include "engine/nav/nav_tile_process.h"
#include "engine/nav/nav_world.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourTileCacheBuilder.h>

#include <algorithm>
#include <cmath>

namespace eng::nav {

namespace {
constexpr int kMaxObstacles = 1024;
constexpr int kMaxTilesAtLocation = kMaxLayersPerSurface;

void freeCache(dtTileCache* c) { dtFreeTileCache(c); }

const char* kindName(NavSource::Kind k) {
  switch (k) {
    case NavSource::Kind::Mesh: return "mesh";
    case NavSource::Kind::Box: return "box";
    case NavSource::Kind::Heightfield: return "heightfield";
  }
  return "shape";
}
}  // namespace

SurfaceData::SurfaceData(NavWorld& world) : world_(world), cache_(nullptr, freeCache) {}

SurfaceData::~SurfaceData() { release(); }

// Navmesh tiles are found through the headers in the cache, so they are removed before the cache
// is reset. It copes with a half-made state: build() also calls it when a slot was taken but no
// cache made.
void SurfaceData::release() {
  if (cache_) {
    dtNavMesh* mesh = world_.navMesh();
    for (int i = 0; i < cache_->getTileCount(); ++i) {
      const dtCompressedTile* t = cache_->getTile(i);
      if (!t || !t->header) continue;
      const dtTileRef ref = mesh->getTileRefAt(t->header->tx, t->header->ty, t->header->tlayer);
      if (ref) mesh->removeTile(ref, nullptr, nullptr);
    }
    cache_.reset();
  }
  if (slot_ >= 0) world_.removeSurface(this);
  slot_ = -1;
  tiles_.clear();
  heightBlocks_.clear();
  layerCount_ = 0;
  builtLast_ = 0;
  pending_ = false;
}

// The result may view either sources or kept, so both must outlive it. When every shape is usable
// nothing is copied; otherwise the shapes are tested again, silently, and the good ones copied
// into kept.
std::span<const NavSource> usableSources(std::span<const NavSource> sources, std::vector<NavSource>& kept,
                                         const std::string& owner, bool logSkipped) {
  auto usableShape = [&](const NavSource& s, bool log) {
    const char* why = "";
    bool ok = s.valid(&why);
    if (ok) {
      glm::vec3 bmin, bmax;
      s.worldBounds(bmin, bmax);
      ok = navWithinWorld(bmin) && navWithinWorld(bmax);
      if (!ok) why = "it reaches beyond 100 km from the origin";
    }
    if (!ok && log) logWarning("Navigation: {}: a {} shape is skipped: {}", owner, kindName(s.kind), why);
    return ok;
  };
  bool allUsable = true;
  // &= does not short-circuit, so every bad shape gets its log line, not just the first.
  for (const NavSource& s : sources) allUsable &= usableShape(s, logSkipped);
  if (allUsable) return sources;
  for (const NavSource& s : sources)
    if (usableShape(s, false)) kept.push_back(s);
  return kept;
}

namespace {

int countLayers(const std::vector<BuiltTile>& built, const std::string& owner) {
  int layers = 0, dropped = 0, failed = 0;
  for (const BuiltTile& t : built) {
    layers += static_cast<int>(t.layers.size());
    dropped += t.droppedLayers;
    failed += t.failed ? 1 : 0;
  }
  if (dropped) logWarning("Navigation: {}: {} layers above the {} per tile were left out", owner, dropped, kMaxLayersPerSurface);
  if (failed) logError("Navigation: {}: {} tiles failed to build", owner, failed);
  return layers;
}

}  // namespace

// Leaves room for growth and rounds up to a power of two: 40 layers give 40 + 20 + 4 = 64, while
// 100 give 154 and so 256. The cache keeps pointers to alloc_, compressor_ and the world's tile
// process, which must outlive it.
bool SurfaceData::initCache(int layers, const std::string& owner) {
  dtTileCacheParams params = tileCacheParams(world_.settings());
  // Room to grow by half again before an update has to start over.
  params.maxTiles = static_cast<int>(dtNextPow2(static_cast<unsigned int>(layers + layers / 2 + 4)));
  params.maxObstacles = kMaxObstacles;
  cache_.reset(dtAllocTileCache());
  if (!cache_ || dtStatusFailed(cache_->init(&params, &alloc_, &compressor_, &world_.tileProcess()))) {
    logError("Navigation: {}: the tile cache could not be made", owner);
    cache_.reset();
    return false;
  }
  return true;
}

// which[i] is the input index of built[i]; ready, if given, runs parallel to built. All layers
// enter the cache before any navmesh tile is added. A layer the cache refuses is left out of both
// added and finished, which keeps the two aligned. Returns the failures of both stages together.
int SurfaceData::insert(std::vector<BuiltTile>& built, const TileInput& input, std::span<const size_t> which,
                        std::vector<std::vector<NavTileData>>* ready) {
  int failed = 0;
  std::vector<const dtCompressedTile*> added;
  std::vector<NavTileData*> finished;  // per added layer: its navmesh tile when made ahead
  for (size_t i = 0; i < built.size(); ++i) {
    BuiltTile& t = built[i];
    // Navmesh tiles made ahead are used only when there is one for each layer; otherwise all of
    // this tile's are made from the cache.
    std::vector<NavTileData>* made = ready && i < ready->size() && (*ready)[i].size() == t.layers.size() ? &(*ready)[i] : nullptr;
    for (size_t l = 0; l < t.layers.size(); ++l) {
      LayerBlob& blob = t.layers[l];
      const int size = blob.size;
      unsigned char* data = blob.release();
      dtCompressedTileRef ref = 0;
      if (dtStatusFailed(cache_->addTile(data, size, DT_COMPRESSEDTILE_FREE_DATA, &ref))) {
        // The cache takes the memory over only on success, so after a failure it has to be freed
        // here.
        dtFree(data);
        ++failed;
        continue;
      }
      added.push_back(cache_->getTileByRef(ref));
      finished.push_back(made ? &(*made)[l] : nullptr);
    }
    if (!t.layers.empty()) tiles_[{t.tx, t.ty}] = input.tileHash(which[i]);
  }
  return failed + putNavTiles(added, finished);
}

// stored[i] pairs with finished[i]; a null or absent entry means the tile is still to be made.
// With tiles 0 and 2 of four finished, madeAt is {1, 3} and made[1] goes to all[3].
int SurfaceData::putNavTiles(std::span<const dtCompressedTile* const> stored, std::span<NavTileData* const> finished) {
  // The navmesh tiles are made on workers (unless made ahead) and put in here, one by one.
  int failed = 0;
  dtNavMesh* mesh = world_.navMesh();
  TileProcess& process = world_.tileProcess();
  std::vector<const dtCompressedTile*> toMake;
  std::vector<size_t> madeAt;
  for (size_t i = 0; i < stored.size(); ++i)
    if (i >= finished.size() || !finished[i]) {
      toMake.push_back(stored[i]);
      madeAt.push_back(i);
    }
  std::vector<NavTileData> made = buildNavTiles(*cache_->getParams(), toMake, process, world_.settings().buildThreads);
  std::vector<NavTileData*> all(stored.size(), nullptr);
  for (size_t i = 0; i < stored.size(); ++i)
    if (i < finished.size() && finished[i]) {
      all[i] = finished[i];
      // Made before this surface had its slot: the layer number is this surface's.
      all[i]->layer = stored[i]->header->tlayer;
      // The tile header carries its own copy of the number, and Detour places the tile by that
      // one, so both must change.
      if (all[i]->data) reinterpret_cast<dtMeshHeader*>(all[i]->data)->layer = stored[i]->header->tlayer;
    }
  for (size_t k = 0; k < made.size(); ++k) all[madeAt[k]] = &made[k];
  for (NavTileData* d : all) {
    // Detour refuses a tile where one already sits at the same x, y and layer, so the old one goes
    // first. It goes even when the new tile has no data, which leaves the place empty.
    if (const dtTileRef old = mesh->getTileRefAt(d->tx, d->ty, d->layer)) mesh->removeTile(old, nullptr, nullptr);
    if (d->overfullPolys) process.reportOverfull(d->tx, d->ty, d->overfullPolys);
    if (!d->data) continue;
    const int size = d->size;
    unsigned char* data = d->release();
    if (dtStatusFailed(mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
      dtFree(data);
      ++failed;
    }
  }
  return failed;
}

// Remakes the navmesh tiles from the stored layers without voxelising the shapes again. Obstacles
// come after the tiles, so that their cuts apply to what was just put in.
void SurfaceData::reattach() {
  if (!cache_) return;
  std::vector<const dtCompressedTile*> stored;
  for (int i = 0; i < cache_->getTileCount(); ++i)
    if (const dtCompressedTile* t = cache_->getTile(i); t && t->header) stored.push_back(t);
  if (const int failed = putNavTiles(stored, {})) logError("Navigation: {} tiles could not be put back into the navmesh", failed);
  world_.addObstaclesTo(*this);
  processPending();
}

// The navmesh tile is looked up through the compressed tile's header, so it has to go before the
// cache entry does. The height blocks are keyed by the same ref and leave with it.
void SurfaceData::removeTilesAt(int tx, int ty) {
  dtNavMesh* mesh = world_.navMesh();
  dtCompressedTileRef refs[kMaxTilesAtLocation];
  const int n = cache_->getTilesAt(tx, ty, refs, kMaxTilesAtLocation);
  for (int i = 0; i < n; ++i) {
    const dtCompressedTile* t = cache_->getTileByRef(refs[i]);
    if (t && t->header)
      if (const dtTileRef ref = mesh->getTileRefAt(t->header->tx, t->header->ty, t->header->tlayer))
        mesh->removeTile(ref, nullptr, nullptr);
    cache_->removeTile(refs[i], nullptr, nullptr);
    heightBlocks_.erase(refs[i]);
  }
  tiles_.erase({tx, ty});
}

// Recounts from the cache because merged bounds cannot be shrunk when a tile leaves. With no tiles
// the bounds stay inverted and overlaps() finds nothing.
void SurfaceData::refreshBounds() {
  bmin_ = glm::vec3(INFINITY);
  bmax_ = glm::vec3(-INFINITY);
  layerCount_ = 0;
  for (int i = 0; i < cache_->getTileCount(); ++i) {
    const dtCompressedTile* t = cache_->getTile(i);
    if (!t || !t->header) continue;
    ++layerCount_;
    bmin_ = glm::min(bmin_, glm::vec3(t->header->bmin[0], t->header->bmin[1], t->header->bmin[2]));
    bmax_ = glm::max(bmax_, glm::vec3(t->header->bmax[0], t->header->bmax[1], t->header->bmax[2]));
  }
}

// Drops the old data first, so a failed build leaves none behind. The slot is taken early because
// it sets the layer numbers: slot 2 starts at 2 * kMaxLayersPerSurface.
bool SurfaceData::build(std::span<const NavSource> sources, const std::string& owner) {
  release();
  slot_ = world_.addSurface(this);
  if (slot_ < 0) {
    logError("Navigation: {}: too many surfaces hold data; nothing built", owner);
    return false;
  }
  std::vector<NavSource> kept;
  const NavSettings& settings = world_.settings();
  const TileInput input(VoxelParams(settings), usableSources(sources, kept, owner));
  if (input.tooLarge()) {
    logError("Navigation: {}: the shapes span more than {} tiles; nothing built", owner, TileInput::kMaxGridTiles);
    release();
    return false;
  }
  // Tiles built ahead from the same shapes are taken; the rest are built now.
  const int layerBase = slot_ * kMaxLayersPerSurface;
  PrebuiltTiles& ahead = world_.prebuiltTiles();
  // all becomes the identity list, since every input tile goes in; missing lists those with no
  // prebuilt tile to take. fresh follows the order of missing, so with missing = {1, 4}, fresh[1]
  // belongs in built[4].
  std::vector<size_t> all(input.tiles().size()), missing;
  std::vector<BuiltTile> built(all.size());
  std::vector<std::vector<NavTileData>> finished(all.size());
  for (size_t i = 0; i < all.size(); ++i) {
    all[i] = i;
    const auto [tx, ty] = input.tiles()[i];
    if (!ahead.take(tx, ty, input.tileHash(i), layerBase, world_.tileProcess().epoch(), built[i], finished[i]))
      missing.push_back(i);
  }
  std::vector<BuiltTile> fresh = buildTiles(input, missing, layerBase, settings.buildThreads);
  for (size_t k = 0; k < missing.size(); ++k) built[missing[k]] = std::move(fresh[k]);
  builtLast_ = static_cast<int>(missing.size());
  const int layers = countLayers(built, owner);
  // The release below also hands back the slot taken above.
  if (layers == 0 || !initCache(layers, owner)) {
    release();
    return false;
  }
  world_.reserveTiles(layers);
  if (const int failed = insert(built, input, all, &finished))
    logError("Navigation: {}: {} tiles could not be added to the navmesh", owner, failed);
  refreshBounds();
  world_.addObstaclesTo(*this);
  processPending();
  return true;
}

// Counting and building come before any removal, so the old tiles stay in place until the new
// layers are known to fit.
bool SurfaceData::update(std::span<const NavSource> sources, const std::string& owner) {
  if (!cache_) return build(sources, owner);
  std::vector<NavSource> kept;
  const NavSettings& settings = world_.settings();
  const TileInput input(VoxelParams(settings), usableSources(sources, kept, owner));
  if (input.tooLarge()) return build(sources, owner);  // which logs and leaves no data

  // Tiles whose shapes changed, and built tiles that no shape covers any more.
  std::vector<size_t> changed;
  // Starts as every recorded tile and loses those the input still covers; what remains has to be
  // removed.
  std::map<std::pair<int, int>, uint64_t> gone = tiles_;
  for (size_t i = 0; i < input.tiles().size(); ++i) {
    auto it = tiles_.find(input.tiles()[i]);
    if (it == tiles_.end() || it->second != input.tileHash(i)) changed.push_back(i);
    gone.erase(input.tiles()[i]);
  }
  builtLast_ = 0;
  if (changed.empty() && gone.empty()) return layerCount_ > 0;

  std::vector<BuiltTile> built = buildTiles(input, changed, slot_ * kMaxLayersPerSurface, settings.buildThreads);
  builtLast_ = static_cast<int>(built.size());
  int removedLayers = 0;
  dtCompressedTileRef refs[kMaxTilesAtLocation];
  for (const auto& [loc, digest] : gone) removedLayers += cache_->getTilesAt(loc.first, loc.second, refs, kMaxTilesAtLocation);
  for (size_t i : changed)
    removedLayers += cache_->getTilesAt(input.tiles()[i].first, input.tiles()[i].second, refs, kMaxTilesAtLocation);
  // With 40 layers, 6 of them replaced by 9, this gives 43. A cache made for 40 holds 64, so the
  // update goes ahead; beyond that a full build has to make a larger cache.
  const int layers = layerCount_ - removedLayers + countLayers(built, owner);
  if (layers > cache_->getParams()->maxTiles) return build(sources, owner);  // outgrew the cache

  world_.reserveTiles(layers - layerCount_);
  for (const auto& [loc, digest] : gone) removeTilesAt(loc.first, loc.second);
  for (size_t i : changed) removeTilesAt(input.tiles()[i].first, input.tiles()[i].second);
  if (const int failed = insert(built, input, changed))
    logError("Navigation: {}: {} tiles could not be added to the navmesh", owner, failed);
  refreshBounds();
  // The last tiles may have gone or come out empty; the surface then gives up its slot too.
  if (layerCount_ == 0) {
    release();
    return false;
  }
  // Obstacles know the tiles they touch by id; the replaced tiles are new to them.
  world_.addObstaclesTo(*this);
  processPending();
  return true;
}

// Touching counts as overlapping, and height gets one extra unit of tolerance above and below.
bool SurfaceData::overlaps(const glm::vec3& bmin, const glm::vec3& bmax) const {
  if (!cache_) return false;
  return bmin.x <= bmax_.x && bmax.x >= bmin_.x && bmin.z <= bmax_.z && bmax.z >= bmin_.z &&
         bmin.y <= bmax_.y + 1.0f && bmax.y >= bmin_.y - 1.0f;
}

namespace {
constexpr int kBlock = 4;  // cells along a side of a height block
}

// Gives two bytes per 4 by 4 block of cells, the lowest and highest height among cells that are
// not null area. They are worked out once per layer and kept until it is removed. An empty result
// means the layer could not be read, and that is remembered too.
const std::vector<unsigned char>& SurfaceData::heightBlocks(dtCompressedTileRef ref) {
  auto [it, fresh] = heightBlocks_.try_emplace(ref);
  std::vector<unsigned char>& blocks = it->second;
  if (!fresh) return blocks;
  const dtCompressedTile* tile = cache_->getTileByRef(ref);
  dtTileCacheLayer* layer = nullptr;
  if (!tile || !tile->header ||
      dtStatusFailed(dtDecompressTileCacheLayer(&alloc_, &compressor_, tile->data, tile->dataSize, &layer)))
    return blocks;
  const int w = layer->header->width, h = layer->header->height;
  // Rounds up so that a partial block at the edge counts: 50 cells make 13 blocks.
  const int bw = (w + kBlock - 1) / kBlock, bh = (h + kBlock - 1) / kBlock;
  blocks.assign(static_cast<size_t>(bw * bh * 2), 0);
  for (size_t b = 0; b < blocks.size(); b += 2) blocks[b] = 255;  // empty: lowest above highest
  for (int z = 0; z < h; ++z)
    for (int x = 0; x < w; ++x) {
      const int cell = x + z * w;
      if (layer->areas[cell] == DT_TILECACHE_NULL_AREA) continue;  // a cut leaves it as it is
      // With bw = 12, the cell at x = 9, z = 5 falls in block 1 * 12 + 2 = 14, bytes 28 and 29.
      unsigned char* b = &blocks[static_cast<size_t>(((z / kBlock) * bw + x / kBlock) * 2)];
      b[0] = std::min(b[0], layer->heights[cell]);
      b[1] = std::max(b[1], layer->heights[cell]);
    }
  dtFreeTileCacheLayer(&alloc_, layer);
  return blocks;
}

// A cheap test that leans towards yes: true means a cut is possible, not certain. It narrows from
// the surface's bounds to tiles, layers, cell ranges and height blocks, and stops at the first
// block that fits.
bool SurfaceData::mayCut(const ObstacleShape& shape) {
  glm::vec3 lo, hi;
  shape.bounds(lo, hi);
  if (!overlaps(lo, hi)) return false;
  // Detour marks a layer's cells inside the cut's footprint whose height lies
  // within its height range: every such cell lies within these bounds.
  const dtTileCacheParams& p = *cache_->getParams();
  // One cell of slack on each side, so that rounding to the grid does not lose a cell at the rim.
  lo -= glm::vec3(p.cs, p.ch, p.cs);
  hi += glm::vec3(p.cs, p.ch, p.cs);
  const float tw = static_cast<float>(p.width) * p.cs, th = static_cast<float>(p.height) * p.cs;
  // floor rather than a plain cast, because a cast rounds towards zero: at -3 with tiles 12 wide,
  // floor(-0.25) is -1, while a cast would give tile 0.
  const int tx0 = static_cast<int>(std::floor((lo.x - p.orig[0]) / tw));
  const int tx1 = static_cast<int>(std::floor((hi.x - p.orig[0]) / tw));
  const int ty0 = static_cast<int>(std::floor((lo.z - p.orig[2]) / th));
  const int ty1 = static_cast<int>(std::floor((hi.z - p.orig[2]) / th));
  dtCompressedTileRef refs[kMaxTilesAtLocation];
  for (int ty = ty0; ty <= ty1; ++ty)
    for (int tx = tx0; tx <= tx1; ++tx) {
      const int n = cache_->getTilesAt(tx, ty, refs, kMaxTilesAtLocation);
      for (int i = 0; i < n; ++i) {
        const dtCompressedTile* tile = cache_->getTileByRef(refs[i]);
        if (!tile || !tile->header) continue;
        const dtTileCacheLayerHeader& hd = *tile->header;
        // Cell heights count up from the layer's base.
        const int y0 = static_cast<int>(std::floor((lo.y - hd.bmin[1]) / p.ch));
        const int y1 = static_cast<int>(std::floor((hi.y - hd.bmin[1]) / p.ch));
        if (y1 < 0 || y0 > hd.hmax - hd.hmin) continue;
        // The shape may hang over the layer's edge; clamping keeps the block indices inside the
        // array.
        const int x0 = std::max(0, static_cast<int>(std::floor((lo.x - hd.bmin[0]) / p.cs)));
        const int x1 = std::min(hd.width - 1, static_cast<int>(std::floor((hi.x - hd.bmin[0]) / p.cs)));
        const int z0 = std::max(0, static_cast<int>(std::floor((lo.z - hd.bmin[2]) / p.cs)));
        const int z1 = std::min(hd.height - 1, static_cast<int>(std::floor((hi.z - hd.bmin[2]) / p.cs)));
        if (x0 > x1 || z0 > z1) continue;
        const std::vector<unsigned char>& blocks = heightBlocks(refs[i]);
        if (blocks.empty()) return true;  // unreadable: let the tile cache judge
        const int bw = (hd.width + kBlock - 1) / kBlock;
        for (int bz = z0 / kBlock; bz <= z1 / kBlock; ++bz)
          for (int bx = x0 / kBlock; bx <= x1 / kBlock; ++bx) {
            const unsigned char* b = &blocks[static_cast<size_t>((bz * bw + bx) * 2)];
            // A block with no usable cell still holds 255 and 0 and fails the first test. With y0
            // = 10 and y1 = 20, a block spanning 5 to 12 may be cut, one spanning 2 to 8 may not.
            if (b[0] <= b[1] && b[0] <= y1 && b[1] >= y0) return true;
          }
      }
    }
  return false;
}

// Queues the shape and returns its ref, or 0 on failure; the cut reaches the navmesh once
// processPending() runs. A full request queue is worked off and the call tried once more, while
// other errors, such as no free obstacle, end the loop at once.
dtObstacleRef SurfaceData::addObstacle(const ObstacleShape& shape) {
  if (!cache_) return 0;
  for (int attempt = 0; attempt < 2; ++attempt) {
    dtObstacleRef ref = 0;
    dtStatus status = DT_FAILURE;
    switch (shape.type) {
      case ObstacleShape::Type::Cylinder:
        status = cache_->addObstacle(&shape.a.x, shape.radius, shape.height, &ref);
        break;
      case ObstacleShape::Type::Box:
        status = cache_->addBoxObstacle(&shape.a.x, &shape.b.x, &ref);
        break;
      case ObstacleShape::Type::OrientedBox:
        status = cache_->addBoxObstacle(&shape.a.x, &shape.b.x, shape.yaw, &ref);
        break;
    }
    if (dtStatusSucceed(status)) {
      pending_ = true;
      return ref;
    }
    if (!dtStatusDetail(status, DT_BUFFER_TOO_SMALL) || attempt > 0) break;
    processPending();  // the request queue is full: apply it and try again
  }
  logWarning("Navigation: an obstacle could not be added (at most {} per surface)", kMaxObstacles);
  return 0;
}

void SurfaceData::removeObstacle(dtObstacleRef ref) {
  if (!cache_ || !ref) return;
  dtStatus status = cache_->removeObstacle(ref);
  if (dtStatusDetail(status, DT_BUFFER_TOO_SMALL)) {
    // processPending() returns at once unless this is set, and the full queue has to be worked off
    // before the second try.
    pending_ = true;
    processPending();
    status = cache_->removeObstacle(ref);
  }
  if (dtStatusSucceed(status)) pending_ = true;
}

bool SurfaceData::processPending() {
  if (!cache_ || !pending_) return false;
  pending_ = false;
  // One tile per call; a tile that no longer exists fails and is dropped from the queue.
  bool upToDate = false;
  // The guard bounds the loop should the cache never report itself up to date.
  for (int guard = 0; !upToDate && guard < 1000000; ++guard) cache_->update(0, world_.navMesh(), &upToDate);
  return true;
}

// Remakes the navmesh tiles from the cached layers, without voxelising or touching the cache's
// contents. Returns whether any layer is stored at the location.
bool SurfaceData::rebuildTilesAt(int tx, int ty) {
  if (!cache_) return false;
  dtCompressedTileRef refs[kMaxTilesAtLocation];
  const int n = cache_->getTilesAt(tx, ty, refs, kMaxTilesAtLocation);
  for (int i = 0; i < n; ++i) cache_->buildNavMeshTile(refs[i], world_.navMesh());
  return n > 0;
}

}  // namespace eng::nav
