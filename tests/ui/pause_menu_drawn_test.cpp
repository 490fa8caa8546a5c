// The pause menu of the play scene as the renderer draws it (Xvfb, Mesa's
// software renderer): every shown button carries its label, and the settings
// window it opens draws each control's value or state as text, not a blank box.
#include "core/core.h"
#include "core/game_hooks.h"
#include "core/game_scenes.h"
#include "core/settings.h"
#include "core/ui_settings.h"
#include "ui/dialogs/pause_menu.h"
#include "ui/ui_hooks.h"
#include "ui/ui_setup.h"
#include "world/world_services.h"

#include "engine/input/input.h"
#include "engine/prefs.h"
#include "engine/render/ui_source.h"
#include "engine/ui/ui.h"
#include "support/gl_fixture.h"
#include "support/temp_dir.h"

namespace {

class PauseMenuDrawn : public render_test::GlTest {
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
    gameHooks.changeMap = [](const std::string&) {};  // the map scene itself is not needed
    Core::LoadScene("Play", eng::LoadMode::Single);
    for (int i = 0; i < 40 && !isMainSceneReady("Play"); ++i) engine->step(1.0f / 60.0f);
    source = std::make_unique<eng::UiSource>(*engine);
  }
  void TearDown() override {
    if (engine) {
      source.reset();
      Core::UnloadAllSystems();
      Core::Stop();
    }
    gameHooks = {};
    uiHooks = {};
    GlTest::TearDown();
    eng::prefs().close();
  }
  // Nearly white pixels of the last frame inside an element's screen rect: its text.
  int lightPixelsIn(eng::Object* o) {
    const eng::Rect r = o->getComponent<eng::ui::RectTransform>()->screenRect();
    int n = 0;
    for (int y = static_cast<int>(r.min().y) + 1; y < static_cast<int>(r.max().y) - 1; ++y)
      for (int x = static_cast<int>(r.min().x) + 1; x < static_cast<int>(r.max().x) - 1; ++x) {
        const glm::ivec4 p = pixel(x, y);
        if (p.r >= 200 && p.g >= 200 && p.b >= 200) ++n;
      }
    return n;
  }
  int area(eng::Object* o) {
    const eng::Rect r = o->getComponent<eng::ui::RectTransform>()->screenRect();
    return static_cast<int>(r.width * r.height);
  }
  testing_support::TempDir prefsDir;
  std::unique_ptr<eng::UiSource> source;
};

TEST_F(PauseMenuDrawn, ItsButtonsAndTheSettingsItOpensShowTheirText) {
  ASSERT_TRUE(System_PauseMenu::singleton && System_PauseMenu::singleton->ui_pauseMenu);
  UI_PauseMenu& menu = *System_PauseMenu::singleton->ui_pauseMenu;
  System_PauseMenu::singleton->ShowPauseMenu();
  drawFrameWithUi(*source);
  int buttons = 0;
  std::vector<eng::ui::Button*> found;
  menu.window->getComponentsInChildren(found);
  for (eng::ui::Button* b : found) {
    if (!b->object()->activeInHierarchy()) continue;
    ++buttons;
    const int light = lightPixelsIn(b->object());
    EXPECT_GT(light, 40) << b->object()->name() << " shows its label";
    EXPECT_LT(light, area(b->object()) / 2) << b->object()->name() << " is no blank white box";
  }
  EXPECT_GE(buttons, 3);

  menu.DoAction("options");
  auto* settings = System_Settings::singleton ? dynamic_cast<UI_Settings*>(System_Settings::singleton->ui_settings) : nullptr;
  ASSERT_NE(settings, nullptr);
  ASSERT_TRUE(settings->isVisible());
  drawFrameWithUi(*source);
  // Each control's row (a drop-down, a slider or a toggle with the value text beside it).
  std::vector<eng::Object*> rows;
  for (eng::Component* c : {static_cast<eng::Component*>(settings->dropdown_waterQuality.get()),
                            static_cast<eng::Component*>(settings->dropdown_graphicsQuality.get()),
                            static_cast<eng::Component*>(settings->dropdown_steeringMode.get()),
                            static_cast<eng::Component*>(settings->slider_sensivity.get()),
                            static_cast<eng::Component*>(settings->slider_guiScale.get()),
                            static_cast<eng::Component*>(settings->slider_drawDistance.get()),
                            static_cast<eng::Component*>(settings->toggle_clouds.get()),
                            static_cast<eng::Component*>(settings->toggle_aimAssist.get()),
                            static_cast<eng::Component*>(settings->toggle_enableGrass.get())}) {
    ASSERT_NE(c, nullptr);
    // A slider sits on its track inside the row: the row is the track's parent.
    eng::Object* row = c->object();
    if (dynamic_cast<eng::ui::Slider*>(c)) row = row->parent();
    rows.push_back(row);
  }
  for (eng::Object* row : rows) {
    const int light = lightPixelsIn(row);
    EXPECT_GT(light, 40) << row->name() << " shows its value";
    EXPECT_LT(light, area(row) / 3) << row->name() << " is no blank white box";
  }
}

}  // namespace
