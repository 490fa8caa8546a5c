#pragma once
// Finishes every navmesh tile the tile caches build: sets the areas and
// filter flags of its polygons and bakes in the off-mesh links that start
// inside it. Links live here, in world space; a change marks the tile of the
// link's start for rebuilding.

#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>

#include <cstdint>

#include <glm/glm.hpp>

#include <map>
#include <set>
#include <utility>
#include <vector>

namespace eng::nav {

struct LinkRecord {
  glm::vec3 start{0.0f};
  glm::vec3 end{0.0f};
  float radius = 0.5f;  // how far from the mesh each end may lie
  int area = 0;
  float cost = -1;  // > 0: cost per metre instead of the area's
  bool bidirectional = true;
};

class TileProcess : public dtTileCacheMeshProcess {
 public:
  TileProcess(float tileWorld, int maxPolysPerTile);
  void setTileWorld(float tileWorld) {
    if (tileWorld != tileWorld_) ++epoch_;
    tileWorld_ = tileWorld;
  }
  void setMaxPolys(int maxPolysPerTile) {
    if (maxPolysPerTile != maxPolys_) ++epoch_;
    maxPolys_ = maxPolysPerTile;
  }
  // Changes whenever finished tiles would come out differently (links, the
  // polygon limit): tile data made under another epoch is stale.
  uint64_t epoch() const { return epoch_; }

  // Links are identified by ids > 0.
  int addLink(const LinkRecord& link);
  void updateLink(int id, const LinkRecord& link);
  void removeLink(int id);
  const LinkRecord* link(int id) const;
  size_t linkCount() const { return links_.size(); }

  // Tiles whose baked links changed since the last call.
  std::vector<std::pair<int, int>> takeDirtyTiles();

  // Costs of the areas in a filter (links with their own cost use spare areas).
  void applyAreaCosts(dtQueryFilter& filter) const;

  // Link arrays handed to Detour while one tile is being created.
  struct Scratch {
    std::vector<float> verts, rad;
    std::vector<unsigned short> flags;
    std::vector<unsigned char> areas, dir;
    std::vector<unsigned int> ids;
  };
  // Fills in a tile's areas, flags and links; false when the tile has more
  // polygons than ids can tell apart (it is then left out). Safe on several
  // threads while no link changes.
  bool finish(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags, Scratch& scratch) const;
  void process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) override;
  void reportOverfull(int tx, int ty, int polys);

  int overfullTiles() const { return overfullTiles_; }

 private:
  struct Baked {
    LinkRecord rec;
    unsigned char polyArea;
  };
  std::pair<int, int> tileOf(const glm::vec3& p) const;
  unsigned char polyAreaFor(const LinkRecord& link);

  float tileWorld_;
  int maxPolys_;
  int nextId_ = 1;
  std::map<int, Baked> links_;
  std::set<std::pair<int, int>> dirty_;
  std::vector<float> bucketCosts_;  // area kNavAreaCount + i costs bucketCosts_[i]
  int overfullTiles_ = 0;
  uint64_t epoch_ = 0;
  Scratch scratch_;
};

}  // namespace eng::nav
