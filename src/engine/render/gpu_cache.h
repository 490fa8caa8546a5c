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

// What binds a vertex to up to four bones (attribute 4: indices, 5: weights).
struct GpuSkin {
  glm::ivec4 bones{0};
  glm::vec4 weights{0.0f};
};

// One copy of a mesh in an instanced call: its model matrix and the matrix
// that turns its normals (attributes 6 to 9 and 10 to 12, stepping once a copy).
struct GpuInstance {
  glm::mat4 model{1.0f};
  glm::mat3 normal{1.0f};
};

// One vertex buffer, one index buffer, index ranges per sub-mesh, and for a
// skinned mesh a second vertex buffer with each vertex's bones.
class GpuMesh {
 public:
  GpuMesh() = default;
  ~GpuMesh();
  GpuMesh(const GpuMesh&) = delete;
  GpuMesh& operator=(const GpuMesh&) = delete;

  // subMeshes: index count of each sub-mesh, in order, summing to indices.size().
  void upload(std::span<const GpuVertex> vertices, std::span<const uint32_t> indices, std::vector<int> subMeshes,
              GLenum usage = GL_STATIC_DRAW);
  // One entry per vertex of the last upload; an empty span drops the bones.
  void uploadSkin(std::span<const GpuSkin> skin);
  bool skinned() const { return skinned_; }
  // Skinned with every vertex on one bone at full weight.
  bool rigid() const { return rigid_; }
  // The largest bone index a vertex names (-1 without bones).
  int maxBone() const { return maxBone_; }
  int subMeshCount() const { return static_cast<int>(counts_.size()); }
  void draw(int subMesh) const;
  void drawAll() const;
  // Index ranges (counts, byte offsets into the index buffer, each range's
  // index 0 standing for vertex baseVertices[i]) in one call.
  void drawRanges(const GLsizei* counts, const void* const* offsets, const GLint* baseVertices, int ranges) const;
  int indexCount(int subMesh) const { return counts_[static_cast<size_t>(subMesh)]; }
  int indexOffset(int subMesh) const { return offsets_[static_cast<size_t>(subMesh)]; }
  // `count` copies of a sub-mesh (-1: the whole mesh) in one call, each placed
  // by its GpuInstance: `instances` holds one a copy from byte `offset` on.
  void drawInstanced(int subMesh, int count, GLuint instances, size_t offset) const;

 private:
  GLuint vao_ = 0, vbo_ = 0, ibo_ = 0, skinVbo_ = 0;
  bool skinned_ = false, rigid_ = false;
  int maxBone_ = -1;
  std::vector<int> counts_, offsets_;
  int indexCount_ = 0;
};

// Builds the vertex stream of a scene mesh (normals recomputed when missing),
// and its bones when it has one bone weight per vertex.
void meshToGpu(const Mesh& mesh, std::vector<GpuVertex>& vertices, std::vector<uint32_t>& indices,
               std::vector<int>& subMeshes, std::vector<GpuSkin>* skin = nullptr);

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
  // While one is open (a pass that runs no game code), an entry already
  // checked in it is not checked again: its source cannot have changed.
  class Pass {
   public:
    explicit Pass(GpuCache& cache) : cache_(cache) { ++cache_.pass_, cache_.passOpen_ = true; }
    ~Pass() { cache_.passOpen_ = false; }
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;

   private:
    GpuCache& cache_;
  };
  size_t meshCount() const { return meshes_.size(); }

 private:
  struct MeshEntry {
    std::weak_ptr<Mesh> source;
    uint64_t signature = 0;
    uint64_t checked = 0;  // the pass it was last checked in
    std::unique_ptr<GpuMesh> gpu;
  };
  struct TextureEntry {
    std::weak_ptr<Texture> source;
    uint64_t signature = 0;
    uint64_t checked = 0;
    GLuint id = 0;
  };
  std::unordered_map<const Mesh*, MeshEntry> meshes_;
  std::unordered_map<const Texture*, TextureEntry> textures_;
  GLuint white_ = 0;
  uint64_t pass_ = 0;
  bool passOpen_ = false;
};

}  // namespace eng
