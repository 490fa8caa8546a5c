#pragma once
// Clearing grass under roads and houses on a cell's grass density map.
// Texel (row i, column j) stands for the world point
// (oX + patchSize * j / (height - 1), 0, oZ + patchSize * i / (width - 1)).

#include "engine/scene_data/geometry.h"

#include <glm/glm.hpp>

#include <vector>

struct GrassDetailMap {
  int width = 0;   // rows
  int height = 0;  // columns
  std::vector<int> texels;  // row-major, width x height
};

// Texels within rad of the polyline pts (x and z only) become 0. A null map
// (a cell without terrain data) is left alone.
void clearGrassOnRoad(GrassDetailMap* map, float oX, float oZ, float patchSize, const std::vector<glm::vec3>& pts,
                      float rad);
// Texels whose point (x, 0, z) lies inside bb become 0.
void clearGrassInBounds(GrassDetailMap* map, float oX, float oZ, float patchSize, const eng::Aabb& bb);
