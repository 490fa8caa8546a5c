// Circular platforms whose outer edge curls up into a rounded rim, with a
// solid centre or with a hole. They lie in the world's horizontal plane.
#include "world/procedural_generator_library.h"

#include "engine/math.h"

#include <cmath>

namespace {
// Builds round platforms by sweeping a curved profile around a horizontal ring of points.
// addRoundedRim creates the curved surfaces and hands back the inner and outer profiles in A and
// B. The two arena functions call it first, then use the lowest points of those profiles to close
// the middle, either with fans to a centre point or with a floor, an underside and a hole wall.
// Neighbouring ring positions are joined through prev, so index k must mean the same direction in
// each ring.
const glm::vec3 kVup(0, 1, 0);
// Wraps at the start, so the segment for k = 0 joins the last point and closes the ring.
int prev(int k, int segments) { return k == 0 ? segments - 1 : k - 1; }

glm::vec3 flatRingPoint(const glm::vec3& center, float radius, int k, int segments) {
  // Worked out in degrees, then turned into radians. Point 0 lies towards +z; with 4 segments,
  // point 1 is at 90 degrees, towards +x.
  const float t = 360.0f / static_cast<float>(segments) * static_cast<float>(k) * 0.017453292f;
  return center + glm::vec3(std::sin(t) * radius, 0.0f, std::cos(t) * radius);
}
}  // namespace

// Rim surfaces, top edges and outer bands; leaves the inner profiles in A
// (A[k][0] lies straight below ring point k) and the outer ones in B.
void ProceduralGeneratorLibrary::addRoundedRim(const glm::vec3& center, float otherRadius, int segments,
                                               float thickness, float borderRadius, int borderSegments,
                                               std::vector<std::vector<glm::vec3>>& A,
                                               std::vector<std::vector<glm::vec3>>& B) {
  // Negative counts are treated as zero, so the loops and the assign calls below get a valid size.
  const int n = segments > 0 ? segments : 0;
  const int bs = borderSegments > 0 ? borderSegments : 0;
  std::vector<glm::vec3> ring;
  for (int k = 0; k < n; ++k) ring.push_back(flatRingPoint(center, otherRadius, k, segments));
  A.assign(static_cast<size_t>(n), {});
  B.assign(static_cast<size_t>(n), {});
  for (int k = 0; k < n; ++k) {
    // The chord to the previous ring point serves as the axis about which the profile at k is
    // swung.
    const glm::vec3 dir = eng::normalizeSafe(ring[static_cast<size_t>(prev(k, n))] - ring[static_cast<size_t>(k)]);
    for (int j = 0; j < bs; ++j) {
      // Starts straight down at j = 0 and stops one step short of 90 degrees: 9 border segments
      // give 0, 10 and so on up to 80.
      const glm::vec3 w =
          RotatePointAroundVector(dir, {0, -1, 0}, 90.0f / static_cast<float>(borderSegments) * static_cast<float>(j));
      // Both profiles share the ring point as their centre, so the wall between them is thickness
      // wide at each step.
      A[static_cast<size_t>(k)].push_back(ring[static_cast<size_t>(k)] + w * borderRadius);
      B[static_cast<size_t>(k)].push_back(ring[static_cast<size_t>(k)] + w * (thickness + borderRadius));
    }
  }
  // Without border steps the profiles stay empty and bs - 1 below would not be a usable index.
  // Callers detect this by the empty A[0].
  if (bs == 0) return;
  for (int k = 0; k < n; ++k) {
    const auto &Ak = A[static_cast<size_t>(k)], &Ap = A[static_cast<size_t>(prev(k, n))];
    for (int j = 1; j < bs; ++j) addQuad(Ap[j - 1], Ap[j], Ak[j], Ak[j - 1]);
  }
  for (int k = 0; k < n; ++k) {
    const auto &Bk = B[static_cast<size_t>(k)], &Bp = B[static_cast<size_t>(prev(k, n))];
    // k and its neighbour swap places compared with the inner surface, so these quads face the
    // opposite way.
    for (int j = 1; j < bs; ++j) addQuad(Bk[j - 1], Bk[j], Bp[j], Bp[j - 1]);
  }
  const size_t last = static_cast<size_t>(bs - 1);
  for (int k = 0; k < n; ++k) {
    const auto &Ak = A[static_cast<size_t>(k)], &Ap = A[static_cast<size_t>(prev(k, n))];
    const auto &Bk = B[static_cast<size_t>(k)], &Bp = B[static_cast<size_t>(prev(k, n))];
    // Closes the gap between the inner and outer profiles at their last step, which forms the top
    // of the rim.
    addQuad(Bk[last], Ak[last], Ap[last], Bp[last]);
    markInvisibleWar(Ap[last], Ak[last], 0);
  }
}

