// A height grid's blocks at their detail levels: what each level's error
// measures, which level a block takes for a view (within the pixel error,
// neighbours one level apart also across grids that meet), and that the
// blocks' triangles at their levels still make one closed surface.
#include "engine/render/height_grid_lod.h"
#include "engine/render/world_surfaces.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {

using Heights = std::function<float(float x, float z)>;  // metres at a world point

// A grid of nx x nz samples 2 m apart at origin.
std::shared_ptr<eng::HeightGrid> makeGrid(const glm::vec3& origin, int nx, int nz, const Heights& height) {
  auto g = std::make_shared<eng::HeightGrid>();
  g->origin = origin;
  g->size = {2.0f * (nx - 1), 100.0f, 2.0f * (nz - 1)};
  g->resolutionX = nx;
  g->resolutionZ = nz;
  for (int z = 0; z < nz; ++z)
    for (int x = 0; x < nx; ++x) g->heights.push_back(height(origin.x + 2.0f * x, origin.z + 2.0f * z) / g->size.y);
  return g;
}

// Rolling hills with smaller bumps on them.
float hills(float x, float z) {
  return 12.0f * std::sin(x * 0.021f) * std::cos(z * 0.017f) + 2.5f * std::sin(x * 0.13f + z * 0.07f) + 0.6f * std::cos(z * 0.41f);
}

struct Built {
  std::shared_ptr<eng::HeightGrid> grid;
  eng::HeightGridLod lod;
  std::vector<uint32_t> indices;
};

std::unique_ptr<Built> build(std::shared_ptr<eng::HeightGrid> grid) {
  auto b = std::make_unique<Built>();
  b->grid = std::move(grid);
  b->lod.layOut(*b->grid);
  b->lod.build(*b->grid, b->indices);
  return b;
}

// A perspective camera at the eye: 60 degrees high over 720 pixels.
eng::DetailView viewFrom(const glm::vec3& eye) { return {eye, 360.0f / std::tan(glm::radians(30.0f)), true}; }

float distanceTo(const eng::Aabb& box, const glm::vec3& p) {
  return glm::length(glm::max(glm::abs(p - box.center) - box.extents, glm::vec3(0.0f)));
}

