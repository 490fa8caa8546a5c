/*
 * Free functions for scalars, angles, vectors, rotations, matrices, colours and boxes build on one
 * another, with repeat and clamp01 under much of the rest. Angles are in degrees at the interface
 * and become radians just around the trigonometric calls. The frame is left-handed with +z
 * forward, and a matrix holds right, up and forward in its first three columns and the translation
 * in the fourth. Many functions give degenerate input, such as a zero vector, a fixed result
 * instead of dividing by zero.
 */
#include "engine/math.h"

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtc/matrix_inverse.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {

// ---- Scalars -------------------------------------------------------------

float clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }

float inverseLerp(float a, float b, float v) {
  if (a == b) return 0.0f;
  return clamp01((v - a) / (b - a));
}

// Floor makes negative values wrap upwards: repeat(-1, 3) is -1 - (-1 * 3) = 2. A length that is
// zero, negative or NaN gives 0.
float repeat(float t, float length) {
  if (!(length > 0.0f)) return 0.0f;
  float r = t - std::floor(t / length) * length;
  // Rounding can land just outside the range: a tiny negative t with length 360 comes out as
  // exactly 360. These two lines keep the result in [0, length).
  if (r < 0.0f) r = 0.0f;
  if (r >= length) r = 0.0f;
  return r + 0.0f;  // no negative zero
}

float pingPong(float t, float length) {
  if (!(length > 0.0f)) return 0.0f;
  const float r = repeat(t, length * 2.0f);
  // A triangle wave over twice the length: for t = 4 and length 3, r is 4 and the result is 3 - |4
  // - 3| = 2.
  return length - std::fabs(r - length);
}

float roundHalfEven(float v) {
  if (!std::isfinite(v)) return v;
  const float f = std::floor(v);
  const float d = v - f;  // exact: v and its floor share the exponent range
  float r;
  if (d < 0.5f) {
    r = f;
  } else if (d > 0.5f) {
    r = f + 1.0f;
  } else {
    // A tie goes to the even neighbour: 2.5 has floor 2 and gives 2, 3.5 has floor 3 and gives 4,
    // -2.5 has floor -3 and gives -2.
    r = std::fmod(f, 2.0f) == 0.0f ? f : f + 1.0f;
  }
  return r + 0.0f;
}

int roundHalfEvenToInt(float v) {
  const float r = roundHalfEven(v);
  if (std::isnan(r)) return 0;
  // Casting a float outside the int range is undefined, so it is clamped first. The largest int
  // has no exact float, hence the test against 2^31; -2^31 is exact and may pass to the cast.
  if (r >= 2147483648.0f) return std::numeric_limits<int>::max();
  if (r < -2147483648.0f) return std::numeric_limits<int>::min();
  return static_cast<int>(r);
}

bool approximately(float a, float b) {
  // The tolerance grows with the larger value, about 0.001 at 1000. The tiny lower bound lets 0
  // compare equal to 0 under the strict test below.
  const float tolerance = std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)),
                                   8.0f * std::numeric_limits<float>::denorm_min());
  return std::fabs(b - a) < tolerance;
}

