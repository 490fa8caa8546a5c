#pragma once
// Mesh: vertex data, triangles in one or more sub-meshes, bounds and normal
// recalculation. Plain data; renderers and colliders share it through
// shared_ptr. The copy constructor copies everything, name included.

#include "engine/scene_data/geometry.h"

#include <glm/glm.hpp>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace eng {

// Up to four bones influencing a vertex.
struct BoneWeight {
  std::array<int, 4> bones{0, 0, 0, 0};
  std::array<float, 4> weights{0, 0, 0, 0};
  friend bool operator==(const BoneWeight&, const BoneWeight&) = default;
};

class Mesh {
 public:
  Mesh() = default;
  explicit Mesh(std::string meshName) : name(std::move(meshName)) {}

  std::string name;

  // Vertex streams. Setting the vertices recomputes the bounds.
  const std::vector<glm::vec3>& vertices() const { return vertices_; }
  void setVertices(std::vector<glm::vec3> v);
  int vertexCount() const { return static_cast<int>(vertices_.size()); }
  const std::vector<glm::vec3>& normals() const { return normals_; }
  void setNormals(std::vector<glm::vec3> n);
  const std::vector<glm::vec2>& uv() const { return uv_; }
  void setUv(std::vector<glm::vec2> uv);
  const std::vector<BoneWeight>& boneWeights() const { return boneWeights_; }
  void setBoneWeights(std::vector<BoneWeight> w);
  const std::vector<glm::mat4>& bindPoses() const { return bindPoses_; }
  void setBindPoses(std::vector<glm::mat4> p) { bindPoses_ = std::move(p); }

  // Triangles. setTriangles(list) makes one sub-mesh holding every triangle;
  // a sub-mesh count and per-sub-mesh lists replace it for drawing. A list
  // whose length is no multiple of three or that points past the vertices is
  // refused with a logged error and changes nothing.
  bool setTriangles(std::vector<int> triangles);
  bool setTriangles(std::vector<int> triangles, int subMesh);
  int subMeshCount() const { return static_cast<int>(subMeshes_.size()); }
  void setSubMeshCount(int count);  // new sub-meshes start empty
  const std::vector<int>& triangles(int subMesh) const;
  std::vector<int> triangles() const;  // every sub-mesh, in order

  // Bounds of the vertices in mesh space.
  const Aabb& bounds() const { return bounds_; }
  void setBounds(const Aabb& b) { bounds_ = b; }
  void recalculateBounds();
  // Area-weighted vertex normals from every triangle; a triangle (p, q, r)
  // faces along (q - p) x (r - p).
  void recalculateNormals();
  void clear();

 private:
  bool checkTriangles(const std::vector<int>& t) const;

  std::vector<glm::vec3> vertices_;
  std::vector<glm::vec3> normals_;
  std::vector<glm::vec2> uv_;
  std::vector<BoneWeight> boneWeights_;
  std::vector<glm::mat4> bindPoses_;
  std::vector<std::vector<int>> subMeshes_;
  Aabb bounds_;
};

}  // namespace eng
