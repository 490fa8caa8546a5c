#pragma once
// Vectors, rotations and matrices for the whole game, on GLM (single precision).
//
// Conventions, fixed for every layer:
// - Left-handed frame: X right, Y up, Z forward; metres; angles in degrees.
// - Euler angles (x, y, z) = (pitch, yaw, roll). The rotation is R = Ry * Rx * Rz:
//   roll is applied first, then pitch, yaw last. Positive yaw turns +Z towards +X,
//   positive pitch turns +Z towards -Y (looks down), positive roll turns +X towards +Y.
// - Euler angles read back each in [0, 360).
// - The camera looks down +Z; projections map +Z into the screen (OpenGL depth -1..1).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat3 = glm::mat3;
using Mat4 = glm::mat4;

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.0f;
inline constexpr float kRadToDeg = 180.0f / kPi;

inline constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};
inline constexpr Vec3 kLeft{-1.0f, 0.0f, 0.0f};
inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kDown{0.0f, -1.0f, 0.0f};
inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 kBack{0.0f, 0.0f, -1.0f};

// glm's Quat() is uninitialised; use this for "no rotation".
inline Quat identityQuat() { return Quat(1.0f, 0.0f, 0.0f, 0.0f); }

// ---- Scalars -------------------------------------------------------------

float clamp01(float v);
// Clamped to [0, 1].
float lerp(float a, float b, float t);
// 0 when a == b; otherwise the clamped position of v between a and b.
float inverseLerp(float a, float b, float v);
// t wrapped into [0, length).
float repeat(float t, float length);
// t bounced between 0 and length.
float pingPong(float t, float length);
// Rounds to the nearest whole number, exact halves to the even neighbour (2.5 -> 2).
float roundHalfEven(float v);
int roundHalfEvenToInt(float v);
// Equal within max(1e-6 * the larger magnitude, 8 * the smallest positive float).
bool approximately(float a, float b);
// Moves current towards target by at most maxDelta, never past it.
float moveTowards(float current, float target, float maxDelta);

// ---- Angles (degrees) ----------------------------------------------------

// The angle wrapped into [0, 360).
float normalizeAngle(float deg);
// Shortest signed turn from current to target, in (-180, 180].
float deltaAngle(float current, float target);
// Like moveTowards, turning the short way round.
float moveTowardsAngle(float current, float target, float maxDelta);
// Like lerp, turning the short way round; t clamped to [0, 1].
float lerpAngle(float a, float b, float t);

// Critically damped spring towards target. velocity is kept by the caller between
// calls; deltaTime is the frame step in seconds.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = 1e30f);
Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float deltaTime,
                float maxSpeed = 1e30f);

// ---- Vectors -------------------------------------------------------------

// Unit vector, or zero when the length is at most 1e-5.
Vec2 normalizeSafe(Vec2 v);
Vec3 normalizeSafe(Vec3 v);
Vec3 moveTowards(Vec3 current, Vec3 target, float maxDistance);
// Unsigned angle in [0, 180]; 0 when either vector is (nearly) zero.
float angleBetween(Vec3 a, Vec3 b);
// angleBetween with the sign of the turn about axis (left-hand rule: positive is
// clockwise when looking along the axis).
float signedAngle(Vec3 from, Vec3 to, Vec3 axis);
// Heading of a direction: atan2(x, z) in degrees, in (-180, 180]; +Z is 0, +X is 90.
float yawOf(Vec3 direction);
// Project v onto the plane with the given normal.
Vec3 projectOnPlane(Vec3 v, Vec3 planeNormal);

// ---- Rotations -----------------------------------------------------------

// Rotation of deg degrees about axis (axis need not be unit length).
Quat angleAxis(float deg, Vec3 axis);
Quat quatFromEuler(Vec3 deg);
inline Quat quatFromEuler(float pitch, float yaw, float roll) { return quatFromEuler(Vec3(pitch, yaw, roll)); }
// (pitch, yaw, roll) each in [0, 360). Near straight up or down, roll reads 0 and the
// turn goes into yaw.
Vec3 eulerFromQuat(Quat q);
// Rotation whose forward (+Z) is `forward` and whose up is as close to `up` as it can be.
// Zero forward gives identity; forward parallel to up turns the shortest way from +Z.
Quat lookRotation(Vec3 forward, Vec3 up = kUp);
// Shortest rotation taking direction `from` onto `to`.
Quat fromToRotation(Vec3 from, Vec3 to);
// Shortest-path spherical interpolation; t clamped to [0, 1].
Quat slerp(Quat a, Quat b, float t);
// Angle of the rotation between a and b, in [0, 180].
float angleBetween(Quat a, Quat b);
// Turns from towards to by at most maxDegrees.
Quat rotateTowards(Quat from, Quat to, float maxDegrees);
inline Vec3 rotate(Quat q, Vec3 v) { return q * v; }
inline Vec3 forwardOf(Quat q) { return q * kForward; }
inline Vec3 upOf(Quat q) { return q * kUp; }
inline Vec3 rightOf(Quat q) { return q * kRight; }

