// Movers, rotators, the script stopwatch and run-on-load, driven by scripts
// and fixed frames.

#include "scene_fixture.h"

#include "engine/math.h"
#include "script/run_script_on_awake.h"
#include "script/script_mover.h"
#include "script/script_timer.h"
#include "script/svm_object.h"

#include <glm/gtc/quaternion.hpp>

namespace script_test {
namespace {

using namespace SVM;

class ScriptMotionTest : public SceneScriptTest {
 protected:
  eng::Object* scripted(const char* name, const glm::vec3& at) {
    eng::Object* o = engine.createObject(name);
    o->setPosition(at);
    ScriptManager::getSVMObject(o);
    return o;
  }
};

TEST_F(ScriptMotionTest, WaitingThreadResumesInTheFrameTheMoveEnds) {
  struct Case {
    glm::vec3 from, to;
    float speed;
    int steps;  // physics steps from the start of the move to the arrival
  } cases[] = {
      {{0, 0, 0}, {1, 0, 0}, 5.0f, 10},   // 0.1 m a step
      {{0, 0, 0}, {0, 3, 4}, 50.0f, 5},   // 1 m a step along a diagonal
      {{2, 1, 0}, {2, 1, 0}, 5.0f, 1},    // already there: done in the first step
      {{0, 0, 0}, {0, 0, 0.3f}, 100.0f, 1},  // no overshoot
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "to " << c.to.x << "," << c.to.y << "," << c.to.z);
    out.clear();
    eng::Object* a = scripted("a", c.from);
    start("void MyTest() { moveTo($a, " + std::to_string(c.to.x) + ", " + std::to_string(c.to.y) + ", " +
          std::to_string(c.to.z) + ", " + std::to_string(c.speed) + "); waitForMoveDone($a); out(\"resumed\"); }\n");
    int started = -1, arrived = -1, resumed = -1;
    for (int f = 0; f < 100 && resumed < 0; ++f) {
      frame();
      auto* mover = a->getComponent<ScriptMover>();
      if (mover && started < 0) started = f;
      if (mover && mover->bMoving == ScriptMoverKind::None && arrived < 0) arrived = f;
      if (!out.empty()) resumed = f;
    }
    EXPECT_EQ(arrived - started, c.steps);
    EXPECT_EQ(resumed, arrived);
    EXPECT_EQ(a->position(), c.to) << "lands exactly on the target";
    engine.destroyImmediate(a);
  }
}

TEST_F(ScriptMotionTest, ANewMoveReplacesTheOldWithoutWakingAnybody) {
  eng::Object* a = scripted("a", {0, 0, 0});
  start("void MyTest() { moveTo($a, 10, 0, 0, 5); waitForMoveDone($a); out(\"resumed\"); }\n");
  frames(3);
  a->getComponent<ScriptMover>()->beginMovementTowards({0, 0.5f, 0}, 5.0f);
  frames(2);
  EXPECT_TRUE(out.empty());
  frames(10);
  EXPECT_EQ(out, (std::vector<std::string>{"resumed"}));
  EXPECT_EQ(a->position(), glm::vec3(0, 0.5f, 0));
}

TEST_F(ScriptMotionTest, LerpTurnsWithTheDistanceCoveredAndSurvivesItsTargetGoing) {
  eng::Object* a = scripted("a", {0, 0, 0});
  eng::Object* goal = engine.createObject("goal");
  goal->setPositionAndRotation({2, 0, 0}, eng::quatFromEuler(0, 90, 0));
  auto* mover = a->addComponent<ScriptMover>();
  mover->beginLerpPosRotTowards(goal, 10.0f);  // 0.2 m a step
  start("void MyTest() { waitForMoveDone($a); out(\"resumed\"); }\n");
  frames(5);
  EXPECT_NEAR(a->position().x, 1.0f, 1e-4f);
  EXPECT_NEAR(a->eulerAngles().y, 45.0f, 0.05f) << "half the way, half the turn";
  frames(5);
  EXPECT_EQ(a->position(), goal->position());
  EXPECT_EQ(a->rotation(), goal->rotation());
  EXPECT_EQ(out, (std::vector<std::string>{"resumed"}));

  // A target that goes away mid-way ends the move and lets the waiter go on.
  out.clear();
  mover->beginLerpPosRotTowards(engine.createObject("far"), 1.0f);
  engine.find("far")->setPosition({50, 0, 0});
  start("void MyTest() { waitForMoveDone($a); out(\"resumed\"); }\n");
  frames(2);
  engine.destroy(engine.find("far"));
  frames(3);
  EXPECT_EQ(out, (std::vector<std::string>{"resumed"}));
  EXPECT_EQ(mover->bMoving, ScriptMoverKind::None);
  EXPECT_TRUE(manager().liveThreads().empty());
}

TEST_F(ScriptMotionTest, RotationTakesTheShortWayAndLandsOnTargetsOutsideTheReadRange) {
  struct Case {
    float from, to, degreesPerFrame;
    float readBack;
    int frames;  // steps the short way round
  } cases[] = {
      {350, 10, 5, 10, 4},    // forward through 0: 20 degrees
      {10, 350, 5, 350, 4},   // backward through 0
      {0, -90, 10, 270, 9},   // -90 is reported as 270 yet the rotation finishes
      {270, -90, 10, 270, 1}, // the same angle told the other way: done at once
      {0, 450, 30, 90, 3},    // past a full turn
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    out.clear();
    eng::Object* a = scripted("a", {0, 0, 0});
    a->setLocalEulerAngles({0, c.from, 0});
    start("void MyTest() { rotateTo($a, 0, " + std::to_string(c.to) + ", 0, " +
          std::to_string(c.degreesPerFrame / kDt) + "); waitForRotationDone($a); out(\"resumed\"); }\n");
    frame();  // the script hands the rotation over
    int turning = 0;
    float largestStep = 0;
    float previous = a->localEulerAngles().y;
    while (out.empty() && turning < 100) {
      frame();
      ++turning;
      const float now = a->localEulerAngles().y;
      float moved = std::fabs(now - previous);
      moved = std::min(moved, 360.0f - moved);
      largestStep = std::max(largestStep, moved);
      previous = now;
    }
    // The waiter resumes in the frame after the landing, and a target read
    // back under another name (-90 as 270) lands one step later; the long
    // way round would take many more frames.
    EXPECT_GE(turning, c.frames);
    EXPECT_LE(turning, c.frames + 2);
    EXPECT_LE(largestStep, c.degreesPerFrame + 1e-3f) << "never jumps the long way round";
    EXPECT_NEAR(a->localEulerAngles().y, c.readBack, 1e-3f);
    EXPECT_FALSE(a->getComponent<ScriptRotater>()->bMoving);
    engine.destroyImmediate(a);
  }
}

TEST_F(ScriptMotionTest, TimerRunsOnTheRealClockThroughPauses) {
  eng::Object* o = engine.createObject(ScriptTimer::kObjectName);
  auto* timer = o->addComponent<ScriptTimer>();
  frames(7);
  timer->setStartTime(60);
  engine.setTimeScale(0);  // the game is paused
  for (int i = 0; i < 500; ++i) frame();  // ten real seconds
  EXPECT_NEAR(timer->getTimeElapsed_ModeCountDown(), 50.0f, 1e-3f);
  EXPECT_NEAR(timer->getTimeElapsed_ModeCountUp(), 70.0f, 1e-3f);
  for (int i = 0; i < 3000; ++i) frame();
  EXPECT_NEAR(timer->getTimeElapsed_ModeCountDown(), -10.0f, 1e-2f) << "keeps counting past zero";
}

TEST_F(ScriptMotionTest, RunOnLoadRunsWhenItsModeAndDelaySayOrRemovesAnEditorScript) {
  struct Case {
    RunScriptMode mode;
    float delay;
    bool editorOnly;
    int ranAfterFrames;  // -1: never
  } cases[] = {
      {RunScriptMode::OnAwake, 0, false, 0},  // inside the activation itself
      {RunScriptMode::OnStart, 0, false, 1},  // in the first active frame
      {RunScriptMode::OnStart, 2, false, 101},
      {RunScriptMode::OnAwake, 0, true, -1},
      {RunScriptMode::OnStart, 0, true, -1},
  };
  int assetId = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(c.mode) << " delay " << c.delay << " editor "
                                    << c.editorOnly);
    out.clear();
    eng::Object* o = engine.createObject("loader");
    o->setActive(false);  // as in a scene being loaded: the fields are set before it wakes
    auto* run = o->addComponent<RunScriptOnAwake>();
    run->mode = c.mode;
    run->extraDelay = c.delay;
    run->bRemoveOutsideEditor = c.editorOnly;
    run->fileAsset = ScriptTextAsset{{static_cast<std::uint64_t>(++assetId)}, "intro",
                                     "void First() { out(\"first\"); }\nvoid Second() { out(\"second\"); }\n"};
    run->fileFunction = c.delay > 0 ? "Second" : "";
    eng::Handle<eng::Object> handle(o);
    o->setActive(true);
    // Threads run in the manager's update: a thread started during the
    // activation runs in the next frame, so "ran after n" shows as out at n+1.
    int ranAt = -1;
    for (int f = 1; f <= 150 && ranAt < 0; ++f) {
      frame();
      if (!out.empty()) ranAt = f - 1;
    }
    if (c.ranAfterFrames < 0) {
      EXPECT_EQ(ranAt, -1);
      EXPECT_FALSE(handle) << "the editor script's object is removed";
      EXPECT_TRUE(log.contains("RunScriptOnAwake: Ignoring editor script"));
    } else {
      EXPECT_NEAR(ranAt, c.ranAfterFrames, 1);
      EXPECT_EQ(out.front(), c.delay > 0 ? "second" : "first");
      EXPECT_TRUE(log.contains("Loading script intro with function name"));
      engine.destroyImmediate(o);
    }
  }
}

}  // namespace
}  // namespace script_test
