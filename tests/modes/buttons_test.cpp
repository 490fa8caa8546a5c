// Level buttons and movers on the headless engine at 60 frames a second: the
// press and release of a button, uses ignored while it slides or once spent,
// what its first use switches on and fires, the script callback's argument,
// and a mover that rises along the world's up whatever its rotation.
#include "modes_fixture.h"

#include "modes/func_button.h"
#include "modes/mover.h"

#include "script/engine_binding.h"
#include "script/script_triggers.h"
#include "script/svm_object.h"

#include "engine/math.h"

namespace {

using modes_test::ModesTest;

class ButtonsTest : public ModesTest {
 protected:
  // A button at p facing along yaw, its callback recording the argument.
  FuncButton* button(const glm::vec3& p, float yaw = 0, bool oneShot = false) {
    eng::Object* o = engine.createObject("Button");
    o->setActive(false);
    o->setPosition(p);
    o->setEulerAngles({0, yaw, 0});
    FuncButton* b = o->addComponent<FuncButton>();
    b->bCanBeOnlyUsedOnce = oneShot;
    b->onUse = std::make_unique<SVM::SVMCallbackList>();
    b->onUse->addNext([this](SVM::ObjectId self, const SVM::ValueRef& player, const SVM::ValueRef&,
                             const SVM::ValueRef&, const SVM::ValueRef&) {
      calls.push_back({self, player ? player->getGameObject() : SVM::ObjectId{}});
    });
    o->setActive(true);
    frame();
    return b;
  }
  struct Call {
    SVM::ObjectId self;
    SVM::ObjectId player;
  };
  std::vector<Call> calls;
};

TEST_F(ButtonsTest, APressSlidesInAQuarterSecondAndTheNextUseLetsItOut) {
  FuncButton* b = button({1, 2, 3}, 90);
  EXPECT_EQ(b->GetHint(), "USE BUTTON");
  EXPECT_EQ(b->GetInteractionIcoType(), 0);
  EXPECT_FLOAT_EQ(b->GetInteractionablePosition().y, 2.05f);
  b->OnLocalPlayerInteraction();
  EXPECT_EQ(b->state, MoverState::MoveToPosB);
  EXPECT_FALSE(b->GetState());
  // 0.25 m at 1 m/s: fifteen frames to get there, the sixteenth reports it.
  frames(15);
  EXPECT_LT(glm::distance(b->object()->position(), glm::vec3(1.25f, 2, 3)), 1e-4f);
  EXPECT_EQ(b->state, MoverState::MoveToPosB);
  frame();
  EXPECT_EQ(b->state, MoverState::PosB);
  EXPECT_TRUE(b->GetState());
  b->OnLocalPlayerInteraction();
  frames(16);
  EXPECT_EQ(b->state, MoverState::PosA);
  EXPECT_EQ(b->object()->position(), glm::vec3(1, 2, 3));
  EXPECT_EQ(b->useCounter, 2);
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(ButtonsTest, UsesWhileSlidingOrAfterAOneShotAreIgnored) {
  struct Case {
    bool oneShot;
    int usesAfterArrival;
    int expectedCalls;
    MoverState expectedState;
  };
  // A toggle comes back out; a one-shot stays pressed and never calls again.
  for (const Case c : {Case{false, 1, 2, MoverState::PosA}, Case{true, 3, 1, MoverState::PosB}}) {
    calls.clear();
    FuncButton* b = button({0, 1, 0}, 0, c.oneShot);
    b->OnLocalPlayerInteraction();
    frames(5);
    b->OnLocalPlayerInteraction();  // still sliding
    EXPECT_EQ(b->useCounter, 1);
    EXPECT_EQ(calls.size(), 1u);
    frames(12);
    for (int i = 0; i < c.usesAfterArrival; ++i) {
      b->OnLocalPlayerInteraction();
      frames(20);
    }
    EXPECT_EQ(static_cast<int>(calls.size()), c.expectedCalls) << "one-shot " << c.oneShot;
    EXPECT_EQ(b->state, c.expectedState) << "one-shot " << c.oneShot;
  }
}

TEST_F(ButtonsTest, TheFirstUseSwitchesOnFiresTriggersAndPassesThePlayer) {
  // The script side of the scene, so the player reaches the callback as a script value.
  SVM::ScriptEngineBinding scripts(engine);
  floor();
  PlayerCharacter* pc = spawn();
  FuncButton* b = button({0, 1, 0});
  eng::Object* door = engine.createObject("HiddenDoor");
  door->setActive(false);
  eng::Object* gone = engine.createObject("Gone");
  b->activateOnFirstUse = {door, gone};
  engine.destroyImmediate(gone);
  eng::Object* volume = engine.createObject("Volume");
  auto* trigger = volume->addComponent<SVM::TriggerOneTimeSpawn>();
  b->triggerOnceOnFirstUse = {trigger};
  b->OnLocalPlayerInteraction();
  EXPECT_TRUE(door->activeSelf());
  // The fired trigger switched its volume off, as a player walking in does.
  EXPECT_FALSE(volume->activeSelf());
  EXPECT_TRUE(b->activateOnFirstUse.empty());
  EXPECT_TRUE(b->triggerOnceOnFirstUse.empty());
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].self, SVM::idOf(b->object()));
  EXPECT_EQ(calls[0].player, SVM::idOf(pc->object()));
}

TEST_F(ButtonsTest, SetOnPlayerUseMakesThePathTheOnlyCallback) {
  eng::Object* o = engine.createObject("Button");
  FuncButton* b = o->addComponent<FuncButton>();
  b->setOnPlayerUse("map.txt::first");
  b->setOnPlayerUse("map.txt::pressed");
  ASSERT_NE(b->onUse, nullptr);
  EXPECT_EQ(b->onUse->toCall, std::vector<std::string>{"map.txt::pressed"});
}

TEST_F(ButtonsTest, AWorldUpMoverRisesWhateverItsRotationAndReturnsOnRequest) {
  eng::Object* o = engine.createObject("Lift");
  o->setActive(false);
  o->setPosition({5, 0, 0});
  o->setEulerAngles({30, 45, 60});
  Mover* m = o->addComponent<Mover>();
  m->axis = MoverAxis::WorldUp;
  o->setActive(true);
  EXPECT_EQ(m->posB, glm::vec3(5, 0.25f, 0));
  m->startMovement();
  frames(20);
  EXPECT_EQ(m->state, MoverState::PosB);
  EXPECT_EQ(o->position(), glm::vec3(5, 0.25f, 0));
  m->bReturnFromPosBOnceNow = true;
  frame();
  EXPECT_FALSE(m->bReturnFromPosBOnceNow);
  EXPECT_EQ(m->state, MoverState::MoveToPosA);
  // The game speed does not slow a mover; a paused engine holds it where it is.
  System_Main::gameSpeed = 0;
  frame(0);
  EXPECT_EQ(m->state, MoverState::MoveToPosA);
  frames(20);
  EXPECT_EQ(m->state, MoverState::PosA);
}

}  // namespace