TEST(HeightGridLod, ALevelsErrorIsHowFarTheSamplesItSkipsLieFromWhatItDraws) {
  struct Case {
    const char* what;
    Heights height;
    std::array<float, 4> first, second;  // the errors of the first two blocks, level by level
  } cases[] = {
      {"a sloping plane is drawn exactly at every level", [](float x, float z) { return 0.3f * x + 0.2f * z; },
       {0, 0, 0, 0}, {0, 0, 0, 0}},
      // A 2 m spike at sample (1, 1): skipped from every 2nd sample on; the next block keeps its flat ground.
      {"a spike every coarser level skips", [](float x, float z) { return x == 2 && z == 2 ? 2.0f : 0.0f; },
       {0, 2, 2, 2}, {0, 0, 0, 0}},
      // At (4, 4): kept up to every 4th sample, so the cells beside it lean
      // towards it (1 m half way along a 2-cell edge, 1.5 m a cell off it on a
      // 4-cell one); every 8th skips it.
      {"a spike the coarse cells lean towards", [](float x, float z) { return x == 8 && z == 8 ? 2.0f : 0.0f; },
       {0, 1, 1.5f, 2}, {0, 0, 0, 0}},
      // On the block's lower edge at (1, 0): an edge taking a coarser neighbour's samples skips it at any level.
      {"a spike on an edge", [](float x, float z) { return x == 2 && z == 0 ? 2.0f : 0.0f; }, {2, 2, 2, 2}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto b = build(makeGrid({0, 0, 0}, 17, 17, c.height));
    ASSERT_EQ(b->lod.blocks().size(), 4u);
    for (int level = 0; level < 4; ++level) {
      EXPECT_NEAR(b->lod.blocks()[0].error[static_cast<size_t>(level)], c.first[static_cast<size_t>(level)], 1e-4f) << level;
      EXPECT_NEAR(b->lod.blocks()[1].error[static_cast<size_t>(level)], c.second[static_cast<size_t>(level)], 1e-4f) << level;
    }
  }
}

// Four grids of nx x nz samples meeting at the origin (or one grid there).
std::vector<std::unique_ptr<Built>> patch(int nx, int nz, bool four) {
  std::vector<std::unique_ptr<Built>> grids;
  const float w = 2.0f * (nx - 1), l = 2.0f * (nz - 1);
  for (int i = 0; i < (four ? 4 : 1); ++i)
    grids.push_back(build(makeGrid({(i % 2) * w, 5.0f * i, (i / 2) * l}, nx, nz, [i](float x, float z) {
      return hills(x, z) - 5.0f * i;  // the grids stand at different heights; the samples meet
    })));
  return grids;
}

void choose(std::vector<std::unique_ptr<Built>>& grids, const eng::DetailView& view, float pixelError) {
  std::vector<eng::HeightGridLod::Chosen> chosen;
  for (auto& g : grids) chosen.push_back({&g->lod, pixelError});
  eng::HeightGridLod::choose(chosen, view);
}

struct View {
  const char* what;
  int nx, nz;
  bool four;
  glm::vec3 eye;
  float pixelError;
  int coarsest;  // the coarsest level some block reaches at least
};
const View kViews[] = {
    {"one grid, low over a corner", 129, 129, false, {5, 30, 5}, 4, 2},
    {"four grids, low where they meet", 65, 65, true, {128, 20, 128}, 6, 2},
    {"four grids, high off to one side", 65, 65, true, {-20, 60, 60}, 4, 2},
    {"four grids of part blocks, low over one", 45, 37, true, {20, 25, 20}, 3, 2},
    // Blocks of 1 and 2 cells at the far sides: too shallow to take a
    // coarser neighbour's samples, they hold the blocks beside them at their level.
    {"four grids with blocks one and two cells wide", 18, 11, true, {-120, 50, -120}, 4, 1},
};

TEST(HeightGridLod, EachBlockStaysWithinThePixelErrorAndOneLevelFromTheBlocksItMeets) {
  for (const View& v : kViews) {
    SCOPED_TRACE(v.what);
    auto grids = patch(v.nx, v.nz, v.four);
    const eng::DetailView view = viewFrom(v.eye);
    choose(grids, view, v.pixelError);
    int levels[4] = {};
    const int bx = (v.nx - 1 + 7) / 8, bz = (v.nz - 1 + 7) / 8;
    // Levels in one table over all grids, by block column and row.
    std::map<std::pair<int, int>, int> at;
    for (size_t g = 0; g < grids.size(); ++g) {
      const eng::HeightGridLod& lod = grids[g]->lod;
      for (size_t b = 0; b < lod.blocks().size(); ++b) {
        const auto& block = lod.blocks()[b];
        const int level = lod.level(static_cast<int>(b));
        ++levels[level];
        EXPECT_LE(level, block.maxLevel);
        if (level > 0) {
          EXPECT_LE(block.error[static_cast<size_t>(level)] * view.pixelsPerMetre, v.pixelError * distanceTo(block.box, v.eye) * 1.0001f)
              << "grid " << g << " block " << b;
        }
        at[{static_cast<int>(g % 2) * bx + static_cast<int>(b) % bx, static_cast<int>(g / 2) * bz + static_cast<int>(b) / bx}] = level;
      }
    }
    for (const auto& [place, level] : at)
      for (const auto& [dx, dz] : {std::pair{1, 0}, std::pair{0, 1}}) {
        auto next = at.find({place.first + dx, place.second + dz});
        if (next != at.end()) {
          EXPECT_LE(std::abs(next->second - level), 1) << place.first << ", " << place.second;
        }
      }
    // Full detail near the eye, coarser away from it.
    EXPECT_GT(levels[0], 0);
    int reached = 0;
    for (int level = 0; level < 4; ++level)
      if (levels[level] > 0) reached = level;
    EXPECT_GE(reached, v.coarsest);

    choose(grids, view, 0.0f);
    for (auto& g : grids)
      for (size_t b = 0; b < g->lod.blocks().size(); ++b) EXPECT_EQ(g->lod.level(static_cast<int>(b)), 0);
  }
}

TEST(HeightGridLod, TheBlocksAtTheirLevelsMakeOneClosedSurface) {
  for (const View& v : kViews) {
    SCOPED_TRACE(v.what);
    auto grids = patch(v.nx, v.nz, v.four);
    choose(grids, viewFrom(v.eye), v.pixelError);
    // Every triangle drawn, in samples over all grids; each edge with how often it is drawn.
    using Point = std::pair<int, int>;
    std::map<std::pair<Point, Point>, int> edges;
    long long twiceArea = 0;
    int patterns = 0;
    for (size_t g = 0; g < grids.size(); ++g) {
      const eng::HeightGridLod& lod = grids[g]->lod;
      const int gx = static_cast<int>(g % 2) * (v.nx - 1), gz = static_cast<int>(g / 2) * (v.nz - 1);
      for (size_t b = 0; b < lod.blocks().size(); ++b) {
        const auto& block = lod.blocks()[b];
        std::vector<Point> corners;
        eng::HeightGridLod::Range range;
        if (lod.pattern(static_cast<int>(b), range)) {
          ++patterns;
          EXPECT_EQ(range.baseVertex, block.firstVertex);
          for (int i = 0; i < range.count; ++i) {
            const auto local = static_cast<int>(grids[g]->indices[static_cast<size_t>(range.offset + i)]);
            corners.push_back({gx + block.x0 + local % (block.width + 1), gz + block.z0 + local / (block.width + 1)});
          }
        } else {
          // Every sample: the block's own triangles.
          for (int z = 0; z < block.height; ++z)
            for (int x = 0; x < block.width; ++x) {
              const int px = gx + block.x0 + x, pz = gz + block.z0 + z;
              corners.insert(corners.end(), {{px, pz}, {px, pz + 1}, {px + 1, pz}, {px + 1, pz}, {px, pz + 1}, {px + 1, pz + 1}});
            }
        }
        for (size_t i = 0; i + 2 < corners.size(); i += 3) {
          const Point& a = corners[i];
          const Point& p = corners[i + 1];
          const Point& q = corners[i + 2];
          const long long turn = static_cast<long long>(p.first - a.first) * (q.second - a.second) -
                                 static_cast<long long>(p.second - a.second) * (q.first - a.first);
          EXPECT_LT(turn, 0) << "a triangle that does not face up, grid " << g << " block " << b;
          twiceArea -= turn;
          for (const auto& [s, t] : {std::pair{a, p}, std::pair{p, q}, std::pair{q, a}}) ++edges[{std::min(s, t), std::max(s, t)}];
        }
      }
    }
    EXPECT_GT(patterns, 0);
    // Closed: an edge inside is drawn by the triangles on both of its sides,
    // an edge on the outline by one; cracks would leave edges inside with one.
    const int wide = (v.four ? 2 : 1) * (v.nx - 1), deep = (v.four ? 2 : 1) * (v.nz - 1);
    for (const auto& [edge, count] : edges) {
      const auto& [s, t] = edge;
      const bool outline = (s.first == t.first && (s.first == 0 || s.first == wide)) ||
                           (s.second == t.second && (s.second == 0 || s.second == deep));
      EXPECT_EQ(count, outline ? 1 : 2) << "(" << s.first << ", " << s.second << ") to (" << t.first << ", " << t.second << ")";
    }
    EXPECT_EQ(twiceArea, 2LL * wide * deep) << "the cells are covered once each";
  }
}

}  // namespace
