#pragma once
// The six planes of a view volume from its view-projection matrix, and
// whether a box lies wholly outside them: the culling of cameras and of the
// sun's shadow map.

#include "engine/scene_data/geometry.h"

#include <glm/glm.hpp>

#include <array>

namespace eng {

using Frustum = std::array<glm::vec4, 6>;  // each (normal, distance), normals pointing inwards

inline Frustum frustumPlanes(const glm::mat4& m) {
  auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  return {row(3) + row(0), row(3) - row(0), row(3) + row(1), row(3) - row(1), row(3) + row(2), row(3) - row(2)};
}

inline bool outside(const Frustum& planes, const Aabb& box) {
  for (const glm::vec4& p : planes) {
    const glm::vec3 n(p);
    if (glm::dot(n, box.center) + p.w + glm::dot(glm::abs(n), box.extents) < 0) return true;
  }
  return false;
}

}  // namespace eng
