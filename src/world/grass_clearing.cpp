/*
 * Walks every texel of a cell's density map, turns its row and column into a world point at height
 * 0, and zeroes those that pass the caller's test, either closeness to a road or being inside a
 * box.
 */
#include "world/grass_clearing.h"

#include "world/height_mods.h"

#include "engine/log.h"

namespace {

template <class Test>
void clearWhere(GrassDetailMap* map, float oX, float oZ, float patchSize, Test&& test) {
  if (!map) return;
  // The loops index by width and height alone, so a mismatched array would be read and written out
  // of bounds.
  if (map->texels.size() != static_cast<size_t>(map->width) * static_cast<size_t>(map->height)) {
    eng::logError("Grass map: {} texels for {} x {}; not cleared", map->texels.size(), map->width, map->height);
    return;
  }
  // A one-texel side stands at the cell's origin (no spacing to divide by).
  const float stepX = map->height > 1 ? patchSize / static_cast<float>(map->height - 1) : 0.0f;
  const float stepZ = map->width > 1 ? patchSize / static_cast<float>(map->width - 1) : 0.0f;
  for (int i = 0; i < map->width; ++i)
    for (int j = 0; j < map->height; ++j) {
      const glm::vec3 p(oX + stepX * static_cast<float>(j), 0.0f, oZ + stepZ * static_cast<float>(i));
      // Rows run along z and columns along x; with height 5, row 2 and column 3 give index 13.
      if (test(p)) map->texels[static_cast<size_t>(i * map->height + j)] = 0;
    }
}

}  // namespace

void clearGrassOnRoad(GrassDetailMap* map, float oX, float oZ, float patchSize, const std::vector<glm::vec3>& pts,
                      float rad) {
  clearWhere(map, oX, oZ, patchSize, [&](const glm::vec3& p) { return HeightMods::isPathWithinDist(pts, rad, p); });
}

void clearGrassInBounds(GrassDetailMap* map, float oX, float oZ, float patchSize, const eng::Aabb& bb) {
  clearWhere(map, oX, oZ, patchSize, [&](const glm::vec3& p) { return bb.contains(p); });
}
