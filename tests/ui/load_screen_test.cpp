// The loading overlay (shown and hidden without counting, each change
// logged, gone with its scene), the safe-area fitters, the waiting dots, and
// a generated island played from the menu: the overlay and the loading
// toast come up while the world is built and the overlay goes once it is Ready.
#include "hud_fixture.h"

#include "ui/hud/load_screen.h"
#include "ui/hud/safe_area.h"
#include "ui/hud/text_dots.h"

#include "world/terrain_manager.h"
#include "world/terrain_pool.h"
#include "world/world_services.h"

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace ui_test {
namespace {

// The tests drive the loading overlay by its static calls, by the service's instance and by the
// hooks other layers use, then read the result back from IsVisible and the log. Two further
// fixtures build on the same base: one makes a canvas with a safe-area fitter on it, the other
// plays a whole island start from the menu. Safe areas are set before a fitter is created, and the
// world services are declared before the menu loads. The island fixture also changes static
// settings, which it puts back when it ends.
class LoadScreen : public HudFixture {};

TEST_F(LoadScreen, ShowsAreNotCountedAndEachChangeIsLogged) {
  EXPECT_FALSE(System_LoadScreen::IsVisible()) << "no overlay yet: not visible";
  // A static call must be harmless while the service is not loaded, because callers may show the
  // overlay at a time when no scene provides it.
  System_LoadScreen::Show();  // no service: nothing happens
  ASSERT_NE(load<System_LoadScreen>(), nullptr);
  ASSERT_TRUE(System_LoadScreen::singleton->loadScreen.get()) << "the overlay of Additive_LoadScreen registered";
  EXPECT_FALSE(System_LoadScreen::IsVisible()) << "the overlay hides itself when created";
  // Drops what loading wrote, so the counts below cover just the two shows and the one hide.
  log.clear();
  System_LoadScreen::singleton->ShowLoadScreen();
  System_LoadScreen::singleton->ShowLoadScreen();
  EXPECT_TRUE(System_LoadScreen::singleton->IsLoadingScreenVisible());
  System_LoadScreen::singleton->HideLoadScreen();
  EXPECT_FALSE(System_LoadScreen::IsVisible()) << "one hide ends two shows";
  // Each comparison adds 0 or 1. The second show finds the overlay visible already and logs
  // nothing, so three calls give one "shown" and one "hidden".
  int shown = 0, hidden = 0;
  for (const auto& e : log.entries()) {
    shown += e.message == "Load screen: shown";
    hidden += e.message == "Load screen: hidden";
  }
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(hidden, 1);
}

TEST_F(LoadScreen, TheCoreAndTheWorldReachTheOverlayThroughTheirHooks) {
  load<System_LoadScreen>();
  // Loading the service is what fills both hooks. An unset hook ends the test here instead of
  // being called on the next line.
  ASSERT_TRUE(gameHooks.showLoadScreen);
  gameHooks.showLoadScreen();
  EXPECT_TRUE(System_LoadScreen::IsVisible());
  ASSERT_TRUE(WorldPreparationHooks::hideLoadScreen);
  WorldPreparationHooks::hideLoadScreen();
  EXPECT_FALSE(System_LoadScreen::IsVisible());
}

TEST_F(LoadScreen, ANewSceneStartsWithoutTheOverlay) {
  load<System_LoadScreen>();
  System_LoadScreen::Show();
  // The overlay is still visible when its service is unloaded, so the two checks below prove that
  // the visible state went with it and does not come back with the next load.
  Core::UnloadSystem<System_LoadScreen>();
  EXPECT_FALSE(System_LoadScreen::IsVisible());
  load<System_LoadScreen>();
  EXPECT_FALSE(System_LoadScreen::IsVisible()) << "the overlay of the new scene starts hidden";
}

class LoadScreenSafeArea : public HudFixture {
 protected:
  // Builds a canvas with one child and adds the fitter last, when the RectTransform it has to
  // anchor is already there. Returns that transform so a test can read or move its anchors.
  eng::ui::RectTransform* fitted(const eng::TypeInfo& fitter) {
    eng::Object* canvas = engine.createObject("Canvas");
    canvas->addComponent<eng::ui::Canvas>();
    eng::Object* o = engine.createObject("Fitted", canvas);
    auto* rt = o->addComponent<eng::ui::RectTransform>();
    o->addComponent(fitter);
    return rt;
  }
};

TEST_F(LoadScreenSafeArea, TheHudFitterFollowsTheSafeAreaOnAllFourEdges) {
  struct Case {
    eng::Rect safe;
    glm::vec2 min, max;
  };
  // Anchors are shares of the 1280 x 720 screen. Notches of 64 px give 64 / 1280 = 0.05 and (64 +
  // 1152) / 1280 = 0.95; bars of 36 px give 36 / 720 = 0.05 and (36 + 648) / 720 = 0.95.
  const Case cases[] = {
      {{0, 0, 1280, 720}, {0, 0}, {1, 1}},                          // the whole screen
      {{64, 0, 1152, 720}, {0.05f, 0}, {0.95f, 1}},                 // notches left and right
      {{0, 36, 1280, 648}, {0, 0.05f}, {1, 0.95f}},                 // bars at the top and bottom
  };
  for (const Case& c : cases) {
    // No frame runs between here and the checks, so the fitter has to apply the area as soon as it
    // is added.
    input.setSafeArea(c.safe);
    auto* rt = fitted(eng::typeOf<SafeArenaHUDHack>());
    EXPECT_NEAR(rt->anchorMin().x, c.min.x, 1e-5f);
    EXPECT_NEAR(rt->anchorMin().y, c.min.y, 1e-5f);
    EXPECT_NEAR(rt->anchorMax().x, c.max.x, 1e-5f);
    EXPECT_NEAR(rt->anchorMax().y, c.max.y, 1e-5f);
  }
  // It re-anchors only when the safe area changes.
  auto* rt = fitted(eng::typeOf<SafeArenaHUDHack>());
  // The area of the last case is still set. Anchors moved by hand show whether the fitter writes
  // them again: they stay at 0.2 until the area itself changes below.
  rt->setAnchors({0.2f, 0.2f}, {0.8f, 0.8f});
  frame();
  EXPECT_FLOAT_EQ(rt->anchorMin().x, 0.2f) << "the same safe area: left alone";
  input.setSafeArea({0, 0, 1280, 720});
  frame();
  EXPECT_FLOAT_EQ(rt->anchorMin().x, 0.0f);
}

TEST_F(LoadScreenSafeArea, TheMenuFitterFitsTheSidesOnlyEveryFrame) {
  input.setSafeArea({64, 36, 1152, 648});
  auto* rt = fitted(eng::typeOf<mainmenusafearena>());
  EXPECT_NEAR(rt->anchorMin().x, 0.05f, 1e-5f);
  EXPECT_EQ(rt->anchorMin().y, 0.0f) << "the menu keeps the whole height";
  EXPECT_NEAR(rt->anchorMax().x, 0.95f, 1e-5f);
  EXPECT_EQ(rt->anchorMax().y, 1.0f);
  // Unlike the HUD fitter, this one overwrites the anchors on the next frame although the safe
  // area is the same.
  rt->setAnchors({0.3f, 0.3f}, {0.6f, 0.6f});
  frame();
  EXPECT_NEAR(rt->anchorMin().x, 0.05f, 1e-5f) << "applied again each frame";
  input.setSafeArea({0, 0, 0, 0});
  rt->setAnchors({0.3f, 0.3f}, {0.6f, 0.6f});
  frame();
  EXPECT_FLOAT_EQ(rt->anchorMin().x, 0.3f) << "an empty safe area changes nothing";
}

TEST_F(LoadScreen, TheDotsChangeOnceASecond) {
  eng::Object* o = engine.createObject("Dots");
  auto* text = o->addComponent<eng::ui::Text>();
  text->setText("...");
  o->addComponent<AnimateTextDots>();
  // Holds a text only when it differs from the one before, so 31 frames shrink to the few changes.
  std::vector<std::string> seen;
  // The 31st step passes the three-second mark with a tenth to spare, so rounding in the summed
  // steps cannot lose the third change, and the fourth is still far off.
  for (int i = 0; i < 31; ++i) {  // 3.1 s in steps of 0.1 s
    frame(0.1f);
    if (seen.empty() || seen.back() != text->text()) seen.push_back(text->text());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"...", " ...", "...", " ..."}));
}

