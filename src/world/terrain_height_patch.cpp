/*
 * Stores a square grid of normalised heights and turns world points into metres by bilinear
 * interpolation, with points outside clamped to the nearest edge.
 */
#include "world/terrain_height_patch.h"

#include "engine/log.h"

#include <algorithm>
#include <cmath>

// At least two samples per side leave one interval to interpolate over. The initialiser of
// heights_ reads res_, so res_ must stay declared before it.
HeightGridPatch::HeightGridPatch(int res, const glm::vec3& size, const glm::vec3& position, float fill)
    : res_(std::max(res, 2)), size_(size), position_(position),
      heights_(static_cast<size_t>(res_ * res_), fill) {}

void HeightGridPatch::setHeights(const std::vector<float>& h) {
  if (h.size() != heights_.size()) {
    eng::logError("Height grid: {} heights given for a {} x {} grid; ignored", h.size(), res_, res_);
    return;
  }
  heights_ = h;
}

float HeightGridPatch::sampleHeight(const glm::vec3& worldPoint) const {
  const float step = static_cast<float>(res_ - 1);
  const float u = std::clamp((worldPoint.x - position_.x) / size_.x * step, 0.0f, step);
  const float v = std::clamp((worldPoint.z - position_.z) / size_.z * step, 0.0f, step);
  // With res_ 3, the far edge gives u = 2; capping c0 at 1 makes fu 1, so column 2 is read but
  // never column 3.
  const int c0 = std::min(static_cast<int>(u), res_ - 2), r0 = std::min(static_cast<int>(v), res_ - 2);
  const float fu = u - static_cast<float>(c0), fv = v - static_cast<float>(r0);
  const float a = at(r0, c0) + (at(r0, c0 + 1) - at(r0, c0)) * fu;
  const float b = at(r0 + 1, c0) + (at(r0 + 1, c0 + 1) - at(r0 + 1, c0)) * fu;
  return (a + (b - a) * fv) * size_.y;
}
