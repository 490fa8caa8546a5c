/*
 * Turns world-space shapes into the compressed layers of single navmesh tiles. The TileInput
 * constructor moves meshes and boxes into world space, lays a tile grid over them and lists for
 * each tile the triangles and boxes that can reach it, with a digest of the shapes involved. build
 * then reads that data without changing it, voxelises one tile with Recast, filters and erodes the
 * result, and splits and compresses it, so buildTiles can run it on several threads at once.
 * Heightfields are not copied: the input points at the caller's sources, which must outlive it.
 */
#include "engine/nav/nav_tile_builder.h"

#include "engine/nav/nav_compressor.h"
#include "engine/nav/nav_parallel.h"

#include <DetourAlloc.h>
#include <DetourTileCacheBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace eng::nav {

// Height and radius round up and climb rounds down, so the voxel agent is never smaller or more
// agile than the real one. With cells 0.25 high, a height of 1.9 (7.6 cells) becomes 8 and a climb
// of 0.6 (2.4 cells) becomes 2.
VoxelParams::VoxelParams(const NavSettings& s) {
  cs = s.cellSize;
  ch = s.cellHeight;
  tileSize = s.tileSize;
  walkableHeight = static_cast<int>(std::ceil(s.agentHeight / ch));
  walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / ch));
  walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cs));
  // The border voxelises ground around the tile too, so that filtering and erosion at its edge see
  // the neighbouring geometry and not a false cliff.
  borderSize = walkableRadius + 3;
  slopeCos = std::cos(glm::radians(s.agentMaxSlope));
  tileWorld = cs * static_cast<float>(tileSize);
}

// The old blob is freed before the new one is taken. Without the self check, a self-move would
// free the blob it is meant to keep.
LayerBlob& LayerBlob::operator=(LayerBlob&& o) noexcept {
  if (this != &o) {
    dtFree(data);
    data = std::exchange(o.data, nullptr);
    size = std::exchange(o.size, 0);
  }
  return *this;
}

// The blob comes from Detour's allocator, so it goes back through dtFree. After release() or a
// move, data is null and nothing is freed.
LayerBlob::~LayerBlob() { dtFree(data); }

