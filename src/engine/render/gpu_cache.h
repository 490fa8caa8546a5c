#pragma once
// GPU copies of meshes and textures, made on first draw and redone when the
// source data changed (a texture's apply, a mesh's new vertex or triangle
// lists). Entries whose source is gone are dropped by collect().

#include "engine/render/gl.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

namespace eng {

class Mesh;
class Texture;

struct GpuVertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec2 uv;
  glm::vec4 color{1.0f};
};

// One vertex buffer, one index buffer, index ranges per sub-mesh.
class GpuMesh {
 public:
  GpuMesh() = default;
  ~GpuMesh();
  GpuMesh(const GpuMesh&) = delete;
  GpuMesh& operator=(const GpuMesh&) = delete;

  // subMeshes: index count of each sub-mesh, in order, summing to indices.size().
  void upload(std::span<const GpuVertex> vertices, std::span<const uint32_t> indices, std::vector<int> subMeshes,
              GLenum usage = GL_STATIC_DRAW);
  int subMeshCount() const { return static_cast<int>(counts_.size()); }
  void draw(int subMesh) const;
  void drawAll() const;

 private:
  GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
  std::vector<int> counts_, offsets_;
  int indexCount_ = 0;
};

// Builds the vertex stream of a scene mesh (normals recomputed when missing).
void meshToGpu(const Mesh& mesh, std::vector<GpuVertex>& vertices, std::vector<uint32_t>& indices,
               std::vector<int>& subMeshes);

class GpuCache {
 public:
  GpuCache();
  ~GpuCache();
  GpuCache(const GpuCache&) = delete;
  GpuCache& operator=(const GpuCache&) = delete;

  const GpuMesh* mesh(const std::shared_ptr<Mesh>& m);
  // The texture's GL name; a 1x1 white texture when t is null.
  GLuint texture(const std::shared_ptr<Texture>& t);
  GLuint white() const { return white_; }
  // Forgets entries whose source was freed.
  void collect();
  size_t meshCount() const { return meshes_.size(); }

 private:
  struct MeshEntry {
    std::weak_ptr<Mesh> source;
    uint64_t signature = 0;
    std::unique_ptr<GpuMesh> gpu;
  };
  struct TextureEntry {
    std::weak_ptr<Texture> source;
    uint64_t signature = 0;
    GLuint id = 0;
  };
  std::unordered_map<const Mesh*, MeshEntry> meshes_;
  std::unordered_map<const Texture*, TextureEntry> textures_;
  GLuint white_ = 0;
};

}  // namespace eng
