/*
 * Collects vertices, texture coordinates and triangle indices for a procedural mesh and turns them
 * into an engine mesh. The shape methods all end in appendQuad or addTriangle, which add fresh
 * vertices for each face and pass the indices to addTri. That one files them in the whole list
 * and, when curSubmesh is set, in that submesh's list too. So curSubmesh must be chosen before the
 * faces it is meant for are added. generateZentaMesh comes last and empties the builder for the
 * next mesh.
 */
#include "world/mesh_data.h"

#include "engine/log.h"

#include <utility>

namespace {

const glm::vec2 kT00{0, 0}, kT01{0, 1}, kT11{1, 1}, kT10{1, 0};

float distanceSquared(const glm::vec3& a, const glm::vec3& b) {
  const glm::vec3 d = a - b;
  return glm::dot(d, d);
}

std::string vectorText(const glm::vec3& v) { return fmt::format("({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z); }

}  // namespace

void MeshData::addTri(int a, int b, int c) {
  // With -1 no submesh list is touched. Otherwise the lists grow up to the index, leaving empty
  // ones for numbers skipped: curSubmesh 2 on an empty mats makes three lists.
  if (curSubmesh != -1) {
    while (static_cast<int>(mats.size()) <= curSubmesh) mats.emplace_back();
    auto& list = mats[static_cast<size_t>(curSubmesh)];
    list.push_back(a);
    list.push_back(b);
    list.push_back(c);
  }
  ids.push_back(a);
  ids.push_back(b);
  ids.push_back(c);
}

void MeshData::appendQuad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                          const glm::vec2& ta, const glm::vec2& tb, const glm::vec2& tc, const glm::vec2& td) {
  // Taken before the points are appended, so it is the index of a. With 8 points present the
  // triangles are 8, 9, 10 and 10, 11, 8, which share the diagonal from a to c; the corners must
  // therefore go round the edge in order.
  const int n = static_cast<int>(points.size());
  addTri(n, n + 1, n + 2);
  addTri(n + 2, n + 3, n);
  points.insert(points.end(), {a, b, c, d});
  uvs.insert(uvs.end(), {ta, tb, tc, td});
}

void MeshData::addQuad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d) {
  appendQuad(a, b, c, d, kT00, kT01, kT11, kT10);
}

void MeshData::addQuad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d, float scaleS,
                       float scaleT) {
  appendQuad(a, b, c, d, {0, 0}, {0, scaleT}, {scaleS, scaleT}, {scaleS, 0});
}

void MeshData::addQuad(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                       const glm::vec2& ta, const glm::vec2& tb, const glm::vec2& tc, const glm::vec2& td) {
  appendQuad(a, b, c, d, ta, tb, tc, td);
}

void MeshData::addQuadInv(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d) {
  // Reversing the corners turns the face over. The texture coordinates keep their order, so (0, 0)
  // now falls on d instead of a.
  appendQuad(d, c, b, a, kT00, kT01, kT11, kT10);
}

void MeshData::addQuadInv(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                          float scaleS, float scaleT) {
  appendQuad(d, c, b, a, {0, 0}, {0, scaleT}, {scaleS, scaleT}, {scaleS, 0});
}

void MeshData::addQuadInv(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                          const glm::vec2& ta, const glm::vec2& tb, const glm::vec2& tc, const glm::vec2& td) {
  // Here the coordinates are reversed along with the corners, so each corner keeps the one given
  // for it.
  appendQuad(d, c, b, a, td, tc, tb, ta);
}

void MeshData::addQuad(bool bi, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d) {
  if (bi) addQuadInv(a, b, c, d);
  else addQuad(a, b, c, d);
}

void MeshData::addQuad(bool bi, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d,
                       const glm::vec2& ta, const glm::vec2& tb, const glm::vec2& tc, const glm::vec2& td) {
  if (bi) addQuadInv(a, b, c, d, ta, tb, tc, td);
  else addQuad(a, b, c, d, ta, tb, tc, td);
}

