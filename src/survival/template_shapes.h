#pragma once
// Shapes for the built-in piece and construction templates (the project has
// no models): boxes merged into one mesh, child parts made of primitives,
// and plain-coloured materials shared by name.

#include "engine/render/primitives.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <string>
#include <vector>

namespace eng {
class Engine;
class Material;
class Mesh;
class Object;
}  // namespace eng

// Boxes (centre, size, Euler angles in degrees) merged into one mesh, in the
// frame the caller gives the finished mesh.
class BoxMeshBuilder {
 public:
  void add(const glm::vec3& centre, const glm::vec3& size, const glm::vec3& eulerDegrees = glm::vec3(0.0f));
  bool empty() const { return vertices_.empty(); }
  // Every vertex turned by toFrame (the inverse of the object's own turn).
  std::shared_ptr<eng::Mesh> finish(std::string name, const glm::quat& toFrame = glm::quat(1, 0, 0, 0)) const;

 private:
  std::vector<glm::vec3> vertices_, normals_;
  std::vector<glm::vec2> uv_;
  std::vector<int> triangles_;
};

// A plain material of one colour, one per name and engine.
std::shared_ptr<eng::Material> plainMaterial(eng::Engine& engine, const std::string& name, const glm::vec4& color);

// A child template object showing a primitive of that size, placed in the
// parent's frame (position, Euler angles), in the material.
eng::Object* addPrimitivePart(eng::Engine& engine, eng::Object* parent, const std::string& name, eng::PrimitiveType shape,
                              const glm::vec3& position, const glm::vec3& scale,
                              const std::shared_ptr<eng::Material>& material,
                              const glm::quat& rotation = glm::quat(1, 0, 0, 0));

// An upright cone of height 1 and base diameter 1, its base centred on the origin.
std::shared_ptr<eng::Mesh> coneMesh(const std::string& name, int segments = 12);
