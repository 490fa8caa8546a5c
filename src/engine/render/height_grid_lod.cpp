#include "engine/render/height_grid_lod.h"

#include "engine/render/world_surfaces.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {

namespace {

constexpr int kEdgeLeft = 0, kEdgeRight = 1, kEdgeDown = 2, kEdgeUp = 3;

// Twice the signed area of (a, b, c) over the x-z plane; negative: the front faces up.
int turn(const glm::ivec2& a, const glm::ivec2& b, const glm::ivec2& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// The triangles (vertex indices local to the block, front up) of a block of
// w x h cells drawn from every step-th sample, whose edges in `mask` take
// every second of those samples (where the neighbour is one level coarser).
// False when that cannot be drawn: a stitched edge must hold whole pairs of
// steps, and its block must be two steps deep.
bool blockTriangles(int w, int h, int step, int mask, std::vector<uint32_t>& out) {
  if (w % step != 0 || h % step != 0) return false;
  for (int e = 0; e < 4; ++e) {
    if (!((mask >> e) & 1)) continue;
    const int along = e < 2 ? h : w, depth = e < 2 ? w : h;
    if (along % (2 * step) != 0 || depth < 2 * step) return false;
  }
  auto index = [&](const glm::ivec2& p) { return static_cast<uint32_t>(p.y * (w + 1) + p.x); };
  auto triangle = [&](glm::ivec2 a, glm::ivec2 b, glm::ivec2 c) {
    if (turn(a, b, c) > 0) std::swap(b, c);
    out.insert(out.end(), {index(a), index(b), index(c)});
  };
  const int cw = w / step, ch = h / step;
  const bool left = mask & 1, right = mask & 2, down = mask & 4, up = mask & 8;
  // The cells off the stitched edges, split as the full-detail mesh splits them.
  for (int cz = 0; cz < ch; ++cz)
    for (int cx = 0; cx < cw; ++cx) {
      if ((left && cx == 0) || (right && cx == cw - 1) || (down && cz == 0) || (up && cz == ch - 1)) continue;
      const int x = cx * step, z = cz * step;
      triangle({x, z}, {x, z + step}, {x + step, z});
      triangle({x + step, z}, {x, z + step}, {x + step, z + step});
    }
  // Each stitched edge's row of cells, two at a time: a triangle on the
  // coarse edge segment and one on each side. At a corner where the other
  // edge is stitched too, that edge's middle triangle covers the side one.
  for (int e = 0; e < 4; ++e) {
    if (!((mask >> e) & 1)) continue;
    const int along = e < 2 ? h : w;
    const int first = e < 2 ? kEdgeDown : kEdgeLeft, last = e < 2 ? kEdgeUp : kEdgeRight;  // the edges at t = 0 and t = along
    // t along the edge, u inwards.
    auto at = [&](int t, int u) {
      switch (e) {
        case kEdgeLeft: return glm::ivec2(u, t);
        case kEdgeRight: return glm::ivec2(w - u, t);
        case kEdgeDown: return glm::ivec2(t, u);
        default: return glm::ivec2(t, h - u);
      }
    };
    for (int a = 0; a < along; a += 2 * step) {
      if (!(a == 0 && ((mask >> first) & 1))) triangle(at(a, 0), at(a, step), at(a + step, step));
      triangle(at(a, 0), at(a + step, step), at(a + 2 * step, 0));
      if (!(a + 2 * step == along && ((mask >> last) & 1)))
        triangle(at(a + 2 * step, 0), at(a + step, step), at(a + 2 * step, step));
    }
  }
  return true;
}

}  // namespace

void HeightGridLod::layOut(const HeightGrid& grid) {
  origin_ = grid.origin;
  size_ = grid.size;
  nx_ = grid.resolutionX;
  nz_ = grid.resolutionZ;
  blocks_.clear();
  shapes_.clear();
  blocksX_ = blocksZ_ = 0;
  int vertices = 0;
  for (int z0 = 0; z0 + 1 < nz_; z0 += kBlock, ++blocksZ_)
    for (int x0 = 0; x0 + 1 < nx_; x0 += kBlock) {
      if (z0 == 0) ++blocksX_;
      Block b;
      b.x0 = x0;
      b.z0 = z0;
      b.width = std::min(x0 + kBlock, nx_ - 1) - x0;
      b.height = std::min(z0 + kBlock, nz_ - 1) - z0;
      b.firstVertex = vertices;
      vertices += (b.width + 1) * (b.height + 1);
      auto shape = std::find_if(shapes_.begin(), shapes_.end(),
                                [&](const Shape& s) { return s.width == b.width && s.height == b.height; });
      if (shape == shapes_.end()) {
        shapes_.push_back({b.width, b.height, {}});
        shape = shapes_.end() - 1;
      }
      b.shape = static_cast<int>(shape - shapes_.begin());
      while (b.maxLevel + 1 < kLevels && b.width % (2 << b.maxLevel) == 0 && b.height % (2 << b.maxLevel) == 0) ++b.maxLevel;
      blocks_.push_back(b);
    }
  levels_.assign(blocks_.size(), 0);
  linked_ = {};
}

void HeightGridLod::build(const HeightGrid& grid, std::vector<uint32_t>& indices) {
  // Each shape's patterns, and every triangle any of a level's patterns
  // draws (once each): a level's error is measured over all of them.
  std::vector<std::array<std::vector<std::array<uint32_t, 3>>, kLevels>> drawn(shapes_.size());
  std::vector<uint32_t> local;
  for (size_t s = 0; s < shapes_.size(); ++s) {
    Shape& shape = shapes_[s];
    for (int level = 0; level < kLevels; ++level) {
      auto& triangles = drawn[s][static_cast<size_t>(level)];
      for (int mask = 0; mask < 16; ++mask) {
        Range& r = shape.patterns[static_cast<size_t>(level)][static_cast<size_t>(mask)];
        local.clear();
        if (!blockTriangles(shape.width, shape.height, 1 << level, mask, local)) {
          r.count = -1;
          continue;
        }
        r.offset = static_cast<int>(indices.size());
        r.count = static_cast<int>(local.size());
        indices.insert(indices.end(), local.begin(), local.end());
        for (size_t i = 0; i < local.size(); i += 3) {
          std::array<uint32_t, 3> t{local[i], local[i + 1], local[i + 2]};
          std::sort(t.begin(), t.end());
          triangles.push_back(t);
        }
      }
      std::sort(triangles.begin(), triangles.end());
      triangles.erase(std::unique(triangles.begin(), triangles.end()), triangles.end());
    }
  }
  const float dx = grid.size.x / static_cast<float>(nx_ - 1), dz = grid.size.z / static_cast<float>(nz_ - 1);
  for (Block& b : blocks_) {
    const int row = b.width + 1;
    auto height = [&](int x, int z) {
      return grid.heights[static_cast<size_t>(b.z0 + z) * static_cast<size_t>(nx_) + static_cast<size_t>(b.x0 + x)] * grid.size.y;
    };
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (int z = b.z0; z <= b.z0 + b.height; ++z)
      for (int x = b.x0; x <= b.x0 + b.width; ++x) {
        // Where the mesh puts the sample's vertex.
        const glm::vec3 p = grid.origin + glm::vec3(static_cast<float>(x) * dx, height(x - b.x0, z - b.z0), static_cast<float>(z) * dz);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
      }
    b.box = Aabb::fromMinMax(lo, hi);
    float worst = 0.0f;
    for (int level = 0; level < kLevels; ++level) {
      if (level > b.maxLevel) {
        b.error[static_cast<size_t>(level)] = std::numeric_limits<float>::infinity();
        continue;
      }
      // Every sample under a triangle against the plane of its three corners.
      for (const auto& t : drawn[static_cast<size_t>(b.shape)][static_cast<size_t>(level)]) {
        const glm::ivec2 p[3] = {{static_cast<int>(t[0]) % row, static_cast<int>(t[0]) / row},
                                 {static_cast<int>(t[1]) % row, static_cast<int>(t[1]) / row},
                                 {static_cast<int>(t[2]) % row, static_cast<int>(t[2]) / row}};
        const float h[3] = {height(p[0].x, p[0].y), height(p[1].x, p[1].y), height(p[2].x, p[2].y)};
        const int area = turn(p[0], p[1], p[2]);
        if (area == 0) continue;
        const glm::ivec2 lo = glm::min(p[0], glm::min(p[1], p[2])), hi = glm::max(p[0], glm::max(p[1], p[2]));
        for (int z = lo.y; z <= hi.y; ++z)
          for (int x = lo.x; x <= hi.x; ++x) {
            const glm::ivec2 q(x, z);
            const int w0 = turn(q, p[1], p[2]), w1 = turn(p[0], q, p[2]), w2 = turn(p[0], p[1], q);
            if (area > 0 ? (w0 < 0 || w1 < 0 || w2 < 0) : (w0 > 0 || w1 > 0 || w2 > 0)) continue;
            const float surface = (static_cast<float>(w0) * h[0] + static_cast<float>(w1) * h[1] + static_cast<float>(w2) * h[2]) /
                                  static_cast<float>(area);
            worst = std::max(worst, std::abs(height(x, z) - surface));
          }
      }
      b.error[static_cast<size_t>(level)] = worst;
    }
  }
}

bool HeightGridLod::across(int b, int e, const HeightGridLod*& lod, int& other) const {
  const int bx = b % blocksX_, bz = b / blocksX_;
  const int nx = bx + (e == kEdgeRight) - (e == kEdgeLeft), nz = bz + (e == kEdgeUp) - (e == kEdgeDown);
  lod = this;
  if (nx < 0 || nx >= blocksX_ || nz < 0 || nz >= blocksZ_) {
    lod = linked_[static_cast<size_t>(e)];
    if (!lod) return false;
    // A linked grid has the same blocks: the one on its far side.
    other = (nz < 0 ? blocksZ_ - 1 : nz >= blocksZ_ ? 0 : nz) * blocksX_ + (nx < 0 ? blocksX_ - 1 : nx >= blocksX_ ? 0 : nx);
    return true;
  }
  other = nz * blocksX_ + nx;
  return true;
}

bool HeightGridLod::mayStitch(int b, int e) const {
  const Block& block = blocks_[static_cast<size_t>(b)];
  return (e < 2 ? block.width : block.height) >= (2 << levels_[static_cast<size_t>(b)]);
}

int HeightGridLod::edgeMask(int b) const {
  int mask = 0;
  for (int e = 0; e < 4; ++e) {
    const HeightGridLod* lod = nullptr;
    int other = 0;
    if (across(b, e, lod, other) && lod->levels_[static_cast<size_t>(other)] == levels_[static_cast<size_t>(b)] + 1)
      mask |= 1 << e;
  }
  return mask;
}

bool HeightGridLod::pattern(int b, Range& range) const {
  const int level = levels_[static_cast<size_t>(b)], mask = edgeMask(b);
  if (level == 0 && mask == 0) return false;
  const Block& block = blocks_[static_cast<size_t>(b)];
  const Range& r = shapes_[static_cast<size_t>(block.shape)].patterns[static_cast<size_t>(level)][static_cast<size_t>(mask)];
  if (r.count < 0) return false;  // not reached: the levels were chosen so that it can be drawn
  range = {r.offset, r.count, block.firstVertex};
  return true;
}

void HeightGridLod::choose(std::span<const Chosen> grids, const DetailView& view) {
  // Grids of the same shape side by side share their border samples: their
  // blocks there keep to the same rules as blocks inside one grid.
  auto close = [](float a, float b, float scale) { return std::abs(a - b) <= 1e-4f * std::max(std::abs(scale), 1.0f); };
  auto sameShape = [&](const HeightGridLod& a, const HeightGridLod& b) {
    return a.nx_ == b.nx_ && a.nz_ == b.nz_ && close(a.size_.x, b.size_.x, a.size_.x) && close(a.size_.z, b.size_.z, a.size_.z);
  };
  for (const Chosen& g : grids) g.lod->linked_ = {};
  for (const Chosen& g : grids) {
    HeightGridLod& a = *g.lod;
    for (const Chosen& h : grids) {
      HeightGridLod& b = *h.lod;
      if (&a == &b || !sameShape(a, b)) continue;
      const glm::vec3 d = b.origin_ - a.origin_;
      for (int e = 0; e < 4; ++e) {
        const float wantX = e == kEdgeLeft ? -a.size_.x : e == kEdgeRight ? a.size_.x : 0.0f;
        const float wantZ = e == kEdgeDown ? -a.size_.z : e == kEdgeUp ? a.size_.z : 0.0f;
        if (!close(d.x, wantX, a.size_.x) || !close(d.z, wantZ, a.size_.z)) continue;
        // Two grids in one place: neither is linked there (marked by the grid itself until the end).
        HeightGridLod*& link = a.linked_[static_cast<size_t>(e)];
        link = link ? &a : &b;
      }
    }
  }
  for (const Chosen& g : grids)
    for (HeightGridLod*& link : g.lod->linked_)
      if (link == g.lod) link = nullptr;
  // Only both ways: a grid beside two grids in one place is linked to neither.
  std::vector<HeightGridLod**> oneWay;
  for (const Chosen& g : grids)
    for (int e = 0; e < 4; ++e) {
      HeightGridLod*& link = g.lod->linked_[static_cast<size_t>(e)];
      if (link && link->linked_[static_cast<size_t>(e ^ 1)] != g.lod) oneWay.push_back(&link);
    }
  for (HeightGridLod** link : oneWay) *link = nullptr;

  // Each block on its own: the coarsest level within the pixel error at its nearest point.
  std::vector<std::pair<HeightGridLod*, int>> work;
  for (const Chosen& g : grids) {
    HeightGridLod& lod = *g.lod;
    const bool any = g.pixelError > 0 && view.pixelsPerMetre > 0 && std::isfinite(g.pixelError);
    for (size_t b = 0; b < lod.blocks_.size(); ++b) {
      const Block& block = lod.blocks_[b];
      int level = 0;
      if (any) {
        const float away = glm::length(glm::max(glm::abs(view.eye - block.box.center) - block.box.extents, glm::vec3(0.0f)));
        const float allowed = g.pixelError * (view.perspective ? away : 1.0f);
        level = block.maxLevel;
        while (level > 0 && !(block.error[static_cast<size_t>(level)] * view.pixelsPerMetre <= allowed)) --level;
      }
      lod.levels_[b] = static_cast<uint8_t>(level);
      work.emplace_back(&lod, static_cast<int>(b));
    }
  }
  // Then finer where a neighbour is finer by more than one (or a block is too
  // shallow to take its neighbour's samples): only ever finer, so every block
  // stays within its error.
  while (!work.empty()) {
    const auto [lod, b] = work.back();
    work.pop_back();
    for (int e = 0; e < 4; ++e) {
      const HeightGridLod* seen = nullptr;
      int other = 0;
      if (!lod->across(b, e, seen, other)) continue;
      auto* next = const_cast<HeightGridLod*>(seen);
      const int most = lod->levels_[static_cast<size_t>(b)] + (lod->mayStitch(b, e) ? 1 : 0);
      if (next->levels_[static_cast<size_t>(other)] > most) {
        next->levels_[static_cast<size_t>(other)] = static_cast<uint8_t>(most);
        work.emplace_back(next, other);
      }
    }
  }
}

}  // namespace eng
