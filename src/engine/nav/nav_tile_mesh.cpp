/*
 * Turns compressed tile cache layers into finished Detour navmesh tiles, outside the cache and on
 * several threads. buildNavTiles hands each layer to buildOne, which decompresses it, traces
 * regions, contours and polygons, lets the TileProcess finish areas and flags, and packs the
 * result. LooseLayer dresses a raw blob as a cache tile, so a layer can go through the same path
 * before any cache holds it.
 */
#include "engine/nav/nav_tile_mesh.h"

#include "engine/nav/nav_compressor.h"
#include "engine/nav/nav_parallel.h"
#include "engine/nav/nav_tile_builder.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourNavMeshBuilder.h>
#include <DetourTileCacheBuilder.h>

#include <algorithm>
#include <cstring>

namespace eng::nav {

// Only data is cleared in the source; its other fields keep their values. The self check keeps a
// self-move from freeing the tile it holds.
NavTileData& NavTileData::operator=(NavTileData&& o) noexcept {
  if (this != &o) {
    dtFree(data);
    data = std::exchange(o.data, nullptr);
    size = o.size;
    tx = o.tx;
    ty = o.ty;
    layer = o.layer;
    overfullPolys = o.overfullPolys;
  }
  return *this;
}

NavTileData::~NavTileData() { dtFree(data); }

// Cell and tile sizes come from VoxelParams, but the agent's sizes stay in world units, as Detour
// expects. The origin and the tile and obstacle limits stay zero for the caller to fill in.
dtTileCacheParams tileCacheParams(const NavSettings& settings) {
  const VoxelParams vp(settings);
  dtTileCacheParams params{};
  params.cs = vp.cs;
  params.ch = vp.ch;
  params.width = vp.tileSize;
  params.height = vp.tileSize;
  params.walkableHeight = settings.agentHeight;
  params.walkableRadius = settings.agentRadius;
  params.walkableClimb = settings.agentMaxClimb;
  params.maxSimplificationError = settings.edgeMaxError;
  return params;
}

// The view borrows the blob without copying or owning it, so the blob must outlive it.
LooseLayer::LooseLayer(unsigned char* data, int size) {
  // The layer header leads the blob uncompressed, as the cache stores it.
  const int headerSize = dtAlign4(sizeof(dtTileCacheLayerHeader));
  view.header = reinterpret_cast<dtTileCacheLayerHeader*>(data);
  view.data = data;
  view.dataSize = size;
  view.compressed = data + headerSize;
  view.compressedSize = size - headerSize;
}

namespace {

// The location is filled in even when no tile results. data stays null when a step fails or no
// polygon comes out, and overfullPolys holds the polygon count when finish refuses the tile.
NavTileData buildOne(const dtTileCacheParams& p, const dtCompressedTile& tile, const TileProcess& process,
                     TileProcess::Scratch& scratch) {
  NavTileData out;
  out.tx = tile.header->tx;
  out.ty = tile.header->ty;
  out.layer = tile.header->tlayer;
  dtTileCacheAlloc alloc;
  ZlibTileCompressor comp;
  dtTileCacheLayer* layer = nullptr;
  dtTileCacheContourSet* contours = nullptr;
  dtTileCachePolyMesh* mesh = nullptr;
  const int climb = static_cast<int>(p.walkableClimb / p.ch);
  // Each step runs only if the one before succeeded. Pointers not reached stay null, so the
  // cleanup at the end frees just what was made.
  if (dtStatusSucceed(dtDecompressTileCacheLayer(&alloc, &comp, tile.data, tile.dataSize, &layer)) &&
      dtStatusSucceed(dtBuildTileCacheRegions(&alloc, *layer, climb)) && (contours = dtAllocTileCacheContourSet(&alloc)) &&
      dtStatusSucceed(dtBuildTileCacheContours(&alloc, *layer, climb, p.maxSimplificationError, *contours)) &&
      (mesh = dtAllocTileCachePolyMesh(&alloc)) && dtStatusSucceed(dtBuildTileCachePolyMesh(&alloc, *contours, *mesh)) &&
      mesh->npolys > 0) {
    dtNavMeshCreateParams params;
    std::memset(&params, 0, sizeof params);
    params.verts = mesh->verts;
    params.vertCount = mesh->nverts;
    params.polys = mesh->polys;
    params.polyAreas = mesh->areas;
    params.polyFlags = mesh->flags;
    params.polyCount = mesh->npolys;
    params.nvp = DT_VERTS_PER_POLYGON;
    params.walkableHeight = p.walkableHeight;
    params.walkableRadius = p.walkableRadius;
    params.walkableClimb = p.walkableClimb;
    params.tileX = tile.header->tx;
    params.tileY = tile.header->ty;
    params.tileLayer = tile.header->tlayer;
    params.cs = p.cs;
    params.ch = p.ch;
    params.buildBvTree = false;
    std::copy_n(tile.header->bmin, 3, params.bmin);
    std::copy_n(tile.header->bmax, 3, params.bmax);
    const int polys = mesh->npolys;
    // params already points at the mesh's areas and flags, so finish must run first for its
    // changes to reach the packed tile.
    if (!process.finish(&params, mesh->areas, mesh->flags, scratch)) out.overfullPolys = polys;
    else if (!dtCreateNavMeshData(&params, &out.data, &out.size)) out.data = nullptr;
  }
  // The packed tile has its own buffer, so the intermediate results can go.
  if (mesh) dtFreeTileCachePolyMesh(&alloc, mesh);
  if (contours) dtFreeTileCacheContourSet(&alloc, contours);
  if (layer) dtFreeTileCacheLayer(&alloc, layer);
  return out;
}

}  // namespace

// Results keep the order of layers. Each worker gets its own Scratch, while process is shared by
// all of them.
std::vector<NavTileData> buildNavTiles(const dtTileCacheParams& params, std::span<const dtCompressedTile* const> layers,
                                       const TileProcess& process, int threads) {
  std::vector<NavTileData> out(layers.size());
  parallelFor(layers.size(), threads, [] { return TileProcess::Scratch(); },
              [&](size_t i, TileProcess::Scratch& scratch) { out[i] = buildOne(params, *layers[i], process, scratch); });
  return out;
}

}  // namespace eng::nav
