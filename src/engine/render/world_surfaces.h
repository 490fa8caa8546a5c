#pragma once
// What the renderer draws besides mesh renderers: height grids (the terrain
// data hands them over) and the water plane. Per engine; whoever owns the
// data adds and removes its entries, the renderer only reads them.

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

class Engine;

// Samples on a regular grid over a box: sample (x, z) stands at
// origin + (x * size.x / (resolutionX - 1), heights[z * resolutionX + x] * size.y, z * size.z / (resolutionZ - 1)).
struct HeightGrid {
  glm::vec3 origin{0.0f};
  glm::vec3 size{1.0f};  // width, height of a sample of 1.0, length; metres
  int resolutionX = 0;   // samples along x (>= 2)
  int resolutionZ = 0;   // samples along z (>= 2)
  std::vector<float> heights;    // resolutionX * resolutionZ, normalised 0..1
  std::vector<glm::vec4> colors; // the splat mix per sample; empty: one grass colour
  std::vector<glm::vec3> normals; // per sample; empty: from the heights inside the grid
  int layer = 0;                 // layer index, checked against the cameras' culling masks
  // How far (pixels on screen) a coarser drawing of the samples may stray
  // from the full one; 0: every sample is drawn (but for an edge shared with
  // a grid of the same shape drawn coarser there, which takes its samples).
  // Read every frame; above 0 the colours and normals are read from pictures
  // of the samples.
  float pixelError = 0.0f;
  uint64_t revision = 0;         // bump after changing the samples so the renderer rebuilds them

  bool valid() const {
    return resolutionX >= 2 && resolutionZ >= 2 &&
           heights.size() == static_cast<size_t>(resolutionX) * static_cast<size_t>(resolutionZ) &&
           (colors.empty() || colors.size() == heights.size()) && (normals.empty() || normals.size() == heights.size());
  }
};

struct WaterPlane {
  bool visible = false;
  float level = 0.0f;                           // world height of the surface
  glm::vec4 color{0.10f, 0.32f, 0.45f, 0.75f};  // alpha < 1 draws it transparent
  float halfExtent = 4000.0f;                   // metres around the camera
  int layer = 4;                               // layer index ("Water")
};

struct WorldSurfaces {
  static WorldSurfaces& of(Engine& engine);
  std::vector<std::shared_ptr<const HeightGrid>> grids;
  WaterPlane water;
};

}  // namespace eng
