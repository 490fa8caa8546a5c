#pragma once
// Geometry rebuilt every frame for what faces the camera: particles as quads
// turned towards it, and lines and trails as bands through their points,
// turned about the line towards it. Built on the CPU into one list per frame,
// one range per drawn thing; the renderer uploads the list once.

#include "engine/render/gpu_cache.h"

#include <glm/glm.hpp>

#include <span>
#include <vector>

namespace eng {

struct DynamicGeometry {
  std::vector<GpuVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<int> ranges;  // index count of each range, in order

  void clear();
  // Starts a new range; returns its number.
  int begin();
  // Index count of the current range.
  int currentCount() const;
};

struct BandPoint {
  glm::vec3 position;
  float width;
  glm::vec4 color;
};

// A band through the points, each point `width` across, turned towards the
// eye about the line; u runs 0..1 along the band. Fewer than two points add nothing.
void appendBand(DynamicGeometry& g, std::span<const BandPoint> points, const glm::vec3& eye, bool loop = false);

struct BillboardPoint {
  glm::vec3 position;
  float size;
  glm::vec4 color;
};

// One quad per point, `size` across, in the plane spanned by the camera's right and up axes.
void appendBillboards(DynamicGeometry& g, std::span<const BillboardPoint> points, const glm::vec3& right,
                      const glm::vec3& up);

}  // namespace eng
