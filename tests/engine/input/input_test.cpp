// Injected keys, mouse, axes and touches reach the queries with the right edges.
#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/window/input_bridge.h"
#include "engine/log.h"

#include <gtest/gtest.h>

namespace {

using eng::Input;
using eng::KeyCode;
using eng::TouchPhase;
using eng::Vec2;

// Each test drives its own engine. Injected events wait until frame() steps the engine, so a test
// injects first, steps, and then queries. The engine must stay declared before input, whose
// reference is obtained from it.
class InputTest : public ::testing::Test {
 protected:
  eng::Engine engine;
  Input& input = Input::of(engine);
  void frame() { engine.step(1.0f / 60.0f); }
};

TEST(KeyCodeTest, NamesParseIgnoringCaseAndUnknownNamesAreRejected) {
  struct Case {
    const char* name;
    // Empty where the name must be rejected: the empty name, a number, or a name with a space in
    // it.
    std::optional<KeyCode> want;
  } cases[] = {
      {"Space", KeyCode::Space},         {"space", KeyCode::Space},      {"LEFTSHIFT", KeyCode::LeftShift},
      {"RightArrow", KeyCode::RightArrow}, {"F8", KeyCode::F8},          {"r", KeyCode::R},
      {"Escape", KeyCode::Escape},       {"Tab", KeyCode::Tab},          {"Mouse0", KeyCode::Mouse0},
      {"Alpha1", KeyCode::Alpha1},       {"", std::nullopt},             {"Spacebar", std::nullopt},
      {"32", std::nullopt},              {"Left Shift", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(eng::parseKeyCode(c.name), c.want) << c.name;
  EXPECT_EQ(eng::keyCodeName(KeyCode::LeftShift), "LeftShift");
}

TEST_F(InputTest, KeyEdgesDownHeldUp) {
  struct Expect {
    bool held, down, up;
  };
  // Compares all three queries at once, since a wrong edge can hide behind a correct held state.
  auto check = [&](const char* when, Expect e) {
    EXPECT_EQ(input.key(KeyCode::E), e.held) << when;
    EXPECT_EQ(input.keyDown(KeyCode::E), e.down) << when;
    EXPECT_EQ(input.keyUp(KeyCode::E), e.up) << when;
  };
  input.injectKeyDown(KeyCode::E);
  // The press is still queued, so no query may show it before the step.
  check("before the frame", {false, false, false});
  frame();
  check("first frame", {true, true, false});
  input.injectKeyDown(KeyCode::E);  // key repeat: no second edge
  frame();
  check("held", {true, false, false});
  input.injectKeyUp(KeyCode::E);
  frame();
  check("released", {false, false, true});
  frame();
  check("after", {false, false, false});
  // A tap inside one frame shows both edges and ends up.
  input.injectKeyDown(KeyCode::E);
  // Both events reach the same step: the key went down and came up, yet it is not held when the
  // frame is queried.
  input.injectKeyUp(KeyCode::E);
  frame();
  check("tap", {false, true, true});

  input.injectKeyDown(KeyCode::F8);
  frame();
  EXPECT_TRUE(input.keyDown("f8"));
  EXPECT_TRUE(input.key("F8"));
  // Captures the error that an unknown key name logs; the query itself just answers false.
  eng::LogCapture log;
  EXPECT_FALSE(input.key("NoSuchKey"));
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "NoSuchKey"));
}

TEST_F(InputTest, MouseButtonsPositionAndAxes) {
  // This first move and its frame set a starting position, so the next frame's motion is measured
  // from (100, 50).
  input.injectMouseMove({100, 50});
  frame();
  input.injectMouseMove({130, 40});
  input.injectMouseButton(1, true);
  input.injectScroll({0, -2});
  frame();
  EXPECT_EQ(input.mousePosition(), Vec2(130, 40));
  EXPECT_TRUE(input.mouseButtonDown(1));
  EXPECT_TRUE(input.key(KeyCode::Mouse1)) << "mouse buttons are keys too";
  // Motion is scaled by a tenth: x goes from 100 to 130, so 30 reads as 3.0, and y goes from 50 to
  // 40, so -10 reads as -1.0. The scroll of -2 becomes -0.2 in the same way.
  EXPECT_FLOAT_EQ(input.axisRaw("Mouse X"), 3.0f);
  EXPECT_FLOAT_EQ(input.axisRaw("Mouse Y"), -1.0f);
  EXPECT_FLOAT_EQ(input.axisRaw("Mouse ScrollWheel"), -0.2f);
  frame();
  EXPECT_FLOAT_EQ(input.axisRaw("Mouse X"), 0.0f) << "motion lasts one frame";
  EXPECT_TRUE(input.mouseButton(1));
  EXPECT_FALSE(input.mouseButtonDown(1));

  // A locked cursor stays put but still reports motion.
  input.setCursorLockState(eng::CursorLockMode::Locked);
  // Read after locking, so the test does not depend on where the lock puts the cursor.
  const Vec2 centre = input.mousePosition();
  // Relative motion carries no position, so it can feed the axis while the cursor stays still: -10
  // gives -1.0.
  input.injectMouseMotion({-10, 0});
  frame();
  EXPECT_EQ(input.mousePosition(), centre);
  EXPECT_FLOAT_EQ(input.axisRaw("Mouse X"), -1.0f);
}

TEST_F(InputTest, TheWindowsMouseEventsTurnIntoMotionOnlyWhileTheCursorIsLocked) {
  eng::InputBridge bridge(engine);
  bridge.mouseMoved({100, 50}, {0, 0});
  frame();
  bridge.mouseMoved({110, 45}, {10, -5});
  frame();
  EXPECT_EQ(input.mousePosition(), Vec2(110, 45));
  // The position changed by 10 and the event also reports a motion of 10. A reading of 1.0 shows
  // that the move is counted once; counting both would give 2.0.
  EXPECT_FLOAT_EQ(input.axisRaw("Mouse X"), 1.0f);

  // Locked, the system keeps reporting where the cursor was held; only the
  // motion counts, and a click does not jump the view.
  input.setCursorLockState(eng::CursorLockMode::Locked);
  const Vec2 centre = input.mousePosition();
  // The positions here and in the click are far from the held cursor on purpose. If either were
  // used, the axes would jump instead of reading 0.4 and 0.2 from the motion (4, 2).
  bridge.mouseMoved({3, 700}, {4, 2});
  bridge.mouseButtonChanged(0, true, {900, 10});
  frame();
  EXPECT_EQ(input.mousePosition(), centre);
  EXPECT_FLOAT_EQ(input.axisRaw("Mouse X"), 0.4f);
  EXPECT_FLOAT_EQ(input.axisRaw("Mouse Y"), 0.2f);
  EXPECT_TRUE(input.mouseButtonDown(0));
}

TEST_F(InputTest, KeyAxesRawEasedAndReset) {
  input.injectKeyDown(KeyCode::D);
  input.injectKeyDown(KeyCode::W);
  input.injectKeyDown(KeyCode::S);
  frame();
  EXPECT_FLOAT_EQ(input.axisRaw("Horizontal"), 1.0f);
  EXPECT_FLOAT_EQ(input.axisRaw("Vertical"), 0.0f) << "opposite keys cancel";
  // One frame of 1/60 second at 3 a second moves the eased value from 0 to 0.05, while the raw
  // value is already 1.
  EXPECT_NEAR(input.axis("Horizontal"), 3.0f / 60.0f, 1e-5f) << "eased at 3 a second";
  // Thirty more frames would carry the value to about 1.55, so this also checks that it stops at
  // 1.
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_FLOAT_EQ(input.axis("Horizontal"), 1.0f);

  input.resetInputAxes();
  EXPECT_FLOAT_EQ(input.axis("Horizontal"), 0.0f);
  EXPECT_FALSE(input.key(KeyCode::D)) << "keys read up for the rest of the frame";
  // D was never released, so once the reset frame is over it reads as held again without a new
  // press.
  frame();
  EXPECT_TRUE(input.key(KeyCode::D));

  eng::LogCapture log;
  EXPECT_FLOAT_EQ(input.axisRaw("Jump"), 0.0f);
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "no axis named \"Jump\""));
}