void ProceduralGeneratorLibrary::generateArena_roundWithRoundBand(const glm::vec3& /*up*/, const glm::vec3& /*f*/,
                                                                  const glm::vec3& center, float /*innerRadius*/,
                                                                  float otherRadius, float /*otherHeightDelta*/,
                                                                  int segments, float thickness, float borderRadius,
                                                                  int borderSegments, float midPointUpOfs) {
  std::vector<std::vector<glm::vec3>> A, B;
  addRoundedRim(center, otherRadius, segments, thickness, borderRadius, borderSegments, A, B);
  // A is empty without segments and A[0] is empty without border segments. Testing in this order
  // keeps A[0] from being read on an empty list.
  if (A.empty() || A[0].empty()) return;
  const int n = static_cast<int>(A.size());
  // The floor lies borderRadius below center, level with A[k][0]. A midPointUpOfs of 0 gives a
  // flat top, and a positive one raises it to a cone.
  const glm::vec3 apex = center - kVup * borderRadius + kVup * midPointUpOfs;
  const glm::vec3 apexBelow = apex - kVup * thickness;
  for (int k = 0; k < n; ++k) addTriangle(apex, A[static_cast<size_t>(prev(k, n))][0], A[static_cast<size_t>(k)][0]);
  for (int k = 0; k < n; ++k)
    addTriangle(A[static_cast<size_t>(k)][0], A[static_cast<size_t>(prev(k, n))][0], apexBelow);
}

void ProceduralGeneratorLibrary::generateArena_roundWithRoundBandAndHole(
    const glm::vec3& up, const glm::vec3& /*f*/, const glm::vec3& center, float innerRadius, float otherRadius,
    float /*otherHeightDelta*/, int segments, float thickness, float borderRadius, int borderSegments,
    float /*midPointUpOfs*/) {
  std::vector<std::vector<glm::vec3>> A, B;
  addRoundedRim(center, otherRadius, segments, thickness, borderRadius, borderSegments, A, B);
  if (A.empty() || A[0].empty()) return;
  const int n = static_cast<int>(A.size());
  std::vector<glm::vec3> h0, h1;
  for (int k = 0; k < n; ++k) {
    // The hole's upper edge is at the same height as A[k][0] and uses the same segment count, so
    // both rings pair up index by index.
    h0.push_back(flatRingPoint(center, innerRadius, k, segments) - kVup * borderRadius);
    // Offset along the caller's up, while the rim is built on the world's vertical; an up of
    // (0,1,0) puts h1 level with B[k][0].
    h1.push_back(h0.back() - up * thickness);
  }
  auto at = [](const std::vector<glm::vec3>& v, int i) { return v[static_cast<size_t>(i)]; };
  for (int k = 0; k < n; ++k) {
    const int p = prev(k, n);
    addQuad(at(h0, k), at(h0, p), A[static_cast<size_t>(p)][0], A[static_cast<size_t>(k)][0]);
  }
  for (int k = 0; k < n; ++k) {
    const int p = prev(k, n);
    addQuad(B[static_cast<size_t>(k)][0], B[static_cast<size_t>(p)][0], at(h1, p), at(h1, k));
  }
  for (int k = 0; k < n; ++k) {
    const int p = prev(k, n);
    // The wall of the hole, joining the underside ring h1 to the floor ring h0.
    addQuad(at(h1, k), at(h1, p), at(h0, p), at(h0, k));
    markInvisibleWar(at(h1, k), at(h1, p), 1);
  }
}
