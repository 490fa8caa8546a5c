#pragma once
// Draws a UiDrawList over the frame, blended, in list order, each batch cut
// to its clip rectangle. Needs a current OpenGL 3.3 context.

#include "engine/render/gl_program.h"

namespace eng {

class GpuCache;
class UiDrawList;

class UiRenderer {
 public:
  UiRenderer();
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  bool ready() const { return program_.valid(); }
  // Into the bound frame buffer, which is screenWidth x screenHeight pixels.
  void render(const UiDrawList& list, GpuCache& textures, int screenWidth, int screenHeight);

 private:
  GlProgram program_;
  GLuint vao_ = 0, vbo_ = 0;
};

}  // namespace eng