TEST_F(InputTest, TouchPhasesDeltasAndPressure) {
  // A missing touch reads as Canceled, so a check for another phase fails plainly instead of
  // dereferencing an empty result.
  auto phaseOf = [&](int id) { return input.touchById(id) ? input.touchById(id)->phase : TouchPhase::Canceled; };
  input.injectTouchBegin(4, {100, 100}, 0.5f);
  frame();
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(phaseOf(4), TouchPhase::Began);
  EXPECT_FLOAT_EQ(input.touch(0).pressure, 0.5f);
  EXPECT_TRUE(input.primaryPointerDown());
  EXPECT_TRUE(input.mouseButtonDown(0)) << "the first touch acts as the left button";
  frame();
  // No event came for the touch in this frame, so it turns Stationary and its delta falls back to
  // zero.
  EXPECT_EQ(phaseOf(4), TouchPhase::Stationary);
  EXPECT_EQ(input.touch(0).deltaPosition, Vec2(0, 0));
  input.injectTouchMove(4, {130, 90});
  input.injectTouchBegin(9, {500, 300});
  frame();
  EXPECT_EQ(phaseOf(4), TouchPhase::Moved);
  // The delta is the change since the previous frame: 130 - 100 = 30 and 90 - 100 = -10.
  EXPECT_EQ(input.touchById(4)->deltaPosition, Vec2(30, -10));
  EXPECT_EQ(phaseOf(9), TouchPhase::Began);
  input.injectTouchEnd(4, {130, 90});
  input.injectTouchCancel(9);
  frame();
  EXPECT_EQ(phaseOf(4), TouchPhase::Ended);
  EXPECT_EQ(phaseOf(9), TouchPhase::Canceled);
  EXPECT_TRUE(input.mouseButtonUp(0));
  frame();
  EXPECT_EQ(input.touchCount(), 0) << "ended touches are gone the frame after";
  EXPECT_FALSE(input.primaryPointerDown());

  // A tap that begins and ends between two frames still shows its Began frame.
  input.injectTouchBegin(1, {10, 10});
  input.injectTouchEnd(1, {10, 10});
  frame();
  // The end is held back for one frame, so code that looks once a frame sees Began, then Ended,
  // then no touch.
  EXPECT_EQ(phaseOf(1), TouchPhase::Began);
  frame();
  EXPECT_EQ(phaseOf(1), TouchPhase::Ended);
  frame();
  EXPECT_EQ(input.touchCount(), 0);

  EXPECT_FALSE(input.touchPressureSupported()) << "a desktop reports no pressure";
  input.setTouchPressureSupported(true);
  EXPECT_TRUE(input.touchPressureSupported());
}

TEST_F(InputTest, ScreenSafeAreaFollowsSizeUnlessSet) {
  input.setScreenSize(1920, 1080);
  EXPECT_EQ(input.safeArea(), (eng::Rect{0, 0, 1920, 1080}));
  input.setSafeArea({40, 0, 1840, 1080});
  // The new screen size must not overwrite the area set just before; without that call the area
  // would become 1280 x 720.
  input.setScreenSize(1280, 720);
  EXPECT_EQ(input.safeArea(), (eng::Rect{40, 0, 1840, 1080})) << "a set safe area is kept";
  EXPECT_EQ(input.screenWidth(), 1280);
  EXPECT_EQ(input.orientation(), eng::ScreenOrientation::LandscapeLeft);
  input.setCursorVisible(false);
  EXPECT_FALSE(input.cursorVisible());
}

}  // namespace
