// Polygon fills and outlines, and texture coordinates from positions.
#include "world/procedural_generator_library.h"

#include "engine/log.h"

// Turns polygon corner lists into mesh data and derives texture coordinates from vertex positions.
// Fills are triangle fans from the first corner, and outlines become vertical walls; both append
// through addTriangle and addQuad. The texture functions overwrite entries of uvs for points that
// already exist, so they belong after the geometry.
void ProceduralGeneratorLibrary::addPolyY(const std::vector<glm::vec3>& poly, float y, bool bSwapTris) {
  for (size_t i = 2; i < poly.size(); ++i)
    addTriangle(bSwapTris, getWithY(poly[0], y), getWithY(poly[i - 1], y), getWithY(poly[i], y));
}

void ProceduralGeneratorLibrary::addPolyZ(const std::vector<glm::vec2>& poly, float z, bool bSwapTris) {
  // Five corners give the fans (0,1,2), (0,2,3) and (0,3,4). This covers a convex outline
  // correctly, and fewer than three corners add nothing.
  for (size_t i = 2; i < poly.size(); ++i)
    addTriangle(bSwapTris, {poly[0], z}, {poly[i - 1], z}, {poly[i], z});
}

void ProceduralGeneratorLibrary::addPolyListZ(const std::vector<std::vector<glm::vec2>>& hulls, float z,
                                              bool bSwapTris) {
  for (const auto& h : hulls) addPolyZ(h, z, bSwapTris);
}

void ProceduralGeneratorLibrary::addPolyZ_OnlyEdges(const std::vector<glm::vec2>& poly, float minZ, float maxZ,
                                                    bool bSwapTris) {
  constexpr float kTexPerUnit = 0.15f;
  float run = 0.0f;
  const size_t n = poly.size();
  for (size_t i = 0; i < n; ++i) {
    const glm::vec2 a = poly[i];
    const glm::vec2 b = poly[(i + 1) % n];
    // u follows the distance walked along the outline, so the texture continues round a corner: a
    // first edge of 10 units spans u 0 to 1.5 and the next starts at 1.5.
    const float next = run + glm::distance(a, b);
    addQuad(bSwapTris, {a, minZ}, {b, minZ}, {b, maxZ}, {a, maxZ}, {run * kTexPerUnit, 0}, {next * kTexPerUnit, 0},
            {next * kTexPerUnit, 1}, {run * kTexPerUnit, 1});
    run = next;
  }
}

void ProceduralGeneratorLibrary::addPolyListZ_OnlyEdges(const std::vector<std::vector<glm::vec2>>& hulls, float minZ,
                                                        float maxZ, bool bSwapTris) {
  for (const auto& h : hulls) addPolyZ_OnlyEdges(h, minZ, maxZ, bSwapTris);
}

// Compares the turn direction at each corner in the xz plane. Straight corners give 0 and count
// for neither side, so a list of fewer than three points passes as convex.
bool ProceduralGeneratorLibrary::isPolyYConvex(const std::vector<glm::vec3>& poly) {
  const size_t n = poly.size();
  bool positive = false, negative = false;
  for (size_t i = 0; i < n; ++i) {
    const glm::vec3& a = poly[i];
    const glm::vec3& b = poly[(i + 1) % n];
    const glm::vec3& c = poly[(i + 2) % n];
    const float t = CrossProductLength(a.x, a.z, b.x, b.z, c.x, c.z);
    if (t > 0) positive = true;
    if (t < 0) negative = true;
    if (positive && negative) return false;
  }
  return true;
}

// Signed cross product of B to A and B to C: A (1,0), B (0,0), C (0,1) gives 1, and swapping A and
// C gives -1.
float ProceduralGeneratorLibrary::CrossProductLength(float Ax, float Ay, float Bx, float By, float Cx, float Cy) {
  return (Ax - Bx) * (Cy - By) - (Ay - By) * (Cx - Bx);
}

void ProceduralGeneratorLibrary::calcAllTexCoordsXY(float /*tileSize*/) {
  // The loop below writes by point index, so uvs must already be at least as long as points.
  if (uvs.size() < points.size()) {
    eng::logError("ProcGenLib: {} texture coordinates for {} points", uvs.size(), points.size());
    return;
  }
  for (size_t k = 0; k < points.size(); ++k) uvs[k] = {points[k].x, points[k].y};
}

void ProceduralGeneratorLibrary::calcSubmeshTexCoordsXY(int sm, float /*tileSize*/) {
  if (sm < 0 || sm >= static_cast<int>(mats.size())) {
    eng::logError("ProcGenLib: no sub-mesh {} (there are {})", sm, mats.size());
    return;
  }
  const auto& list = mats[static_cast<size_t>(sm)];
  // The whole list is checked before anything is written, so a bad index leaves uvs unchanged.
  for (int k : list) {
    if (k < 0 || static_cast<size_t>(k) >= points.size() || static_cast<size_t>(k) >= uvs.size()) {
      eng::logError("ProcGenLib: sub-mesh {} lists vertex {} that has no point or coordinate", sm, k);
      return;
    }
  }
  for (int k : list) uvs[static_cast<size_t>(k)] = {points[static_cast<size_t>(k)].x, points[static_cast<size_t>(k)].y};
}

void ProceduralGeneratorLibrary::calcSubmeshTexCoordsXZ(int sm, float tileSize) {
  // Takes (x, y) like the XY form; kept as it is for callers that rely on it.
  calcSubmeshTexCoordsXY(sm, tileSize);
}
