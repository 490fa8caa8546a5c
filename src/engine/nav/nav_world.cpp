/*
 * Ties surfaces, links, obstacles and agents of one engine to a single Detour navmesh and answers
 * position and path queries on it. Link and obstacle edits set pending_; flush, run by the point
 * and path queries and once per frame, has the surfaces rebuild the affected tiles. A change to
 * the mesh raises version_, which makes the nearest-point cache and the reachability tables stale.
 * Surfaces are borrowed pointers in fixed slots, and the slot number also indexes each obstacle's
 * refs. The frame hook renews the path budget, flushes, then moves the agents.
 */
#include "engine/nav/nav_world.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_filter.h"
#include "engine/nav/nav_prebuild.h"
#include "engine/nav/nav_reachability.h"
#include "engine/nav/nav_surface_data.h"
#include "engine/nav/nav_tile_builder.h"
#include "engine/nav/nav_tile_process.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace eng {

namespace {

// 32-bit polygon ids hold 22 bits of tile and polygon index (and 10 of salt):
// the navmesh starts with 1024 tiles of up to 4096 polygons and trades
// polygons per tile for tiles as surfaces need more.
constexpr int kIdBits = 22;
constexpr int kMinTileBits = 10;
// At 15 tile bits, 7 remain for polygons: 32768 tiles of up to 128 polygons each.
constexpr int kMaxTileBits = 15;
constexpr int kQueryNodes = 8192;
constexpr int kMaxPathPolys = 4096;
constexpr int kMaxCorners = 512;
// Must stay a power of two: cachedNearest picks its entry by masking the hash with this size minus
// one.
constexpr size_t kNearestCacheSize = 4096;
constexpr int kPathsPerFrame = 64;  // agents' path searches per frame; the rest wait (path pending)

struct WorldEntry {
  const Engine* engine;
  NavWorld* world;
};
std::vector<WorldEntry>& worlds() {
  static std::vector<WorldEntry> list;
  return list;
}

void freeMesh(dtNavMesh* m) { dtFreeNavMesh(m); }
void freeQuery(dtNavMeshQuery* q) { dtFreeNavMeshQuery(q); }

// Nearest polygon of an area in the mask, by true 3D distance.
struct NearestInMask : dtPolyQuery {
  const dtNavMeshQuery* query;
  glm::vec3 pos;
  uint32_t mask;
  dtPolyRef best = 0;
  glm::vec3 bestPoint{0.0f};
  float bestDist2 = INFINITY;
  int bestArea = 0;

  // Detour delivers polygons in batches, and samplePosition reuses the object for larger boxes, so
  // the best result so far carries over from call to call.
  void process(const dtMeshTile*, dtPoly** polys, dtPolyRef* refs, int count) override {
    for (int i = 0; i < count; ++i) {
      const dtPoly* p = polys[i];
      if (p->flags == 0 || !nav::areaInMask(p->getArea(), mask)) continue;
      glm::vec3 pt;
      bool over = false;
      if (dtStatusFailed(query->closestPointOnPoly(refs[i], &pos.x, &pt.x, &over))) continue;
      const glm::vec3 d = pt - pos;
      const float d2 = glm::dot(d, d);
      if (d2 < bestDist2) {
        bestDist2 = d2;
        best = refs[i];
        bestPoint = pt;
        bestArea = p->getArea();
      }
    }
  }
};


}  // namespace

// refs[i] belongs to the tile cache of the surface in slot i, and 0 means that surface does not
// hold the shape. The array must be as long as surfaces_.
struct NavWorld::Obstacle {
  nav::ObstacleShape shape;
  std::array<dtObstacleRef, 15> refs{};
};

NavWorld& NavWorld::of(Engine& engine) {
  if (NavWorld* w = find(engine)) return *w;
  std::shared_ptr<NavWorld> owner(new NavWorld(engine));
  NavWorld* world = owner.get();
  worlds().push_back({&engine, world});
  // The hook owns the world, so it goes with the engine, after every object.
  engine.addHook(Phase::LateUpdate, 0, [owner] { owner->frame(); });
  return *world;
}

