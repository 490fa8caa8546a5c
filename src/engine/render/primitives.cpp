/*
 * Generates the built-in shapes in memory and hands them out as shared meshes, or as scene objects
 * already fitted with a mesh and a material. Each generator fills a Builder with vertices and
 * triangles, and finish() moves them into a Mesh. The meshes are built once, on first request, and
 * kept in function statics, so objects of one shape and detail level share one instance.
 * createPrimitive() joins such a mesh to the shared default material, and addFallbackLook() builds
 * on it with a material of its own.
 */
#include "engine/render/primitives.h"

#include "engine/engine.h"
#include "engine/scene_data/material.h"
#include "engine/scene_data/mesh.h"
#include "engine/scene_data/renderer.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

namespace eng {

namespace {

constexpr float kTau = 6.28318530717958647692f;

// Collects vertices and triangles; every triangle is turned to face along the
// mean of its vertices' normals, so the generators need not mind the winding.
struct Builder {
  // Parallel arrays: vertex() appends to all three, so one index is valid in each of them.
  std::vector<glm::vec3> v, n;
  std::vector<glm::vec2> uv;
  std::vector<int> tris;

  int vertex(const glm::vec3& p, const glm::vec3& normal, const glm::vec2& t) {
    v.push_back(p);
    n.push_back(normal);
    uv.push_back(t);
    return static_cast<int>(v.size()) - 1;
  }
  // The normals of a, b and c must already be in place, as they decide the winding. In makePlane()
  // the first triangle has edges (1,0,0) and (1,0,1), whose cross product is (0,-1,0); against
  // three upward normals the dot product is -3, so b and c are swapped.
  void triangle(int a, int b, int c) {
    const glm::vec3 face = glm::cross(v[b] - v[a], v[c] - v[a]);
    if (glm::dot(face, face) < 1e-14f) return;  // degenerate (a pole)
    if (glm::dot(face, n[a] + n[b] + n[c]) < 0) std::swap(b, c);
    tris.insert(tris.end(), {a, b, c});
  }
  // The corners must come in order around the outline, either way round: the split runs along a-c.
  void quad(int a, int b, int c, int d) {
    triangle(a, b, c);
    triangle(a, c, d);
  }
  // Moves the arrays out, so a Builder serves for one mesh.
  std::shared_ptr<Mesh> finish(std::string name) {
    auto m = std::make_shared<Mesh>(std::move(name));
    m->setVertices(std::move(v));
    m->setNormals(std::move(n));
    m->setUv(std::move(uv));
    m->setTriangles(std::move(tris));
    return m;
  }
};

std::shared_ptr<Mesh> makePlane() {
  Builder b;
  constexpr int kCells = 10;
  for (int z = 0; z <= kCells; ++z)
    for (int x = 0; x <= kCells; ++x)
      b.vertex({x - 5.0f, 0.0f, z - 5.0f}, {0, 1, 0}, {1.0f - x / 10.0f, 1.0f - z / 10.0f});
  for (int z = 0; z < kCells; ++z)
    for (int x = 0; x < kCells; ++x) {
      // A row holds 11 vertices for 10 cells, so i + 11 lies one row further in z and i + 12
      // diagonally across the cell.
      const int i = z * (kCells + 1) + x;
      b.quad(i, i + 1, i + kCells + 2, i + kCells + 1);
    }
  return b.finish("Plane");
}

std::shared_ptr<Mesh> makeCube() {
  Builder b;
  for (int axis = 0; axis < 3; ++axis)
    for (float sign : {1.0f, -1.0f}) {
      glm::vec3 normal(0.0f);
      normal[axis] = sign;
      glm::vec3 u(0.0f), w(0.0f);
      u[(axis + 1) % 3] = 1.0f;
      w[(axis + 2) % 3] = 1.0f;
      const glm::vec3 c = normal * 0.5f;
      // Every face gets four corners of its own, 24 in all, because a corner shared between faces
      // could hold only one normal.
      const int a = b.vertex(c - 0.5f * u - 0.5f * w, normal, {0, 0});
      const int d = b.vertex(c + 0.5f * u - 0.5f * w, normal, {1, 0});
      const int e = b.vertex(c + 0.5f * u + 0.5f * w, normal, {1, 1});
      const int f = b.vertex(c - 0.5f * u + 0.5f * w, normal, {0, 1});
      b.quad(a, d, e, f);
    }
  return b.finish("Cube");
}

// Latitude rings from the top pole down; the upper half is raised by halfLength
// and the lower half lowered, which gives a capsule (a sphere when 0).
std::shared_ptr<Mesh> makeRound(std::string name, float radius, float halfLength, int segments = 24, int rings = 16) {
  Builder b;
  std::vector<std::pair<float, float>> latitudes;  // (polar angle, y offset)
  for (int i = 0; i <= rings / 2; ++i) latitudes.emplace_back(kTau * 0.5f * i / rings, halfLength);
  // For a capsule the equator is entered a second time, now lowered, and the strip between the two
  // equal rings becomes the straight wall. With 16 rings that makes 18 latitudes, against 17 for a
  // sphere, where a second equator would coincide with the first. rings must be even for rings / 2
  // to fall on the equator.
  for (int i = rings / 2; i <= rings; ++i)
    if (halfLength > 0 || i != rings / 2) latitudes.emplace_back(kTau * 0.5f * i / rings, -halfLength);
  const float total = 2 * (radius + halfLength);
  for (size_t r = 0; r < latitudes.size(); ++r) {
    const auto [theta, offset] = latitudes[r];
    // The last column repeats the first one's positions with u = 1, so the texture does not run
    // backwards across the seam.
    for (int s = 0; s <= segments; ++s) {
      const float phi = kTau * s / segments;
      const glm::vec3 dir(std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi));
      const glm::vec3 p = dir * radius + glm::vec3(0, offset, 0);
      b.vertex(p, dir, {static_cast<float>(s) / segments, (p.y + total * 0.5f) / total});
    }
  }
  for (size_t r = 0; r + 1 < latitudes.size(); ++r)
    for (int s = 0; s < segments; ++s) {
      // j is the vertex below i on the next latitude. At a pole one side of the quad shrinks to a
      // point, and triangle() drops the empty half.
      const int i = static_cast<int>(r) * (segments + 1) + s, j = i + segments + 1;
      b.quad(i, i + 1, j + 1, j);
    }
  return b.finish(std::move(name));
}

std::shared_ptr<Mesh> makeCylinder() {
  Builder b;
  constexpr int kSegments = 24;
  constexpr float kRadius = 0.5f, kHalf = 1.0f;
  for (int s = 0; s <= kSegments; ++s) {
    const float phi = kTau * s / kSegments;
    const glm::vec3 dir(std::cos(phi), 0, std::sin(phi));
    const float u = static_cast<float>(s) / kSegments;
    b.vertex(dir * kRadius + glm::vec3(0, kHalf, 0), dir, {u, 1});
    b.vertex(dir * kRadius - glm::vec3(0, kHalf, 0), dir, {u, 0});
  }
  // Wall vertices alternate top (even) and bottom (odd), so 2 * s + 2 is the next top one.
  for (int s = 0; s < kSegments; ++s) b.quad(2 * s, 2 * s + 2, 2 * s + 3, 2 * s + 1);
  for (float side : {1.0f, -1.0f}) {
    const glm::vec3 normal(0, side, 0);
    // The caps repeat the rim with vertical normals, since the wall's vertices there point
    // outwards. The same fan order serves both ends, as triangle() flips it where needed.
    const int centre = b.vertex(normal * kHalf, normal, {0.5f, 0.5f});
    for (int s = 0; s <= kSegments; ++s) {
      const float phi = kTau * s / kSegments;
      b.vertex(glm::vec3(std::cos(phi) * kRadius, side * kHalf, std::sin(phi) * kRadius), normal,
               {0.5f + 0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi)});
    }
    for (int s = 0; s < kSegments; ++s) b.triangle(centre, centre + 1 + s, centre + 2 + s);
  }
  return b.finish("Cylinder");
}

}  // namespace

