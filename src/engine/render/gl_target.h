#pragma once
// An off-screen frame buffer: RGBA8 colour and a 24-bit depth buffer, with
// optional multisampling resolved into a plain colour buffer for reading.

#include "engine/render/gl.h"
#include "engine/scene_data/texture.h"

#include <vector>

namespace eng {

class GlTarget {
 public:
  GlTarget() = default;
  ~GlTarget();
  GlTarget(const GlTarget&) = delete;
  GlTarget& operator=(const GlTarget&) = delete;

  // (Re)creates the buffers when the size or sample count changed; false (logged) when the driver refuses.
  bool ensure(int width, int height, int samples = 1);
  void bind() const;  // for drawing, viewport set to the whole target
  int width() const { return width_; }
  int height() const { return height_; }
  // The resolved pixels, lower-left row first.
  std::vector<Color32> readPixels();
  // Copies the picture into the bound window frame buffer of the given size.
  void blitToWindow(int windowWidth, int windowHeight);

 private:
  void release();
  void resolve();

  GLuint fbo_ = 0, colour_ = 0, depth_ = 0;
  GLuint resolveFbo_ = 0, resolveColour_ = 0;  // only with multisampling
  int width_ = 0, height_ = 0, samples_ = 0;
};

}  // namespace eng
