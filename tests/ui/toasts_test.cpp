// Toasts: one line at a time, on screen for 0.2 s plus 0.15 s per UTF-16 unit
// of scaled time, then faded out over 1 s of real time; a new toast replaces
// the shown one at once, and every toast is logged.
#include "hud_fixture.h"

#include "ui/hud/toast.h"

#include "core/engine_systems.h"

#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text.h"

namespace ui_test {
namespace {

class Toasts : public HudFixture {
 protected:
  Toasts() {
    load<System_UINotification>();
    panel = dynamic_cast<UI_Notification*>(System_UINotification::singleton->ui_notifications.get());
  }
  std::string shownText() const { return panel->txt_text->text(); }
  // The fade's opacity (the layout's colours keep their own alpha under it).
  float textAlpha() const { return panel->txt_text->fadeAlpha(); }
  float backgroundAlpha() const { return panel->img_bg->fadeAlpha(); }
  // Seconds (in steps of 10 ms) until the pending hide has run.
  float secondsUntilHidden(float limit = 30) {
    float t = 0;
    while (panel->isShown() && t < limit) {
      frame(0.01f);
      t += 0.01f;
    }
    return t;
  }
  UI_Notification* panel = nullptr;
};

TEST_F(Toasts, ThePanelRegistersHiddenAndSilent) {
  ASSERT_NE(panel, nullptr) << "the panel of Additive_UINotification registered with the service";
  EXPECT_FALSE(panel->isShown());
  EXPECT_EQ(textAlpha(), 0.0f);
  EXPECT_EQ(backgroundAlpha(), 0.0f);
  EXPECT_FALSE(panel->img_bg->object()->getComponent<eng::ui::Button>()->enabled());
  EXPECT_FALSE(panel->img_bg->raycastTarget) << "the hidden strip lets clicks through to what lies under it";
}

TEST_F(Toasts, TheTextStaysForItsLengthInUtf16Units) {
  struct Case {
    std::string text;
    float seconds;
  };
  const Case cases[] = {
      {"", 0.2f},                                              // the fixed reaction time only
      {"Not enough gold!", 0.2f + 16 * 0.15f},                 // 2.6 s
      {"12345678901234567890", 3.2f},                          // 20 characters
      {"\xC3\xA9t\xC3\xA9", 0.2f + 3 * 0.15f},                 // "été": one unit per letter, not per byte
      {"\xF0\x9F\x98\x80", 0.2f + 2 * 0.15f},                  // an emoji is two units
  };
  for (const Case& c : cases) {
    System_UINotification::SafeShow(c.text);
    EXPECT_TRUE(panel->isShown()) << c.text;
    EXPECT_EQ(shownText(), c.text);
    EXPECT_EQ(textAlpha(), 1.0f) << "full opacity at once";
    EXPECT_FALSE(panel->img_bg->raycastTarget) << "a shown toast takes no touches either";
    EXPECT_NEAR(secondsUntilHidden(), c.seconds, 0.015f) << c.text;
  }
}

TEST_F(Toasts, ANewToastReplacesTheShownOneWithItsOwnDelay) {
  System_UINotification::SafeShow("A long first message that would stay for a while");
  System_UINotification::SafeShow("Short");  // same frame
  EXPECT_EQ(shownText(), "Short");
  EXPECT_NEAR(secondsUntilHidden(), 0.2f + 5 * 0.15f, 0.015f) << "the second toast's delay, not the first's";
}

TEST_F(Toasts, AToastDuringTheFadeIsWholeAtOnceAndIsNotCutShort) {
  System_UINotification::SafeShow("one");
  secondsUntilHidden();
  frames(25, 0.02f);  // half of the one-second fade
  EXPECT_GT(textAlpha(), 0.3f);
  EXPECT_LT(textAlpha(), 0.7f);
  System_UINotification::SafeShow("two words");
  EXPECT_EQ(textAlpha(), 1.0f);
  EXPECT_EQ(backgroundAlpha(), 1.0f);
  EXPECT_NEAR(secondsUntilHidden(), 0.2f + 9 * 0.15f, 0.015f);
}

TEST_F(Toasts, TheFadeRunsInRealTimeWhileTheDelayRunsInGameTime) {
  engine.setTimeScale(0.5f);
  System_UINotification::SafeShow("ab");  // 0.5 s of game time: 1 s of real time at half speed
  EXPECT_NEAR(secondsUntilHidden(), 1.0f, 0.015f);
  frames(50, 0.01f);  // half a second of real time into the fade
  EXPECT_NEAR(textAlpha(), 0.5f, 0.03f);
  frames(55, 0.01f);
  EXPECT_EQ(textAlpha(), 0.0f);
}

TEST_F(Toasts, EveryToastIsLoggedAndNoneIsShownWithoutThePanel) {
  System_UINotification::SafeShow("Please wait some time between sending messages.");
  EXPECT_TRUE(log.contains(eng::LogLevel::Info, "Toast: Please wait some time between sending messages."));
  Core::UnloadSystem<System_UINotification>();
  log.clear();
  System_UINotification::SafeShow("after the service went");
  EXPECT_FALSE(log.contains("after the service went")) << "dropped without notice";
  Core::LoadSystem<System_UINotification>();
  System_UINotification::SafeShow("before the panel came");  // the scene is still loading
  EXPECT_TRUE(log.contains("Toast: before the panel came"));
  settle();
  auto* fresh = dynamic_cast<UI_Notification*>(System_UINotification::singleton->ui_notifications.get());
  ASSERT_NE(fresh, nullptr);
  EXPECT_FALSE(fresh->isShown()) << "a toast sent before the panel existed is not replayed";
}

}  // namespace
}  // namespace ui_test
