#pragma once
// What a navigation surface is built from: shapes in world space collected
// from the objects under the surface's root.
//
// Collectors are pluggable: each registered collector walks the root's tree
// and appends the shapes it knows (the physics layer adds one that turns
// colliders into shapes). The built-in collector reads NavGeometry
// components, which hold shapes given directly in code.

#include "engine/nav/nav_types.h"
#include "engine/object.h"

#include <glm/glm.hpp>

#include <functional>
#include <vector>

namespace eng {

struct NavSource {
  enum class Kind { Mesh, Box, Heightfield };

  Kind kind = Kind::Mesh;
  int area = 0;  // 0..23, or kNavNotWalkable
  glm::mat4 toWorld{1.0f};  // the shape's local frame to world

  // Mesh: triangles, three indices each. A triangle is walkable when its
  // front (seen clockwise) faces up within the slope limit.
  std::vector<glm::vec3> vertices;
  std::vector<uint32_t> indices;

  // Box: a solid box (nothing walkable inside or under it).
  glm::vec3 center{0.0f};
  glm::vec3 halfExtents{0.5f};

  // Heightfield: samplesX columns along +X by samplesZ rows along +Z.
  // Sample (row i, column j) lies at origin + (j * size.x / (samplesX - 1),
  // heights[i * samplesX + j] * heightScale, i * size.y / (samplesZ - 1)).
  int samplesX = 0;
  int samplesZ = 0;
  std::vector<float> heights;
  glm::vec3 origin{0.0f};
  glm::vec2 size{0.0f};  // extent along X and Z
  float heightScale = 1.0f;

  static NavSource mesh(std::vector<glm::vec3> vertices, std::vector<uint32_t> indices,
                        const glm::mat4& toWorld = glm::mat4(1.0f), int area = 0);
  static NavSource box(const glm::vec3& center, const glm::vec3& halfExtents,
                       const glm::mat4& toWorld = glm::mat4(1.0f), int area = 0);
  static NavSource heightfield(int samplesX, int samplesZ, std::vector<float> heights, const glm::vec3& origin,
                               const glm::vec2& size, float heightScale,
                               const glm::mat4& toWorld = glm::mat4(1.0f), int area = 0);

  // False (with the reason) when the shape cannot be used.
  bool valid(const char** why = nullptr) const;
  // World-space bounds (min, max); only meaningful for a valid shape.
  void worldBounds(glm::vec3& bmin, glm::vec3& bmax) const;
};

// Appends the shapes found under root (root included), in world space.
using NavSourceCollector = std::function<void(const Object& root, std::vector<NavSource>& out)>;

// Collectors run in the order they were added; returns an id for removal.
int addNavSourceCollector(NavSourceCollector collector);
void removeNavSourceCollector(int id);
// Runs every collector over root.
void collectNavSources(const Object& root, std::vector<NavSource>& out);

// Shapes given in the object's own frame; collected while the component is
// enabled and its object active.
class NavGeometry : public Component {
  ENG_TYPE(NavGeometry, Component)
 public:
  std::vector<NavSource> shapes;

  NavGeometry& addMesh(std::vector<glm::vec3> vertices, std::vector<uint32_t> indices, int area = 0);
  NavGeometry& addBox(const glm::vec3& center, const glm::vec3& halfExtents, int area = 0);
  NavGeometry& addHeightfield(int samplesX, int samplesZ, std::vector<float> heights, const glm::vec3& origin,
                              const glm::vec2& size, float heightScale = 1.0f, int area = 0);
};

}  // namespace eng
