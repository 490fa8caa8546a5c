#include "engine/render/shadow_map.h"

#include "engine/log.h"
#include "engine/object.h"
#include "engine/scene_data/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// Casters up to this far behind the covered sphere (towards the sun) still throw their shadow into it.
constexpr float kReachTowardsSun = 400.0f;
// How far from a surface point's own texel the lit shader's lookups read,
// in texels: 1.5 off the surface, taps 1.5 x 0.79 out, and the filter's
// neighbour texel (3.7 at most), with room for the rounding of positions.
constexpr float kLookupReach = 5.0f;

// The convex outline of points in the plane, counter-clockwise (fewer than
// three points when they all lie on one line).
std::vector<glm::vec2> outline(std::vector<glm::vec2> points) {
  if (points.size() < 3) return points;
  std::sort(points.begin(), points.end(), [](const glm::vec2& a, const glm::vec2& b) {
    return a.x != b.x ? a.x < b.x : a.y < b.y;
  });
  auto turn = [](const glm::vec2& o, const glm::vec2& a, const glm::vec2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
  };
  std::vector<glm::vec2> hull(points.size() * 2);
  size_t k = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    while (k >= 2 && turn(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
    hull[k++] = points[i];
  }
  for (size_t i = points.size() - 1, lower = k + 1; i > 0; --i) {
    while (k >= lower && turn(hull[k - 2], hull[k - 1], points[i - 1]) <= 0) --k;
    hull[k++] = points[i - 1];
  }
  hull.resize(k > 1 ? k - 1 : k);
  return hull;
}

}  // namespace

ShadowMap::~ShadowMap() { release(); }

void ShadowMap::release() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (depth_) glDeleteTextures(1, &depth_);
  fbo_ = depth_ = 0;
  size_ = 0;
}

