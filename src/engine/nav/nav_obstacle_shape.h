#pragma once
// The world-space cut of a carving obstacle, as the tile caches take it.

#include <glm/glm.hpp>

namespace eng::nav {

struct ObstacleShape {
  enum class Type { Cylinder, Box, OrientedBox };
  Type type = Type::Cylinder;
  glm::vec3 a{0.0f};  // cylinder: centre of the base; box: min corner; oriented box: centre
  glm::vec3 b{0.0f};  // box: max corner; oriented box: half extents
  float radius = 0, height = 0;
  float yaw = 0;  // oriented box, radians about +Y
  void bounds(glm::vec3& bmin, glm::vec3& bmax) const;
  bool operator==(const ObstacleShape&) const = default;
};

}  // namespace eng::nav
