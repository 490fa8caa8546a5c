/*
 * Keeps the off-mesh links by id and writes them, with polygon areas and filter flags, into the
 * creation parameters of each tile. Link edits bump the epoch and collect the tiles they touch,
 * which takeDirtyTiles hands over once for rebuilding. finish changes no member, so workers can
 * share it if each brings its own Scratch; process is the Detour callback that runs it on the
 * shared scratch_ and reports overfull tiles.
 */
#include "engine/nav/nav_tile_process.h"

#include "engine/log.h"
#include "engine/nav/nav_filter.h"
#include "engine/nav/nav_types.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>

#include <cmath>

namespace eng::nav {

TileProcess::TileProcess(float tileWorld, int maxPolysPerTile) : tileWorld_(tileWorld), maxPolys_(maxPolysPerTile) {}

// Rounds down instead of toward zero, so tiles on both sides of the origin stay apart: with tiles
// of 25.6 m, x = -3 gives tile -1, not 0.
std::pair<int, int> TileProcess::tileOf(const glm::vec3& p) const {
  return {static_cast<int>(std::floor(p.x / tileWorld_)), static_cast<int>(std::floor(p.z / tileWorld_))};
}

// A link with its own cost gets an area id past the walkable ones, shared by links of exactly
// equal cost: the first distinct cost becomes area 24, the second 25. Costs are not dropped when
// links go, so ids baked into tiles keep their meaning.
unsigned char TileProcess::polyAreaFor(const LinkRecord& link) {
  if (!(link.cost > 0)) return static_cast<unsigned char>(link.area);
  for (size_t i = 0; i < bucketCosts_.size(); ++i)
    if (bucketCosts_[i] == link.cost) return static_cast<unsigned char>(kNavAreaCount + static_cast<int>(i));
  if (kNavAreaCount + static_cast<int>(bucketCosts_.size()) >= DT_MAX_AREAS) {
    logWarning("Navigation: too many different link costs; a link of cost {} uses its area's cost", link.cost);
    return static_cast<unsigned char>(link.area);
  }
  bucketCosts_.push_back(link.cost);
  return static_cast<unsigned char>(kNavAreaCount + static_cast<int>(bucketCosts_.size()) - 1);
}

int TileProcess::addLink(const LinkRecord& link) {
  const int id = nextId_++;
  ++epoch_;
  links_[id] = Baked{link, polyAreaFor(link)};
  dirty_.insert(tileOf(link.start));
  return id;
}

void TileProcess::updateLink(int id, const LinkRecord& link) {
  auto it = links_.find(id);
  if (it == links_.end()) return;
  ++epoch_;
  // The old tile must lose the link and the new one gain it, so both are marked; the old start is
  // read before it is overwritten.
  dirty_.insert(tileOf(it->second.rec.start));
  it->second = Baked{link, polyAreaFor(link)};
  dirty_.insert(tileOf(link.start));
}

void TileProcess::removeLink(int id) {
  auto it = links_.find(id);
  if (it == links_.end()) return;
  ++epoch_;
  dirty_.insert(tileOf(it->second.rec.start));
  links_.erase(it);
}

const LinkRecord* TileProcess::link(int id) const {
  auto it = links_.find(id);
  return it == links_.end() ? nullptr : &it->second.rec;
}

std::vector<std::pair<int, int>> TileProcess::takeDirtyTiles() {
  std::vector<std::pair<int, int>> out(dirty_.begin(), dirty_.end());
  dirty_.clear();
  return out;
}

void TileProcess::applyAreaCosts(dtQueryFilter& filter) const {
  for (size_t i = 0; i < bucketCosts_.size(); ++i) filter.setAreaCost(kNavAreaCount + static_cast<int>(i), bucketCosts_[i]);
}

bool TileProcess::finish(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags,
                         Scratch& scratch) const {
  for (int i = 0; i < params->polyCount; ++i) {
    // Voxel areas 1..24 are the walkable areas 0..23.
    const int area = polyAreas[i] >= 1 && polyAreas[i] <= kNavAreaCount ? polyAreas[i] - 1 : 0;
    polyAreas[i] = static_cast<unsigned char>(area);
    polyFlags[i] = areaFlag(area);
  }
  if (params->polyCount > maxPolys_) {
    params->polyCount = 0;  // makes the tile's creation fail
    return false;
  }
  scratch.verts.clear();
  scratch.rad.clear();
  scratch.flags.clear();
  scratch.areas.clear();
  scratch.dir.clear();
  scratch.ids.clear();
  for (const auto& [id, baked] : links_) {
    const LinkRecord& l = baked.rec;
    if (tileOf(l.start) != std::pair<int, int>(params->tileX, params->tileY)) continue;
    scratch.verts.insert(scratch.verts.end(), {l.start.x, l.start.y, l.start.z, l.end.x, l.end.y, l.end.z});
    scratch.rad.push_back(l.radius);
    // The flag follows the link's real area, so area masks still apply to it, while its polygon
    // area may be a cost-only id.
    scratch.flags.push_back(areaFlag(l.area));
    scratch.areas.push_back(baked.polyArea);
    scratch.dir.push_back(l.bidirectional ? DT_OFFMESH_CON_BIDIR : 0);
    scratch.ids.push_back(static_cast<unsigned int>(id));
  }
  // These pointers lead into scratch, which must stay unchanged until Detour has created the
  // tile's data.
  params->offMeshConCount = static_cast<int>(scratch.ids.size());
  params->offMeshConVerts = scratch.verts.data();
  params->offMeshConRad = scratch.rad.data();
  params->offMeshConFlags = scratch.flags.data();
  params->offMeshConAreas = scratch.areas.data();
  params->offMeshConDir = scratch.dir.data();
  params->offMeshConUserID = scratch.ids.data();
  return true;
}

void TileProcess::process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) {
  // Read first, because finish sets polyCount to 0 on a tile it rejects.
  const int polys = params->polyCount;
  if (!finish(params, polyAreas, polyFlags, scratch_)) reportOverfull(params->tileX, params->tileY, polys);
}

void TileProcess::reportOverfull(int tx, int ty, int polys) {
  ++overfullTiles_;
  logError("Navigation: tile ({}, {}) has {} polygons, more than {}; it is left out (use smaller tiles)", tx, ty,
           polys, maxPolys_);
}

}  // namespace eng::nav