bool ShadowMap::ensure(int size) {
  GLint maxSize = 2048;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
  size = std::clamp(size, 16, static_cast<int>(maxSize));
  if (fbo_ && size == size_) return true;
  if (refused_ && size == size_) return false;
  release();
  GLint bound = 0;  // the caller's target stays bound
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  glGenTextures(1, &depth_);
  glBindTexture(GL_TEXTURE_2D, depth_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
  if (!ok) {
    if (!refused_) logError("a {0}x{0} shadow map is not supported by the driver; no sun shadows", size);
    release();
    refused_ = true;
    size_ = size;
    return false;
  }
  refused_ = false;
  size_ = size;
  return true;
}

void ShadowMap::fit(const Camera& camera, const glm::vec3& sunDirection, float distance) {
  const float nearZ = std::max(camera.nearClipPlane, 0.01f);
  const float farZ = std::clamp(distance, nearZ + 0.1f, std::max(camera.farClipPlane, nearZ + 0.1f));
  glm::vec3 corners[8];
  int k = 0;
  for (float z : {nearZ, farZ})
    for (float y : {0.0f, 1.0f})
      for (float x : {0.0f, 1.0f}) corners[k++] = camera.viewportToWorldPoint({x, y, z});
  glm::vec3 center(0.0f);
  for (const glm::vec3& c : corners) center += c / 8.0f;
  float radius = 0.0f;
  for (const glm::vec3& c : corners) radius = std::max(radius, glm::length(c - center));
  radius = std::ceil(radius);  // a steady size while the camera turns

  glm::vec3 dir = glm::length(sunDirection) > 1e-5f ? glm::normalize(sunDirection) : glm::vec3(0, -1, 0);
  const glm::vec3 up = std::abs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  const float back = radius + kReachTowardsSun;
  const glm::mat4 view = glm::lookAt(center - dir * back, center, up);
  glm::mat4 projection = glm::ortho(-radius, radius, -radius, radius, 0.0f, back + radius);
  // Move in whole texels: the same world point stays on the same texel.
  const glm::vec4 origin = projection * view * glm::vec4(0, 0, 0, 1) * (static_cast<float>(std::max(size_, 1)) * 0.5f);
  const glm::vec2 shift = (glm::round(glm::vec2(origin)) - glm::vec2(origin)) * (2.0f / static_cast<float>(std::max(size_, 1)));
  projection[3][0] += shift.x;
  projection[3][1] += shift.y;
  viewProjection_ = projection * view;
  planes_ = frustumPlanes(viewProjection_);
  texelWorld_ = 2.0f * radius / static_cast<float>(std::max(size_, 1));
  fitView(camera, distance);
}

void ShadowMap::fitView(const Camera& camera, float distance) {
  // The drawn volume cut where shadows have faded out: a lit point nearer than
  // `distance` to the eye lies no deeper than that along the view.
  viewKnown_ = false;
  viewEdges_.clear();
  if (!camera.object()) return;
  const glm::mat4 toWorld = glm::inverse(camera.projectionMatrix() * camera.worldToCameraMatrix());
  const glm::vec3 eye = camera.object()->position(), forward = camera.object()->forward();
  const float cut = distance * 1.001f + 0.01f;
  glm::vec3 corners[8];
  float depth[8];
  for (int i = 0; i < 8; ++i) {
    const glm::vec4 p = toWorld * glm::vec4(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f, 1.0f);
    corners[i] = glm::vec3(p) / p.w;
    depth[i] = glm::dot(corners[i] - eye, forward);
    if (!std::isfinite(depth[i])) return;
  }
  std::vector<glm::vec3> kept;
  for (int i = 0; i < 8; ++i) {
    if (depth[i] <= cut) kept.push_back(corners[i]);
    for (int bit : {1, 2, 4}) {  // each edge once, from its corner with the bit clear
      const int j = i | bit;
      if (j == i || (depth[i] <= cut) == (depth[j] <= cut)) continue;
      kept.push_back(glm::mix(corners[i], corners[j], (cut - depth[i]) / (depth[j] - depth[i])));
    }
  }
  if (kept.empty()) return;
  const float half = static_cast<float>(size_) * 0.5f;
  std::vector<glm::vec2> image;
  for (const glm::vec3& p : kept) image.push_back((glm::vec2(viewProjection_ * glm::vec4(p, 1.0f)) + 1.0f) * half);
  viewLo_ = viewHi_ = image.front();
  for (const glm::vec2& p : image) {
    viewLo_ = glm::min(viewLo_, p);
    viewHi_ = glm::max(viewHi_, p);
  }
  const std::vector<glm::vec2> hull = outline(image);
  for (size_t i = 0; hull.size() >= 3 && i < hull.size(); ++i) {
    const glm::vec2 a = hull[i], b = hull[(i + 1) % hull.size()];
    const float length = glm::length(b - a);
    if (!(length > 1e-3f)) continue;
    const glm::vec2 out = glm::vec2(b.y - a.y, a.x - b.x) / length;  // the outline runs counter-clockwise
    viewEdges_.push_back({out, glm::dot(out, a)});
  }
  viewKnown_ = true;
}

bool ShadowMap::mayShadowView(const Aabb& box) const {
  if (!viewKnown_) return true;
  const Aabb seen = box.transformed(viewProjection_);
  const float half = static_cast<float>(size_) * 0.5f;
  const glm::vec2 centre = (glm::vec2(seen.center) + 1.0f) * half, extents = glm::vec2(seen.extents) * half;
  // Room for the rounding of coordinates as large as the map.
  const float reach = kLookupReach + 1e-4f * static_cast<float>(size_);
  if (glm::any(glm::greaterThan(centre - extents, viewHi_ + reach)) ||
      glm::any(glm::lessThan(centre + extents, viewLo_ - reach)))
    return false;
  for (const glm::vec3& e : viewEdges_) {
    const glm::vec2 n(e);
    if (glm::dot(n, centre) - glm::dot(glm::abs(n), extents) > e.z + reach) return false;
  }
  return true;
}

void ShadowMap::begin() const {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, size_, size_);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
}

bool ShadowMap::outside(const Aabb& box) const { return eng::outside(planes_, box); }

bool ShadowMap::mayCoverTexel(const Aabb& box) const {
  // The sun's projection is orthographic: the box's image is the box around its corners' images.
  const Aabb seen = box.transformed(viewProjection_);
  const float half = static_cast<float>(size_) * 0.5f;
  // A twentieth of a texel to spare, far above the rounding of positions and the rasteriser's snapping.
  constexpr float kSpare = 0.05f;
  auto holdsCentre = [&](float lo, float hi) {
    // Texel k's centre lies at k + 0.5 in window coordinates.
    return std::floor((hi + 1.0f) * half + kSpare - 0.5f) >= std::ceil((lo + 1.0f) * half - kSpare - 0.5f);
  };
  const glm::vec3 lo = seen.center - seen.extents, hi = seen.center + seen.extents;
  return holdsCentre(lo.x, hi.x) && holdsCentre(lo.y, hi.y);
}

glm::mat4 ShadowMap::textureMatrix() const {
  const glm::mat4 bias(0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1.0f);
  return bias * viewProjection_;
}

}  // namespace eng
