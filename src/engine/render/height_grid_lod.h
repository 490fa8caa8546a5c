#pragma once
// The detail levels of a height grid's blocks: a block is drawn with every
// sample, every 2nd, 4th or 8th, and each frame takes the coarsest level
// whose error (measured once: how far the samples it skips lie from what it
// draws) stays within the grid's pixel error on screen. Blocks that meet,
// also across the borders of neighbouring grids, differ by one level at most,
// and the finer one's edge takes the coarser one's samples: no cracks.

#include "engine/scene_data/geometry.h"

#include <glm/glm.hpp>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace eng {

struct HeightGrid;

// What the camera makes of a metre standing up: pixels per metre at one metre
// off (perspective, divided by the distance) or anywhere (orthographic).
struct DetailView {
  glm::vec3 eye{0.0f};
  float pixelsPerMetre = 0.0f;
  bool perspective = true;
};

class HeightGridLod {
 public:
  static constexpr int kBlock = 8;   // cells per side of a block
  static constexpr int kLevels = 4;  // every sample, every 2nd, 4th, 8th

  struct Block {
    int x0 = 0, z0 = 0;          // its first sample
    int width = 0, height = 0;   // its cells
    int firstVertex = 0;         // of its (width + 1) x (height + 1) vertices, row by row
    int shape = 0;
    int maxLevel = 0;            // the coarsest level whose step fits both sides
    std::array<float, kLevels> error{};  // metres, never smaller at a coarser level
    Aabb box;                    // of its samples, in the world
  };
  // An index range of the mesh, drawn from a vertex on.
  struct Range {
    int offset = 0;  // first index
    int count = 0;
    int baseVertex = 0;
  };

  // The blocks of the grid's samples, row by row.
  void layOut(const HeightGrid& grid);
  const std::vector<Block>& blocks() const { return blocks_; }
  int samplesX() const { return nx_; }
  int samplesZ() const { return nz_; }
  // Appends the index patterns of every level and edge (each local to a
  // block's first vertex) to indices and measures each block's box and errors.
  void build(const HeightGrid& grid, std::vector<uint32_t>& indices);

  struct Chosen {
    HeightGridLod* lod;
    float pixelError;  // <= 0: every sample
  };
  // Chooses the level of every block of these grids, drawn together this frame.
  static void choose(std::span<const Chosen> grids, const DetailView& view);

  int level(int b) const { return levels_[static_cast<size_t>(b)]; }
  // How block b is drawn at its chosen level when it is not drawn from
  // every sample with its own edges (then: false, and its own range serves).
  bool pattern(int b, Range& range) const;

 private:
  struct Shape {
    int width = 0, height = 0;
    // [level][edges taking the coarser neighbour's samples: bit 0 -x, 1 +x, 2 -z, 3 +z]; count < 0: cannot be
    std::array<std::array<Range, 16>, kLevels> patterns;
  };
  // The block across edge e (0 -x, 1 +x, 2 -z, 3 +z), in this grid or a linked one; false when none.
  bool across(int b, int e, const HeightGridLod*& lod, int& other) const;
  // Whether block b at its level may have its neighbour across e one level coarser.
  bool mayStitch(int b, int e) const;
  int edgeMask(int b) const;

  glm::vec3 origin_{0.0f}, size_{0.0f};
  int nx_ = 0, nz_ = 0, blocksX_ = 0, blocksZ_ = 0;
  std::vector<Block> blocks_;
  std::vector<Shape> shapes_;
  std::vector<uint8_t> levels_;
  std::array<HeightGridLod*, 4> linked_{};  // the neighbouring grids of this frame
};

}  // namespace eng
