#pragma once
// Voxelises world-space shapes tile by tile into the compressed layers the
// tile cache stores. Tiles are independent: the build runs on worker threads
// inside the calling frame and gives the same layers however it is split.

#include "engine/nav/nav_source.h"
#include "engine/nav/nav_types.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

class rcContext;
struct rcHeightfield;

namespace eng::nav {

// Settings turned into voxel units.
struct VoxelParams {
  float cs = 0, ch = 0;
  int tileSize = 0;
  int borderSize = 0;
  int walkableHeight = 0, walkableClimb = 0, walkableRadius = 0;
  float slopeCos = 0;
  float tileWorld = 0;
  explicit VoxelParams(const NavSettings& s);
};

// Area as stored in the voxel layers: 0 blocks, 1..24 are walkable areas 0..23.
inline unsigned char voxelArea(int area) { return area < 0 ? 0 : static_cast<unsigned char>(area + 1); }

// One compressed layer, owned until the tile cache takes it.
struct LayerBlob {
  unsigned char* data = nullptr;
  int size = 0;
  LayerBlob() = default;
  LayerBlob(LayerBlob&& o) noexcept : data(std::exchange(o.data, nullptr)), size(std::exchange(o.size, 0)) {}
  LayerBlob& operator=(LayerBlob&& o) noexcept;
  LayerBlob(const LayerBlob&) = delete;
  LayerBlob& operator=(const LayerBlob&) = delete;
  ~LayerBlob();
  unsigned char* release() {
    size = 0;
    return std::exchange(data, nullptr);
  }
};

struct BuiltTile {
  int tx = 0, ty = 0;
  std::vector<LayerBlob> layers;
  int droppedLayers = 0;  // layers beyond the per-surface limit
  bool failed = false;
};

constexpr int kMaxLayersPerSurface = 16;

// The shapes of one surface, prepared for rasterising tile by tile.
class TileInput {
 public:
  TileInput(const VoxelParams& params, std::span<const NavSource> sources);

  // Shapes spread over more grid tiles than this are refused (the grid would not fit in memory).
  static constexpr long long kMaxGridTiles = 1 << 20;
  bool tooLarge() const { return tooLarge_; }

  // Tiles whose own area (border excluded) meets some shape, in (ty, tx) order.
  const std::vector<std::pair<int, int>>& tiles() const { return tiles_; }
  bool empty() const { return tiles_.empty(); }
  // A digest of everything that goes into tiles()[i]: equal digests build equal tiles.
  uint64_t tileHash(size_t i) const { return tileHashes_[i]; }

  // Thread-safe. Layer indices of the tile start at layerBase.
  BuiltTile build(int tx, int ty, int layerBase) const;

 private:
  struct Box {
    glm::vec3 center;
    glm::vec3 axis[3];  // unit axes
    glm::vec3 half;
    unsigned char area;
    glm::vec3 bmin, bmax;
  };
  struct Heightfield {
    const NavSource* src;
    glm::mat4 toLocal;
    unsigned char area;
    glm::vec3 bmin, bmax;
  };
  struct Bucket {
    std::vector<int> tris;
    std::vector<int> boxes;
  };

  const Bucket* bucket(int tx, int ty) const;
  void rasterizeHeightfield(rcContext& ctx, rcHeightfield& hf, const Heightfield& h) const;
  void rasterizeBox(rcContext& ctx, rcHeightfield& hf, const Box& b) const;

  VoxelParams p_;
  std::span<const NavSource> sources_;
  std::vector<float> verts_;           // mesh vertices in world space
  std::vector<int> tris_;              // three vertex indices per triangle
  std::vector<unsigned char> triArea_; // voxel area per triangle (slope applied)
  std::vector<glm::vec2> triMinMaxY_;  // per triangle
  std::vector<Box> boxes_;
  std::vector<Heightfield> heightfields_;
  int tx0_ = 0, ty0_ = 0, tilesX_ = 0, tilesY_ = 0;
  std::vector<Bucket> buckets_;
  std::vector<std::pair<int, int>> tiles_;
  std::vector<uint64_t> tileHashes_;
  bool tooLarge_ = false;
};

// Builds the listed tiles of the input (indices into tiles()), on up to
// `threads` workers (0: one per core, at most 16).
std::vector<BuiltTile> buildTiles(const TileInput& input, std::span<const size_t> which, int layerBase, int threads);

}  // namespace eng::nav