class LoadScreenIsland : public HudFixture {
 protected:
  LoadScreenIsland() {
    // 1e12 ms is over thirty years, so no frame of the test reaches this limit.
    TerrainManager::navPrebuildFrameMillis = 1e12;
    declareWorldServices();
    registerWorldServiceScenes(engine);
    Core::Stop();
    Core::LoadScene("MainMenu", eng::LoadMode::Single);
  }
  // These values are static and outlive the fixture, so a test that runs later would otherwise
  // inherit this one's seed and frame limit.
  ~LoadScreenIsland() override {
    TerrainPool::RemoveAll();
    Scene_Play::pref_prefered_seed = 0;
    TerrainManager::navPrebuildFrameMillis = kDefaultPrebuildMillis;
  }
  // Read during static initialisation, before any constructor writes 1e12, so the destructor
  // restores the program's own value.
  static inline const double kDefaultPrebuildMillis = TerrainManager::navPrebuildFrameMillis;
};

TEST_F(LoadScreenIsland, TheOverlayAndTheToastComeWhileTheWorldIsBuilt) {
  ASSERT_TRUE(bootUntilReady("MainMenu"));
  ASSERT_TRUE(startOfflineGameOnMap("RandomIsland-1234"));
  // The loop ends at Ready or after 900 frames; the assertion after it tells the two apart, so a
  // stuck build fails instead of hanging.
  for (int i = 0; i < 900 && TerrainGeneratorStateAccess::terState != TerrainGeneratorState::Ready; ++i) frame();
  ASSERT_EQ(TerrainGeneratorStateAccess::terState, TerrainGeneratorState::Ready);
  frame();
  // Keeps the overlay, world state and toast messages in log order, each cut at its first " (". A
  // message without one stays whole, because substr then gets npos as its length.
  std::vector<std::string> order;
  for (const auto& e : log.entries())
    if (e.message.starts_with("Load screen:") || e.message.starts_with("World state:") ||
        e.message.starts_with("Toast: Please wait for world to load."))
      order.push_back(e.message.substr(0, e.message.find(" (")));
  // The menu shows the overlay for the start; the play scene's overlay is a
  // new one, shown again by the terrain.
  const std::vector<std::string> expected = {
      "Load screen: shown", "Load screen: shown", "World state: Loading",
      "Toast: Please wait for world to load. Remember that you can harvest trees and rocks by pressing attack key. "
      "Also search for items in the water.",
      "World state: Ready", "Load screen: hidden"};
  // The two "shown" entries have no "hidden" between them: the menu's overlay goes away with its
  // scene and logs no hide.
  EXPECT_EQ(order, expected);
  EXPECT_FALSE(System_LoadScreen::IsVisible());
  EXPECT_EQ(log.count(eng::LogLevel::Error), 0);
}

}  // namespace
}  // namespace ui_test
