#include "engine/render/shadow_map.h"

#include "engine/log.h"
#include "engine/scene_data/camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// Casters up to this far behind the covered sphere (towards the sun) still throw their shadow into it.
constexpr float kReachTowardsSun = 400.0f;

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
