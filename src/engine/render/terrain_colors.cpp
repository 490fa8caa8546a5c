/*
 * Reduces each terrain layer's picture to one mean tint, then mixes those tints by the alphamap
 * weights at every height sample. A failed meanColor leaves its output untouched, so the grass
 * green put there beforehand stays as that layer's tint.
 */
#include "engine/render/terrain_colors.h"

#include "engine/physics/terrain.h"
#include "engine/scene_data/texture.h"

#include <algorithm>

namespace eng {

namespace {

constexpr glm::vec4 kGrass{0.36f, 0.52f, 0.25f, 1.0f};

// The mean colour of a picture, or nothing when it has no readable pixels.
bool meanColor(const Texture* texture, glm::vec4& out) {
  const auto* picture = dynamic_cast<const Texture2D*>(texture);
  if (!picture || picture->width() <= 0 || picture->height() <= 0) return false;
  const std::vector<glm::vec4> pixels = picture->getPixels();
  if (pixels.empty()) return false;
  glm::vec4 sum(0.0f);
  for (const glm::vec4& p : pixels) sum += p;
  out = sum / static_cast<float>(pixels.size());
  out.a = 1.0f;
  return true;
}

}  // namespace

std::vector<glm::vec4> terrainSampleColors(const TerrainData& data) {
  const std::vector<TerrainLayer>& layers = data.terrainLayers();
  std::vector<glm::vec4> tints(layers.size(), kGrass);
  bool anyPicture = false;
  for (size_t k = 0; k < layers.size(); ++k) anyPicture |= meanColor(layers[k].diffuse.get(), tints[k]);
  const int res = data.alphamapResolution();
  const int n = data.heightmapResolution();
  if (!anyPicture || res <= 0 || n < 2) return {};
  const AlphaMap weights = data.alphamaps(0, 0, res, res);
  if (weights.layers != static_cast<int>(layers.size()) || weights.data.empty()) return {};

  std::vector<glm::vec4> out(static_cast<size_t>(n) * n);
  for (int z = 0; z < n; ++z) {
    // The two maps may differ in size, so the index is scaled. With n = 513 and res = 512 the last
    // z = 512 gives row 512, one past the end, and the min brings it back to 511.
    const int row = std::min(res - 1, z * res / (n - 1));
    for (int x = 0; x < n; ++x) {
      const int col = std::min(res - 1, x * res / (n - 1));
      glm::vec4 c(0.0f);
      float total = 0.0f;
      for (int k = 0; k < weights.layers; ++k) {
        const float w = weights.at(row, col, k);
        c += tints[static_cast<size_t>(k)] * w;
        total += w;
      }
      // The weights need not add up to one, hence the division; where they add up to nothing the
      // sample turns grass green.
      out[static_cast<size_t>(z) * n + x] = total > 0.0f ? c / total : kGrass;
    }
  }
  return out;
}

}  // namespace eng
