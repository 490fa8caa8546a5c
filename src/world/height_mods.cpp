/*
 * Reshapes terrain patches along a path and answers distance and sampling questions about paths.
 * An interaction first drops the path onto the ground, then stamps it into each listed patch: the
 * patch's heights are copied, changed by one circular stamp after another, and written back once.
 * Stored heights are fractions of the patch's height, while points and targets are in world units,
 * so the stamp converts between the two.
 */
#include "world/height_mods.h"

#include "world/various_math_utils.h"

#include <algorithm>
#include <cmath>

namespace {

// The height counts too: a point above or below the patch's box is not held by it.
bool boxHolds(const TerrainHeightPatch& t, const glm::vec3& pt) {
  const glm::vec3 lo = t.position(), hi = t.position() + t.size();
  return pt.x >= lo.x && pt.x <= hi.x && pt.y >= lo.y && pt.y <= hi.y && pt.z >= lo.z && pt.z <= hi.z;
}

}  // namespace

// Each patch is tested with the original height, since pt.y changes only after the loop. Where
// patches share an edge the last in the list wins; a point in none keeps its height.
glm::vec3 HeightMods::projectPointOnTerrain(glm::vec3 pt) {
  float y = pt.y;
  for (TerrainHeightPatch* t : TerrainHeightPatches::list())
    if (t && boxHolds(*t, pt)) y = t->sampleHeight(pt) + t->position().y;
  pt.y = y;
  return pt;
}

std::vector<glm::vec3>& HeightMods::projectPathOnTerrain(std::vector<glm::vec3>& p) {
  for (auto& pt : p) pt = projectPointOnTerrain(pt);
  return p;
}

float HeightMods::PathLen(const std::vector<glm::vec3>& l) {
  float len = 0.0f;
  for (size_t i = 1; i < l.size(); ++i) len += glm::distance(l[i - 1], l[i]);
  return len;
}

glm::vec3 HeightMods::SamplePath(const std::vector<glm::vec3>& l, float sampleAt) {
  if (l.empty()) return glm::vec3(0.0f);
  float a = 0.0f;
  for (size_t i = 1; i < l.size(); ++i) {
    const float len = glm::distance(l[i - 1], l[i]);
    // A segment of zero length never matches this half-open range, so the division below is by a
    // positive length. For corners at 0, 10 and 30 m, sampleAt 15 falls in the second segment with
    // f = 5 / 20 = 0.25.
    if (sampleAt >= a && sampleAt < a + len) {
      const float f = std::clamp((sampleAt - a) / len, 0.0f, 1.0f);
      return l[i - 1] + (l[i] - l[i - 1]) * f;
    }
    a += len;
  }
  return l.back();
}

std::vector<glm::vec3> HeightMods::SamplesPath(const std::vector<glm::vec3>& p, int samples) {
  std::vector<glm::vec3> out;
  if (samples <= 0 || p.empty()) return out;
  if (samples == 1) return {p.front()};  // a single sample has no spacing
  const float L = PathLen(p);
  for (int i = 0; i < samples; ++i)
    out.push_back(SamplePath(p, L / static_cast<float>(samples - 1) * static_cast<float>(i)));
  return out;
}

void HeightMods::smoothPath(TerrainHeightPatch& t, const std::vector<glm::vec3>& p, float radius, HeightMod mod) {
  if (p.empty()) return;
  std::vector<float> h = t.heights();
  const float L = PathLen(p);
  // One stamp per metre; a path shorter than a metre still gets both ends.
  const int count = std::max(static_cast<int>(L), 1);
  // A path of 7.6 m gets 8 stamps about 1.09 m apart. A single point has length 0 and is stamped
  // twice, so with linear falloff a sample at half the radius closes 0.5 and then 0.75 of the gap.
  for (int i = 0; i <= count; ++i) {
    const glm::vec3 q = SamplePath(p, L / static_cast<float>(count) * static_cast<float>(i));
    smoothPoint(t, h, q - t.position(), radius, t.size().x, mod);
  }
  t.setHeights(h);
}

