/*
 * Builds bands turned towards an eye point, and billboards, as quads in a DynamicGeometry. begin()
 * opens a new index range, and quads added later raise the last range's count. Each append
 * function starts from the current vertex count, so shapes can follow one another in the same
 * buffers.
 */
#include "engine/render/dynamic_geometry.h"

#include <algorithm>
#include <cmath>

namespace eng {

void DynamicGeometry::clear() {
  vertices.clear();
  indices.clear();
  ranges.clear();
}

int DynamicGeometry::begin() {
  ranges.push_back(0);
  return static_cast<int>(ranges.size()) - 1;
}

int DynamicGeometry::currentCount() const { return ranges.empty() ? 0 : ranges.back(); }

namespace {

// Splits the quad along its a-c diagonal into two triangles, six indices. A quad added before any
// begin() opens range 0 itself.
void addQuadIndices(DynamicGeometry& g, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  g.indices.insert(g.indices.end(), {a, b, c, c, d, a});
  if (g.ranges.empty()) g.ranges.push_back(0);
  g.ranges.back() += 6;
}

glm::vec3 safeNormalize(const glm::vec3& v, const glm::vec3& fallback) {
  const float len = glm::length(v);
  return len > 1e-6f ? v / len : fallback;
}

}  // namespace

void appendBand(DynamicGeometry& g, std::span<const BandPoint> points, const glm::vec3& eye, bool loop) {
  const size_t n = points.size();
  if (n < 2) return;
  // The full length is needed up front so that u follows distance: points at x = 0, 1 and 4 get u
  // = 0, 0.25 and 1.
  float total = 0.0f;
  for (size_t i = 1; i < n; ++i) total += glm::length(points[i].position - points[i - 1].position);
  const auto first = static_cast<uint32_t>(g.vertices.size());
  glm::vec3 lastSide(1, 0, 0);
  float along = 0.0f;
  for (size_t i = 0; i < n; ++i) {
    const glm::vec3& p = points[i].position;
    const glm::vec3& prev = i > 0 ? points[i - 1].position : (loop ? points[n - 1].position : p);
    const glm::vec3& next = i + 1 < n ? points[i + 1].position : (loop ? points[0].position : p);
    if (i > 0) along += glm::length(p - points[i - 1].position);
    const glm::vec3 tangent = safeNormalize(next - prev, glm::vec3(0, 0, 1));
    const glm::vec3 toEye = safeNormalize(eye - p, glm::vec3(0, 1, 0));
    // Seen end-on the band has no side of its own: it keeps the last one.
    const glm::vec3 side = safeNormalize(glm::cross(tangent, toEye), lastSide);
    lastSide = side;
    const glm::vec3 half = side * (std::max(points[i].width, 0.0f) * 0.5f);
    const float u = total > 0.0f ? along / total : 0.0f;
    g.vertices.push_back({p - half, toEye, {u, 0.0f}, points[i].color});
    g.vertices.push_back({p + half, toEye, {u, 1.0f}, points[i].color});
  }
  for (uint32_t i = 0; i + 1 < n; ++i) {
    // Point i owns vertices first + 2i and the one after: with first = 10, the quad for i = 1 is
    // 12, 13, 15, 14.
    const uint32_t a = first + i * 2;
    addQuadIndices(g, a, a + 1, a + 3, a + 2);
  }
  // Joins the last pair of vertices to the first. With two points this would only repeat their
  // single segment.
  if (loop && n > 2) {
    const uint32_t a = first + static_cast<uint32_t>(n - 1) * 2;
    addQuadIndices(g, a, a + 1, first + 1, first);
  }
}

void appendBillboards(DynamicGeometry& g, std::span<const BillboardPoint> points, const glm::vec3& right,
                      const glm::vec3& up) {
  // The operand order sets the direction: right = +x and up = +y give -z.
  const glm::vec3 normal = glm::normalize(glm::cross(up, right));
  for (const BillboardPoint& p : points) {
    const glm::vec3 r = right * (p.size * 0.5f), u = up * (p.size * 0.5f);
    const auto a = static_cast<uint32_t>(g.vertices.size());
    g.vertices.push_back({p.position - r - u, normal, {0, 0}, p.color});
    g.vertices.push_back({p.position - r + u, normal, {0, 1}, p.color});
    g.vertices.push_back({p.position + r + u, normal, {1, 1}, p.color});
    g.vertices.push_back({p.position + r - u, normal, {1, 0}, p.color});
    addQuadIndices(g, a, a + 1, a + 2, a + 3);
  }
}

}  // namespace eng
