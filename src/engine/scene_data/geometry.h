#pragma once
// Small geometric value types of the scene data: an axis-aligned box, a
// rectangle and a ray. Colours are glm::vec4 (r, g, b, a in 0..1).

#include <glm/glm.hpp>

namespace eng {

// Axis-aligned box by centre and half size.
struct Aabb {
  glm::vec3 center{0.0f};
  glm::vec3 extents{0.0f};

  static Aabb fromMinMax(const glm::vec3& min, const glm::vec3& max) {
    return {(min + max) * 0.5f, (max - min) * 0.5f};
  }
  glm::vec3 min() const { return center - extents; }
  glm::vec3 max() const { return center + extents; }
  glm::vec3 size() const { return extents * 2.0f; }
  void encapsulate(const glm::vec3& p) { *this = fromMinMax(glm::min(min(), p), glm::max(max(), p)); }
  void encapsulate(const Aabb& b) { *this = fromMinMax(glm::min(min(), b.min()), glm::max(max(), b.max())); }
  bool contains(const glm::vec3& p) const {
    const glm::vec3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
  }
  // The box around this box's eight corners after the transform.
  Aabb transformed(const glm::mat4& m) const {
    const glm::vec3 c(m * glm::vec4(center, 1.0f));
    const glm::mat3 a = glm::mat3(m);
    glm::vec3 e(0.0f);
    for (int col = 0; col < 3; ++col) e += glm::abs(a[col]) * extents[col];
    return {c, e};
  }
};

// A rectangle from its lower-left corner (x, y) and its size.
struct RectF {
  float x = 0, y = 0, width = 0, height = 0;

  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  bool contains(const glm::vec2& p) const { return p.x >= x && p.x < xMax() && p.y >= y && p.y < yMax(); }
  friend bool operator==(const RectF&, const RectF&) = default;
};

struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
  glm::vec3 at(float distance) const { return origin + direction * distance; }
};

}  // namespace eng
