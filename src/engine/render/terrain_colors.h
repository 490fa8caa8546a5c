#pragma once
// How a terrain looks without its layer pictures drawn texel by texel: each
// height sample gets its layers' mean picture colours mixed by the alphamap
// weights there.

#include <glm/glm.hpp>

#include <vector>

namespace eng {

class TerrainData;

// One colour per height sample (row by row, heightmapResolution squared),
// from the nearest alphamap texel. Layers without a readable picture count as
// grass green. Empty when no layer has a readable picture, or the terrain has
// no alphamaps: the renderer then draws it in one grass colour.
std::vector<glm::vec4> terrainSampleColors(const TerrainData& data);

}  // namespace eng
