/*
 * Turns meshes and textures held in main memory into OpenGL objects and uploads them again only
 * when a hash of their data changes. A lookup finds the entry by the object's address, compares
 * signature and owner, and on a mismatch refills the same GL objects. For meshes the data passes
 * through meshToGpu into GpuMesh::upload and then uploadSkin, which needs the vertex array that
 * upload creates. Entries hold their sources weakly, so collect must run for the GL objects of
 * dead sources to be freed before the cache itself goes. All of it except the hashing and
 * meshToGpu needs a current GL context.
 */
#include "engine/render/gpu_cache.h"

#include "engine/scene_data/mesh.h"
#include "engine/scene_data/texture.h"

#include <algorithm>
#include <cstddef>

namespace eng {

namespace {

// FNV-1a over what identifies a version of the data: sizes, buffer addresses
// and a sparse sample of the contents (a cheap check that runs every frame).
struct Signature {
  uint64_t h = 1469598103934665603ull;
  void add(uint64_t v) {
    for (int i = 0; i < 8; ++i) {
      h ^= (v >> (i * 8)) & 0xFF;
      h *= 1099511628211ull;
    }
  }
  template <class T>
  void add(const std::vector<T>& v) {
    add(v.size());
    add(reinterpret_cast<uintptr_t>(v.data()));
    // Takes at most about 32 elements however long the list is: 20 elements give step 1 and are
    // all read, 100 give step 4 and indices 0, 4, up to 96 are read.
    const size_t step = v.size() / 32 + 1;
    for (size_t i = 0; i < v.size(); i += step) {
      const auto* bytes = reinterpret_cast<const unsigned char*>(&v[i]);
      for (size_t b = 0; b < sizeof(T); ++b) add(bytes[b]);
    }
  }
};

// Covers each list that meshToGpu reads; a list newly read there must be added here too, or
// changes to it would not trigger an upload.
uint64_t signatureOf(const Mesh& m) {
  Signature s;
  s.add(m.vertices());
  s.add(m.normals());
  s.add(m.uv());
  s.add(m.boneWeights());
  s.add(static_cast<uint64_t>(m.subMeshCount()));
  for (int i = 0; i < m.subMeshCount(); ++i) s.add(m.triangles(i));
  return s.h;
}

uint64_t signatureOf(const Texture& t) {
  Signature s;
  // Width and height take separate halves of the word, so 64 by 128 and 128 by 64 hash
  // differently.
  s.add(static_cast<uint64_t>(t.width()) << 32 | static_cast<uint32_t>(t.height()));
  // Filter and wrap modes count as content because uploadTexture stores them in the GL texture;
  // changing one alone causes a new upload.
  s.add(static_cast<uint64_t>(t.filterMode) << 8 | static_cast<uint64_t>(t.wrapMode));
  if (auto* t2 = dynamic_cast<const Texture2D*>(&t)) {
    s.add(static_cast<uint64_t>(t2->applyCount()));
    s.add(t2->pixels32());
  } else if (auto* rt = dynamic_cast<const RenderTexture*>(&t)) {
    // The render count stands in for the pixels, which would otherwise have to be fetched one by
    // one at each check.
    s.add(static_cast<uint64_t>(rt->renderCount()));
  }
  return s.h;
}

GLint wrapOf(TextureWrap w) {
  switch (w) {
    case TextureWrap::Clamp: return GL_CLAMP_TO_EDGE;
    case TextureWrap::Mirror: return GL_MIRRORED_REPEAT;
    default: return GL_REPEAT;
  }
}

// Sets the image and all sampling state each time, since the id may have held another texture with
// other settings. Leaves the texture bound on the active unit.
void uploadTexture(GLuint id, const Texture& t) {
  std::vector<Color32> pixels;
  bool mips = false;
  bool alphaOnly = false;
  if (auto* t2 = dynamic_cast<const Texture2D*>(&t)) {
    pixels = t2->pixels32();
    mips = t2->mipChain();
    alphaOnly = t2->format() == TextureFormat::Alpha8;
  } else if (auto* rt = dynamic_cast<const RenderTexture*>(&t)) {
    pixels.resize(static_cast<size_t>(rt->width()) * rt->height());
    for (int y = 0; y < rt->height(); ++y)
      for (int x = 0; x < rt->width(); ++x) pixels[static_cast<size_t>(y) * rt->width() + x] = toColor32(rt->getPixel(x, y));
  }
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // An alpha texture (a glyph atlas) tints with the drawing colour: white where it covers.
  const GLint swizzle[4] = {alphaOnly ? GL_ONE : GL_RED, alphaOnly ? GL_ONE : GL_GREEN, alphaOnly ? GL_ONE : GL_BLUE,
                            GL_ALPHA};
  glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
  const bool point = t.filterMode == FilterMode::Point;
  // Must follow glTexImage2D, because the smaller levels are computed from level 0.
  if (mips) glGenerateMipmap(GL_TEXTURE_2D);
  // A mipmap filter is chosen only when the chain exists; with level 0 alone such a filter would
  // leave a larger texture incomplete, and it would not sample properly.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                  point ? (mips ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST)
                        : (mips ? (t.filterMode == FilterMode::Trilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                                : GL_LINEAR));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapOf(t.wrapMode));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapOf(t.wrapMode));
}

}  // namespace