float moveTowards(float current, float target, float maxDelta) {
  // A negative maxDelta moves away from the target: from 5 towards 10 with -1 gives 4.
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

// ---- Angles --------------------------------------------------------------

float normalizeAngle(float deg) {
  if (!std::isfinite(deg)) return 0.0f;
  // fmod leaves a value inside (-360, 360) as it is: skip the call for those.
  float r = deg > -360.0f && deg < 360.0f ? deg : std::fmod(deg, 360.0f);
  if (r < 0.0f) r += 360.0f;
  // A tiny negative angle plus 360 can round to 360 itself, which has to become 0 to stay in [0,
  // 360).
  if (r >= 360.0f) r = 0.0f;
  return r + 0.0f;
}

float deltaAngle(float current, float target) {
  // The result lies in (-180, 180], the short way round: from 350 to 10, repeat(-340, 360) gives
  // 20; from 10 to 350 it gives 340, which becomes -20.
  float d = repeat(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}

float moveTowardsAngle(float current, float target, float maxDelta) {
  const float delta = deltaAngle(current, target);
  if (-maxDelta < delta && delta < maxDelta) return target;
  // Aiming at current + delta takes the short way across 0. The result is not wrapped: 355 towards
  // 30 by at most 10 gives 365.
  return moveTowards(current, current + delta, maxDelta);
}

float lerpAngle(float a, float b, float t) {
  float delta = repeat(b - a, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  // Not wrapped either: halfway from 350 to 10 is 360.
  return a + delta * clamp01(t);
}

namespace {

// These overloads let one spring template serve both float and Vec3; for floats, the sign of the
// product tells whether two offsets point the same way.
float dotOf(float a, float b) { return a * b; }
float dotOf(Vec3 a, Vec3 b) { return glm::dot(a, b); }
float clampLength(float v, float maxLength) { return std::clamp(v, -maxLength, maxLength); }
Vec3 clampLength(Vec3 v, float maxLength) {
  const float len = glm::length(v);
  return len > maxLength ? v * (maxLength / len) : v;
}

// The critically damped spring of "Game Programming Gems 4" (chapter 1.10).
template <class T>
T smoothDampStep(T current, T target, T& velocity, float smoothTime, float deltaTime, float maxSpeed) {
  if (!(deltaTime > 0.0f)) return current;
  // Keeps omega finite when smoothTime is zero or negative.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  // A rational approximation of exp(-x), which stays between 0 and 1 for any positive x, so long
  // frames do not make the spring blow up.
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const T originalTarget = target;
  const T change = clampLength(current - target, maxSpeed * smoothTime);
  target = current - change;
  const T temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  T output = target + (change + temp) * decay;
  // Never overshoot the real target.
  if (dotOf(originalTarget - current, output - originalTarget) > 0.0f) {
    // The dot product is positive once the output is past the target: going from 0 to 10, an
    // output of 10.5 gives 10 * 0.5. Clearing the velocity keeps the next step from carrying on
    // past it.
    output = originalTarget;
    velocity = T(0.0f);
  }
  return output;
}

}  // namespace

float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
  return smoothDampStep(current, target, velocity, smoothTime, deltaTime, maxSpeed);
}

Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime,
                float maxSpeed) {
  return smoothDampStep(current, target, velocity, smoothTime, deltaTime, maxSpeed);
}

// ---- Vectors -------------------------------------------------------------

Vec2 normalizeSafe(Vec2 v) {
  const float len = glm::length(v);
  return len > 1e-5f ? v / len : Vec2(0.0f);
}

Vec3 normalizeSafe(Vec3 v) {
  const float len = glm::length(v);
  return len > 1e-5f ? v / len : Vec3(0.0f);
}

Vec3 moveTowards(Vec3 current, Vec3 target, float maxDistance) {
  const Vec3 delta = target - current;
  const float dist = glm::length(delta);
  // The zero test matters for a negative maxDistance, where the first comparison fails and the
  // division below would be by zero.
  if (dist <= maxDistance || dist == 0.0f) return target;
  return current + delta * (maxDistance / dist);
}

float angleBetween(Vec3 a, Vec3 b) {
  if (glm::dot(a, a) < 1e-20f || glm::dot(b, b) < 1e-20f) return 0.0f;
  // Both arguments carry the same factor |a||b|, so neither vector needs unit length. atan2 also
  // stays accurate near 0 and 180 degrees, where acos does not.
  return std::atan2(glm::length(glm::cross(a, b)), glm::dot(a, b)) * kRadToDeg;
}

float signedAngle(Vec3 from, Vec3 to, Vec3 axis) {
  const float angle = angleBetween(from, to);
  // Turning from +z to +x about +y is +90, the same sense as yawOf. Opposite vectors have a zero
  // cross product and give +180.
  return glm::dot(axis, glm::cross(from, to)) < 0.0f ? -angle : angle;
}

float yawOf(Vec3 direction) {
  const float r = std::atan2(direction.x, direction.z) * kRadToDeg;
  // atan2 returns -180 for a direction straight back whose x is negative zero; folding it gives
  // one value for that heading.
  return r <= -180.0f ? 180.0f : r;
}

Vec3 projectOnPlane(Vec3 v, Vec3 planeNormal) {
  const float sq = glm::dot(planeNormal, planeNormal);
  if (sq < 1e-20f) return v;
  // Dividing by the squared length means the normal need not be a unit vector.
  return v - planeNormal * (glm::dot(v, planeNormal) / sq);
}

// ---- Rotations -----------------------------------------------------------

Quat angleAxis(float deg, Vec3 axis) {
  const Vec3 n = normalizeSafe(axis);
  if (n == Vec3(0.0f)) return identityQuat();
  const double half = static_cast<double>(deg) * (3.14159265358979323846 / 360.0);
  const float s = static_cast<float>(std::sin(half));
  return Quat(static_cast<float>(std::cos(half)), n.x * s, n.y * s, n.z * s);
}

// Roll about z is applied first, then pitch about x, then yaw about y. eulerFromQuat takes the
// same order apart, so the two must change together.
Quat quatFromEuler(Vec3 deg) {
  const Vec3 half = deg * (kDegToRad * 0.5f);
  const float cx = std::cos(half.x), sx = std::sin(half.x);
  const float cy = std::cos(half.y), sy = std::sin(half.y);
  const float cz = std::cos(half.z), sz = std::sin(half.z);
  // qy * qx * qz written out.
  return Quat(cy * cx * cz + sy * sx * sz,   // w
              cy * sx * cz + sy * cx * sz,   // x
              sy * cx * cz - cy * sx * sz,   // y
              cy * cx * sz - sy * sx * cz);  // z
}

Vec3 eulerFromQuat(Quat q) {
  const float len = glm::length(q);
  if (!(len > 0.0f) || !std::isfinite(len)) return Vec3(0.0f);
  q /= len;
  const float x = q.x, y = q.y, z = q.z, w = q.w;
  // Entries of R = Ry * Rx * Rz (row, column).
  const float m12 = 2.0f * (y * z - w * x);  // -sin(pitch)
  const float m02 = 2.0f * (x * z + w * y);  // sin(yaw) cos(pitch)
  const float m22 = 1.0f - 2.0f * (x * x + y * y);
  const float m10 = 2.0f * (x * y + w * z);  // cos(pitch) sin(roll)
  const float m11 = 1.0f - 2.0f * (x * x + z * z);
  const float cosPitch = std::sqrt(m10 * m10 + m11 * m11);
  // atan2 with a non-negative cosine keeps pitch within -90 to 90 and, unlike asin, cannot yield
  // NaN when rounding pushes m12 past 1. Normalising then turns -30 into 330.
  const float pitch = std::atan2(-m12, cosPitch);
  float yaw, roll;
  // Below this, about 0.03 degrees from vertical, both arguments of each atan2 are nearly zero and
  // yaw and roll would be mostly rounding noise.
  if (cosPitch > 5e-4f) {
    yaw = std::atan2(m02, m22);
    roll = std::atan2(m10, m11);
  } else {
    // Straight up or down: yaw and roll turn about the same axis; give it all to yaw.
    const float m00 = 1.0f - 2.0f * (y * y + z * z);
    // With roll taken as 0, m00 is cos(yaw) and m20 is -sin(yaw), which the next line relies on.
    const float m20 = 2.0f * (x * z - w * y);
    yaw = std::atan2(-m20, m00);
    roll = 0.0f;
  }
  return Vec3(normalizeAngle(pitch * kRadToDeg), normalizeAngle(yaw * kRadToDeg), normalizeAngle(roll * kRadToDeg));
}

Quat fromToRotation(Vec3 from, Vec3 to) {
  const Vec3 f = normalizeSafe(from);
  const Vec3 t = normalizeSafe(to);
  if (f == Vec3(0.0f) || t == Vec3(0.0f)) return identityQuat();
  const float d = glm::dot(f, t);
  if (d >= 1.0f - 1e-6f) return identityQuat();
  if (d <= -1.0f + 1e-6f) {
    // Opposite: half a turn about any axis at right angles to `from`.
    Vec3 axis = glm::cross(kRight, f);
    // When `from` lies along the x axis, its cross product with kRight vanishes, so kUp is used
    // instead.
    if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(kUp, f);
    return angleAxis(180.0f, axis);
  }
  const Vec3 c = glm::cross(f, t);
  // With angle a between the vectors, 1 + cos(a) and sin(a) are in the ratio cos(a/2) to sin(a/2),
  // so normalising gives the half-angle quaternion without trigonometry. Near 180 degrees both
  // vanish, which is why opposite vectors are handled above.
  return glm::normalize(Quat(1.0f + d, c.x, c.y, c.z));
}

Quat lookRotation(Vec3 forward, Vec3 up) {
  const Vec3 f = normalizeSafe(forward);
  if (f == Vec3(0.0f)) return identityQuat();
  Vec3 r = glm::cross(up, f);  // up x forward = right in this frame
  const float rl = glm::length(r);
  // With up zero or parallel to forward there is no right axis to derive, so the shortest turn
  // from kForward is used.
  if (rl < 1e-6f) return fromToRotation(kForward, f);
  r /= rl;
  // Up is recomputed, as the caller's up is merely a hint and need not be at right angles to
  // forward; quat_cast needs orthonormal columns.
  const Vec3 u = glm::cross(f, r);
  return glm::normalize(glm::quat_cast(Mat3(r, u, f)));
}

Quat slerp(Quat a, Quat b, float t) { return glm::normalize(glm::slerp(a, b, clamp01(t))); }

float angleBetween(Quat a, Quat b) {
  const Quat d = glm::conjugate(glm::normalize(a)) * glm::normalize(b);
  const float v = glm::length(Vec3(d.x, d.y, d.z));
  // q and -q are the same rotation, so the sign of w is dropped and the angle falls in 0 to 180.
  return 2.0f * std::atan2(v, std::fabs(d.w)) * kRadToDeg;
}

Quat rotateTowards(Quat from, Quat to, float maxDegrees) {
  const float angle = angleBetween(from, to);
  if (angle <= 0.0f) return glm::normalize(to);
  // slerp clamps the fraction: 15 of 60 degrees gives 0.25, a step beyond the angle lands on `to`,
  // and a negative step stays at `from`.
  return slerp(from, to, maxDegrees / angle);
}

// ---- Matrices ------------------------------------------------------------

Mat4 trs(Vec3 translation, Quat rotation, Vec3 scale) {
  Mat4 m = glm::mat4_cast(glm::normalize(rotation));
  // Scaling the columns applies scale before rotation, so a point is scaled, rotated and then
  // moved.
  m[0] *= scale.x;
  m[1] *= scale.y;
  m[2] *= scale.z;
  m[3] = Vec4(translation, 1.0f);
  return m;
}

namespace {

// The rotation part of an affine matrix without shear, and the (signed) scale.
Mat3 rotationPart(const Mat4& m, Vec3* scaleOut) {
  Vec3 c[3] = {Vec3(m[0]), Vec3(m[1]), Vec3(m[2])};
  Vec3 s(glm::length(c[0]), glm::length(c[1]), glm::length(c[2]));
  // A negative determinant means a mirrored matrix, but not which axis was flipped, so x takes the
  // sign. A scale of (1, -2, 1) comes back as (-1, 2, 1) with a half turn about z in the rotation.
  if (glm::dot(glm::cross(c[0], c[1]), c[2]) < 0.0f) s.x = -s.x;
  Vec3 n[3];
  int zeros = 0;
  for (int i = 0; i < 3; ++i) {
    n[i] = std::fabs(s[i]) > 1e-8f ? c[i] / s[i] : Vec3(0.0f);
    if (n[i] == Vec3(0.0f)) ++zeros;
  }
  // With two or more axes flattened the orientation cannot be recovered, so the identity axes
  // stand in.
  if (zeros >= 2) {
    n[0] = kRight;
    n[1] = kUp;
    n[2] = kForward;
  } else if (zeros == 1) {
    // A single flattened axis is rebuilt from the other two, taken in cyclic order so that the
    // result is a rotation and not a mirror image.
    for (int i = 0; i < 3; ++i)
      if (n[i] == Vec3(0.0f)) n[i] = glm::normalize(glm::cross(n[(i + 1) % 3], n[(i + 2) % 3]));
  }
  if (scaleOut) *scaleOut = s;
  return Mat3(n[0], n[1], n[2]);
}

}  // namespace

Trs decomposeTrs(const Mat4& m) {
  Trs out;
  out.translation = Vec3(m[3]);
  out.rotation = glm::normalize(glm::quat_cast(rotationPart(m, &out.scale)));
  return out;
}

Vec3 transformPoint(const Mat4& m, Vec3 point) { return Vec3(m * Vec4(point, 1.0f)); }

Vec3 transformVector(const Mat4& m, Vec3 vector) { return Vec3(m * Vec4(vector, 0.0f)); }

// Just the rotation is applied, so a direction keeps its length whatever the scale;
// transformVector does scale.
Vec3 transformDirection(const Mat4& m, Vec3 direction) { return rotationPart(m, nullptr) * direction; }

Vec3 inverseTransformPoint(const Mat4& m, Vec3 point) {
  // The inverse exists only when no axis of m is scaled to zero.
  return Vec3(glm::affineInverse(m) * Vec4(point, 1.0f));
}

Vec3 inverseTransformVector(const Mat4& m, Vec3 vector) {
  return Vec3(glm::affineInverse(m) * Vec4(vector, 0.0f));
}

Vec3 inverseTransformDirection(const Mat4& m, Vec3 direction) {
  // The transpose of a rotation is its inverse, so this works even where the scale has a zero and
  // affineInverse could not be used.
  return glm::transpose(rotationPart(m, nullptr)) * direction;
}

Mat4 translate(Vec3 offset) {
  Mat4 m(1.0f);
  m[3] = Vec4(offset, 1.0f);
  return m;
}

Mat4 ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
  // LH looks along +z and NO maps depth to -1..1; perspective must use the same pair.
  return glm::orthoLH_NO(left, right, bottom, top, zNear, zFar);
}

