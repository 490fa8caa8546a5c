// Cinematic cameras, the bottom bar with its skip button, and the hint arrow.

#include "scene_fixture.h"

#include "engine/scene_data/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "script/builtins.h"
#include "script/cinematic_bot_bar.h"
#include "script/cinematic_manager.h"
#include "script/hint_arrow.h"
#include "script/scene_hooks.h"
#include "script/svm_object.h"

namespace script_test {
namespace {

using namespace SVM;

// Stands in for the scene around the cinematic code: the hooks hand out a player object and a
// player camera held by the fixture, and a script function gives scripts a way to end the
// cinematic. The handles start empty, so a test that sets neither runs without a player.
class CinematicTest : public SceneScriptTest {
 protected:
  CinematicTest() {
    ScriptSceneHooks& hooks = scriptSceneHooks();
    hooks.localPlayerObject = [this] { return player.get(); };
    hooks.playerCamera = [this] { return playerCamera.get(); };
    hooks.setPlayerCamera = [this](eng::Camera* c) { playerCamera = c; };
    FunctionAccessors::api().registerFunction("disableCinematic", [](ScriptThread*, std::span<const ValueRef>) {
      CinematicManager::ensureAllocated();
      CinematicManager::Singleton()->disableCinematic();
      return ValueRef();
    });
  }
  // The hooks hold lambdas that point to this fixture, and both they and the function table
  // outlive it. Leaving either in place would let a later test call into a destroyed object or
  // find a function it did not register.
  ~CinematicTest() override {
    FunctionAccessors::api().unregisterFunction("disableCinematic");
    scriptSceneHooks() = {};
  }

  eng::Camera* camera(const char* name, bool enabled) {
    auto* c = engine.createObject(name)->addComponent<eng::Camera>();
    c->setEnabled(enabled);
    return c;
  }
  UICanvasCinematicBotBar* makeBar() {
    eng::Object* o = engine.createObject("CinematicBar");
    auto* bar = o->addComponent<UICanvasCinematicBotBar>();
    eng::Object* text = engine.createObject("Text", o);
    bar->txt = text->addComponent<eng::ui::Text>();
    eng::Object* next = engine.createObject("Next", o);
    // The button goes in through the setter, not the field, and the tests later reach it as
    // btnNext to press it or to look at its visibility.
    bar->setSkipButton(next->addComponent<eng::ui::Button>());
    bar->hider_joysticks = engine.createObject("Joysticks");
    bar->hider_hud = engine.createObject("HUD");
    bar->hider_chat = engine.createObject("Chat");
    bar->hider_OtherInputs = engine.createObject("OtherInputs");
    return bar;
  }
  // True when the four groups are all active. A false result therefore says that at least one is
  // hidden, not that each is.
  bool controlsShown(UICanvasCinematicBotBar* bar) {
    return bar->hider_joysticks->activeSelf() && bar->hider_hud->activeSelf() && bar->hider_chat->activeSelf() &&
           bar->hider_OtherInputs->activeSelf();
  }