namespace {

struct HeightfieldDeleter {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct LayerSetDeleter {
  void operator()(rcHeightfieldLayerSet* p) const { rcFreeHeightfieldLayerSet(p); }
};

// Recast's normal for a triangle: front faces seen clockwise from above point up.
glm::vec3 triNormal(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
  // A degenerate triangle has a zero-length cross product and gets a zero normal instead of a
  // division by zero. Its y of 0 then fails any slope limit below 90 degrees.
  const glm::vec3 n = glm::cross(b - a, c - a);
  const float len = glm::length(n);
  return len > 0 ? n / len : glm::vec3(0.0f);
}

// Rounds towards minus infinity, so negative coordinates get their own tiles: -0.5 with size 10
// gives -1, where a plain cast would give 0 and merge two tiles.
int floorDiv(float v, float size) { return static_cast<int>(std::floor(v / size)); }

// FNV-1a over raw bytes.
struct Hasher {
  uint64_t h = 1469598103934665603ull;
  void bytes(const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  template <class T>
  void value(const T& v) { bytes(&v, sizeof v); }
  template <class T>
  void array(const std::vector<T>& v) {
    // The length goes in first, so moving bytes from the end of one array to the start of the next
    // changes the hash.
    value(v.size());
    if (!v.empty()) bytes(v.data(), v.size() * sizeof(T));
  }
};

// Hashes raw bytes of the fields that matter for the shape's kind. A new NavSource field that
// affects voxels must be added here, or a change to it leaves the digest as it was and the tile
// looks up to date. Voxel settings are not part of the digest.
uint64_t hashSource(const NavSource& s) {
  Hasher h;
  h.value(s.kind);
  h.value(s.area);
  h.value(s.toWorld);
  switch (s.kind) {
    case NavSource::Kind::Mesh:
      h.array(s.vertices);
      h.array(s.indices);
      break;
    case NavSource::Kind::Box:
      h.value(s.center);
      h.value(s.halfExtents);
      break;
    case NavSource::Kind::Heightfield:
      h.value(s.samplesX);
      h.value(s.samplesZ);
      h.array(s.heights);
      h.value(s.origin);
      h.value(s.size);
      h.value(s.heightScale);
      break;
  }
  return h.h;
}

}  // namespace

// Works in two passes: the first finds the total bounds and sizes the grid, the second fills the
// buckets and digests. Each early return leaves tiles_ empty.
TileInput::TileInput(const VoxelParams& params, std::span<const NavSource> sources) : p_(params), sources_(sources) {
  glm::vec3 all0(INFINITY), all1(-INFINITY);
  std::vector<std::pair<glm::vec3, glm::vec3>> bounds(sources.size());
  for (size_t i = 0; i < sources.size(); ++i) {
    sources[i].worldBounds(bounds[i].first, bounds[i].second);
    if (bounds[i].first.x > bounds[i].second.x) continue;  // no geometry
    all0 = glm::min(all0, bounds[i].first);
    all1 = glm::max(all1, bounds[i].second);
  }
  // The bounds start inverted, so they are still inverted here if no shape had any geometry.
  if (all0.x > all1.x) return;

  const float tw = p_.tileWorld;
  const float border = static_cast<float>(p_.borderSize) * p_.cs;
  // The grid is widened by the border, so tiles that a shape touches only through their border
  // have a place too. With tiles 10 wide and a border of 1, a shape from x 0.5 to 9.5 gives tiles
  // -1 to 1, though only tile 0 ends up in tiles_.
  tx0_ = floorDiv(all0.x - border, tw);
  ty0_ = floorDiv(all0.z - border, tw);
  tilesX_ = floorDiv(all1.x + border, tw) - tx0_ + 1;
  tilesY_ = floorDiv(all1.z + border, tw) - ty0_ + 1;
  // Multiplied as long long, because the product of two int counts could overflow before the
  // comparison. Zeroing the counts makes bucket() return null for every location.
  if (static_cast<long long>(tilesX_) * tilesY_ > kMaxGridTiles) {
    tooLarge_ = true;
    tilesX_ = tilesY_ = 0;
    return;
  }
  buckets_.resize(static_cast<size_t>(tilesX_) * static_cast<size_t>(tilesY_));
  std::vector<char> used(buckets_.size(), 0);
  std::vector<uint64_t> digest(buckets_.size(), 0);

  // Tiles whose expanded bounds meet [bmin, bmax] (xz), clamped to the grid.
  auto forTiles = [&](const glm::vec3& bmin, const glm::vec3& bmax, float pad, auto&& fn) {
    const int x0 = std::max(floorDiv(bmin.x - pad, tw), tx0_) - tx0_;
    const int x1 = std::min(floorDiv(bmax.x + pad, tw), tx0_ + tilesX_ - 1) - tx0_;
    const int y0 = std::max(floorDiv(bmin.z - pad, tw), ty0_) - ty0_;
    const int y1 = std::min(floorDiv(bmax.z + pad, tw), ty0_ + tilesY_ - 1) - ty0_;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) fn(static_cast<size_t>(y) * static_cast<size_t>(tilesX_) + static_cast<size_t>(x));
  };

