/*
 * Holds vertex streams and per-sub-mesh index lists, and derives bounds and normals from them.
 * Index lists are checked against the vertices present at that moment, so vertices have to be set
 * before triangles. Other streams of the wrong length are kept with a warning, while bad triangles
 * are refused. Changing the vertices refreshes the bounds but leaves normals and triangles as they
 * were.
 */
#include "engine/scene_data/mesh.h"

#include "engine/log.h"

namespace eng {

namespace {
// Gives triangles(int) something lasting to refer to when the index is out of range.
const std::vector<int> kNoTriangles;

template <class V>
void warnLength(const Mesh& m, const char* what, const std::vector<V>& v) {
  // An empty stream counts as absent and raises no warning.
  if (!v.empty() && v.size() != m.vertices().size())
    logWarning("Mesh '{}': {} {} for {} vertices", m.name, v.size(), what, m.vertices().size());
}
}  // namespace

void Mesh::setVertices(std::vector<glm::vec3> v) {
  vertices_ = std::move(v);
  recalculateBounds();
}

void Mesh::setNormals(std::vector<glm::vec3> n) {
  normals_ = std::move(n);
  warnLength(*this, "normals", normals_);
}

void Mesh::setUv(std::vector<glm::vec2> uv) {
  uv_ = std::move(uv);
  warnLength(*this, "texture coordinates", uv_);
}

void Mesh::setBoneWeights(std::vector<BoneWeight> w) {
  boneWeights_ = std::move(w);
  warnLength(*this, "bone weights", boneWeights_);
}

bool Mesh::checkTriangles(const std::vector<int>& t) const {
  if (t.size() % 3 != 0) {
    logError("Mesh '{}': {} triangle indices is no multiple of 3", name, t.size());
    return false;
  }
  for (int i : t)
    if (i < 0 || i >= vertexCount()) {
      logError("Mesh '{}': triangle index {} outside the {} vertices", name, i, vertexCount());
      return false;
    }
  return true;
}

bool Mesh::setTriangles(std::vector<int> triangles) {
  if (!checkTriangles(triangles)) return false;
  // Drops all earlier sub-meshes, leaving exactly one.
  subMeshes_.assign(1, std::move(triangles));
  return true;
}

bool Mesh::setTriangles(std::vector<int> triangles, int subMesh) {
  if (subMesh < 0 || subMesh >= subMeshCount()) {
    logError("Mesh '{}': sub-mesh {} out of range (count {})", name, subMesh, subMeshCount());
    return false;
  }
  if (!checkTriangles(triangles)) return false;
  subMeshes_[static_cast<size_t>(subMesh)] = std::move(triangles);
  return true;
}

// Shrinking discards the lists at the end; a negative count is taken as 0.
void Mesh::setSubMeshCount(int count) { subMeshes_.resize(static_cast<size_t>(count < 0 ? 0 : count)); }

const std::vector<int>& Mesh::triangles(int subMesh) const {
  if (subMesh < 0 || subMesh >= subMeshCount()) return kNoTriangles;
  return subMeshes_[static_cast<size_t>(subMesh)];
}

std::vector<int> Mesh::triangles() const {
  std::vector<int> all;
  for (const auto& s : subMeshes_) all.insert(all.end(), s.begin(), s.end());
  return all;
}

void Mesh::recalculateBounds() {
  if (vertices_.empty()) {
    bounds_ = {};
    return;
  }
  glm::vec3 lo = vertices_[0], hi = vertices_[0];
  for (const glm::vec3& v : vertices_) {
    lo = glm::min(lo, v);
    hi = glm::max(hi, v);
  }
  bounds_ = Aabb::fromMinMax(lo, hi);
}

void Mesh::recalculateNormals() {
  std::vector<glm::vec3> n(vertices_.size(), glm::vec3(0.0f));
  for (const auto& s : subMeshes_)
    for (size_t i = 0; i + 2 < s.size(); i += 3) {
      const auto a = static_cast<size_t>(s[i]), b = static_cast<size_t>(s[i + 1]), c = static_cast<size_t>(s[i + 2]);
      if (a >= n.size() || b >= n.size() || c >= n.size()) continue;  // vertices shrank after the triangles were set
      // Left unnormalised on purpose: its length is twice the triangle's area, which makes the
      // sums area-weighted. Corners (0,0,0), (2,0,0), (0,2,0) give (0,0,4) for an area of 2.
      const glm::vec3 face = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
      n[a] += face;
      n[b] += face;
      n[c] += face;
    }
  for (glm::vec3& v : n) {
    const float len = glm::length(v);
    // Vertices used by no triangle, or only by degenerate ones, keep a zero normal instead of
    // dividing by zero.
    v = len > 1e-12f ? v / len : glm::vec3(0.0f);
  }
  normals_ = std::move(n);
}

void Mesh::clear() {
  vertices_.clear();
  normals_.clear();
  uv_.clear();
  boneWeights_.clear();
  bindPoses_.clear();
  subMeshes_.clear();
  bounds_ = {};
}

}  // namespace eng
