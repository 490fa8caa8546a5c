/*
 * Copies the screen into textures, using real pixels when the render backend can supply them and
 * otherwise one flat colour taken from the main camera. Both public functions try shownFrame()
 * first and fall back to screenColour() over the size held by Screen.
 */
#include "engine/scene_data/capture.h"

#include "engine/engine.h"
#include "engine/scene_data/camera.h"
#include "engine/scene_data/display.h"
#include "engine/scene_data/render_backend.h"

namespace eng {

namespace {
glm::vec4 screenColour(Engine& engine) {
  const Camera* cam = Camera::main(engine);
  // A main camera that draws into a texture leaves the screen itself black.
  if (!cam || cam->targetTexture) return {0, 0, 0, 1};
  glm::vec4 c = cam->clearColor();
  c.a = 1.0f;
  return c;
}

// Null covers both a backend with no reader and a reader that returned nothing; callers treat the
// two alike.
std::shared_ptr<Texture2D> shownFrame(Engine& engine) {
  const auto& read = RenderBackend::of(engine).readScreen;
  return read ? read() : nullptr;
}
}  // namespace

std::shared_ptr<Texture2D> captureScreen(Engine& engine) {
  if (auto shown = shownFrame(engine)) {
    shown->name = "Screenshot";
    return shown;
  }
  const Screen& s = Screen::of(engine);
  auto tex = std::make_shared<Texture2D>(s.width, s.height, TextureFormat::RGB24, false);
  tex->name = "Screenshot";
  tex->fill(screenColour(engine));
  return tex;
}

void readScreenPixels(Engine& engine, Texture2D& into, const RectF& rect, int destX, int destY) {
  if (auto shown = shownFrame(engine)) {
    for (int y = 0; y < static_cast<int>(rect.height); ++y)
      for (int x = 0; x < static_cast<int>(rect.width); ++x) {
        // Pixels off the screen are skipped and their destinations keep what they held: a
        // rectangle at x = -2 starts writing at destX + 2. Fractions of the rectangle are cut off,
        // so a width of 10.7 copies 10 columns.
        const int sx = static_cast<int>(rect.x) + x, sy = static_cast<int>(rect.y) + y;
        if (sx >= 0 && sy >= 0 && sx < shown->width() && sy < shown->height())
          into.setPixel(destX + x, destY + y, shown->getPixel(sx, sy));
      }
    return;
  }
  const Screen& s = Screen::of(engine);
  const glm::vec4 c = screenColour(engine);
  for (int y = 0; y < static_cast<int>(rect.height); ++y)
    for (int x = 0; x < static_cast<int>(rect.width); ++x) {
      const int sx = static_cast<int>(rect.x) + x, sy = static_cast<int>(rect.y) + y;
      if (sx >= 0 && sy >= 0 && sx < s.width && sy < s.height) into.setPixel(destX + x, destY + y, c);
    }
}

}  // namespace eng