  for (size_t i = 0; i < sources.size(); ++i) {
    const NavSource& s = sources[i];
    const auto& [bmin, bmax] = bounds[i];
    if (bmin.x > bmax.x) continue;
    // No padding here: a tile is built only when a shape's bounds meet its own area. The digest
    // below uses the border, since a shape there still changes the tile's voxels.
    forTiles(bmin, bmax, 0.0f, [&](size_t t) { used[t] = 1; });
    const uint64_t sh = hashSource(s);
    // The multiplication makes the order of the shapes count and keeps two equal shapes from
    // cancelling out, as they would under a plain xor.
    forTiles(bmin, bmax, border, [&](size_t t) { digest[t] = (digest[t] ^ sh) * 1099511628211ull + 0x9E3779B97F4A7C15ull; });
    const unsigned char area = voxelArea(s.area);
    switch (s.kind) {
      case NavSource::Kind::Mesh: {
        // All meshes share verts_, so this mesh's indices are shifted by the number of vertices
        // already there. They must lie within the mesh's own vertices.
        const int base = static_cast<int>(verts_.size() / 3);
        for (const glm::vec3& v : s.vertices) {
          const glm::vec3 w(s.toWorld * glm::vec4(v, 1.0f));
          verts_.insert(verts_.end(), {w.x, w.y, w.z});
        }
        // An incomplete last triple is ignored: 7 indices give two triangles.
        for (size_t k = 0; k + 2 < s.indices.size(); k += 3) {
          const int a = base + static_cast<int>(s.indices[k]);
          const int b = base + static_cast<int>(s.indices[k + 1]);
          const int c = base + static_cast<int>(s.indices[k + 2]);
          const glm::vec3 va(verts_[a * 3], verts_[a * 3 + 1], verts_[a * 3 + 2]);
          const glm::vec3 vb(verts_[b * 3], verts_[b * 3 + 1], verts_[b * 3 + 2]);
          const glm::vec3 vc(verts_[c * 3], verts_[c * 3 + 1], verts_[c * 3 + 2]);
          const int tri = static_cast<int>(triArea_.size());
          tris_.insert(tris_.end(), {a, b, c});
          // Triangles that are too steep or face down are kept with the null area, so they still
          // block space but cannot be walked on.
          triArea_.push_back(triNormal(va, vb, vc).y >= p_.slopeCos ? area : RC_NULL_AREA);
          const glm::vec3 t0 = glm::min(va, glm::min(vb, vc));
          const glm::vec3 t1 = glm::max(va, glm::max(vb, vc));
          triMinMaxY_.emplace_back(t0.y, t1.y);
          // Bucketed by the triangle's own bounds rather than the mesh's, so a tile of a large
          // mesh rasterises only nearby triangles. One triangle can be in several buckets.
          forTiles(t0, t1, border, [&](size_t t) { buckets_[t].tris.push_back(tri); });
        }
        break;
      }
      case NavSource::Kind::Box: {
        Box b;
        b.center = glm::vec3(s.toWorld * glm::vec4(s.center, 1.0f));
        for (int k = 0; k < 3; ++k) {
          const glm::vec3 col(s.toWorld[k]);
          const float len = glm::length(col);
          b.axis[k] = len > 0 ? col / len : glm::vec3(k == 0, k == 1, k == 2);
          b.half[k] = s.halfExtents[k] * len;
        }
        b.area = area;
        b.bmin = bmin;
        b.bmax = bmax;
        const int index = static_cast<int>(boxes_.size());
        boxes_.push_back(b);
        forTiles(bmin, bmax, border, [&](size_t t) { buckets_[t].boxes.push_back(index); });
        break;
      }
      case NavSource::Kind::Heightfield:
        // Not bucketed: build() tests each heightfield's bounds against the tile. The inverse is
        // taken once here instead of once per tile.
        heightfields_.push_back({&s, glm::inverse(s.toWorld), area, bmin, bmax});
        break;
    }
  }
  // Row by row, which gives the (ty, tx) order. Both lists grow together, so tileHashes_[i]
  // belongs to tiles_[i].
  for (int y = 0; y < tilesY_; ++y)
    for (int x = 0; x < tilesX_; ++x)
      if (const size_t t = static_cast<size_t>(y) * static_cast<size_t>(tilesX_) + static_cast<size_t>(x); used[t]) {
        tiles_.emplace_back(tx0_ + x, ty0_ + y);
        tileHashes_.push_back(digest[t]);
      }
}

// Null means outside the grid, which is every location when the input is empty or too large.
const TileInput::Bucket* TileInput::bucket(int tx, int ty) const {
  const int x = tx - tx0_, y = ty - ty0_;
  if (x < 0 || y < 0 || x >= tilesX_ || y >= tilesY_) return nullptr;
  return &buckets_[static_cast<size_t>(y) * static_cast<size_t>(tilesX_) + static_cast<size_t>(x)];
}

void TileInput::rasterizeHeightfield(rcContext& ctx, rcHeightfield& hf, const Heightfield& h) const {
  const NavSource& s = *h.src;
  // The tile's bounds in the heightfield's own frame give the sample range.
  glm::vec3 l0(INFINITY), l1(-INFINITY);
  // All eight corners are needed, because a rotated frame can put the local extremes at any of
  // them.
  for (int c = 0; c < 8; ++c) {
    const glm::vec3 w(c & 1 ? hf.bmax[0] : hf.bmin[0], c & 2 ? hf.bmax[1] : hf.bmin[1], c & 4 ? hf.bmax[2] : hf.bmin[2]);
    const glm::vec3 l(h.toLocal * glm::vec4(w, 1.0f));
    l0 = glm::min(l0, l);
    l1 = glm::max(l1, l);
  }
  // Needs at least two samples per side, as one would divide by zero. Five samples over 8 units
  // lie 2 apart.
  const float dx = s.size.x / static_cast<float>(s.samplesX - 1);
  const float dz = s.size.y / static_cast<float>(s.samplesZ - 1);
  // Rounds outwards so that cells partly inside the tile are included: with dx 2, a local range of
  // 3 to 5 from the origin takes samples 1 to 3, which cover 2 to 6.
  const int j0 = std::max(0, static_cast<int>(std::floor((l0.x - s.origin.x) / dx)));
  const int j1 = std::min(s.samplesX - 1, static_cast<int>(std::ceil((l1.x - s.origin.x) / dx)));
  const int i0 = std::max(0, static_cast<int>(std::floor((l0.z - s.origin.z) / dz)));
  const int i1 = std::min(s.samplesZ - 1, static_cast<int>(std::ceil((l1.z - s.origin.z) / dz)));
  if (j1 <= j0 || i1 <= i0) return;

  const int cols = j1 - j0 + 1, rows = i1 - i0 + 1;
  std::vector<float> verts;
  verts.reserve(static_cast<size_t>(cols) * static_cast<size_t>(rows) * 3);
  for (int i = i0; i <= i1; ++i)
    for (int j = j0; j <= j1; ++j) {
      const float y = s.heights[static_cast<size_t>(i) * static_cast<size_t>(s.samplesX) + static_cast<size_t>(j)] * s.heightScale;
      const glm::vec3 local = s.origin + glm::vec3(static_cast<float>(j) * dx, y, static_cast<float>(i) * dz);
      const glm::vec3 w(s.toWorld * glm::vec4(local, 1.0f));
      verts.insert(verts.end(), {w.x, w.y, w.z});
    }
  std::vector<int> tris;
  std::vector<unsigned char> areas;
  tris.reserve(static_cast<size_t>(cols - 1) * static_cast<size_t>(rows - 1) * 6);
  auto at = [&](int r, int c) { return r * cols + c; };
  auto addTri = [&](int a, int b, int c) {
    const glm::vec3 va(verts[a * 3], verts[a * 3 + 1], verts[a * 3 + 2]);
    const glm::vec3 vb(verts[b * 3], verts[b * 3 + 1], verts[b * 3 + 2]);
    const glm::vec3 vc(verts[c * 3], verts[c * 3 + 1], verts[c * 3 + 2]);
    tris.insert(tris.end(), {a, b, c});
    // A terrain is walked from whichever side faces up (its frame may mirror it).
    areas.push_back(std::fabs(triNormal(va, vb, vc).y) >= p_.slopeCos ? h.area : RC_NULL_AREA);
  };
  for (int r = 0; r + 1 < rows; ++r)
    for (int c = 0; c + 1 < cols; ++c) {
      // Each cell becomes two triangles sharing one diagonal, wound to face up when the frame does
      // not mirror.
      addTri(at(r, c), at(r + 1, c), at(r, c + 1));
      addTri(at(r, c + 1), at(r + 1, c), at(r + 1, c + 1));
    }
  rcRasterizeTriangles(&ctx, verts.data(), static_cast<int>(verts.size() / 3), tris.data(), areas.data(),
                       static_cast<int>(areas.size()), hf, p_.walkableClimb);
}

// Adds one span to each cell column whose centre line passes through the oriented box. The line
// starts at world y 0 and runs straight up with unit speed, so tmin and tmax are world heights.
void TileInput::rasterizeBox(rcContext& ctx, rcHeightfield& hf, const Box& b) const {
  const float cs = hf.cs, ich = 1.0f / hf.ch;
  const int x0 = std::max(0, static_cast<int>(std::floor((b.bmin.x - hf.bmin[0]) / cs)));
  const int x1 = std::min(hf.width - 1, static_cast<int>(std::floor((b.bmax.x - hf.bmin[0]) / cs)));
  const int z0 = std::max(0, static_cast<int>(std::floor((b.bmin.z - hf.bmin[2]) / cs)));
  const int z1 = std::min(hf.height - 1, static_cast<int>(std::floor((b.bmax.z - hf.bmin[2]) / cs)));
  const float top = hf.bmax[1] - hf.bmin[1];
  for (int z = z0; z <= z1; ++z)
    for (int x = x0; x <= x1; ++x) {
      // The vertical line through the cell's centre against the box's slabs.
      const glm::vec3 o(hf.bmin[0] + (static_cast<float>(x) + 0.5f) * cs, 0.0f,
                        hf.bmin[2] + (static_cast<float>(z) + 0.5f) * cs);
      float tmin = -INFINITY, tmax = INFINITY;
      int exitAxis = 1;
      bool hit = true;
      for (int k = 0; k < 3 && hit; ++k) {
        const float oc = glm::dot(o - b.center, b.axis[k]);
        const float dk = b.axis[k].y;
        // The line runs parallel to this pair of faces: it is between them along its whole length
        // or misses the box. Dividing by dk would be meaningless.
        if (std::fabs(dk) < 1e-6f) {
          hit = std::fabs(oc) <= b.half[k];
          continue;
        }
        // For an unrotated box centred at y 3 with half height 1, oc is -3 and dk is 1, so the
        // line enters at 2 and leaves at 4.
        float t1 = (-b.half[k] - oc) / dk, t2 = (b.half[k] - oc) / dk;
        if (t1 > t2) std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        // The pair of faces with the lowest exit holds the box's upper surface in this column, and
        // its axis decides the slope below.
        if (t2 < tmax) {
          tmax = t2;
          exitAxis = k;
        }
        hit = tmin <= tmax;
      }
      if (!hit || !std::isfinite(tmin) || !std::isfinite(tmax)) continue;
      const float y0 = tmin - hf.bmin[1], y1 = tmax - hf.bmin[1];
      if (y1 < 0 || y0 > top) continue;
      const int smin = std::clamp(static_cast<int>(std::floor(y0 * ich)), 0, RC_SPAN_MAX_HEIGHT);
      // The lower limit smin + 1 gives a flat box some thickness: with cells 0.25 high, y0 and y1
      // both at 1.0 give 4 to 5.
      const int smax = std::clamp(static_cast<int>(std::ceil(y1 * ich)), smin + 1, RC_SPAN_MAX_HEIGHT);
      // The absolute value is used because the axis may point down through the face that is on
      // top.
      const unsigned char area = std::fabs(b.axis[exitAxis].y) >= p_.slopeCos ? b.area : RC_NULL_AREA;
      rcAddSpan(&ctx, hf, x, z, static_cast<unsigned short>(smin), static_cast<unsigned short>(smax), area,
                p_.walkableClimb);
    }
}

namespace {
// Allows up to five attempts at layering, the last with the walkable edges trimmed by four cells
// beyond the agent's radius.
constexpr int kMaxExtraErosion = 4;
}

// A location outside the grid or without geometry gives a tile with no layers and failed unset.
// failed is set when a Recast or compression step fails.
BuiltTile TileInput::build(int tx, int ty, int layerBase) const {
  BuiltTile out;
  out.tx = tx;
  out.ty = ty;
  const Bucket* bk = bucket(tx, ty);
  if (!bk) return out;

  const float border = static_cast<float>(p_.borderSize) * p_.cs;
  // The height range starts inverted and grows only from shapes near this tile, which keeps the
  // voxel grid as low as the local geometry allows.
  glm::vec3 bmin(static_cast<float>(tx) * p_.tileWorld - border, INFINITY, static_cast<float>(ty) * p_.tileWorld - border);
  glm::vec3 bmax(static_cast<float>(tx + 1) * p_.tileWorld + border, -INFINITY,
                 static_cast<float>(ty + 1) * p_.tileWorld + border);
  std::vector<const Heightfield*> hfs;
  for (const Heightfield& h : heightfields_)
    if (h.bmin.x <= bmax.x && h.bmax.x >= bmin.x && h.bmin.z <= bmax.z && h.bmax.z >= bmin.z) {
      hfs.push_back(&h);
      bmin.y = std::min(bmin.y, h.bmin.y);
      bmax.y = std::max(bmax.y, h.bmax.y);
    }
  for (int t : bk->tris) {
    bmin.y = std::min(bmin.y, triMinMaxY_[t].x);
    bmax.y = std::max(bmax.y, triMinMaxY_[t].y);
  }
  for (int b : bk->boxes) {
    bmin.y = std::min(bmin.y, boxes_[b].bmin.y);
    bmax.y = std::max(bmax.y, boxes_[b].bmax.y);
  }
  if (!(bmin.y <= bmax.y)) return out;
  bmin.y -= 1.0f;
  // Leaves room for a standing agent above the highest surface, plus a margin.
  bmax.y += static_cast<float>(p_.walkableHeight) * p_.ch + 1.0f;

  rcContext ctx(false);
  // Matches the padded bounds above: 48 cells with a border of 5 make a field of 58 by 58.
  const int size = p_.tileSize + 2 * p_.borderSize;
  std::unique_ptr<rcHeightfield, HeightfieldDeleter> hf(rcAllocHeightfield());
  if (!hf || !rcCreateHeightfield(&ctx, *hf, size, size, &bmin.x, &bmax.x, p_.cs, p_.ch)) {
    out.failed = true;
    return out;
  }
  if (!bk->tris.empty()) {
    std::vector<unsigned char> areas(bk->tris.size());
    std::vector<int> tris(bk->tris.size() * 3);
    for (size_t i = 0; i < bk->tris.size(); ++i) {
      const int t = bk->tris[i];
      areas[i] = triArea_[t];
      // Only the indices are gathered. They still point into the shared verts_, which is passed
      // whole.
      std::copy_n(&tris_[static_cast<size_t>(t) * 3], 3, &tris[i * 3]);
    }
    rcRasterizeTriangles(&ctx, verts_.data(), static_cast<int>(verts_.size() / 3), tris.data(), areas.data(),
                         static_cast<int>(areas.size()), *hf, p_.walkableClimb);
  }
  for (const Heightfield* h : hfs) rasterizeHeightfield(ctx, *hf, *h);
  for (int b : bk->boxes) rasterizeBox(ctx, *hf, boxes_[b]);

  // The low-hanging filter makes spans walkable again and would undo the ledge filter, so it has
  // to run first.
  rcFilterLowHangingWalkableObstacles(&ctx, p_.walkableClimb, *hf);
  rcFilterLedgeSpans(&ctx, p_.walkableHeight, p_.walkableClimb, *hf);
  rcFilterWalkableLowHeightSpans(&ctx, p_.walkableHeight, *hf);

  std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, p_.walkableHeight, p_.walkableClimb, *hf, *chf)) {
    out.failed = true;
    return out;
  }
  // The compact field replaces the span field, so its memory is released before the layers are
  // built.
  hf.reset();
  // Pulls the walkable area back by the agent's radius, so the agent's centre can stand on any
  // cell that is left.
  if (!rcErodeWalkableArea(&ctx, p_.walkableRadius, *chf)) {
    out.failed = true;
    return out;
  }
  // A layer holds at most 255 regions. Ground broken into many one-cell
  // strips (steep banks, cliffs) can need more; each retry trims one more
  // cell off the walkable edges, which removes such strips first.
  std::unique_ptr<rcHeightfieldLayerSet, LayerSetDeleter> lset;
  bool layered = false;
  for (int trim = 0; !layered && trim <= kMaxExtraErosion; ++trim) {
    // Erosion accumulates in the same field, so the third attempt works with two extra cells
    // removed.
    if (trim > 0 && !rcErodeWalkableArea(&ctx, 1, *chf)) break;
    lset.reset(rcAllocHeightfieldLayerSet());
    layered = lset && rcBuildHeightfieldLayers(&ctx, *chf, p_.borderSize, p_.walkableHeight, *lset);
  }
  if (!layered) {
    out.failed = true;
    return out;
  }

  ZlibTileCompressor comp;
  for (int i = 0; i < lset->nlayers; ++i) {
    if (i >= kMaxLayersPerSurface) {
      ++out.droppedLayers;
      continue;
    }
    const rcHeightfieldLayer& layer = lset->layers[i];
    dtTileCacheLayerHeader header{};
    header.magic = DT_TILECACHE_MAGIC;
    header.version = DT_TILECACHE_VERSION;
    header.tx = tx;
    header.ty = ty;
    // With layerBase 32 the tile uses at most layers 32 to 47, so surfaces sharing a location need
    // bases at least kMaxLayersPerSurface apart.
    header.tlayer = layerBase + i;
    std::copy_n(layer.bmin, 3, header.bmin);
    std::copy_n(layer.bmax, 3, header.bmax);
    // The header keeps sizes in single bytes, so a tile can be at most 255 cells wide.
    header.width = static_cast<unsigned char>(layer.width);
    header.height = static_cast<unsigned char>(layer.height);
    header.minx = static_cast<unsigned char>(layer.minx);
    header.maxx = static_cast<unsigned char>(layer.maxx);
    header.miny = static_cast<unsigned char>(layer.miny);
    header.maxy = static_cast<unsigned char>(layer.maxy);
    header.hmin = static_cast<unsigned short>(layer.hmin);
    header.hmax = static_cast<unsigned short>(layer.hmax);
    LayerBlob blob;
    if (dtStatusFailed(dtBuildTileCacheLayer(&comp, &header, layer.heights, layer.areas, layer.cons, &blob.data,
                                             &blob.size))) {
      // The remaining layers are still built, so a failed tile may carry some layers.
      out.failed = true;
      continue;
    }
    out.layers.push_back(std::move(blob));
  }
  return out;
}

// out[i] belongs to which[i]. The vector has its full size before the workers start and each task
// writes only its own element, so no lock is needed and the order does not depend on scheduling.
std::vector<BuiltTile> buildTiles(const TileInput& input, std::span<const size_t> which, int layerBase, int threads) {
  std::vector<BuiltTile> out(which.size());
  parallelFor(which.size(), threads, [] { return 0; }, [&](size_t i, int) {
    const auto [tx, ty] = input.tiles()[which[i]];
    out[i] = input.build(tx, ty, layerBase);
  });
  return out;
}

}  // namespace eng::nav