  eng::Handle<eng::Object> player;
  eng::Handle<eng::Camera> playerCamera;
};

TEST_F(CinematicTest, SkipWakesEveryWaiterAndLeavingRestoresPlayerAndMainCamera) {
  eng::Camera* mainCamera = camera("Main Camera", true);
  mainCamera->object()->setTag("MainCamera");
  player = engine.createObject("player");
  eng::Camera* shotA = camera("shotA", false);
  eng::Camera* shotB = camera("shotB", false);
  UICanvasCinematicBotBar* bar = makeBar();
  EXPECT_FALSE(bar->object()->activeSelf()) << "the bar starts hidden";

  CinematicManager::ensureAllocated();
  CinematicManager* cinematic = CinematicManager::Singleton();
  ASSERT_NE(cinematic, nullptr);
  CinematicManager::ensureAllocated();
  EXPECT_EQ(CinematicManager::Singleton(), cinematic);

  // An object without a camera must leave the state untouched. Had the cinematic begun anyway, the
  // player would be hidden with no shot to look at.
  cinematic->activateCamera(engine.createObject("no camera here"));
  EXPECT_EQ(cinematic->current.get(), nullptr);
  EXPECT_TRUE(player->activeSelf());

  cinematic->activateCamera(shotA->object());
  // Switching straight from one shot to the next turns the first camera off, so two shots are not
  // left enabled together.
  cinematic->activateCamera(shotB->object());
  cinematic->setCinematicText("The harbour, at dawn.");
  EXPECT_FALSE(shotA->enabled());
  EXPECT_TRUE(shotB->enabled());
  EXPECT_TRUE(bar->object()->activeSelf());
  EXPECT_FALSE(controlsShown(bar));
  EXPECT_EQ(bar->txt->text(), "The harbour, at dawn.");
  EXPECT_FALSE(player->activeSelf());
  EXPECT_FALSE(mainCamera->object()->activeSelf());
  // No player camera was set, so the manager had to find one and pass it through the hook. The
  // main camera's object is inactive during the shot, and this reference still leads to it.
  EXPECT_EQ(playerCamera.get(), mainCamera) << "the main camera became the player's camera";

  // Two scripts on different objects wait for the skip; the first ends the cinematic.
  file("void Director() { waitForCinematicSkip(); disableCinematic(); out(\"director\"); }\n"
       "void Extra() { waitForCinematicSkip(); out(\"extra\"); }\n");
  manager().runScriptFileOn(idOf(engine.createObject("director")), "t.txt::Director");
  manager().runScriptFileOn(idOf(engine.createObject("extra")), "t.txt::Extra");
  // Five frames show that the scripts really wait and do not just fall through after a frame or
  // two.
  frames(5);
  EXPECT_TRUE(out.empty());
  // Pressing wakes no script on the spot; the waiting threads go on in the next frame. Whether the
  // bar hides is up to the script, here through disableCinematic.
  bar->btnNext->press();
  EXPECT_TRUE(bar->object()->activeSelf()) << "the skip itself does not hide the bar";
  frame();
  // The first script ends the cinematic in the same frame, before the second has had its turn. The
  // skip must hold for that whole frame, or ending the cinematic would leave the second script
  // waiting.
  EXPECT_EQ(out, (std::vector<std::string>{"director", "extra"}));

  EXPECT_FALSE(shotB->enabled());
  EXPECT_EQ(cinematic->current.get(), nullptr);
  EXPECT_FALSE(bar->object()->activeSelf());
  EXPECT_TRUE(controlsShown(bar));
  EXPECT_TRUE(player->activeSelf());
  EXPECT_EQ(eng::Camera::main(engine), mainCamera);
}

TEST_F(CinematicTest, SkipButtonShowsAfterItsDelayAndWithoutBarOrPlayerNothingBreaks) {
  CinematicManager::ensureAllocated();
  CinematicManager* cinematic = CinematicManager::Singleton();
  // No bar and no player: every call is harmless.
  eng::Camera* shot = camera("shot", false);
  cinematic->activateCamera(shot);
  cinematic->setCinematicText("nobody sees this");
  // At 0.02 s a frame, the 60 frames below last 1.2 s, so the delay of 1 s runs out while there is
  // no button to show.
  cinematic->setCinematicSkipButtonDelay(1);
  frames(60);
  cinematic->disableCinematic();
  EXPECT_FALSE(shot->enabled());

  // The bar is made after the manager, which must find it later and not only when it is itself
  // created.
  UICanvasCinematicBotBar* bar = makeBar();
  eng::Object* button = bar->btnNext->object();
  cinematic->setCinematicSkipButtonDelay(0);
  EXPECT_TRUE(button->activeSelf());
  // The value -1 marks that no countdown is running. It is set both when a delay of 0 shows the
  // button at once and when a countdown ends.
  EXPECT_EQ(cinematic->curDelaytoShowButton, -1.0f);
  cinematic->setCinematicSkipButtonDelay(3);
  EXPECT_FALSE(button->activeSelf());
  frames(149);  // 2.98 s
  EXPECT_FALSE(button->activeSelf());
  // Together with the 149 frames above this makes 3.02 s, one frame more than the exact 3 s, so a
  // small rounding error in the summed time does not matter.
  frames(2);
  EXPECT_TRUE(button->activeSelf());
  EXPECT_EQ(cinematic->curDelaytoShowButton, -1.0f);
}

TEST_F(CinematicTest, HintArrowSitsAboveTheTargetOnTheSideAwayFromTheLeftEdge) {
  eng::Object* window = engine.createObject("HintArrow");
  // The window is inactive while its parts are put together, so the arrow component wakes with
  // canvas, arrow and text already assigned.
  window->setActive(false);
  auto* canvas = window->addComponent<eng::ui::Canvas>();
  eng::ui::ensureRectTransform(window);
  eng::Object* parent = engine.createObject("ArrowParent", window);
  eng::ui::ensureRectTransform(parent)->setSizeDelta({400, 400});
  eng::Object* arrowObject = engine.createObject("Arrow", parent);
  eng::ui::ensureRectTransform(arrowObject)->setSizeDelta({40, 20});
  auto* hint = window->addComponent<UICanvasHintArrow>();
  hint->canvas = canvas;
  hint->arrow = arrowObject->addComponent<eng::ui::Image>();
  eng::Object* textObject = engine.createObject("HintText", arrowObject);
  hint->hintText = textObject->addComponent<eng::ui::Text>();
  window->setActive(true);  // wakes as a loaded window does
  EXPECT_FALSE(window->activeSelf()) << "the arrow starts hidden";
  UICanvasHintArrow::setVisibleSafe(true);
  UICanvasHintArrow::setTextSafe("Tap to jump");
  EXPECT_TRUE(window->activeSelf());
  EXPECT_EQ(hint->hintText->text(), "Tap to jump");

  eng::Object* screen = engine.createObject("Screen");
  screen->addComponent<eng::ui::Canvas>();
  eng::Object* target = engine.createObject("JumpButton", screen);
  eng::ui::ensureRectTransform(target)->setSizeDelta({60, 60});
  frame();

  // A 40 x 20 arrow turned by 45 degrees spans about 42.4 x 42.4 pixels.
  const float quarter = 0.25f * 60.0f / std::sqrt(2.0f);
  struct Case {
    float x;
    float arrowTurn, textTurn;
    float side;  // which way the arrow is shifted from the target's centre
  } cases[] = {
      {40, 225, 135, +1},   // near the left edge: on the target's right
      {199, 225, 135, +1},
      {200, 315, 45, -1},   // from 200 pixels on: on its left
      {900, 315, 45, -1},
  };
  // The pair 199 and 200 pins the edge: 200 itself already belongs to the left side. In both turns
  // the text angle and the arrow angle add up to 360, so the text stays level while the arrow
  // turns.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "target at x " << c.x);
    target->setPosition({c.x, 300, 0});
    UICanvasHintArrow::setPositionSafe(target);
    EXPECT_NEAR(arrowObject->localEulerAngles().z, c.arrowTurn, 1e-3f);
    EXPECT_NEAR(textObject->localEulerAngles().z, c.textTurn, 1e-3f);
    EXPECT_NEAR(arrowObject->position().x, c.x + c.side * quarter, 0.05f);
    EXPECT_NEAR(arrowObject->position().y, 300 + quarter, 0.05f) << "always above";
  }
  EXPECT_TRUE(log.contains("Obj pos (900.0, 300.0)"));

  // The position left by the last case is kept for comparison, since a target without a rectangle,
  // or none at all, must not move the arrow.
  const glm::vec3 before = arrowObject->position();
  UICanvasHintArrow::setPositionSafe(engine.createObject("not a control"));
  UICanvasHintArrow::setPositionSafe(nullptr);
  EXPECT_EQ(arrowObject->position(), before) << "objects without a rectangle are ignored";
}

}  // namespace
}  // namespace script_test
