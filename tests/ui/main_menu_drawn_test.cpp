// The main menu as the renderer draws it (Xvfb with Mesa's software renderer):
// the menu bar runs along the top of the screen with the home group's buttons.
#include "core/core.h"
#include "core/game_hooks.h"
#include "core/game_scenes.h"
#include "ui/ui_hooks.h"
#include "ui/ui_setup.h"
#include "world/world_services.h"

#include "engine/input/input.h"
#include "engine/prefs.h"
#include "engine/render/ui_source.h"
#include "support/gl_fixture.h"
#include "support/temp_dir.h"

namespace {

class MainMenuDrawn : public render_test::GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    eng::openPrefs(prefsDir.path());
    eng::Input::of(*engine).setScreenSize(1280, 720);
    declareWorldServices();
    declareUiServices();
    registerGameScenes(*engine);
    registerWorldServiceScenes(*engine);
    registerUiScenes(*engine);
    Core::LoadScene("MainMenu", eng::LoadMode::Single);
    for (int i = 0; i < 30 && !isMainSceneReady("MainMenu"); ++i) engine->step(1.0f / 60.0f);
    source = std::make_unique<eng::UiSource>(*engine);
  }
  void TearDown() override {
    source.reset();
    Core::UnloadAllSystems();
    Core::Stop();
    gameHooks = {};
    uiHooks = {};
    GlTest::TearDown();
    eng::prefs().close();
  }
  void draw() { drawFrameWithUi(*source); }
  static std::string text(glm::ivec4 c) {
    return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b);
  }
  static bool near(glm::ivec4 got, glm::ivec3 want, int tolerance = 6) {
    return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
           std::abs(got.b - want.b) <= tolerance;
  }

  testing_support::TempDir prefsDir;
  std::unique_ptr<eng::UiSource> source;
};

TEST_F(MainMenuDrawn, TheMenuBarRunsAlongTheTopWithThePlayButton) {
  draw();
  // The bar (#0B1E33, nearly opaque) over its whole width, 72 pixels high.
  for (int x : {8, 640, 1272}) EXPECT_TRUE(near(pixel(x, 716), {12, 31, 52}, 10)) << "at x " << x << ": " << text(pixel(x, 716));
  EXPECT_FALSE(near(pixel(640, 640), {12, 31, 52}, 10)) << "below the bar";
  // The green PLAY button at its left end, a blue group button beside it.
  EXPECT_TRUE(near(pixel(30, 684), {47, 158, 68})) << text(pixel(30, 684));
  EXPECT_TRUE(near(pixel(190, 660), {36, 71, 110})) << text(pixel(190, 660));
}

}  // namespace
