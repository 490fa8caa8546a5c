#pragma once
// The sun's shadow map: one depth picture seen from the sun, covering the
// part of the camera's view up to the quality level's shadow distance. The
// covered box is a sphere around that part of the view, its centre moved in
// whole texels, so shadows keep still while the camera turns and moves.
// Needs a current OpenGL 3.3 context.

#include "engine/render/frustum.h"
#include "engine/render/gl.h"

#include <glm/glm.hpp>

#include <vector>

namespace eng {

class Camera;

class ShadowMap {
 public:
  ShadowMap() = default;
  ~ShadowMap();
  ShadowMap(const ShadowMap&) = delete;
  ShadowMap& operator=(const ShadowMap&) = delete;

  // (Re)makes the depth picture at size x size texels; false (logged once) when the driver refuses.
  bool ensure(int size);
  // Aims the light at the camera's view up to `distance` metres; sunDirection is the way the light travels.
  // That part of the drawn view is also where lit surfaces read the map.
  void fit(const Camera& camera, const glm::vec3& sunDirection, float distance);
  // Binds the map for drawing casters: depth cleared, viewport set.
  void begin() const;
  // Whether a box lies outside what the map covers (casters there are not drawn).
  bool outside(const Aabb& box) const;
  // False when the box, seen from the sun, holds no texel's centre: what lies
  // inside it cannot write a texel (a caster smaller than a texel, between centres).
  bool mayCoverTexel(const Aabb& box) const;
  // False when the box, seen from the sun, lies farther from the image of the
  // view up to the shadow distance than a surface there looks up: what lies
  // inside it writes no texel that the camera's picture reads.
  bool mayShadowView(const Aabb& box) const;

  const glm::mat4& lightViewProjection() const { return viewProjection_; }
  // World point to (u, v, depth) in 0..1.
  glm::mat4 textureMatrix() const;
  GLuint texture() const { return depth_; }
  int size() const { return size_; }
  // Metres one texel covers: what a receiver looks up off its surface.
  float texelWorldSize() const { return texelWorld_; }

 private:
  void release();
  void fitView(const Camera& camera, float distance);
  GLuint fbo_ = 0, depth_ = 0;
  int size_ = 0;
  bool refused_ = false;
  glm::mat4 viewProjection_{1.0f};
  Frustum planes_{};
  float texelWorld_ = 0.1f;
  // The image of the view (texels) as its bounding box and the lines of its
  // outline, (normal, offset) with the inside at dot(normal, p) <= offset;
  // unknown (a degenerate view) leaves every caster in.
  bool viewKnown_ = false;
  glm::vec2 viewLo_{0.0f}, viewHi_{0.0f};
  std::vector<glm::vec3> viewEdges_;
};

}  // namespace eng
