// The end-of-match window as the renderer draws it (Xvfb, Mesa's software
// renderer): a table longer than its box shows its first rows, and its last
// row comes into the box, drawn, after the wheel, the End key or a drag.
#include "modes/system_game_summary.h"
#include "modes/ui_game_summary.h"
#include "modes/ui_player_summary.h"

#include "core/core.h"
#include "core/game_scenes.h"
#include "ui/ui_setup.h"

#include "engine/input/input.h"
#include "engine/prefs.h"
#include "engine/render/ui_source.h"
#include "engine/ui/ui.h"
#include "support/gl_fixture.h"
#include "support/temp_dir.h"

namespace {

class SummaryDrawn : public render_test::GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    eng::openPrefs(prefsDir.path());
    eng::Input::of(*engine).setScreenSize(1280, 720);
    addCamera({0, 0, 0, 1});
    registerUiScenes(*engine);  // the UI's scene-file types, which the summary's file uses
    eng::typeOf<UI_GameSummary>();  // the windows' classes, found by name in the scene file
    eng::typeOf<UI_GameSummaryListItem>();
    eng::typeOf<UI_PlayerSummary>();
    registerGameSummaryScene(*engine);
    Core::Start(engine->createObject("Root"));
    Core::LoadSystem<System_GameSummary>();
    for (int i = 0; i < 5; ++i) engine->step(1.0f / 60.0f);
    // The pointer's events, as the game's "Additive_UIBase" gives them, in the window's own scene.
    if (UI_GameSummary* w = System_GameSummary::gameSummary()) w->object()->addComponent<eng::ui::EventSystem>();
    source = std::make_unique<eng::UiSource>(*engine);
  }
  void TearDown() override {
    if (engine) {
      Core::UnloadAllSystems();
      Core::Stop();
    }
    source.reset();
    GlTest::TearDown();
    eng::prefs().close();
  }
  eng::Input& input() { return eng::Input::of(*engine); }
  static eng::ui::RectTransform* rectOf(eng::Component* c) { return c->object()->getComponent<eng::ui::RectTransform>(); }
  // Pixels of the last frame inside a screen rect (lower-left origin) that are nearly white: text.
  int lightPixelsIn(const eng::Rect& r) {
    int n = 0;
    for (int y = static_cast<int>(r.min().y) + 1; y < static_cast<int>(r.max().y) - 1; ++y)
      for (int x = static_cast<int>(r.min().x) + 1; x < static_cast<int>(r.max().x) - 1; ++x) {
        const glm::ivec4 p = pixel(x, y);
        if (p.r >= 180 && p.g >= 180 && p.b >= 180) ++n;
      }
    return n;
  }
  testing_support::TempDir prefsDir;
  std::unique_ptr<eng::UiSource> source;
};

TEST_F(SummaryDrawn, TheLastRowOfALongTableIsReachedByTheWheelTheEndKeyAndADrag) {
  UI_GameSummary* w = System_GameSummary::gameSummary();
  ASSERT_NE(w, nullptr);
  enum class Way { Wheel, EndKey, Drag };
  for (Way way : {Way::Wheel, Way::EndKey, Way::Drag}) {
    SCOPED_TRACE(static_cast<int>(way));
    w->Hide();
    ASSERT_TRUE(w->Show("Team blue won!"));
    std::vector<PlayerSummary> players;
    for (int i = 1; i <= 40; ++i) players.push_back({"PLAYER " + std::to_string(i), 40 - i, i, i == 1});
    w->OnGameSummaryPlayerListReceived(players);
    drawFrameWithUi(*source);
    eng::ui::RectTransform* table = w->playerListContent->parent()->getComponent<eng::ui::RectTransform>();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(w->playerListItems.size(), 41u);  // the heading and forty players
    UI_GameSummaryListItem* last = w->playerListItems.back().get();
    const eng::Rect box = table->screenRect();
    EXPECT_LT(rectOf(last)->screenRect().max().y, box.min().y) << "the last row starts out below the table's box";
    EXPECT_EQ(lightPixelsIn(rectOf(last->nickname.get())->screenRect()), 0) << "and is not drawn";

    const eng::Vec2 centre = box.center();
    input().injectMouseMove(centre);
    engine->step(1.0f / 60.0f);
    switch (way) {
      case Way::Wheel:
        input().injectScroll({0, -200});
        engine->step(1.0f / 60.0f);
        break;
      case Way::EndKey:
        input().injectKeyDown(eng::KeyCode::End);
        engine->step(1.0f / 60.0f);
        input().injectKeyUp(eng::KeyCode::End);
        break;
      case Way::Drag:
        input().injectMouseButton(0, true);
        engine->step(1.0f / 60.0f);
        for (int i = 1; i <= 20; ++i) {
          input().injectMouseMove(centre + eng::Vec2(0, 100.0f * i));
          engine->step(1.0f / 60.0f);
        }
        input().injectMouseButton(0, false);
        break;
    }
    for (int i = 0; i < 30; ++i) engine->step(1.0f / 60.0f);  // any spring back settles
    drawFrameWithUi(*source);
    const eng::Rect row = rectOf(last)->screenRect();
    EXPECT_GE(row.min().y, box.min().y - 0.5f) << "the last row lies inside the table's box";
    EXPECT_LE(row.max().y, box.max().y + 0.5f);
    EXPECT_GT(lightPixelsIn(rectOf(last->nickname.get())->screenRect()), 20) << "its name is drawn";
    // Back to the top for the next way.
    w->playerListContent->getComponent<eng::ui::RectTransform>()->setAnchoredPosition({0, 0});
  }
}

}  // namespace