GpuMesh::~GpuMesh() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (ibo_) glDeleteBuffers(1, &ibo_);
  if (skinVbo_) glDeleteBuffers(1, &skinVbo_);
}

// Call after upload: without a vertex array nothing is stored and the mesh counts as unskinned. An
// empty span switches skinning off. The mesh is rigid when every vertex has exactly the weights
// (1, 0, 0, 0), so that each follows its first bone alone.
void GpuMesh::uploadSkin(std::span<const GpuSkin> skin) {
  maxBone_ = -1;
  skinned_ = !skin.empty() && vao_;
  rigid_ = skinned_ && std::all_of(skin.begin(), skin.end(), [](const GpuSkin& k) {
             return k.weights == glm::vec4(1.0f, 0.0f, 0.0f, 0.0f);
           });
  if (!vao_) return;
  glBindVertexArray(vao_);
  if (!skinned_) {
    // The vertex array remembers enabled attributes, so without this later draws would still read
    // the previous skin buffer, which may be shorter than the new vertex list.
    glDisableVertexAttribArray(4);
    glDisableVertexAttribArray(5);
    glBindVertexArray(0);
    return;
  }
  if (!skinVbo_) glGenBuffers(1, &skinVbo_);
  glBindBuffer(GL_ARRAY_BUFFER, skinVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(skin.size_bytes()), skin.data(), GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(GpuSkin));
  glEnableVertexAttribArray(4);
  // The integer variant hands bone indices to the shader as whole numbers; glVertexAttribPointer
  // would convert them to floats.
  glVertexAttribIPointer(4, 4, GL_INT, stride, reinterpret_cast<void*>(offsetof(GpuSkin, bones)));
  glEnableVertexAttribArray(5);
  glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuSkin, weights)));
  glBindVertexArray(0);
  // Only slots with a positive weight count, so an unused slot's index cannot raise the maximum.
  // It stays -1 when no slot has weight.
  for (const GpuSkin& k : skin)
    for (int i = 0; i < 4; ++i)
      if (k.weights[i] > 0.0f) maxBone_ = std::max(maxBone_, k.bones[i]);
}

void GpuMesh::upload(std::span<const GpuVertex> vertices, std::span<const uint32_t> indices, std::vector<int> subMeshes,
                     GLenum usage) {
  // The attribute layout is recorded in the vertex array once; later uploads replace only the
  // buffer contents. Locations 0 to 3 are position, normal, uv and colour, and must match the
  // shaders' inputs.
  if (!vao_) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const auto stride = static_cast<GLsizei>(sizeof(GpuVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, color)));
  } else {
    glBindVertexArray(vao_);
    // The vertex array restores the index buffer binding but not GL_ARRAY_BUFFER, so the vertex
    // buffer has to be bound again before it is filled.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  }
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size_bytes()), vertices.data(), usage);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size_bytes()), indices.data(), usage);
  // Unbinding keeps a later index buffer bind elsewhere from replacing the one recorded in this
  // vertex array.
  glBindVertexArray(0);
  counts_ = std::move(subMeshes);
  offsets_.clear();
  int offset = 0;
  // Offsets are running sums counted in indices, not bytes: counts 6, 3, 12 give offsets 0, 6, 9.
  for (int c : counts_) {
    offsets_.push_back(offset);
    offset += c;
  }
  indexCount_ = static_cast<int>(indices.size());
}

