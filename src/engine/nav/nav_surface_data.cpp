#include "engine/nav/nav_surface_data.h"

#include "engine/log.h"
#include "engine/nav/nav_tile_builder.h"
#include "engine/nav/nav_tile_process.h"
#include "engine/nav/nav_world.h"

#include <DetourCommon.h>
#include <DetourNavMesh.h>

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

void ObstacleShape::bounds(glm::vec3& bmin, glm::vec3& bmax) const {
  switch (type) {
    case Type::Cylinder:
      bmin = a - glm::vec3(radius, 0, radius);
      bmax = a + glm::vec3(radius, height, radius);
      return;
    case Type::Box:
      bmin = a;
      bmax = b;
      return;
    case Type::OrientedBox: {
      const float r = std::sqrt(b.x * b.x + b.z * b.z);
      bmin = a - glm::vec3(r, b.y, r);
      bmax = a + glm::vec3(r, b.y, r);
      return;
    }
  }
}

SurfaceData::SurfaceData(NavWorld& world) : world_(world), cache_(nullptr, freeCache) {}

SurfaceData::~SurfaceData() { release(); }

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
  layerCount_ = 0;
  pending_ = false;
}

bool SurfaceData::build(std::span<const NavSource> sources, const std::string& owner) {
  release();
  slot_ = world_.addSurface(this);
  if (slot_ < 0) {
    logError("Navigation: {}: too many surfaces hold data; nothing built", owner);
    return false;
  }

  std::vector<NavSource> kept;
  bool allValid = true;
  for (const NavSource& s : sources) {
    const char* why = "";
    if (!s.valid(&why)) {
      logWarning("Navigation: {}: a {} shape is skipped: {}", owner, kindName(s.kind), why);
      allValid = false;
    }
  }
  if (!allValid)
    for (const NavSource& s : sources)
      if (s.valid()) kept.push_back(s);
  const std::span<const NavSource> use = allValid ? sources : std::span<const NavSource>(kept);

  const NavSettings& settings = world_.settings();
  const VoxelParams vp(settings);
  const TileInput input(vp, use);
  std::vector<BuiltTile> built = buildTiles(input, slot_ * kMaxLayersPerSurface, settings.buildThreads);

  int layers = 0, dropped = 0, failed = 0;
  for (const BuiltTile& t : built) {
    layers += static_cast<int>(t.layers.size());
    dropped += t.droppedLayers;
    failed += t.failed ? 1 : 0;
  }
  if (dropped) logWarning("Navigation: {}: {} layers above the {} per tile were left out", owner, dropped, kMaxLayersPerSurface);
  if (failed) logError("Navigation: {}: {} tiles failed to build", owner, failed);
  if (layers == 0) {
    release();
    return false;
  }

  dtTileCacheParams params{};
  params.cs = vp.cs;
  params.ch = vp.ch;
  params.width = vp.tileSize;
  params.height = vp.tileSize;
  params.walkableHeight = settings.agentHeight;
  params.walkableRadius = settings.agentRadius;
  params.walkableClimb = settings.agentMaxClimb;
  params.maxSimplificationError = settings.edgeMaxError;
  params.maxTiles = static_cast<int>(dtNextPow2(static_cast<unsigned int>(layers)));
  params.maxObstacles = kMaxObstacles;
  cache_.reset(dtAllocTileCache());
  if (!cache_ || dtStatusFailed(cache_->init(&params, &alloc_, &compressor_, &world_.tileProcess()))) {
    logError("Navigation: {}: the tile cache could not be made", owner);
    cache_.reset();
    release();
    return false;
  }

  dtNavMesh* mesh = world_.navMesh();
  bmin_ = glm::vec3(INFINITY);
  bmax_ = glm::vec3(-INFINITY);
  for (BuiltTile& t : built) {
    if (t.layers.empty()) continue;
    for (LayerBlob& blob : t.layers) {
      const auto* header = reinterpret_cast<const dtTileCacheLayerHeader*>(blob.data);
      bmin_ = glm::min(bmin_, glm::vec3(header->bmin[0], header->bmin[1], header->bmin[2]));
      bmax_ = glm::max(bmax_, glm::vec3(header->bmax[0], header->bmax[1], header->bmax[2]));
      const int size = blob.size;
      unsigned char* data = blob.release();
      if (dtStatusFailed(cache_->addTile(data, size, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) dtFree(data);
    }
    cache_->buildNavMeshTilesAt(t.tx, t.ty, mesh);
    tiles_.emplace_back(t.tx, t.ty);
    layerCount_ += static_cast<int>(t.layers.size());
  }
  world_.addObstaclesTo(*this);
  processPending();
  return true;
}

bool SurfaceData::overlaps(const glm::vec3& bmin, const glm::vec3& bmax) const {
  if (!cache_) return false;
  return bmin.x <= bmax_.x && bmax.x >= bmin_.x && bmin.z <= bmax_.z && bmax.z >= bmin_.z &&
         bmin.y <= bmax_.y + 1.0f && bmax.y >= bmin_.y - 1.0f;
}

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
    pending_ = true;
    processPending();
    status = cache_->removeObstacle(ref);
  }
  if (dtStatusSucceed(status)) pending_ = true;
}

bool SurfaceData::processPending() {
  if (!cache_ || !pending_) return false;
  pending_ = false;
  bool upToDate = false;
  for (int guard = 0; !upToDate && guard < 100000; ++guard)
    if (dtStatusFailed(cache_->update(0, world_.navMesh(), &upToDate))) break;
  return true;
}

bool SurfaceData::rebuildTilesAt(int tx, int ty) {
  if (!cache_) return false;
  dtCompressedTileRef refs[kMaxTilesAtLocation];
  const int n = cache_->getTilesAt(tx, ty, refs, kMaxTilesAtLocation);
  for (int i = 0; i < n; ++i) cache_->buildNavMeshTile(refs[i], world_.navMesh());
  return n > 0;
}

}  // namespace eng::nav