NavWorld* NavWorld::find(const Engine& engine) {
  for (const WorldEntry& e : worlds())
    if (e.engine == &engine) return e.world;
  return nullptr;
}

NavWorld::NavWorld(Engine& engine)
    : engine_(engine),
      tileBits_(kMinTileBits), mesh_(nullptr, freeMesh), query_(nullptr, freeQuery), nearest_(kNearestCacheSize) {
  initMesh();
}

NavWorld::~NavWorld() {
  // Without this, a later engine created at the same address would find a dead world.
  std::erase_if(worlds(), [this](const WorldEntry& e) { return e.world == this; });
}

nav::PrebuiltTiles& NavWorld::prebuiltTiles() {
  if (!prebuilt_) prebuilt_ = std::make_unique<nav::PrebuiltTiles>();
  return *prebuilt_;
}

// Replaces the navmesh and its query with empty ones sized by tileBits_: 10 tile bits leave 12 for
// polygons, so 1024 tiles of up to 4096. Tiles in the old mesh are lost, so a caller with built
// surfaces must reattach them, as reserveTiles does.
bool NavWorld::initMesh() {
  const int polyBits = kIdBits - tileBits_;
  // The tile process is made once and only adjusted afterwards, so links survive a new navmesh.
  if (!process_) process_ = std::make_unique<nav::TileProcess>(settings_.tileWorldSize(), 1 << polyBits);
  process_->setTileWorld(settings_.tileWorldSize());
  process_->setMaxPolys(1 << polyBits);
  mesh_.reset(dtAllocNavMesh());
  query_.reset(dtAllocNavMeshQuery());
  dtNavMeshParams params{};
  params.orig[0] = params.orig[1] = params.orig[2] = 0;
  params.tileWidth = params.tileHeight = settings_.tileWorldSize();
  params.maxTiles = 1 << tileBits_;
  params.maxPolys = 1 << polyBits;
  if (!mesh_ || dtStatusFailed(mesh_->init(&params)) || !query_ ||
      dtStatusFailed(query_->init(mesh_.get(), kQueryNodes))) {
    logError("Navigation: the navmesh could not be made");
    return false;
  }
  bumpVersion();
  return true;
}

bool NavWorld::setSettings(const NavSettings& s) {
  // A surface that merely occupies a slot also blocks the change, even without layers.
  if (hasData() || std::any_of(surfaces_.begin(), surfaces_.end(), [](auto* p) { return p != nullptr; })) {
    logWarning("Navigation: settings change refused while a surface holds data");
    return false;
  }
  // A NaN fails its comparison and is refused. The product catches infinite sizes too: even
  // infinity times a radius of 0 gives NaN, which is not finite.
  const bool ok = s.cellSize > 0.01f && s.cellHeight > 0.01f && s.tileSize >= 16 && s.tileSize <= 250 &&
                  s.agentRadius >= 0 && s.agentHeight > 0 && s.agentMaxClimb >= 0 && s.agentMaxSlope > 0 &&
                  s.agentMaxSlope < 90 && std::isfinite(s.cellSize * s.cellHeight * s.agentRadius * s.agentHeight);
  if (!ok) {
    logWarning("Navigation: unusable settings refused");
    return false;
  }
  // Only these two values enter the tile width, so other changes can keep the present navmesh.
  const bool gridChanged = s.cellSize != settings_.cellSize || s.tileSize != settings_.tileSize;
  settings_ = s;
  if (gridChanged) return initMesh();
  return true;
}

bool NavWorld::hasData() const {
  for (const nav::SurfaceData* s : surfaces_)
    if (s && s->layerCount() > 0) return true;
  return false;
}

