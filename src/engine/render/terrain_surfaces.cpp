/*
 * Turns the active terrains into height grids for the renderer and grows grass blades around the
 * eye. grids() comes first: it finds each terrain's neighbours, rebuilds a grid when its data,
 * origin or neighbours changed, and copies the grass settings into entries_. grass() works from
 * those entries, so it sees a change after the next grids() call; it builds a mesh that is absent
 * or out of date and lists the blocks near enough to draw. The state of both is keyed by the
 * TerrainData pointer, and grids() drops what belongs to terrains no longer active.
 */
#include "engine/render/terrain_surfaces.h"

#include "engine/engine.h"
#include "engine/physics/terrain.h"
#include "engine/render/terrain_colors.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>

namespace eng {

namespace {

constexpr glm::vec4 kGrass{0.36f, 0.52f, 0.25f, 1.0f};
constexpr int kGrassBlock = 16;   // grass cells per block side
constexpr int kBorderBlend = 8;   // samples over which a border's colour change fades
constexpr int kBladesPerTuft = 3;
constexpr int kTuftsPerCell = 8;  // at full detail density

struct Placed {
  const Terrain* terrain;
  const TerrainData* data;
  glm::vec3 origin;
};

// Terrains by the grid position of their origin, for finding neighbours.
struct Neighbourhood {
  std::unordered_map<int64_t, Placed> byCell;
  // Rounding to whole terrain sizes absorbs small errors in the origins: with a size of 500,
  // origins at 999.9 and 1000 both give cell 2. The floor on the size avoids a division by zero.
  static int64_t key(float x, float z, const glm::vec3& size) {
    const auto cx = static_cast<int64_t>(std::lround(x / std::max(size.x, 1e-3f)));
    const auto cz = static_cast<int64_t>(std::lround(z / std::max(size.z, 1e-3f)));
    return cx * 1000003 + cz;
  }
  // The terrain whose origin lies (dx, dz) terrain sizes away, of the same shape; null when none.
  const Placed* at(const Placed& p, int dx, int dz) const {
    const glm::vec3& size = p.data->size();
    auto it = byCell.find(key(p.origin.x + dx * size.x, p.origin.z + dz * size.z, size));
    if (it == byCell.end()) return nullptr;
    const TerrainData& d = *it->second.data;
    // Keys are made with each terrain's own size, so another shape can land on the same key. The
    // callers index a neighbour's samples with their own resolution, which needs this check.
    if (d.heightmapResolution() != p.data->heightmapResolution() || d.size() != size) return nullptr;
    return &it->second;
  }
};

// The result depends on the order of the values, so the same neighbour on the left and on the
// right gives different signatures.
uint64_t mix(uint64_t h, uint64_t v) { return (h ^ v) * 1099511628211ull; }

// Repeatable chance in 0 up to but not including 1: the top 24 bits divided by 2^24, which a float
// holds exactly. The same seed gives the same number, so rebuilt grass stands where it stood.
float hash01(uint32_t v) {
  v ^= v >> 16;
  v *= 0x7feb352du;
  v ^= v >> 15;
  v *= 0x846ca68bu;
  v ^= v >> 16;
  return static_cast<float>(v >> 8) / 16777216.0f;
}

}  // namespace

// An empty result is cached too, so a terrain without colours is not sampled again until its
// appearance version changes. The reference points into colours_.
const std::vector<glm::vec4>& TerrainSurfaces::coloursOf(const TerrainData& data) {
  Colours& c = colours_[&data];
  if (c.appearance != data.appearanceVersion()) {
    c.colours = terrainSampleColors(data);
    c.appearance = data.appearanceVersion();
  }
  return c.colours;
}

std::vector<std::shared_ptr<const HeightGrid>> TerrainSurfaces::grids(Engine& engine) {
  const std::vector<Terrain*> terrains = Terrain::activeTerrains(engine);
  Neighbourhood hood;
  std::vector<Placed> placed;
  for (Terrain* t : terrains) {
    const TerrainData* d = t->terrainData().get();
    // Sample spacing divides by the resolution less one, so a grid needs at least two samples a
    // side.
    if (!d || d->heightmapResolution() < 2) continue;
    placed.push_back({t, d, t->object()->position()});
    // emplace keeps the first terrain when two share a cell; the later one still gets its own
    // grid, but is not found as a neighbour.
    hood.byCell.emplace(Neighbourhood::key(placed.back().origin.x, placed.back().origin.z, d->size()), placed.back());
  }
  std::vector<std::shared_ptr<const HeightGrid>> out;
  for (const Placed& p : placed) {
    const Placed* left = hood.at(p, -1, 0);
    const Placed* right = hood.at(p, 1, 0);
    const Placed* down = hood.at(p, 0, -1);
    const Placed* up = hood.at(p, 0, 1);
    // Sums up which neighbours there are and their versions, since border normals and colours are
    // made from their samples. A missing side mixes in a constant, so a neighbour that comes or
    // goes also changes the result.
    uint64_t sig = 1469598103934665603ull;
    for (const Placed* q : {left, right, down, up})
      sig = q ? mix(mix(mix(sig, reinterpret_cast<uintptr_t>(q->data)), q->data->version()), q->data->appearanceVersion())
              : mix(sig, 7);
    Entry& e = entries_[p.data];
    // The grass settings are taken over on each call, outside the rebuild test, so changing them
    // does not remake the grid. A density that is not finite counts as none, as clamp would let
    // NaN through.
    e.drawGrass = p.terrain->drawTreesAndFoliage;
    e.grassDistance = p.terrain->detailObjectDistance;
    e.grassDensity = std::isfinite(p.terrain->detailObjectDensity) ? std::clamp(p.terrain->detailObjectDensity, 0.0f, 1.0f) : 0.0f;
    if (!e.grid || e.version != p.data->version() || e.appearance != p.data->appearanceVersion() || e.origin != p.origin ||
        e.neighbours != sig) {
      const TerrainData& d = *p.data;
      const int n = d.heightmapResolution();
      const glm::vec3 size = d.size();
      // A new object rather than an edit of the old one: holders of the earlier shared pointer
      // keep its heights, and the higher revision tells the two apart.
      auto grid = std::make_shared<HeightGrid>();
      grid->origin = p.origin;
      grid->size = size;
      grid->resolutionX = grid->resolutionZ = n;
      grid->heights = d.heights(0, 0, n, n).data;
      grid->layer = p.terrain->object()->layer();
      grid->revision = e.grid ? e.grid->revision + 1 : 1;
      // Heights in metres above this terrain's origin, reaching one sample into the neighbours.
      auto height = [&](int x, int z) {
        // The neighbour's last column is this terrain's first, so a step outwards skips it: with n
        // = 513, x = -1 reads column 511 on the left. One axis at a time is enough, because the
        // normals below never step out on both.
        const Placed* q = &p;
        if (x < 0 && left) q = left, x += n - 1;
        else if (x > n - 1 && right) q = right, x -= n - 1;
        else if (z < 0 && down) q = down, z += n - 1;
        else if (z > n - 1 && up) q = up, z -= n - 1;
        return q->data->height(x, z) + q->origin.y - p.origin.y;
      };
      const float dx = size.x / static_cast<float>(n - 1), dz = size.z / static_cast<float>(n - 1);
      grid->normals.resize(static_cast<size_t>(n) * n);
      // Central differences: with dx = 2 and heights 10 on the left and 14 on the right, x is (10
      // - 14) / 4 = -1, so the normal leans towards the lower side.
      for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x)
          grid->normals[static_cast<size_t>(z) * n + x] = glm::normalize(
              glm::vec3((height(x - 1, z) - height(x + 1, z)) / (2 * dx), 1.0f, (height(x, z - 1) - height(x, z + 1)) / (2 * dz)));
      // Colours: a shared border shows the mean of both sides.
      const std::vector<glm::vec4>& own = coloursOf(d);
      // Indexing the neighbour with this grid's n is valid because at() accepts equal resolutions
      // alone.
      auto colourOf = [&](const Placed* q, int x, int z) {
        const std::vector<glm::vec4>& c = coloursOf(*q->data);
        return c.empty() ? kGrass : c[static_cast<size_t>(z) * n + x];
      };
      const Placed* sides[] = {left, right, down, up};
      // With no colours on this terrain or its neighbours, grid->colors stays empty. One coloured
      // neighbour is enough to fill it, with grass colour as the base where this terrain has none.
      const bool anyColour = !own.empty() || std::any_of(std::begin(sides), std::end(sides), [&](const Placed* q) {
                               return q && !coloursOf(*q->data).empty();
                             });
      if (anyColour) {
        // Both sides of a shared border meet at the mean of their border
        // colours; the change fades out over a few samples into each side.
        const std::vector<glm::vec4> base = own.empty() ? std::vector<glm::vec4>(static_cast<size_t>(n) * n, kGrass) : own;
        grid->colors = base;
        // Half the resolution at most, so fades from opposite sides do not overlap: with n = 5 the
        // reach is 2, columns 0 and 1 from the left, 4 and 3 from the right.
        const int reach = std::min(kBorderBlend, n / 2);
        auto ownAt = [&](int x, int z) { return base[static_cast<size_t>(z) * n + x]; };
        for (int i = 0; i < n; ++i) {
          // Side q touches this grid along the line of samples (x0 + i*ax, z0 + i*az); in is the step inwards.
          auto blend = [&](const Placed* q, int x0, int z0, int qx, int qz, int inX, int inZ) {
            if (!q) return;
            // Taken from the unblended colours on both sides, so the order of terrains and sides
            // does not matter. With 0.2 here and 0.6 there the shift is 0.2 and this side shows
            // 0.4; the neighbour shifts by -0.2 and shows 0.4 as well.
            const glm::vec4 shift = (colourOf(q, qx, qz) - ownAt(x0, z0)) * 0.5f;
            for (int k = 0; k < reach; ++k) {
              // With a reach of 8 the weights run 1, 7/8, down to 1/8, so the sample after the
              // last one is unchanged without a step.
              const float w = 1.0f - static_cast<float>(k) / static_cast<float>(reach);
              grid->colors[static_cast<size_t>(z0 + k * inZ) * n + (x0 + k * inX)] += shift * w;
            }
          };
          blend(left, 0, i, n - 1, i, 1, 0);
          blend(right, n - 1, i, 0, i, -1, 0);
          blend(down, i, 0, i, n - 1, 0, 1);
          blend(up, i, n - 1, i, 0, 0, -1);
        }
      }
      e.version = d.version();
      e.appearance = d.appearanceVersion();
      e.origin = p.origin;
      e.neighbours = sig;
      e.grid = std::move(grid);
    }
    // Set on the shared grid without a new revision, so those who hold this grid see the new value
    // too.
    e.grid->pixelError = p.terrain->heightmapPixelError;
    out.push_back(e.grid);
  }
  // Forget terrains that are gone or inactive.
  std::erase_if(entries_, [&](const auto& kv) {
    return std::none_of(placed.begin(), placed.end(), [&](const Placed& p) { return p.data == kv.first; });
  });
  // Runs after entries_ is pruned, since it keeps just the colours whose terrain still has an
  // entry.
  std::erase_if(colours_, [&](const auto& kv) { return !entries_.count(kv.first); });
  return out;
}