void MeshData::addTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
  // A squared length, so corners closer than about 0.03 units count as the same point. Three
  // distinct corners on one line still pass.
  constexpr float kMinDistSq = 0.001f;
  if (distanceSquared(a, b) < kMinDistSq || distanceSquared(a, c) < kMinDistSq ||
      distanceSquared(b, c) < kMinDistSq) {
    eng::logInfo("ProcGenLib::addTriangle: degenerate triangle! Points {}, {}, {}! Skipping...", vectorText(a),
                 vectorText(b), vectorText(c));
    // Returns before anything is added, so points, uvs and indices stay in step.
    return;
  }
  const int n = static_cast<int>(points.size());
  addTri(n, n + 1, n + 2);
  points.insert(points.end(), {a, b, c});
  uvs.insert(uvs.end(), {kT00, kT01, kT11});
}

// The texture coordinates follow the new order: c gets (0, 0) and a gets (1, 1).
void MeshData::addTriangleInv(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) { addTriangle(c, b, a); }

void MeshData::addTriangle(bool bInv, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
  if (bInv) addTriangle(c, b, a);
  else addTriangle(a, b, c);
}

void MeshData::addQuadPlaneY(float x, float z, float sizeX, float sizeZ, float yh) {
  // Starts at the far z edge so that, with positive sizes, the cross product of the edges points
  // up along +Y.
  addQuad({x, yh, z + sizeZ}, {x + sizeX, yh, z + sizeZ}, {x + sizeX, yh, z}, {x, yh, z});
}

void MeshData::addQuadYHeight(float x, float z, float x2, float z2, float h) {
  addQuad({x, 0, z}, {x, h, z}, {x2, h, z2}, {x2, 0, z2});
}

void MeshData::addQuadYHeight_twoSided(float x, float z, float x2, float z2, float h) {
  addQuadYHeight(x, z, x2, z2, h);
  // The same wall with its corners taken from the other end, on four vertices of its own, so each
  // side can have its own normal.
  addQuad({x2, 0, z2}, {x2, h, z2}, {x, h, z}, {x, 0, z});
}

void MeshData::addRect3D(float x, float z, float sizeX, float sizeZ, float h) {
  const glm::vec3 bottom[4] = {{x, 0, z}, {x + sizeX, 0, z}, {x + sizeX, 0, z + sizeZ}, {x, 0, z + sizeZ}};
  glm::vec3 top[4];
  for (int i = 0; i < 4; ++i) top[i] = bottom[i] + glm::vec3(0, h, 0);
  for (int i = 0; i < 4; ++i) {
    const int next = (i + 1) % 4;
    // Top edge first, then bottom: with positive sizes the sides face outwards. The reversed order
    // of the top face and the plain order of the bottom face below do the same for them, giving 24
    // vertices in all.
    addQuad(top[i], top[next], bottom[next], bottom[i]);
  }
  addQuad(top[3], top[2], top[1], top[0]);
  addQuad(bottom[0], bottom[1], bottom[2], bottom[3]);
}

void MeshData::swapYZ() {
  // Exchanging two axes mirrors the shape, which also reverses the facing of its triangles;
  // swapIndices turns those in ids round again.
  for (auto& p : points) std::swap(p.y, p.z);
}

void MeshData::swapIndices() {
  for (size_t i = 0; i + 2 < ids.size(); i += 3) std::swap(ids[i], ids[i + 2]);
}

void MeshData::clearMeshData() {
  points.clear();
  uvs.clear();
  ids.clear();
  // curSubmesh is not reset here, so after a direct call new faces still go to the submesh last
  // chosen.
  mats.clear();
}

std::shared_ptr<eng::Mesh> MeshData::generateZentaMesh(const std::string& s) {
  if (points.size() > static_cast<size_t>(kMaxVertices)) {
    eng::logWarning("TOO MANY VERTICES. MAXIMUM IS 65000. THERE ARE {}", points.size());
    // The collected data stays in place on this path; only a successful build clears it.
    return nullptr;
  }
  auto mesh = std::make_shared<eng::Mesh>(s);
  mesh->setVertices(points);
  mesh->setUv(uvs);
  mesh->setTriangles(ids);
  // Done while the mesh still has the complete triangle list, before it is split into submeshes.
  mesh->recalculateNormals();
  if (!mats.empty()) {
    mesh->setSubMeshCount(static_cast<int>(mats.size()));
    // Submesh k takes list k, so the order of the materials must match the curSubmesh numbers used
    // while building.
    for (size_t k = 0; k < mats.size(); ++k) mesh->setTriangles(mats[k], static_cast<int>(k));
  }
  clearMeshData();
  curSubmesh = -1;
  return mesh;
}