// Grows the navmesh when the layers held plus the extra ones exceed its tiles, with a quarter of
// headroom to avoid frequent remakes. From 10 bits, a need of 1700 asks for 2125, which takes 12
// bits: 4096 tiles of up to 1024 polygons. It never shrinks the mesh.
void NavWorld::reserveTiles(int extra) {
  int held = 0;
  for (const nav::SurfaceData* s : surfaces_)
    if (s) held += s->layerCount();
  const int need = held + std::max(0, extra);
  if (need <= (1 << tileBits_)) return;
  int bits = tileBits_;
  while ((1 << bits) < need + need / 4 && bits < kMaxTileBits) ++bits;
  if ((1 << bits) < need)
    logError("Navigation: {} tiles are more than the {} the navmesh can hold; some are left out (use larger tiles)",
             need, 1 << bits);
  if (bits == tileBits_) return;
  // Set before initMesh, which sizes both the mesh and the polygon limit from it; the surfaces can
  // only reattach once the new mesh exists.
  tileBits_ = bits;
  logInfo("Navigation: the navmesh grows to {} tiles of up to {} polygons", 1 << bits, 1 << (kIdBits - bits));
  initMesh();
  for (nav::SurfaceData* s : surfaces_)
    if (s) s->reattach();
}

int NavWorld::tileCount() const {
  int n = 0;
  for (const nav::SurfaceData* s : surfaces_)
    if (s) n += s->tileCount();
  return n;
}

void NavWorld::bumpVersion() { ++version_; }

// These are half sizes: the default agent gives 1 by 1.8 by 1, a box 2 m wide and 3.6 m high.
glm::vec3 NavWorld::searchExtents() const {
  const float h = std::max(1.0f, settings_.agentRadius * 2.0f);
  return {h, std::max(1.0f, settings_.agentHeight), h};
}

// Link costs are copied into the filter, so one kept for long does not learn of costs added later.
void NavWorld::makeFilter(uint32_t areaMask, dtQueryFilter& filter) const {
  filter.setIncludeFlags(nav::includeFlags(areaMask));
  filter.setExcludeFlags(0);
  process_->applyAreaCosts(filter);
}

// Returns 0 when nothing is found; onMesh then holds no usable point, since it may be untouched or
// lie outside the box.
dtPolyRef NavWorld::nearestPoly(const glm::vec3& p, const dtQueryFilter& filter, glm::vec3& onMesh) {
  if (!navWithinWorld(p)) return 0;
  const glm::vec3 ext = searchExtents();
  dtPolyRef ref = 0;
  onMesh = p;
  // Detour also reports success when the box holds no polygon, leaving the ref at 0.
  if (dtStatusFailed(query_->findNearestPoly(&p.x, &ext.x, &filter, &ref, &onMesh.x)) || !ref) return 0;
  // Detour picks among polygons whose bounds meet the box; the point itself must lie in it.
  const glm::vec3 d = glm::abs(onMesh - p);
  if (d.x > ext.x + 1e-3f || d.y > ext.y + 1e-3f || d.z > ext.z + 1e-3f) return 0;
  return ref;
}

// A direct-mapped cache: points that hash to the same entry simply replace each other. Failed
// searches are remembered as ref 0 as well. The filter must be the one made for areaMask, because
// only the mask is part of the key.
dtPolyRef NavWorld::cachedNearest(const glm::vec3& p, uint32_t areaMask, const dtQueryFilter& filter,
                                  glm::vec3& onMesh) {
  uint32_t bits[3];
  std::memcpy(bits, &p.x, sizeof bits);
  const uint32_t h = (bits[0] * 73856093u) ^ (bits[1] * 19349663u) ^ (bits[2] * 83492791u) ^ (areaMask * 2654435761u);
  NearestEntry& e = nearest_[h & (kNearestCacheSize - 1)];
  // Unused entries carry version 0, which version_ has already passed, so they cannot match.
  // Comparing raw bytes relies on x, y and z lying side by side in the entry.
  if (e.version == version_ && e.mask == areaMask && std::memcmp(&e.x, &p.x, sizeof bits) == 0) {
    onMesh = e.point;
    return e.ref;
  }
  const dtPolyRef ref = nearestPoly(p, filter, onMesh);
  e = NearestEntry{p.x, p.y, p.z, areaMask, version_, ref, onMesh};
  return ref;
}

