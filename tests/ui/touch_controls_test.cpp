// Touch controls: fingers on the screen tracker, the drag joystick, the arrow
// pad and the two kinds of button, as the touch slots and the actions see them.
#include "touch_fixture.h"

#include "ui/input/array_controller.h"
#include "ui/input/raft_joystick.h"
#include "ui/input/simply_touch_button.h"
#include "ui/input/touch_button.h"

#include <vector>

namespace ui_test {
namespace {

using C = CustomInputCode;

// The fixed pair is the stick's deflection from the point of the press, at most 1 long. The other
// three pairs give the finger's movement in pixels during the last frame, so they fall to 0 when
// it rests.
Vec2 fixedStick() { return slots(C::Touch_leftScreen_X_fixed, C::Touch_leftScreen_Y_fixed); }
Vec2 leftMove() { return slots(C::Touch_leftScreen_X, C::Touch_leftScreen_Y); }
Vec2 rightLook() { return slots(C::Touch_rightScreen_X, C::Touch_rightScreen_Y); }
Vec2 fullLook() { return slots(C::Touch_fullScreen_X, C::Touch_fullScreen_Y); }

using ScreenTracker = TouchFixture;

TEST_F(ScreenTracker, TheLeftFingerIsAFloatingStickFullAtAHundredPixels) {
  lookSurface();
  frame();
  touchBegin(1, {200, 300});
  touchMove(1, {250, 300});
  // 50 pixels right of the press point out of 100 for full deflection gives 0.5, while the
  // movement slots carry the plain 50.
  EXPECT_EQ(fixedStick(), Vec2(0.5f, 0));
  EXPECT_EQ(leftMove(), Vec2(50, 0));
  EXPECT_EQ(fullLook(), Vec2(50, 0)) << "the first finger is also the whole-screen finger";
  frame();  // held still
  EXPECT_EQ(fixedStick(), Vec2(0.5f, 0)) << "the stick keeps its deflection";
  EXPECT_EQ(leftMove(), Vec2(0, 0)) << "but not its movement";
  // The finger is now 300 pixels below where it was pressed, so the deflection is cut to length 1
  // and points straight down.
  touchMove(1, {200, 0});
  EXPECT_NEAR(fixedStick().y, -1, 1e-6) << "beyond 100 pixels only the direction grows";
  // Measured from the press at (200, 300), not from the last position: 300 pixels to the right
  // gives (1, 0).
  touchMove(1, {500, 300});
  EXPECT_EQ(fixedStick(), Vec2(1, 0));
  touchEnd(1, {500, 300});
  EXPECT_EQ(fixedStick(), Vec2(0, 0)) << "lifting the finger zeroes the stick at once";
  EXPECT_EQ(fullLook(), Vec2(0, 0));
}

TEST_F(ScreenTracker, TheRightHalfLooksAndANewFingerTakesItsHalfOver) {
  Input_Screen* screen = lookSurface();
  frame();
  touchBegin(1, {640, 300});  // half of 1280: the right half begins here
  EXPECT_EQ(screen->rFingerID, 1);
  // -1 means that no finger holds that half.
  EXPECT_EQ(screen->lFingerID, -1);
  touchMove(1, {650, 303});
  EXPECT_EQ(rightLook(), Vec2(10, 3));
  EXPECT_EQ(fixedStick(), Vec2(0, 0));

  touchBegin(2, {1000, 300});  // the second finger on the right half takes the look
  EXPECT_EQ(screen->rFingerID, 2);
  EXPECT_EQ(screen->fullScreenFingerID, 1) << "the whole-screen finger stays the first";
  // Both moves are injected before a single frame, so the two fingers are seen moving together.
  // Finger 1 goes from 650 to 700 and feeds the whole-screen pair with 50; finger 2 goes from 1000
  // to 990 and feeds the look with -10.
  input.injectTouchMove(1, {700, 303});
  input.injectTouchMove(2, {990, 300});
  frame();
  EXPECT_EQ(rightLook(), Vec2(-10, 0));
  EXPECT_EQ(fullLook(), Vec2(50, 0));
}

// Screen input needs either a counted press on the look surface or the flag that a look button
// sets while held. The test takes the flag away and then adds it, with the finger on the same
// button.
TEST_F(ScreenTracker, WithoutAPressOnTheLookSurfaceTouchesDoNothingUnlessALookButtonIsHeld) {
  Input_Screen* screen = lookSurface();
  // A button over the surface takes the press, so the surface counts none.
  eng::Object* b = box("Fire", {1100, 200}, {120, 120});
  auto* fire = b->addComponent<SimplyTouchButton>();
  fire->keyInputCode = C::Touch_buttonShoot;
  frame();
  touchBegin(3, {1100, 200});
  touchMove(3, {1130, 210});
  EXPECT_EQ(screen->downCount, 0);
  // The finger did move by (30, 10) on the right half, so these zeros show that the movement was
  // held back, not that there was none.
  for (Vec2 v : {fixedStick(), leftMove(), rightLook(), fullLook()}) EXPECT_EQ(v, Vec2(0, 0));
  EXPECT_EQ(slot(C::Touch_buttonShoot), 1);
  touchEnd(3, {1130, 210});

  fire->supportMouseLook = true;  // a fire button that lets look through while held
  touchBegin(4, {1100, 200});
  // The flag is static, so the release has to clear it; otherwise touches would go on counting as
  // screen input after the button is let go.
  EXPECT_TRUE(Input_Screen::bAllowHackedScreenInput);
  touchMove(4, {1120, 200});
  EXPECT_EQ(rightLook(), Vec2(20, 0));
  touchEnd(4, {1120, 200});
  EXPECT_FALSE(Input_Screen::bAllowHackedScreenInput);
}

TEST_F(ScreenTracker, TheCounterResetAndHidingTheTrackerStopScreenInput) {
  Input_Screen* screen = lookSurface();
  frame();
  touchBegin(1, {900, 300});
  touchMove(1, {905, 300});
  EXPECT_EQ(rightLook(), Vec2(5, 0));
  Input_Screen::resetDownCounter_FixDornBug();  // the pause menu toggled
  // Finger 1 is still down and moves 10 pixels, but the reset took away the press that allowed it.
  touchMove(1, {915, 300});
  EXPECT_EQ(rightLook(), Vec2(0, 0)) << "off until the surface is pressed again";

  // A new press on the surface is counted again. It lands on the left half, so it drives the
  // stick: 50 of 100 pixels is 0.5.
  touchBegin(2, {100, 100});
  touchMove(2, {150, 100});
  EXPECT_EQ(fixedStick(), Vec2(0.5f, 0));
  // Finger 2 is still down and no frame runs before the checks, so hiding the tracker itself must
  // zero the slots and the press count.
  screen->object()->setActive(false);  // the HUD hides its parts
  EXPECT_EQ(fixedStick(), Vec2(0, 0));
  EXPECT_EQ(screen->downCount, 0);
}

// A joystick with its centre at (300, 300) on a background 200 pixels wide. The tests read its
// output both from the two axis slots and from the place of the knob.
class Joystick : public TouchFixture {
 protected:
  Joystick() {
    eng::Object* bg = box("JoystickBg", {300, 300}, {200, 200});
    // The knob is a child of the background at offset (0, 0), so its anchored position is its
    // distance from the joystick's centre.
    eng::Object* knob = box("Knob", {0, 0}, {60, 60}, bg);
    stick = bg->addComponent<RaftJoystick>();
    stick->imgBg = bg->getComponent<eng::ui::Image>();
    stick->joystickImg = knob->getComponent<eng::ui::Image>();
    stick->AxisXCode = C::Touch_joystick3_X;
    stick->AxisYCode = C::Touch_joystick3_Y;
    knobRect = knob->getComponent<eng::ui::RectTransform>();
    frame();
  }
  Vec2 axes() const { return slots(C::Touch_joystick3_X, C::Touch_joystick3_Y); }
  RaftJoystick* stick = nullptr;
  eng::ui::RectTransform* knobRect = nullptr;
};

TEST_F(Joystick, TheKnobFollowsTheFingerUpToTheRimAndReturnsWhenLetGo) {
  // The radius is 0.9 of half the background's width: 90 pixels.
  touchBegin(1, {345, 300});
  // The press itself already deflects the stick: 45 pixels right of the centre over a radius of 90
  // gives 0.5.
  EXPECT_EQ(axes(), Vec2(0.5f, 0));
  EXPECT_NEAR(glm::distance(knobRect->anchoredPosition(), Vec2(45, 0)), 0, 1e-4);
  touchMove(1, {300, 600});  // dragged far past the rim
  // The finger is 300 pixels above the centre, over three times the radius, so both the axes and
  // the knob are cut back to the rim.
  EXPECT_NEAR(axes().x, 0, 1e-6);
  EXPECT_NEAR(axes().y, 1, 1e-6) << "a unit vector beyond the rim";
  EXPECT_NEAR(knobRect->anchoredPosition().y, 90, 1e-4) << "the knob stays on the rim";
  // The vector lies in the ground plane: the stick's Y goes into z, and y stays 0.
  EXPECT_EQ(stick->joystickVec, eng::Vec3(axes().x, 0, axes().y));
  touchEnd(1, {300, 600});
  EXPECT_EQ(axes(), Vec2(0, 0));
  EXPECT_NEAR(glm::length(knobRect->anchoredPosition()), 0, 1e-4);
}

TEST_F(Joystick, HidingItWhileHeldReleasesIt) {
  touchBegin(1, {300, 250});
  // 50 pixels below the centre over the radius of 90 gives about -0.56.
  EXPECT_NEAR(axes().y, -50.0f / 90.0f, 1e-6);
  // No touch end is sent, so hiding the joystick alone has to zero the axes and bring the knob
  // back to the centre.
  stick->object()->setActive(false);
  EXPECT_EQ(axes(), Vec2(0, 0));
  EXPECT_NEAR(glm::length(knobRect->anchoredPosition()), 0, 1e-4);
}

using ArrowPad = TouchFixture;

// The steps share one pad, so each result builds on the one before. Left gives (-1, 0), up adds to
// (-1, 1), and releasing left zeroes X but keeps Y, giving (0, 1). Releasing the bottom arrow then
// clears Y although the up arrow was pressed last.
TEST_F(ArrowPad, EachArrowWritesItsAxisAndReleasingOneZeroesIt) {
  auto* pad = engine.createObject("Pad")->addComponent<ArrayController>();
  struct Step {
    void (ArrayController::*handler)();
    Vec2 after;
  } steps[] = {
      {&ArrayController::Array_Up_Down, {0, 1}},
      {&ArrayController::Array_Bottom_Down, {0, -1}},  // the later arrow wins
      {&ArrayController::Array_Up_Up, {0, 0}},         // and releasing the up arrow zeroes Y anyway
      {&ArrayController::Array_Right_Down, {1, 0}},
      {&ArrayController::Array_Left_Down, {-1, 0}},
      {&ArrayController::Array_Up_Down, {-1, 1}},
      {&ArrayController::Array_Left_Up, {0, 1}},
      {&ArrayController::Array_Bottom_Up, {0, 0}},
  };
  for (const Step& s : steps) {
    (pad->*s.handler)();
    // No frame runs in between: the handlers write the slots directly.
    EXPECT_EQ(slots(C::Touch_joystick2_X, C::Touch_joystick2_Y), s.after);
  }
  pad->Array_Right_Down();
  pad->Array_Up_Down();
  // Both axes stand at 1 here, so the check shows that disabling the pad clears the two of them
  // without any release.
  pad->setEnabled(false);
  EXPECT_EQ(slots(C::Touch_joystick2_X, C::Touch_joystick2_Y), Vec2(0, 0));
}

using Buttons = TouchFixture;

TEST_F(Buttons, ATapOnAButtonPressesItsActionOnceAndHidingAHeldButtonReleasesIt) {
  InputAction* jump = System_InputAction::singleton->RegisterAction("Jump");
  // The button writes a slot and knows nothing of the action; this bind is what turns the
  // Touch_buttonJump slot into a Jump press.
  System_InputAction::singleton->AddBind(jump, "touch_button", "Touch_buttonJump", InputType::CustomInput, 1);
  eng::Object* b = box("Jump", {1000, 150}, {100, 100});
  b->addComponent<SimplyTouchButton>()->keyInputCode = C::Touch_buttonJump;
  frame();

  touchBegin(1, {1000, 150});
  EXPECT_EQ(slot(C::Touch_buttonJump), 1);
  EXPECT_EQ(jump->downCount, 1) << "pointer events come before the actions' update";
  EXPECT_FLOAT_EQ(jump->value, 1);

  // The finger stays on the button. The slot falls to 0 at once, while the action follows in the
  // next frame's update.
  b->setActive(false);
  EXPECT_EQ(slot(C::Touch_buttonJump), 0);
  frame();
  EXPECT_EQ(jump->downCount, 0) << "the action went up";
  // The finger has not been lifted, so this would press again if showing the button picked up a
  // touch already resting on it.
  b->setActive(true);
  frame();
  EXPECT_EQ(slot(C::Touch_buttonJump), 0) << "showing it again does not press it";
  touchEnd(1, {1000, 150});
}

TEST_F(Buttons, APressureButtonWritesEveryFrameWhileHeld) {
  eng::Object* b = box("Shoot", {1100, 300}, {100, 100});
  auto* shoot = b->addComponent<TouchButton>();
  shoot->keyInputCode = C::Touch_buttonShoot;
  frame();
  touchBegin(2, {1100, 300});
  EXPECT_TRUE(shoot->isDown);
  EXPECT_EQ(slot(C::Touch_buttonShoot), 1);
  System_InputAction::singleton->ResetInputs();  // cleared under it
  // The slot was emptied while the finger rested, so the 1 below can come just from the button
  // writing again in this frame.
  frame();
  EXPECT_EQ(slot(C::Touch_buttonShoot), 1) << "written again while held";
  touchEnd(2, {1100, 300});
  EXPECT_FALSE(shoot->isDown);
  // The stored press event has to go with the release, together with isDown.
  EXPECT_FALSE(shoot->downEventData.has_value());
  EXPECT_EQ(slot(C::Touch_buttonShoot), 0);

  touchBegin(3, {1100, 300});
  // Disabled while finger 3 still holds it. The extra frame further down checks that the per-frame
  // write has stopped too and does not bring the 1 back.
  shoot->setEnabled(false);
  EXPECT_FALSE(shoot->isDown);
  EXPECT_EQ(slot(C::Touch_buttonShoot), 0);
  frame();
  EXPECT_EQ(slot(C::Touch_buttonShoot), 0);
}

TEST_F(Buttons, EachButtonShowsOnlyInTheGamesItBelongsTo) {
  struct Case {
    C code;
    RaftGameStyle style;
    // overrideEnabled counts just when overrideSet is true, and for the crafting button alone: the
    // jump row has crafting ruled out and is shown all the same.
    bool overrideSet;
    bool overrideEnabled;
    bool shown;
  } cases[] = {
      {C::Touch_buttonItemShop, RaftGameStyle::None, false, false, false},
      {C::Touch_buttonItemShop, RaftGameStyle::Survival, false, false, true},
      {C::Touch_buttonUpgrades, RaftGameStyle::None, false, false, false},
      {C::Touch_buttonUpgrades, RaftGameStyle::Sandbox, false, false, true},
      {C::Touch_buttonCrafting, RaftGameStyle::None, false, false, false},
      {C::Touch_buttonCrafting, RaftGameStyle::Survival, false, false, true},
      // The game server's ruling on crafting wins in every style.
      {C::Touch_buttonCrafting, RaftGameStyle::None, true, true, true},
      {C::Touch_buttonCrafting, RaftGameStyle::Survival, true, false, false},
      {C::Touch_buttonToggleFlashlight, RaftGameStyle::Survival, false, false, false},
      {C::Touch_buttonJump, RaftGameStyle::None, true, false, true},
  };
  for (const Case& c : cases) {
    Scene_Play::pref_wantedRaftGameStyle = c.style;
    NetworkedGameSettings::bCraftingButtonOverrideSet = c.overrideSet;
    NetworkedGameSettings::bCraftingButtonEnabled = c.overrideEnabled;
    eng::Object* o = engine.createObject("Button", canvasObject);
    // The button decides whether to show when it becomes active, so it is built inactive and gets
    // its code first. If it were active from the start, it would decide before the code is set.
    // Afterwards activeSelf tells whether it hid itself again.
    o->setActive(false);
    o->addComponent<SimplyTouchButton>()->keyInputCode = c.code;
    o->setActive(true);
    EXPECT_EQ(o->activeSelf(), c.shown) << customInputCodeName(c.code) << " style " << static_cast<int>(c.style);
    if (c.code == C::Touch_buttonCrafting) {
      EXPECT_EQ(SimplyTouchButton::SingletonCrafting.get(), o->getComponent<SimplyTouchButton>())
          << "a crafting button is published even when hidden";
    }
    // Destroyed at once, so that no button of this row is left when the next one changes the
    // settings.
    engine.destroyImmediate(o);
  }
  // The published handle does not outlive its button: once the crafting buttons are destroyed it
  // reads as null.
  EXPECT_EQ(SimplyTouchButton::SingletonCrafting.get(), nullptr);
}

}  // namespace
}  // namespace ui_test