std::shared_ptr<Mesh> primitiveMesh(PrimitiveType type) {
  static std::once_flag once;
  static std::shared_ptr<Mesh> meshes[5];
  std::call_once(once, [] {
    // The slots follow the numeric values of PrimitiveType, which must stay within 0 to 4 in this
    // order.
    meshes[0] = makePlane();
    meshes[1] = makeCube();
    meshes[2] = makeRound("Sphere", 0.5f, 0.0f);
    meshes[3] = makeCylinder();
    meshes[4] = makeRound("Capsule", 0.5f, 0.5f);
  });
  return meshes[static_cast<int>(type)];
}

// Only spheres and capsules have coarser versions; other shapes, and level 0 or below, get the
// full mesh. Levels past the last one are clamped to it.
std::shared_ptr<Mesh> primitiveMeshAtDetail(PrimitiveType type, int level) {
  const int index = type == PrimitiveType::Sphere ? 0 : type == PrimitiveType::Capsule ? 1 : -1;
  if (index < 0 || level <= 0) return primitiveMesh(type);
  level = std::min(level, kRoundDetailLevels - 1);
  static std::once_flag once;
  static std::shared_ptr<Mesh> coarse[2][kRoundDetailLevels];
  std::call_once(once, [] {
    // Entry 0 repeats makeRound()'s defaults and is not read, as the loop starts at 1. Both tables
    // need an entry for each level below kRoundDetailLevels. The last pair, 4 segments and 2
    // rings, turns the sphere into an octahedron of 8 triangles.
    constexpr int kSegments[] = {24, 12, 6, 4}, kRings[] = {16, 8, 4, 2};
    for (int l = 1; l < kRoundDetailLevels; ++l) {
      coarse[0][l] = makeRound("Sphere", 0.5f, 0.0f, kSegments[l], kRings[l]);
      coarse[1][l] = makeRound("Capsule", 0.5f, 0.5f, kSegments[l], kRings[l]);
    }
  });
  return coarse[index][level];
}

