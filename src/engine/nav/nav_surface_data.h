#pragma once
// The built data of one surface: its tile cache (compressed layers that
// carving obstacles and links rebuild from) and the tiles it put into the
// world's navmesh. Destroying it takes those tiles out at once.

#include "engine/nav/nav_compressor.h"
#include "engine/nav/nav_obstacle_shape.h"
#include "engine/nav/nav_source.h"

#include <DetourTileCache.h>

#include <glm/glm.hpp>

#include <map>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace eng {
class NavWorld;
}

namespace eng::nav {

struct BuiltTile;
struct NavTileData;
class TileInput;

// The shapes a surface can use (valid, within the world's reach); the rest
// are logged once per call with the owner's name. Returns sources itself
// when all are usable, else the kept ones, copied into kept.
std::span<const NavSource> usableSources(std::span<const NavSource> sources, std::vector<NavSource>& kept,
                                         const std::string& owner, bool logSkipped = true);

class SurfaceData {
 public:
  explicit SurfaceData(NavWorld& world);
  ~SurfaceData();
  SurfaceData(const SurfaceData&) = delete;
  SurfaceData& operator=(const SurfaceData&) = delete;

  // Builds every tile from the shapes; false (logged) when nothing walkable came out.
  bool build(std::span<const NavSource> sources, const std::string& owner);
  // Rebuilds only the tiles whose shapes changed (a full build when it must).
  bool update(std::span<const NavSource> sources, const std::string& owner);

  int slot() const { return slot_; }
  int tileCount() const { return static_cast<int>(tiles_.size()); }
  // Tiles voxelised by the last build or update.
  int tilesBuiltLast() const { return builtLast_; }
  int layerCount() const { return layerCount_; }
  bool overlaps(const glm::vec3& bmin, const glm::vec3& bmax) const;
  const glm::vec3& boundsMin() const { return bmin_; }
  const glm::vec3& boundsMax() const { return bmax_; }

  // False when the shape cannot change any tile: no walkable cell of a layer
  // under it (judged a cell wider and a cell height higher and lower than the
  // cut) lies within its height range. Such a shape need not be added.
  bool mayCut(const ObstacleShape& shape);
  dtObstacleRef addObstacle(const ObstacleShape& shape);  // 0 when refused
  void removeObstacle(dtObstacleRef ref);
  // Rebuilds the tiles that obstacle changes touched; true when any changed.
  bool processPending();
  // Rebuilds the tiles at one grid location (links changed); true when it has any.
  bool rebuildTilesAt(int tx, int ty);
  // Puts every stored tile into the world's navmesh again (after it was re-made).
  void reattach();

 private:
  void release();
  bool initCache(int layers, const std::string& owner);
  // Puts built tiles into the cache and the navmesh; returns how many layers
  // failed. ready[i], when it holds one entry per layer of built[i], are
  // those layers' navmesh tiles made ahead.
  int insert(std::vector<BuiltTile>& built, const TileInput& input, std::span<const size_t> which,
             std::vector<std::vector<NavTileData>>* ready = nullptr);
  // finished[i], when given and not null, is stored[i]'s navmesh tile made ahead.
  int putNavTiles(std::span<const dtCompressedTile* const> stored, std::span<NavTileData* const> finished);
  void removeTilesAt(int tx, int ty);
  void refreshBounds();
  // Lowest and highest walkable cell of each 4 by 4 block of a stored layer
  // (made on first use); empty when the layer could not be read.
  const std::vector<unsigned char>& heightBlocks(dtCompressedTileRef ref);

  NavWorld& world_;
  int slot_ = -1;
  ZlibTileCompressor compressor_;
  dtTileCacheAlloc alloc_;
  std::unique_ptr<dtTileCache, void (*)(dtTileCache*)> cache_;
  std::map<std::pair<int, int>, uint64_t> tiles_;  // built location -> digest of its shapes
  std::unordered_map<dtCompressedTileRef, std::vector<unsigned char>> heightBlocks_;
  int layerCount_ = 0;
  int builtLast_ = 0;
  bool pending_ = false;
  glm::vec3 bmin_{0.0f}, bmax_{0.0f};
};

}  // namespace eng::nav
