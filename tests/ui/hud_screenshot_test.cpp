// The HUD drawn under a private Xvfb with Mesa's software renderer: the
// health and stamina bars in their colours, the health bar's fill following
// the health (skipped without a display).
#include "support/gl_fixture.h"

#include "ui/hud/system_hud.h"
#include "ui/hud/ui_hud.h"
#include "ui/input/ui_input.h"
#include "ui/ui_setup.h"

#include "characters/body/character_hooks.h"
#include "core/core.h"
#include "core/game_hooks.h"
#include "core/game_scenes.h"

#include "engine/input/input.h"
#include "engine/prefs.h"
#include "engine/render/ui_draw_list.h"
#include "engine/render/ui_source.h"
#include "engine/scene_data/capture.h"
#include "support/temp_dir.h"

namespace ui_test {
namespace {

class HudScreenshot : public render_test::GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    eng::openPrefs(prefsDir.path());
    eng::Input::of(*engine).setScreenSize(1280, 720);
    addCamera({0, 0, 0, 1});
    installUiInput();
    declareUiServices();
    registerGameScenes(*engine);
    registerUiScenes(*engine);
    Core::Start(engine->createObject("Root"));
    Core::LoadSystem<System_HUD>();
    for (int i = 0; i < 5; ++i) engine->step(1.0f / 60.0f);
    source = std::make_unique<eng::UiSource>(*engine);
  }
  void TearDown() override {
    if (engine) {
      Core::UnloadAllSystems();
      Core::Stop();
    }
    source.reset();
    gameHooks = {};
    resetAllCharacterHooks();
    GlTest::TearDown();
    eng::prefs().close();
  }
  void draw() { drawFrameWithUi(*source); }
  // Close to a colour of the layout, within what blending and rounding leave.
  static bool near(const glm::ivec4& p, const glm::ivec3& c) {
    return std::abs(p.r - c.r) < 24 && std::abs(p.g - c.g) < 24 && std::abs(p.b - c.b) < 24;
  }
  testing_support::TempDir prefsDir;
  std::unique_ptr<eng::UiSource> source;
};

TEST_F(HudScreenshot, TheBarsAreDrawnInTheirColours) {
  ASSERT_NE(System_HUD::singleton->uiHud.get(), nullptr);
  draw();
  // The health bar's left end (top left of the screen) in its red, the
  // stamina bar under it in its blue.
  const glm::ivec3 red{208, 48, 48}, blue{48, 160, 208};
  EXPECT_TRUE(near(pixel(120, 720 - 30), red)) << pixel(120, 690).r << "," << pixel(120, 690).g << "," << pixel(120, 690).b;
  EXPECT_TRUE(near(pixel(120, 720 - 58), blue)) << pixel(120, 662).r << "," << pixel(120, 662).g << "," << pixel(120, 662).b;
  EXPECT_TRUE(near(pixel(350, 720 - 30), red)) << "a full bar reaches its right end";
  // A quarter of the health: the fill stops a quarter of the way along.
  CharacterHudHooks::updateHpBar(0.25f, 0.25f);
  draw();
  EXPECT_TRUE(near(pixel(120, 690), red));
  EXPECT_FALSE(near(pixel(350, 690), red)) << "the rest of the bar shows its dark back";
}

}  // namespace
}  // namespace ui_test
