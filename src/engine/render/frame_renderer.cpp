/*
 * Draws every camera without a target texture into one off-screen target, lowest depth first, then
 * the UI, and leaves the window itself to present(). A second target serves cameras that do have a
 * texture, and its pixels are read back into that texture. Both paths share one scene renderer,
 * whose cache also gives the UI its textures.
 */
#include "engine/render/frame_renderer.h"

#include "engine/engine.h"
#include "engine/render/ui_draw_list.h"
#include "engine/scene_data/camera.h"
#include "engine/scene_data/display.h"
#include "engine/scene_data/render_backend.h"
#include "engine/scene_data/texture.h"

#include <algorithm>

namespace eng {

FrameRenderer::FrameRenderer(Engine& engine) : engine_(engine) {
  RenderBackend& backend = RenderBackend::of(engine_);
  backend.renderCamera = [this](Camera& c) { return renderCameraToTexture(c); };
  backend.readScreen = [this] { return readFrame(); };
}

// The hooks capture this, so they are cleared before the members they use are destroyed.
FrameRenderer::~FrameRenderer() {
  RenderBackend& backend = RenderBackend::of(engine_);
  backend.renderCamera = nullptr;
  backend.readScreen = nullptr;
}

void FrameRenderer::renderFrame(const UiDrawList* ui) {
  const Screen& s = Screen::of(engine_);
  // The quality level's anti-aliasing takes effect with the next frame.
  if (!ready() || !screen_.ensure(s.width, s.height, QualitySettings::of(engine_).antiAliasing)) return;
  screen_.bind();
  // glClear obeys the scissor test; a rectangle left on would keep the rest of the old picture.
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  std::vector<Camera*> cameras;
  for (Camera* c : Camera::allCameras(engine_))
    if (!c->targetTexture) cameras.push_back(c);
  // Cameras of equal depth keep their listed order: depths 1, 0, 0 draw as second, third, first.
  std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  for (Camera* c : cameras) {
    c->notifyPreCull();
    scene_.render(engine_, *c, screen_.width(), screen_.height());
  }
  if (!ui && uiSource_) {
    if (!uiList_) uiList_ = std::make_unique<UiDrawList>();
    uiList_->clear();
    uiSource_(*uiList_);
    ui = uiList_.get();
  }
  if (ui) {
    // A UI source that renders a camera into a texture leaves frame buffer 0 bound, so the screen
    // target is bound again.
    screen_.bind();
    ui_.render(*ui, scene_.cache(), screen_.width(), screen_.height());
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  ++frames_;
}

void FrameRenderer::present(int windowWidth, int windowHeight) { screen_.blitToWindow(windowWidth, windowHeight); }

std::shared_ptr<Texture2D> FrameRenderer::readFrame() {
  // frames_ grows only at the end of renderFrame, so frames that returned early do not count.
  if (frames_ == 0) return nullptr;
  auto tex = std::make_shared<Texture2D>(screen_.width(), screen_.height(), TextureFormat::RGB24, false);
  tex->setPixels32(screen_.readPixels());
  return tex;
}

bool FrameRenderer::renderCameraToTexture(Camera& camera) {
  RenderTexture* target = camera.targetTexture.get();
  if (!target || !ready()) return false;
  if (!offscreen_.ensure(target->width(), target->height(), target->antiAliasing)) return false;
  offscreen_.bind();
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  scene_.render(engine_, camera, target->width(), target->height());
  const bool ok = target->setPixels32(offscreen_.readPixels());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return ok;
}

}  // namespace eng