Mat4 perspective(float fovYDeg, float aspect, float zNear, float zFar) {
  return glm::perspectiveLH_NO(fovYDeg * kDegToRad, aspect, zNear, zFar);
}

Mat4 worldToCamera(Vec3 position, Quat rotation) {
  // The inverse of the camera's own placement: the position is taken off first, then the rotation
  // is undone. Scale plays no part.
  return glm::mat4_cast(glm::conjugate(glm::normalize(rotation))) * translate(-position);
}

// ---- Colour --------------------------------------------------------------

Color Color::lerp(Color from, Color to, float t) {
  t = clamp01(t);
  return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
          from.a + (to.a - from.a) * t};
}

Color Color::fromHsv(float h, float s, float v) {
  // Hue wraps, so 1 is the same as 0 and -0.25 the same as 0.75; it is then split into six
  // sectors. Value is not clamped, so colours brighter than 1 are possible.
  h = repeat(h, 1.0f) * 6.0f;
  s = clamp01(s);
  const int sector = std::min(5, static_cast<int>(h));
  const float f = h - static_cast<float>(sector);
  const float p = v * (1.0f - s);
  const float q = v * (1.0f - s * f);
  const float t = v * (1.0f - s * (1.0f - f));
  // For hue 0.5 with s and v at 1, the sector is 3 and f is 0, so p = 0 and q = 1 give (0, 1, 1),
  // cyan.
  switch (sector) {
    case 0: return {v, t, p, 1.0f};
    case 1: return {q, v, p, 1.0f};
    case 2: return {p, v, t, 1.0f};
    case 3: return {p, q, v, 1.0f};
    case 4: return {t, p, v, 1.0f};
    default: return {v, p, q, 1.0f};
  }
}

// ---- Boxes ---------------------------------------------------------------

void Bounds::encapsulate(Vec3 point) { *this = fromMinMax(glm::min(min(), point), glm::max(max(), point)); }

void Bounds::encapsulate(const Bounds& other) {
  *this = fromMinMax(glm::min(min(), other.min()), glm::max(max(), other.max()));
}

bool Bounds::contains(Vec3 p) const {
  const Vec3 lo = min(), hi = max();
  return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z;
}

// Boxes meet when their ranges overlap on all three axes; the comparisons are inclusive, so boxes
// that merely touch count, as points on a face do in contains.
bool Bounds::intersects(const Bounds& o) const {
  const Vec3 lo = min(), hi = max(), olo = o.min(), ohi = o.max();
  return lo.x <= ohi.x && hi.x >= olo.x && lo.y <= ohi.y && hi.y >= olo.y && lo.z <= ohi.z && hi.z >= olo.z;
}

}  // namespace eng
