#pragma once
// Renderers as data: material slots (one per sub-mesh) shared with other
// renderers, private copies on request, named overrides per renderer, world
// bounds and lighting flags. The window renderer of a later issue draws them.

#include "engine/object.h"
#include "engine/scene_data/geometry.h"
#include "engine/scene_data/material.h"
#include "engine/scene_data/mesh.h"
#include "engine/scene_data/remap.h"

#include <memory>
#include <vector>

namespace eng {

enum class ShadowCasting { Off = 0, On = 1, TwoSided = 2, ShadowsOnly = 3 };

class Renderer : public Component {
  ENG_TYPE(Renderer, Component)
 public:
  static void describe(TypeBuilder<Renderer>& b);
  Renderer() = default;
  Renderer(const Renderer& other);  // the copy shares the materials but owns none of them

  // Shared slots, as assigned.
  const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
  void setSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
  std::shared_ptr<Material> sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }
  void setSharedMaterial(std::shared_ptr<Material> m);

  // This renderer's private copy of slot 0 (made on first use, " (Instance)"
  // in its name, then kept in the slot). A material given to setMaterial
  // counts as private and is not copied again.
  std::shared_ptr<Material> material();
  void setMaterial(std::shared_ptr<Material> m);
  // Private copies of every slot.
  std::vector<std::shared_ptr<Material>> materials();
  bool ownsMaterial(const Material* m) const;

  // Overrides laid over every slot without copying the materials.
  void setPropertyBlock(const MaterialPropertyBlock& block) { block_ = block; }
  const MaterialPropertyBlock& propertyBlock() const { return block_; }
  bool hasPropertyBlock() const { return !block_.empty(); }
  // What a property reads for drawing slot `slot`: override first, then the material.
  glm::vec4 effectiveColor(std::string_view name, int slot = 0) const;
  float effectiveFloat(std::string_view name, int slot = 0) const;
  std::shared_ptr<Texture> effectiveTexture(std::string_view name, int slot = 0) const;

  // World-space box of what the renderer draws.
  virtual Aabb worldBounds() const;

  int lightmapIndex = -1;  // -1: not lightmapped
  ShadowCasting shadowCasting = ShadowCasting::On;
  bool receiveShadows = true;
  int sortingOrder = 0;

 private:
  std::vector<std::shared_ptr<Material>> materials_;
  std::vector<const Material*> owned_;
  MaterialPropertyBlock block_;
};

// The mesh an object draws. mesh() gives a private copy named "<name> Instance".
class MeshFilter : public Component {
  ENG_TYPE(MeshFilter, Component)
 public:
  MeshFilter() = default;
  MeshFilter(const MeshFilter& other) : Component(other), mesh_(other.mesh_) {}
  const std::shared_ptr<Mesh>& sharedMesh() const { return mesh_; }
  void setSharedMesh(std::shared_ptr<Mesh> m) {
    mesh_ = std::move(m);
    owned_ = false;
  }
  std::shared_ptr<Mesh> mesh();
  void setMesh(std::shared_ptr<Mesh> m) {
    mesh_ = std::move(m);
    owned_ = true;
  }

 private:
  std::shared_ptr<Mesh> mesh_;
  bool owned_ = false;
};

// Draws the MeshFilter's mesh of its object.
class MeshRenderer : public Renderer {
  ENG_TYPE(MeshRenderer, Renderer)
 public:
  Aabb worldBounds() const override;
};

// Draws a mesh deformed by a list of bone objects.
class SkinnedMeshRenderer : public Renderer {
  ENG_TYPE(SkinnedMeshRenderer, Renderer)
 public:
  static void describe(TypeBuilder<SkinnedMeshRenderer>& b);
  std::shared_ptr<Mesh> sharedMesh;
  std::vector<Handle<Object>> bones;
  Handle<Object> rootBone;
  bool updateWhenOffscreen = false;
  // Box in the root bone's (else the object's) space; empty means the mesh's bounds.
  Aabb localBounds;
  Aabb worldBounds() const override;
  void remapReferences(const CopyMap& map) override;
};

// A strip through two or more points.
class LineRenderer : public Renderer {
  ENG_TYPE(LineRenderer, Renderer)
 public:
  static void describe(TypeBuilder<LineRenderer>& b);
  LineRenderer() : positions{glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 1.0f)} {}
  std::vector<glm::vec3> positions;
  bool useWorldSpace = true;
  bool loop = false;
  float startWidth = 1.0f;
  float endWidth = 1.0f;
  glm::vec4 startColor{1.0f};
  glm::vec4 endColor{1.0f};

  int positionCount() const { return static_cast<int>(positions.size()); }
  void setPositionCount(int n);  // new points start at the origin
  void setPosition(int index, const glm::vec3& p);
  glm::vec3 position(int index) const;
  Aabb worldBounds() const override;
  // Width and colour at a fraction 0..1 of the way from the first point to the last.
  float widthAt(float t) const { return startWidth + (endWidth - startWidth) * t; }
  glm::vec4 colorAt(float t) const { return glm::mix(startColor, endColor, t); }
};

// A band left behind the moving object: after each frame in which the object
// has moved at least minVertexDistance from the last point, a new point is laid
// at its position (in world space); a point goes `time` seconds (scaled game
// time) after it was laid. The band runs from the object (start width and
// colour) to the oldest point (end width and colour), so old parts fade when
// the end colour is transparent. Skid marks and smoke trails.
class TrailRenderer : public Renderer {
  ENG_TYPE(TrailRenderer, Renderer)
 public:
  static void describe(TypeBuilder<TrailRenderer>& b);
  struct Point {
    glm::vec3 position{0.0f};
    double laid = 0.0;  // game time it was laid
  };

  float time = 5.0f;
  float minVertexDistance = 0.1f;
  bool emitting = true;  // off: no new points, the old ones still go
  float startWidth = 1.0f;
  float endWidth = 1.0f;
  glm::vec4 startColor{1.0f};
  glm::vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};

  static constexpr size_t kMaxPoints = 2000;
  const std::vector<Point>& points() const { return points_; }
  int positionCount() const { return static_cast<int>(points_.size()); }
  void clear() { points_.clear(); }
  Aabb worldBounds() const override;
  void onEnable() override;
  void lateUpdate() override;

 private:
  std::vector<Point> points_;
};

}  // namespace eng