// ---- Matrices ------------------------------------------------------------

// Translation * rotation * scale.
Mat4 trs(Vec3 translation, Quat rotation, Vec3 scale = Vec3(1.0f));

struct Trs {
  Vec3 translation{0.0f};
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 scale{1.0f};
};
// Splits a matrix built by trs() (no shear) back into its parts. A mirrored matrix
// reads as a negative x scale.
Trs decomposeTrs(const Mat4& m);

Vec3 transformPoint(const Mat4& m, Vec3 point);
// Rotated and scaled, not moved.
Vec3 transformVector(const Mat4& m, Vec3 vector);
// Rotated only: keeps its length whatever the scale.
Vec3 transformDirection(const Mat4& m, Vec3 direction);
Vec3 inverseTransformPoint(const Mat4& m, Vec3 point);
Vec3 inverseTransformVector(const Mat4& m, Vec3 vector);
Vec3 inverseTransformDirection(const Mat4& m, Vec3 direction);

Mat4 translate(Vec3 offset);
// Left-handed orthographic projection, clip depth -1 (near) to 1 (far).
Mat4 ortho(float left, float right, float bottom, float top, float zNear, float zFar);
// Left-handed perspective projection; vertical field of view in degrees.
Mat4 perspective(float fovYDeg, float aspect, float zNear, float zFar);
// View matrix of a camera at position with rotation: world +Z in front of the camera
// stays +Z in view space. Scale is ignored.
Mat4 worldToCamera(Vec3 position, Quat rotation);

// ---- Colour --------------------------------------------------------------

struct Color {
  float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;

  static const Color white, black, red, green, blue, yellow, cyan, magenta, gray, clear;

  // t clamped to [0, 1].
  static Color lerp(Color from, Color to, float t);
  // Hue, saturation and value in [0, 1]; alpha 1.
  static Color fromHsv(float h, float s, float v);

  friend bool operator==(const Color&, const Color&) = default;
  Color operator*(float k) const { return {r * k, g * k, b * k, a * k}; }
  Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  Vec4 toVec4() const { return {r, g, b, a}; }
};

inline constexpr Color Color::white{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::black{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::red{1.0f, 0.0f, 0.0f, 1.0f};
inline constexpr Color Color::green{0.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::blue{0.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::yellow{1.0f, 1.0f, 0.0f, 1.0f};
inline constexpr Color Color::cyan{0.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Color::magenta{1.0f, 0.0f, 1.0f, 1.0f};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1.0f};
inline constexpr Color Color::clear{0.0f, 0.0f, 0.0f, 0.0f};

// ---- Rectangles and boxes ------------------------------------------------

// Axis-aligned 2D rectangle from its lower corner (x, y) and its size.
struct Rect {
  float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

  static Rect fromMinMax(Vec2 min, Vec2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }
  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 size() const { return {width, height}; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  // Lower edges inside, upper edges outside, so tiled rects never share a point.
  bool contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
  bool overlaps(const Rect& o) const {
    return o.x < x + width && o.x + o.width > x && o.y < y + height && o.y + o.height > y;
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// Axis-aligned 3D box from its centre and half size.
struct Bounds {
  Vec3 center{0.0f};
  Vec3 extents{0.0f};

  static Bounds fromMinMax(Vec3 min, Vec3 max) { return {(min + max) * 0.5f, (max - min) * 0.5f}; }
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  Vec3 size() const { return extents * 2.0f; }
  // Grows to take in the point or box.
  void encapsulate(Vec3 point);
  void encapsulate(const Bounds& other);
  // Faces count as inside.
  bool contains(Vec3 point) const;
  bool intersects(const Bounds& other) const;
  // The box around this box's eight corners after the transform.
  Bounds transformed(const Mat4& m) const {
    const Vec3 c(m * Vec4(center, 1.0f));
    const Mat3 a = Mat3(m);
    Vec3 e(0.0f);
    for (int col = 0; col < 3; ++col) e += glm::abs(a[col]) * extents[col];
    return {c, e};
  }
  friend bool operator==(const Bounds&, const Bounds&) = default;
};

}  // namespace eng
