#pragma once
// Turns a stored layer into navmesh tile data the way the tile cache does
// when it rebuilds a tile, but apart from the cache, so that a fresh build can
// make all its tiles on worker threads. Obstacles are not applied here: they
// are added to the cache afterwards and rebuild the tiles they touch.

#include "engine/nav/nav_tile_process.h"
#include "engine/nav/nav_types.h"

#include <DetourTileCache.h>

#include <span>
#include <utility>
#include <vector>

namespace eng::nav {

struct NavTileData {
  unsigned char* data = nullptr;  // null when the layer holds no polygon
  int size = 0;
  int tx = 0, ty = 0, layer = 0;
  int overfullPolys = 0;  // polygons of a tile left out for having too many
  NavTileData() = default;
  NavTileData(NavTileData&& o) noexcept
      : data(std::exchange(o.data, nullptr)), size(o.size), tx(o.tx), ty(o.ty), layer(o.layer), overfullPolys(o.overfullPolys) {}
  NavTileData& operator=(NavTileData&& o) noexcept;
  NavTileData(const NavTileData&) = delete;
  NavTileData& operator=(const NavTileData&) = delete;
  ~NavTileData();
  unsigned char* release() { return std::exchange(data, nullptr); }
};

// The tile-cache parameters of the settings (tile and obstacle counts are the caller's).
dtTileCacheParams tileCacheParams(const NavSettings& settings);

// Layers not (yet) in a cache, seen the way buildNavTiles reads a stored one.
struct LooseLayer {
  dtCompressedTile view{};
  explicit LooseLayer(unsigned char* data, int size);
};

// One result per stored layer, in the order given; runs on up to `threads` workers.
std::vector<NavTileData> buildNavTiles(const dtTileCacheParams& params, std::span<const dtCompressedTile* const> layers,
                                       const TileProcess& process, int threads);

}  // namespace eng::nav