// Fills one index buffer block by block, so a block can be drawn as a range of it. Detail layer 0
// and the first prototype are what it grows; without them the outputs stay empty.
void TerrainSurfaces::buildGrass(const TerrainData& data, const glm::vec3& origin, float density,
                                 std::vector<GpuVertex>& vertices, std::vector<uint32_t>& indices, std::vector<int>& blocks,
                                 std::vector<glm::vec3>& centres) {
  vertices.clear();
  indices.clear();
  blocks.clear();
  centres.clear();
  const int res = data.detailResolution();
  if (res <= 0 || data.detailPrototypes().empty()) return;
  const DetailPrototype& proto = data.detailPrototypes()[0];
  const Grid<int> map = data.detailLayer(0, 0, res, res, 0);
  const glm::vec3 size = data.size();
  const float cellX = size.x / static_cast<float>(res), cellZ = size.z / static_cast<float>(res);
  // Rounded up: 100 cells give 7 blocks, the last one 4 cells wide.
  const int blocksPerSide = (res + kGrassBlock - 1) / kGrassBlock;
  const float lowH = std::min(proto.minHeight, proto.maxHeight), highH = std::max(proto.minHeight, proto.maxHeight);
  for (int bz = 0; bz < blocksPerSide; ++bz)
    for (int bx = 0; bx < blocksPerSide; ++bx) {
      const size_t start = indices.size();
      for (int z = bz * kGrassBlock; z < std::min(res, (bz + 1) * kGrassBlock); ++z)
        for (int x = bx * kGrassBlock; x < std::min(res, (bx + 1) * kGrassBlock); ++x) {
          const int value = std::clamp(map.at(z, x), 0, 16);
          const auto cellSeed = static_cast<uint32_t>(z * 7919 + x * 104729 + 17);
          // Whole tufts by the cell's value and the density; the part left over by chance.
          const float wanted = static_cast<float>(value * kTuftsPerCell) * density;
          // A value of 1 at density 0.3 wants 2.4 tufts: two for certain, and a third in about 40
          // percent of such cells.
          const int tufts = static_cast<int>(wanted) + (hash01(cellSeed) < wanted - std::floor(wanted) ? 1 : 0);
          for (int t = 0; t < tufts; ++t) {
            // The seed depends on the cell and the tuft's number, not on the density, so a higher
            // density adds tufts and leaves the earlier ones in place. The small offsets below
            // give position, height, colour and angles their own numbers.
            const uint32_t seed = cellSeed * 31u + static_cast<uint32_t>(t) * 977u;
            const float px = (static_cast<float>(x) + hash01(seed)) * cellX;
            const float pz = (static_cast<float>(z) + hash01(seed + 1)) * cellZ;
            const float ground = data.interpolatedHeight(px / size.x, pz / size.z);
            const glm::vec3 normal = data.interpolatedNormal(px / size.x, pz / size.z);
            const float h = lowH + (highH - lowH) * hash01(seed + 2);
            const glm::vec4 colour = glm::mix(proto.healthyColor, proto.dryColor, hash01(seed + 3));
            for (int b = 0; b < kBladesPerTuft; ++b) {
              // A thin triangle leaning out of the tuft's centre.
              const float angle = 6.2831853f * hash01(seed + 10 + static_cast<uint32_t>(b));
              const glm::vec3 out(std::cos(angle), 0.0f, std::sin(angle));
              const glm::vec3 side(-out.z * 0.04f, 0.0f, out.x * 0.04f);
              const glm::vec3 base = origin + glm::vec3(px, ground, pz) + out * 0.05f;
              const glm::vec3 tip = base + glm::vec3(0.0f, h, 0.0f) + out * (h * (0.2f + proto.bendFactor));
              const auto first = static_cast<uint32_t>(vertices.size());
              // Blades carry the ground's normal instead of their own, so they are lit like the
              // terrain under them whichever way they lean.
              vertices.push_back({base - side, normal, {0, 0}, colour * 0.75f});
              vertices.push_back({tip, normal, {0.5f, 1}, colour});
              vertices.push_back({base + side, normal, {1, 0}, colour * 0.75f});
              indices.insert(indices.end(), {first, first + 1, first + 2});
            }
          }
        }
      // Recorded for empty blocks too, so that an index into centres names the same block in the
      // mesh.
      blocks.push_back(static_cast<int>(indices.size() - start));
      centres.push_back(origin + glm::vec3((bx + 0.5f) * kGrassBlock * cellX, data.bounds().center.y,
                                           (bz + 0.5f) * kGrassBlock * cellZ));
    }
}

