/*
 * Chooses a detail level by measuring how much of the view height the group fills, scaled by the
 * quality setting's lodBias, and comparing that with the levels' thresholds in list order.
 */
#include "engine/scene_data/lod_group.h"

#include "engine/engine.h"
#include "engine/scene_data/camera.h"
#include "engine/scene_data/display.h"
#include "engine/scene_data/renderer.h"

#include <algorithm>
#include <cmath>

namespace eng {

float LodGroup::relativeHeight(const Camera& camera) const {
  if (!object() || !camera.object()) return 0.0f;
  const glm::vec3 s = glm::abs(object()->lossyScale());
  const float worldSize = size * std::max({s.x, s.y, s.z});
  float h = 0.0f;
  if (camera.orthographic) {
    h = worldSize / (2.0f * camera.orthographicSize);
  } else {
    const float d = glm::length(object()->transformPoint(localReferencePoint) - camera.object()->position());
    const float half = std::tan(glm::radians(camera.fieldOfView) * 0.5f);
    // Size 2 seen from 10 away at 60 degrees gives 2 / (2 * 10 * 0.577), about 0.17; at zero
    // distance the huge value avoids a division by zero.
    h = d > 1e-6f ? worldSize / (2.0f * d * half) : 1e9f;
  }
  return h * QualitySettings::of(object()->engine()).lodBias;
}

int LodGroup::activeLod(const Camera& camera) const {
  // A forced index past the end becomes the last level; an empty list gives -1.
  if (forced_ >= 0) return std::min(forced_, static_cast<int>(lods.size()) - 1);
  const float h = relativeHeight(camera);
  for (size_t i = 0; i < lods.size(); ++i)
    if (h >= lods[i].screenRelativeTransitionHeight) return static_cast<int>(i);
  return -1;
}

void LodGroup::remapReferences(const CopyMap& map) {
  for (Lod& l : lods)
    for (auto& r : l.renderers) remapHandle(r, map);
}

}  // namespace eng
