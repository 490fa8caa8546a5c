#pragma once
// A display for window tests: a private Xvfb started for the test process (the
// display number chosen by Xvfb itself, so parallel tests never collide),
// a hidden 1280x720 window with its OpenGL context, and a frame renderer on
// the fixture's engine. Tests skip when no display can be started.

#include "engine/engine.h"
#include "engine/render/frame_renderer.h"
#include "engine/render/ui_source.h"
#include "engine/window/window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace render_test {

class GlTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  // A camera tagged "MainCamera" at (0, 0, -5) looking along +z, clearing to a solid colour.
  eng::Camera* addCamera(const glm::vec4& background);
  // The pixel of the last frame at (x, y) from the lower-left corner, 0..255 per channel.
  glm::ivec4 pixel(int x, int y);
  void drawFrame(const eng::UiDrawList* ui = nullptr);
  // One frame with the canvases of the engine drawn over the scene.
  void drawFrameWithUi(eng::UiSource& source);

  std::unique_ptr<eng::Engine> engine;
  std::unique_ptr<eng::Window> window;
  std::unique_ptr<eng::FrameRenderer> renderer;
  std::shared_ptr<eng::Texture2D> frame;

 private:
  static std::string skipReason_;
};

}  // namespace render_test
