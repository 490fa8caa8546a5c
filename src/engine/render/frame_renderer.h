#pragma once
// One frame on the screen: every enabled camera that draws to the screen, by
// depth, then the UI on top, into an off-screen picture of the screen's size
// that is shown in the window and read for screenshots. While it lives it is
// the engine's render backend: Camera::render() into a render texture draws
// for real and screen captures read the last frame. Needs a current OpenGL
// 3.3 context for its whole life.

#include "engine/render/gl_target.h"
#include "engine/render/scene_renderer.h"
#include "engine/render/ui_renderer.h"

#include <functional>
#include <memory>

namespace eng {

class Engine;
class Camera;
class Texture2D;
class UiDrawList;

class FrameRenderer {
 public:
  explicit FrameRenderer(Engine& engine);
  ~FrameRenderer();
  FrameRenderer(const FrameRenderer&) = delete;
  FrameRenderer& operator=(const FrameRenderer&) = delete;

  // False when the shaders did not build (logged); nothing is drawn then.
  bool ready() const { return scene_.ready() && ui_.ready(); }
  // Draws the frame at the engine's screen size with the given UI, else with
  // what the UI source puts into a fresh list (nothing when there is none).
  void renderFrame(const UiDrawList* ui = nullptr);
  // The UI toolkit's drawing: fills a list with the canvases of this frame.
  void setUiSource(std::function<void(UiDrawList&)> source) { uiSource_ = std::move(source); }
  // Shows the last frame in the bound window frame buffer of that size.
  void present(int windowWidth, int windowHeight);
  // The last frame (RGB24, the screen's size); null before the first frame.
  std::shared_ptr<Texture2D> readFrame();
  // Draws a camera into its target texture (with the texture's anti-aliasing).
  bool renderCameraToTexture(Camera& camera);

  SceneRenderer& scene() { return scene_; }
  int frameCount() const { return frames_; }

 private:
  Engine& engine_;
  SceneRenderer scene_;
  UiRenderer ui_;
  GlTarget screen_, offscreen_;
  std::function<void(UiDrawList&)> uiSource_;
  std::unique_ptr<UiDrawList> uiList_;
  int frames_ = 0;
};

}  // namespace eng
