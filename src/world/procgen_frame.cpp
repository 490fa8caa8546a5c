// The arenas' rotation frame, their invisible wall bands and the thick arm.
#include "world/procedural_generator_library.h"

#include "engine/math.h"

#include <cmath>

// Supplies the arena generators with rotated directions, invisible wall bands and thick arms. A
// rotation builds a frame around its axis with getPerpendicular, which uses getProjected, and
// turns the point in that frame. Bands go to colData, a builder apart from the visible mesh, and
// become a scene object when buildInvisibleWalls runs, so they must be marked before that call.
glm::vec3 ProceduralGeneratorLibrary::getProjected(const glm::vec3& it, const glm::vec3& normal) {
  const float nn = glm::dot(normal, normal);
  // For a zero normal the factor doesn't matter, since the dot product is 0 and the input comes
  // back unchanged. The method expects a unit normal otherwise.
  const float inv = nn == 0.0f ? 1e20f : 1.0f / nn;
  const float d = glm::dot(it, normal) * inv;
  return it - d * (normal * inv);
}

glm::vec3 ProceduralGeneratorLibrary::getPerpendicular(const glm::vec3& a) {
  int axis = 0;
  float smallest = 1.0f;
  for (int i = 0; i < 3; ++i) {
    // The axis least aligned with a keeps the projection well away from zero. For (0, 1, 0) x wins
    // the tie with z, and the result is (1, 0, 0).
    if (std::fabs(a[i]) < smallest) {
      axis = i;
      smallest = std::fabs(a[i]);
    }
  }
  glm::vec3 unit(0.0f);
  unit[axis] = 1.0f;
  return eng::normalizeSafe(getProjected(unit, a));
}

void ProceduralGeneratorLibrary::MatrixMultiply(const float in1[3][3], const float in2[3][3], float o[3][3]) {
  // o must not be the same array as in1 or in2, because entries are written while the inputs are
  // still being read.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) o[r][c] = in1[r][0] * in2[0][c] + in1[r][1] * in2[1][c] + in1[r][2] * in2[2][c];
}

glm::vec3 ProceduralGeneratorLibrary::RotatePointAroundVector(const glm::vec3& dir, const glm::vec3& point,
                                                              float degrees) {
  const glm::vec3 vr = getPerpendicular(dir);
  const glm::vec3 vup = glm::cross(vr, dir);
  float m[3][3], im[3][3];
  for (int i = 0; i < 3; ++i) {
    m[i][0] = vr[i];
    m[i][1] = vup[i];
    m[i][2] = dir[i];
  }
  // The transpose undoes m only when the frame is orthonormal, so dir must be of unit length.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) im[r][c] = m[c][r];
  const float t = degrees * 0.017453292f;
  const float cs = std::cos(t), sn = std::sin(t);
  const float zrot[3][3] = {{cs, sn, 0}, {-sn, cs, 0}, {0, 0, 1}};
  float tmp[3][3], rot[3][3];
  MatrixMultiply(m, zrot, tmp);
  // The product takes the point into the frame, turns it about dir and takes it back; its
  // component along dir is kept. Turning (0, 0, 1) about (0, 1, 0) by 90 degrees gives (1, 0, 0).
  MatrixMultiply(tmp, im, rot);
  glm::vec3 out;
  for (int i = 0; i < 3; ++i) out[i] = rot[i][0] * point.x + rot[i][1] * point.y + rot[i][2] * point.z;
  return out;
}

void ProceduralGeneratorLibrary::markInvisibleWar(const glm::vec3& a, const glm::vec3& b, int /*family*/) {
  // The offset follows world y, whatever the arena's up is: an edge at y = 10 gets a band from 0
  // to 20.
  const glm::vec3 u(0, 10, 0);
  colData.addQuad(a + u, b + u, b - u, a - u);
}

void ProceduralGeneratorLibrary::markInvisibleWar(bool bSwap, const glm::vec3& a, const glm::vec3& b, int family) {
  if (bSwap) markInvisibleWar(b, a, family);
  else markInvisibleWar(a, b, family);
}

eng::Object* ProceduralGeneratorLibrary::buildInvisibleWalls(bool bDebugShowWalls) {
  auto mesh = colData.generateZentaMesh("BandsMesh");
  if (bDebugShowWalls) return createGameObjectForMeshAndColor(mesh, "BandsObject", {1, 0, 0, 1}, 9);
  return createGameObjectInvisibleForMesh(mesh, "BandsObject", 9);
}

eng::Object* ProceduralGeneratorLibrary::spawnInvisibleWallsAround(const eng::Aabb& bb, bool bSwap,
                                                                   bool bDebugDraw) {
  const glm::vec3 lo = bb.min(), hi = bb.max();
  const float y = bb.center.y;
  // The bands are centred on the box's middle height, so they cover 10 above and below it however
  // tall the box is. Walked in this order they face inward; bSwap turns them outward.
  const glm::vec3 c0(lo.x, y, lo.z), c1(lo.x, y, hi.z), c2(hi.x, y, hi.z), c3(hi.x, y, lo.z);
  markInvisibleWar(bSwap, c0, c1, 0);
  markInvisibleWar(bSwap, c1, c2, 0);
  markInvisibleWar(bSwap, c2, c3, 0);
  markInvisibleWar(bSwap, c3, c0, 0);
  // The mesh takes whatever colData holds, including bands marked earlier.
  return buildInvisibleWalls(bDebugDraw);
}

void ProceduralGeneratorLibrary::buildThickQuad(float len, const glm::vec3& topA, const glm::vec3& topB,
                                                const glm::vec3& botA, const glm::vec3& botB, int family) {
  // botB lies below topA and botA below topB. The arm grows along edge x up, away from the ring
  // when topA is the later ring point; with zero thickness there would be no up direction.
  const glm::vec3 dirUp = eng::normalizeSafe(topA - botB);
  const glm::vec3 dirEdge = eng::normalizeSafe(topA - topB);
  const glm::vec3 e = glm::cross(dirEdge, dirUp) * len;
  const glm::vec3 a2 = topA + e, b2 = topB + e, botA2 = botA + e, botB2 = botB + e;
  addQuad(a2, topA, topB, b2);
  addQuad(botA2, botA, botB, botB2);
  addQuad(botB, topA, a2, botB2);
  addQuad(botA2, b2, topB, botA);
  addQuad(b2, botA2, botB2, a2);
  // The edge where the arm joins the platform gets neither a face nor a band, so the way onto the
  // arm stays open.
  markInvisibleWar(b2, a2, family);
  markInvisibleWar(a2, topA, family);
  markInvisibleWar(topB, b2, family);
}
