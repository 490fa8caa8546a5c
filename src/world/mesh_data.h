#pragma once
// MeshData: collects triangle geometry (positions, one texture coordinate per
// vertex, a flat index list and optional per-sub-mesh index lists) and turns
// it into a new engine mesh. Vertices are never shared: a quad appends four,
// a triangle three. A triangle (p, q, r) faces along (q - p) x (r - p); a quad
// a, b, c, d is the triangles (a, b, c) and (c, d, a).

#include "engine/scene_data/mesh.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <vector>

class MeshData {
 public:
  // A mesh may hold at most this many vertices.
  static constexpr int kMaxVertices = 65000;

  MeshData() = default;
  virtual ~MeshData() = default;

  std::vector<glm::vec3> points;
  std::vector<glm::vec2> uvs;
  std::vector<int> ids;
  std::vector<std::vector<int>> mats;
  // The sub-mesh new triangles also join; -1 means none.
  int curSubmesh = -1;

  // One triangle of existing vertices.
  void addTri(int a, int b, int c);

  // Four new vertices a, b, c, d and the triangles (a, b, c), (c, d, a).
  // Default texture coordinates (0, 0), (0, 1), (1, 1), (1, 0); the scaled form
  // (0, 0), (0, t), (s, t), (s, 0).
  void addQuad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d);
  void addQuad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d, float scaleS,
               float scaleT);
  void addQuad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d, const glm::vec2& ta,
               const glm::vec2& tb, const glm::vec2& tc, const glm::vec2& td);
  // The same quad facing the other way: stored as d, c, b, a. The default and
  // scaled coordinates follow the stored order; explicit ones stay with their corner.
  void addQuadInv(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d);
  void addQuadInv(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d, float scaleS,
                  float scaleT);
  void addQuadInv(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                  const glm::vec2& ta, const glm::vec2& tb, const glm::vec2& tc, const glm::vec2& td);
  // addQuadInv when bi is true, else addQuad.
  void addQuad(bool bi, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d);
  void addQuad(bool bi, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
               const glm::vec2& ta, const glm::vec2& tb, const glm::vec2& tc, const glm::vec2& td);

  // Three new vertices with coordinates (0, 0), (0, 1), (1, 1); skipped (and
  // logged) when two corners are closer than sqrt(0.001).
  void addTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c);
  void addTriangleInv(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c);
  void addTriangle(bool bInv, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c);

  // Shapes, all through addQuad with default coordinates.
  void addQuadPlaneY(float x, float z, float sizeX, float sizeZ, float yh);
  void addQuadYHeight(float x, float z, float x2, float z2, float h);
  void addQuadYHeight_twoSided(float x, float z, float x2, float z2, float h);
  void addRect3D(float x, float z, float sizeX, float sizeZ, float h);

  // Exchanges y and z of every point (mirrors, so every face turns round).
  void swapYZ();
  // Exchanges the first and third index of every triangle in ids (sub-mesh lists untouched).
  void swapIndices();
  // Empties the lists; curSubmesh keeps its value.
  void clearMeshData();

  // A new mesh named s from the collected data; the builder is emptied and
  // curSubmesh reset to -1. Over kMaxVertices: logged, null, builder untouched.
  std::shared_ptr<eng::Mesh> generateZentaMesh(const std::string& s);

 private:
  void appendQuad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                  const glm::vec2& ta, const glm::vec2& tb, const glm::vec2& tc, const glm::vec2& td);
};
