#pragma once
// Small geometric value types of the scene data: an axis-aligned box, a
// rectangle and a ray. Colours are glm::vec4 (r, g, b, a in 0..1).

#include "engine/math.h"

#include <glm/glm.hpp>

namespace eng {

// The scene data's boxes and rectangles are the platform's own.
using Aabb = Bounds;
using RectF = Rect;

struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
  glm::vec3 at(float distance) const { return origin + direction * distance; }
};

}  // namespace eng