// The returned mesh pointers belong to entries_, so they last until a later call lets that mesh or
// its entry go.
std::vector<TerrainSurfaces::GrassDraw> TerrainSurfaces::grass(const glm::vec3& eye) {
  std::vector<GrassDraw> out;
  for (auto& [data, e] : entries_) {
    const glm::vec3 size = data->size();
    const glm::vec3 centre = e.origin + glm::vec3(size.x * 0.5f, data->bounds().center.y, size.z * 0.5f);
    // From the centre of a square terrain to its corner is 0.71 of a side, so 0.75 covers it: a
    // side of 500 and a grass distance of 80 give a reach of 455.
    const float reach = e.grassDistance + 0.75f * std::max(size.x, size.z);
    const float away = glm::length(centre - eye);
    if (!e.drawGrass || e.grassDistance <= 0 || e.grassDensity <= 0 || away > reach) {
      // Between one and two reaches the mesh is kept, so an eye moving back and forth across the
      // limit does not rebuild it each time.
      if (away > 2 * reach) {  // far off: the grass is let go
        e.grassMesh.reset();
        e.grassCentres.clear();
      }
      continue;
    }
    if (!e.grassMesh || e.grassAppearance != e.appearance || e.grassVersion != e.version || e.builtDensity != e.grassDensity) {
      std::vector<GpuVertex> vertices;
      std::vector<uint32_t> indices;
      std::vector<int> blocks;
      buildGrass(*data, e.origin, e.grassDensity, vertices, indices, blocks, e.grassCentres);
      if (!e.grassMesh) e.grassMesh = std::make_unique<GpuMesh>();
      e.grassMesh->upload(vertices, indices, std::move(blocks));
      e.grassAppearance = e.appearance;
      e.grassVersion = e.version;
      e.builtDensity = e.grassDensity;
    }
    // The same margin for a block: 16 square cells of 1 metre have a half diagonal of 11.3, and
    // the radius is 12, so a block is not dropped while its near corner is in range.
    const float blockRadius = 0.75f * kGrassBlock * size.x / static_cast<float>(std::max(data->detailResolution(), 1));
    for (size_t b = 0; b < e.grassCentres.size(); ++b)
      if (glm::length(e.grassCentres[b] - eye) < e.grassDistance + blockRadius) out.push_back({e.grassMesh.get(), static_cast<int>(b)});
  }
  return out;
}

}  // namespace eng