// An unknown or empty sub-mesh draws nothing. The index offset becomes bytes at 4 per index, so
// offset 6 starts at byte 24.
void GpuMesh::draw(int subMesh) const {
  if (subMesh < 0 || subMesh >= subMeshCount() || counts_[static_cast<size_t>(subMesh)] == 0) return;
  glBindVertexArray(vao_);
  glDrawElements(GL_TRIANGLES, counts_[static_cast<size_t>(subMesh)], GL_UNSIGNED_INT,
                 reinterpret_cast<void*>(static_cast<uintptr_t>(offsets_[static_cast<size_t>(subMesh)]) * 4));
}

// A negative subMesh draws the whole mesh. The instances buffer must hold count GpuInstance
// records starting at byte offset.
void GpuMesh::drawInstanced(int subMesh, int count, GLuint instances, size_t offset) const {
  const bool whole = subMesh < 0;
  if (count <= 0 || (!whole && (subMesh >= subMeshCount() || counts_[static_cast<size_t>(subMesh)] == 0)) ||
      (whole && indexCount_ == 0))
    return;
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, instances);
  // The pointer captures the buffer bound to GL_ARRAY_BUFFER, so instances must be bound first.
  // The start offset goes into the pointers, which are therefore set again for each draw. Divisor
  // 1 advances the data once per instance instead of once per vertex.
  auto column = [&](GLuint location, int size, size_t at) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, sizeof(GpuInstance), reinterpret_cast<void*>(offset + at));
    glVertexAttribDivisor(location, 1);
  };
  // A matrix attribute takes one location per column: the model matrix fills 6 to 9 and the normal
  // matrix 10 to 12.
  for (GLuint c = 0; c < 4; ++c) column(6 + c, 4, offsetof(GpuInstance, model) + c * sizeof(glm::vec4));
  for (GLuint c = 0; c < 3; ++c) column(10 + c, 3, offsetof(GpuInstance, normal) + c * sizeof(glm::vec3));
  const int n = whole ? indexCount_ : counts_[static_cast<size_t>(subMesh)];
  const uintptr_t first = whole ? 0 : static_cast<uintptr_t>(offsets_[static_cast<size_t>(subMesh)]) * 4;
  glDrawElementsInstanced(GL_TRIANGLES, n, GL_UNSIGNED_INT, reinterpret_cast<void*>(first), count);
  // The mesh's other draws read no matrices.
  for (GLuint c = 6; c < 13; ++c) glDisableVertexAttribArray(c);
}

// Each array must hold at least ranges entries. Offsets are byte positions in the index buffer
// passed as pointers, and each base vertex is added to its range's indices.
void GpuMesh::drawRanges(const GLsizei* counts, const void* const* offsets, const GLint* baseVertices, int ranges) const {
  if (ranges <= 0) return;
  glBindVertexArray(vao_);
  glMultiDrawElementsBaseVertex(GL_TRIANGLES, counts, GL_UNSIGNED_INT, offsets, ranges, baseVertices);
}

// Sub-meshes lie back to back in the index buffer, so one call covers them all.
void GpuMesh::drawAll() const {
  if (indexCount_ == 0) return;
  glBindVertexArray(vao_);
  glDrawElements(GL_TRIANGLES, indexCount_, GL_UNSIGNED_INT, nullptr);
}