// One instance for all callers: a change to it shows on every object that uses it.
std::shared_ptr<Material> defaultMaterial() {
  static const auto m = std::make_shared<Material>(Shader::standard(), "Default-Material");
  return m;
}

Object* createPrimitive(Engine& engine, PrimitiveType type, std::string name, Object* parent) {
  std::shared_ptr<Mesh> mesh = primitiveMesh(type);
  // The mesh's name is read here, before the next line moves the pointer away.
  Object* obj = engine.createObject(name.empty() ? mesh->name : std::move(name), parent);
  obj->addComponent<MeshFilter>()->setSharedMesh(std::move(mesh));
  obj->addComponent<MeshRenderer>()->setSharedMaterial(defaultMaterial());
  return obj;
}

// A repeated call replaces the earlier look instead of adding a second one.
Object* addFallbackLook(Object& owner, PrimitiveType type, const glm::vec3& size, const glm::vec4& color) {
  if (Object* old = owner.findChild("FallbackLook")) owner.engine().destroyImmediate(old);
  Object* look = createPrimitive(owner.engine(), type, "FallbackLook", &owner);
  look->setLocalPosition(glm::vec3(0.0f));
  look->setLocalRotation(glm::quat(1, 0, 0, 0));
  // The meshes are 1 m across (cylinder and capsule 2 m tall).
  const bool tall = type == PrimitiveType::Cylinder || type == PrimitiveType::Capsule;
  // A capsule asked to be 1.8 m tall gets a y scale of 0.9, which over its 2 m gives 1.8.
  look->setLocalScale(tall ? glm::vec3(size.x, size.y * 0.5f, size.z) : size);
  // A separate material, because colouring the shared default one would tint the other primitives
  // too.
  auto material = std::make_shared<Material>(Shader::standard(), owner.name() + " Fallback");
  material->setColor(color);
  look->getComponent<MeshRenderer>()->setMaterial(std::move(material));
  return look;
}

}  // namespace eng
