/*
 * Streams the vertices of a finished UI list into one buffer and draws them batch by batch, each
 * batch being a range of triangles with its own texture and optional scissor. The constructor
 * records the vertex layout once, and render() relies on it by binding the vertex array again.
 * Depth testing is off, so a later batch covers an earlier one purely by list order.
 */
#include "engine/render/ui_renderer.h"

#include "engine/render/gpu_cache.h"
#include "engine/render/ui_draw_list.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace eng {

namespace {
// Positions arrive as screen pixels, and the locations 0 to 2 must match the attribute indices
// enabled in the constructor.
constexpr const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";
constexpr const char* kFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() { fragColor = texture(uTexture, vUv) * vColor; }
)";
}  // namespace

UiRenderer::UiRenderer() {
  program_.build("UI", kVertex, kFragment);
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, color)));
  glBindVertexArray(0);
}

UiRenderer::~UiRenderer() {
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

void UiRenderer::render(const UiDrawList& list, GpuCache& textures, int screenWidth, int screenHeight) {
  if (!ready() || list.empty()) return;
  glViewport(0, 0, screenWidth, screenHeight);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha uses GL_ONE so coverage adds up: 0.5 over 0.5 gives 0.75, where GL_SRC_ALPHA would give
  // 0.5.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  program_.use();
  // The origin is the lower-left corner with y upwards, as glScissor expects, so clip rects and
  // vertices share coordinates.
  program_.set("uProjection", glm::ortho(0.0f, static_cast<float>(screenWidth), 0.0f, static_cast<float>(screenHeight)));
  program_.set("uTexture", 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  const auto& v = list.vertices();
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(UiVertex)), v.data(), GL_STREAM_DRAW);
  const GpuCache::Pass pass(textures);  // the list is built: its pictures stay as they are
  for (const UiDrawList::Batch& b : list.batches()) {
    if (b.clip) {
      // Rounds outwards so partly covered pixels stay: 10.4 to 20.2 becomes 10 to 21, a width of
      // 11.
      const int x0 = static_cast<int>(std::floor(b.clip->x)), y0 = static_cast<int>(std::floor(b.clip->y));
      const int x1 = static_cast<int>(std::ceil(b.clip->xMax())), y1 = static_cast<int>(std::ceil(b.clip->yMax()));
      if (x1 <= x0 || y1 <= y0) continue;
      glEnable(GL_SCISSOR_TEST);
      glScissor(x0, y0, x1 - x0, y1 - y0);
    } else {
      // The scissor state carries over from the previous batch, so an unclipped one must switch it
      // off.
      glDisable(GL_SCISSOR_TEST);
    }
    glBindTexture(GL_TEXTURE_2D, textures.texture(b.texture));
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
  }
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

}  // namespace eng
