#pragma once
// Built-in meshes so that objects without authored models are visible, and
// a fallback look (a coloured box or capsule) for characters and vehicles.
// Sizes: cube 1 m; plane 10 x 10 m facing up; sphere 1 m across; cylinder and
// capsule 2 m tall and 1 m across, all centred on the origin.

#include <glm/glm.hpp>

#include <memory>
#include <string>

namespace eng {

class Engine;
class Mesh;
class Material;
class Object;

enum class PrimitiveType { Plane, Cube, Sphere, Cylinder, Capsule };

// One shared mesh per kind, made on first use. Callers that edit a mesh copy it
// first (MeshFilter::mesh() does).
std::shared_ptr<Mesh> primitiveMesh(PrimitiveType type);
// Coarser copies of the sphere and the capsule for shapes that appear small:
// level 0 is primitiveMesh(type); segments x rings 24 x 16, 12 x 8, 6 x 4,
// 4 x 2. Other types have only level 0.
inline constexpr int kRoundDetailLevels = 4;
std::shared_ptr<Mesh> primitiveMeshAtDetail(PrimitiveType type, int level);

// The white "Standard" material primitives get when no colour is asked for.
std::shared_ptr<Material> defaultMaterial();

// A new object in the active scene with a mesh filter and a mesh renderer.
Object* createPrimitive(Engine& engine, PrimitiveType type, std::string name = {}, Object* parent = nullptr);

// A child "FallbackLook" of the object: the primitive scaled to size, in a
// plain coloured material of its own. Replaces an earlier fallback look.
Object* addFallbackLook(Object& owner, PrimitiveType type, const glm::vec3& size, const glm::vec4& color);

}  // namespace eng