void meshToGpu(const Mesh& mesh, std::vector<GpuVertex>& vertices, std::vector<uint32_t>& indices,
               std::vector<int>& subMeshes, std::vector<GpuSkin>* skin) {
  const auto& p = mesh.vertices();
  std::vector<glm::vec3> normals = mesh.normals();
  // Normals that do not match the vertices one to one are recomputed on a copy, which leaves the
  // caller's mesh and its signature unchanged.
  if (normals.size() != p.size()) {
    Mesh copy(mesh);
    copy.recalculateNormals();
    normals = copy.normals();
  }
  const auto& uv = mesh.uv();
  vertices.resize(p.size());
  for (size_t i = 0; i < p.size(); ++i)
    vertices[i] = {p[i], normals[i], i < uv.size() ? uv[i] : glm::vec2(0.0f), glm::vec4(1.0f)};
  if (skin) {
    skin->clear();
    const auto& weights = mesh.boneWeights();
    // Without exactly one weight entry per vertex the skin stays empty, and uploadSkin then treats
    // the mesh as unskinned.
    if (weights.size() == p.size()) {
      skin->resize(p.size());
      for (size_t i = 0; i < p.size(); ++i)
        (*skin)[i] = {glm::ivec4(weights[i].bones[0], weights[i].bones[1], weights[i].bones[2], weights[i].bones[3]),
                      glm::vec4(weights[i].weights[0], weights[i].weights[1], weights[i].weights[2], weights[i].weights[3])};
    }
  }
  indices.clear();
  subMeshes.clear();
  // Indices are appended unshifted because all sub-meshes share one vertex list. Two triangles
  // followed by one give counts 6 and 3.
  for (int s = 0; s < mesh.subMeshCount(); ++s) {
    const auto& t = mesh.triangles(s);
    indices.insert(indices.end(), t.begin(), t.end());
    subMeshes.push_back(static_cast<int>(t.size()));
  }
}

GpuCache::GpuCache() {
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  // Every byte is the same, so the machine's byte order does not matter.
  const uint32_t px = 0xFFFFFFFFu;
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &px);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

// Texture entries hold bare GL names that must be deleted here; mesh entries release theirs
// through GpuMesh's destructor.
GpuCache::~GpuCache() {
  for (auto& [key, e] : textures_) glDeleteTextures(1, &e.id);
  glDeleteTextures(1, &white_);
}

// The returned pointer belongs to the cache and lasts until the entry is collected or the cache is
// destroyed. A null mesh gives null.
const GpuMesh* GpuCache::mesh(const std::shared_ptr<Mesh>& m) {
  if (!m) return nullptr;
  MeshEntry& e = meshes_[m.get()];
  // Within an open pass a mesh is hashed once; further requests return at once, so an edit made
  // after the first one is not picked up in that pass.
  if (e.gpu && passOpen_ && e.checked == pass_) return e.gpu.get();
  e.checked = pass_;
  const uint64_t sig = signatureOf(*m);
  // A new mesh can be allocated at a dead one's address, so a matching key and signature are not
  // enough: the entry's source must be this very object.
  if (e.gpu && e.signature == sig && !e.source.expired() && e.source.lock() == m) return e.gpu.get();
  std::vector<GpuVertex> vertices;
  std::vector<uint32_t> indices;
  std::vector<int> subs;
  std::vector<GpuSkin> skin;
  meshToGpu(*m, vertices, indices, subs, &skin);
  if (!e.gpu) e.gpu = std::make_unique<GpuMesh>();
  e.gpu->upload(vertices, indices, std::move(subs));
  e.gpu->uploadSkin(skin);
  e.source = m;
  e.signature = sig;
  return e.gpu.get();
}

// Null gives the white texture, so untextured drawing needs no special case. The result is only a
// name: a hit binds nothing, while an upload changes the active unit's binding.
GLuint GpuCache::texture(const std::shared_ptr<Texture>& t) {
  if (!t) return white_;
  TextureEntry& e = textures_[t.get()];
  if (e.id && passOpen_ && e.checked == pass_) return e.id;
  e.checked = pass_;
  const uint64_t sig = signatureOf(*t);
  if (e.id && e.signature == sig && e.source.lock() == t) return e.id;
  if (!e.id) glGenTextures(1, &e.id);
  uploadTexture(e.id, *t);
  e.source = t;
  e.signature = sig;
  return e.id;
}

void GpuCache::collect() {
  std::erase_if(meshes_, [](const auto& kv) { return kv.second.source.expired(); });
  for (auto it = textures_.begin(); it != textures_.end();) {
    // The GL name must be deleted before the entry that holds it is erased; erase then returns the
    // next valid iterator.
    if (it->second.source.expired()) {
      glDeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace eng