// Surfaces first process their pending work, then the tiles of changed links are rebuilt in every
// surface, since a start may lie over any of them. Results are joined with |= so that no surface
// is skipped once one has changed, and the version rises at most once.
void NavWorld::flush() {
  if (!pending_) return;
  pending_ = false;
  bool changed = false;
  for (nav::SurfaceData* s : surfaces_)
    if (s) changed |= s->processPending();
  for (const auto& [tx, ty] : process_->takeDirtyTiles())
    for (nav::SurfaceData* s : surfaces_)
      if (s) changed |= s->rebuildTilesAt(tx, ty);
  if (changed) bumpVersion();
}

bool NavWorld::samplePosition(const glm::vec3& p, float maxDistance, uint32_t areaMask, NavHit& hit) {
  flush();
  if (!navWithinWorld(p) || !(maxDistance >= 0) || !std::isfinite(maxDistance) || !hasData()) return false;
  // Everything built lies in the union of the surfaces' bounds.
  glm::vec3 data0(INFINITY), data1(-INFINITY);
  for (const nav::SurfaceData* s : surfaces_)
    if (s && s->layerCount() > 0) {
      data0 = glm::min(data0, s->boundsMin());
      data1 = glm::max(data1, s->boundsMax());
    }
  // Detour's 16 filter bits cannot give each of 24 areas its own, so this filter admits every flag
  // and NearestInMask tests the exact area.
  dtQueryFilter all;
  all.setIncludeFlags(0xFFFF);
  NearestInMask search;
  search.query = query_.get();
  search.pos = p;
  search.mask = areaMask;
  // Growing boxes: the nearest point within a box of half size r, when it
  // lies within r, is the nearest of all.
  for (float r = std::min(maxDistance, 2.0f);; r = std::min(maxDistance, r * 4.0f)) {
    // Clipping to the built bounds keeps a large radius from visiting empty tiles; if the box
    // misses the data, the loop just moves on to a larger one.
    const glm::vec3 lo = glm::max(p - glm::vec3(r), data0), hi = glm::min(p + glm::vec3(r), data1);
    if (lo.x <= hi.x && lo.y <= hi.y && lo.z <= hi.z) {
      const glm::vec3 c = (lo + hi) * 0.5f, ext = (hi - lo) * 0.5f + glm::vec3(0.01f);
      query_->queryPolygons(&c.x, &ext.x, &all, &search);
      // A hit farther than r may be beaten from outside the box. With r = 2, a point in a corner
      // can be 3 m away while another lies 2.5 m straight ahead, just beyond the face; the next
      // box finds it.
      if (search.best && search.bestDist2 <= r * r) break;
      if (lo == data0 && hi == data1) break;  // everything has been looked at
    }
    // The last pass uses maxDistance itself: a limit of 10 tries 2, 8 and 10.
    if (r >= maxDistance) break;
  }
  if (!search.best || search.bestDist2 > maxDistance * maxDistance) return false;
  hit.position = search.bestPoint;
  hit.distance = std::sqrt(search.bestDist2);
  hit.area = search.bestArea;
  return true;
}