// p is relative to the patch's corner, and h is the working copy that collects the stamps.
void HeightMods::smoothPoint(const TerrainHeightPatch& t, std::vector<float>& h, const glm::vec3& p, float radius,
                             float terrainSizeXZ, HeightMod mod) {
  const int res = t.resolution();
  if (res < 2 || h.size() < static_cast<size_t>(res * res) || radius <= 0.0f) return;
  // res samples span the patch edge to edge, res - 1 steps apart, as the
  // patch itself samples them.
  const float spacing = terrainSizeXZ / static_cast<float>(res - 1);
  const float H = t.size().y;
  // Visits the samples strictly inside the circle, limited to the patch; a stamp that lies wholly
  // outside gives an empty range. Passing the height by reference lets the same walk serve both
  // averaging and writing.
  auto forEachWithin = [&](auto&& fn) {
    const int j0 = std::max(0, static_cast<int>(std::floor((p.x - radius) / spacing)));
    const int j1 = std::min(res - 1, static_cast<int>(std::ceil((p.x + radius) / spacing)));
    const int i0 = std::max(0, static_cast<int>(std::floor((p.z - radius) / spacing)));
    const int i1 = std::min(res - 1, static_cast<int>(std::ceil((p.z + radius) / spacing)));
    for (int i = i0; i <= i1; ++i)
      for (int j = j0; j <= j1; ++j) {
        const float dx = static_cast<float>(j) * spacing - p.x, dz = static_cast<float>(i) * spacing - p.z;
        const float d = std::sqrt(dx * dx + dz * dz);
        if (d < radius) fn(h[static_cast<size_t>(i * res + j)], d);
      }
  };

  float target = 0.0f;
  if (mod == HeightMod::MoveToGivePoint_FallofLinear) {
    target = p.y;
  } else if (mod == HeightMod::MoveToAVGH_FallofLinear) {
    double sum = 0.0;
    int n = 0;
    forEachWithin([&](float& v, float) {
      sum += v;
      ++n;
    });
    if (n == 0) return;
    target = static_cast<float>(sum / n) * H;
  } else {
    // Reads the patch, not h, so earlier stamps of the same path do not shift the centre height;
    // the average above does include them.
    target = t.sampleHeight(p + t.position());
  }
  const float goal = H != 0.0f ? target / H : 0.0f;

  forEachWithin([&](float& v, float d) {
    switch (mod) {
      case HeightMod::ForceMaxHeight: v = 1.0f; break;
      case HeightMod::SnapToCenterH: v = goal; break;
      case HeightMod::MoveToCenterH_FallofQuadric:
        v += (goal - v) * std::clamp(1.0f - d * d / (radius * radius), 0.0f, 1.0f);
        break;
      default: v += (goal - v) * std::clamp(1.0f - d / radius, 0.0f, 1.0f); break;
    }
  });
}

// pts is changed in place. All points are projected before any patch changes, so every patch aims
// at the same heights. A caller that repeats the call with growing radii projects again onto the
// ground left by the previous round.
void HeightMods::doTerrainInteraction(std::vector<glm::vec3>& pts, HeightMod mod, float modRadius) {
  projectPathOnTerrain(pts);
  for (TerrainHeightPatch* t : TerrainHeightPatches::list())
    if (t) smoothPath(*t, pts, modRadius, mod);
}

// Works on segments, so fewer than two points give false, and a point exactly rad away is not
// within.
bool HeightMods::isPathWithinDist(const std::vector<glm::vec3>& p, float rad, const glm::vec3& point) {
  for (size_t i = 1; i < p.size(); ++i) {
    const double d = MyVariousMathUtils::LineToPointDistance2D(p[i].x, p[i].z, p[i - 1].x, p[i - 1].z, point.x,
                                                               point.z, true);
    if (d * d < static_cast<double>(rad) * rad) return true;
  }
  return false;
}
