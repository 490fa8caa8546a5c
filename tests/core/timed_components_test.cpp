// Components that act after a time-out on game time.
#include "core/timed_components.h"

#include "engine/engine.h"

#include <gtest/gtest.h>

namespace {

class TimedComponents : public ::testing::Test {
 protected:
  eng::Engine engine;
};

// Each frame takes dt off the time-out and the object goes only below zero. With 0.5 and steps of
// 0.25 the countdown runs 0.25, 0, -0.25, so two frames are survived and the third destroys it.
// Both numbers are exact in binary, so zero is really reached.
TEST_F(TimedComponents, RemoveAfterTimeDestroysOnlyOnceTheTimeOutIsBelowZero) {
  struct Case {
    float timeout;
    float dt;
    int framesAlive;  // frames after which the object still exists
  };
  for (const Case& c : std::vector<Case>{{0, 0.25f, 0}, {0.5f, 0.25f, 2}, {1, 0.25f, 4}}) {
    SCOPED_TRACE(c.timeout);
    engine.step(c.dt);  // the removers start counting from their first update
    eng::Object* o = engine.createObject("Body");
    o->addComponent<RemoveAfterTime>()->timeout = c.timeout;
    // The handle turns false when its object is destroyed; the raw pointer would dangle by then.
    eng::Handle<eng::Object> h(o);
    for (int i = 0; i < c.framesAlive; ++i) {
      engine.step(c.dt);
      EXPECT_TRUE(h) << "with exactly dt left it survives the frame";
    }
    engine.step(c.dt);
    EXPECT_FALSE(h);
  }
  eng::Object* o = engine.createObject("Default");
  EXPECT_EQ(o->addComponent<RemoveAfterTime>()->timeout, 10);
}

TEST_F(TimedComponents, RemoveAfterTimeRunsOnGameTime) {
  eng::Object* o = engine.createObject("Pickup");
  o->addComponent<RemoveAfterTime>()->timeout = 0.1f;
  eng::Handle<eng::Object> h(o);
  // Ten steps of 0.1 s are ten times the time-out, yet at scale 0 none of it counts.
  engine.setTimeScale(0);
  for (int i = 0; i < 10; ++i) engine.step(0.1f);
  EXPECT_TRUE(h) << "a paused game keeps it";
  engine.setTimeScale(1);
  // The first step only brings 0.1 down to 0, which still survives; the second goes below.
  engine.step(0.1f);
  engine.step(0.1f);
  EXPECT_FALSE(h);
}

TEST_F(TimedComponents, HideAfterTimeDeactivatesOnceAndNeverWithoutATimeOut) {
  eng::Object* flash = engine.createObject("MuzzleFlash");
  auto* hide = flash->addComponent<HideAfterTime>();
  hide->timeToHide = 0.25f;
  engine.step(0.125f);
  EXPECT_TRUE(flash->activeSelf());
  engine.step(0.125f);
  EXPECT_FALSE(flash->activeSelf()) << "at 0 it hides";

  // Zero and negative values switch the countdown off instead of hiding at once.
  for (float t : {0.0f, -1.0f}) {
    eng::Object* o = engine.createObject("Static");
    o->addComponent<HideAfterTime>()->timeToHide = t;
    for (int i = 0; i < 5; ++i) engine.step(0.1f);
    EXPECT_TRUE(o->activeSelf()) << t;
  }

  // Shown again after hiding, it stays shown: the countdown is over.
  flash->setActive(true);
  for (int i = 0; i < 5; ++i) engine.step(0.1f);
  EXPECT_TRUE(flash->activeSelf());
}

}  // namespace