// Snaps both ends to the mesh, finds a corridor of polygons between them, then pulls a straight
// line through it to get the corners. On failure the path stays Invalid and without corners.
bool NavWorld::calculatePath(const glm::vec3& from, const glm::vec3& to, uint32_t areaMask, NavPath& path) {
  flush();
  path.clear();
  if (!hasData()) return false;
  dtQueryFilter filter;
  makeFilter(areaMask, filter);
  glm::vec3 start, end;
  const dtPolyRef startRef = cachedNearest(from, areaMask, filter, start);
  const dtPolyRef endRef = cachedNearest(to, areaMask, filter, end);
  if (!startRef || !endRef) return false;

  // The buffers are kept between calls, so a search need not allocate them again.
  static thread_local std::vector<dtPolyRef> polys(kMaxPathPolys);
  int npolys = 0;
  if (dtStatusFailed(query_->findPath(startRef, endRef, &start.x, &end.x, &filter, polys.data(), &npolys,
                                      kMaxPathPolys)) ||
      npolys == 0)
    return false;
  // When the goal is not reached, Detour still returns the way to the polygon it found closest to
  // it. A last polygon other than endRef therefore means a partial path, whose end moves to the
  // point of that polygon nearest the target.
  const bool complete = polys[static_cast<size_t>(npolys - 1)] == endRef;
  if (!complete) query_->closestPointOnPoly(polys[static_cast<size_t>(npolys - 1)], &to.x, &end.x, nullptr);

  static thread_local std::vector<float> straight(kMaxCorners * 3);
  int ncorners = 0;
  if (dtStatusFailed(query_->findStraightPath(&start.x, &end.x, polys.data(), npolys, straight.data(), nullptr,
                                              nullptr, &ncorners, kMaxCorners)))
    return false;
  path.corners.reserve(static_cast<size_t>(ncorners));
  for (int i = 0; i < ncorners; ++i)
    path.corners.emplace_back(straight[static_cast<size_t>(i) * 3], straight[static_cast<size_t>(i) * 3 + 1],
                              straight[static_cast<size_t>(i) * 3 + 2]);
  path.status = complete ? NavPathStatus::Complete : NavPathStatus::Partial;
  return true;
}

NavPathStatus NavWorld::pathStatus(const glm::vec3& from, const glm::vec3& to, uint32_t areaMask) {
  flush();
  if (!hasData()) return NavPathStatus::Invalid;
  dtQueryFilter filter;
  makeFilter(areaMask, filter);
  glm::vec3 start, end;
  const dtPolyRef startRef = cachedNearest(from, areaMask, filter, start);
  const dtPolyRef endRef = cachedNearest(to, areaMask, filter, end);
  if (!startRef || !endRef) return NavPathStatus::Invalid;
  // Both ends are on the mesh here, so the only question left is whether they connect; no corridor
  // is searched.
  return reachability(filter.getIncludeFlags()).reachable(startRef, endRef) ? NavPathStatus::Complete
                                                                            : NavPathStatus::Partial;
}

// Keeps one table per set of include flags, built on first use. All are dropped once the version
// moves, because they describe a mesh that has changed or been replaced; do not hold the returned
// reference across a change.
nav::Reachability& NavWorld::reachability(unsigned short includeFlags) {
  if (reachVersion_ != version_) {
    reach_.clear();
    reachVersion_ = version_;
  }
  auto& slot = reach_[includeFlags];
  if (!slot) slot = std::make_unique<nav::Reachability>(*mesh_, includeFlags);
  return *slot;
}

int NavWorld::addRebuildListener(std::function<void()> fn) {
  const int id = nextListenerId_++;
  listeners_.emplace_back(id, std::move(fn));
  return id;
}

void NavWorld::removeRebuildListener(int id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void NavWorld::surfaceChanged() {
  // Raised before the listeners run, so that queries they make do not get stale cached answers.
  bumpVersion();
  // A listener removed by an earlier one during this round is still called, from the copy.
  const auto snapshot = listeners_;  // a listener may add or remove listeners
  for (const auto& [id, fn] : snapshot)
    if (fn) fn();
}

int NavWorld::addSurface(nav::SurfaceData* data) {
  for (size_t i = 0; i < surfaces_.size(); ++i)
    if (!surfaces_[i]) {
      surfaces_[i] = data;
      return static_cast<int>(i);
    }
  return -1;
}

void NavWorld::removeSurface(nav::SurfaceData* data) {
  for (size_t i = 0; i < surfaces_.size(); ++i)
    if (surfaces_[i] == data) {
      surfaces_[i] = nullptr;
      // The refs belong to the departing surface's cache; left in place, they would be passed to
      // the next surface that takes this slot.
      for (auto& [id, obstacle] : obstacles_) obstacle->refs[i] = 0;
    }
  bumpVersion();
}

int NavWorld::addLink(const nav::LinkRecord& link) {
  pending_ = true;
  return process_->addLink(link);
}

void NavWorld::updateLink(int id, const nav::LinkRecord& link) {
  pending_ = true;
  process_->updateLink(id, link);
}

void NavWorld::removeLink(int id) {
  pending_ = true;
  process_->removeLink(id);
}

// The shape is stored even if no surface takes it now, so that addObstaclesTo can offer it to a
// surface built later.
int NavWorld::addObstacle(const nav::ObstacleShape& shape) {
  const int id = nextObstacleId_++;
  auto ob = std::make_unique<Obstacle>();
  ob->shape = shape;
  // A surface's tile cache holds the shape only while it may cut something there.
  for (size_t i = 0; i < surfaces_.size(); ++i)
    if (surfaces_[i] && surfaces_[i]->mayCut(shape)) ob->refs[i] = surfaces_[i]->addObstacle(shape);
  obstacles_[id] = std::move(ob);
  pending_ = true;
  return id;
}

void NavWorld::moveObstacle(int id, const nav::ObstacleShape& shape) {
  auto it = obstacles_.find(id);
  if (it == obstacles_.end() || it->second->shape == shape) return;
  Obstacle& ob = *it->second;
  for (size_t i = 0; i < surfaces_.size(); ++i) {
    if (!surfaces_[i]) continue;
    // Each surface is judged alone, so a move may take the obstacle out of one cache and into
    // another. An old ref is given up before a new one replaces it.
    const bool cuts = surfaces_[i]->mayCut(shape);
    if (!ob.refs[i] && !cuts) continue;  // neither the old place nor the new one changes a tile: nothing to rebuild
    surfaces_[i]->removeObstacle(ob.refs[i]);
    ob.refs[i] = cuts ? surfaces_[i]->addObstacle(shape) : 0;
  }
  ob.shape = shape;
  pending_ = true;
}

void NavWorld::removeObstacle(int id) {
  auto it = obstacles_.find(id);
  if (it == obstacles_.end()) return;
  for (size_t i = 0; i < surfaces_.size(); ++i)
    if (surfaces_[i]) surfaces_[i]->removeObstacle(it->second->refs[i]);
  obstacles_.erase(it);
  pending_ = true;
}

void NavWorld::addObstaclesTo(nav::SurfaceData& surface) {
  const int slot = surface.slot();
  if (slot < 0) return;
  for (auto& [id, ob] : obstacles_) {
    dtObstacleRef& ref = ob->refs[static_cast<size_t>(slot)];
    // Dropping the earlier ref first keeps a repeated call from leaving the shape in the cache
    // twice.
    surface.removeObstacle(ref);
    ref = surface.mayCut(ob->shape) ? surface.addObstacle(ob->shape) : 0;
  }
}

void NavWorld::addAgent(NavMeshAgent* agent) {
  // A duplicate entry would move the agent twice per frame.
  if (std::find(agents_.begin(), agents_.end(), agent) == agents_.end()) agents_.push_back(agent);
}

void NavWorld::removeAgent(NavMeshAgent* agent) { std::erase(agents_, agent); }

// The budget starts at 0 and is refilled by frame, so no search is granted before the first frame.
bool NavWorld::takePathBudget() {
  if (pathBudget_ <= 0) return false;
  --pathBudget_;
  return true;
}

void NavWorld::frame() {
  pathBudget_ = kPathsPerFrame;
  // Comes before the agents, so they move on the current mesh, and before the time check, so edits
  // still apply while time stands still.
  flush();
  const float dt = engine_.time().deltaTime;
  if (!(dt > 0)) return;
  // Agents may come and go during simulate. The pointer is looked up in the live list before use,
  // so one removed meanwhile is skipped, and one added meanwhile waits for the next frame.
  const auto snapshot = agents_;
  for (NavMeshAgent* a : snapshot)
    if (std::find(agents_.begin(), agents_.end(), a) != agents_.end()) a->simulate(dt);
}

}  // namespace eng
