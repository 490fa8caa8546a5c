// Flow built-ins: waits counted in frames and in seconds on the fixed
// clock, event waits, thread starts, stopwatches and clocks.

#include "builtin_fixture.h"

#include "script/svm_object.h"

namespace script_api_test {
namespace {

using namespace SVM;

// One wait and the number of frames it should take, as printed text. Frame counts lose their
// fraction (2.9 waits 2), a missing count means 1, and zero or less does not wait. Within one
// statement a later frame wait replaces the earlier one, so 5 and then 2 waits 2. Seconds add up
// instead: 0.25 + 0.25 takes 2 frames, and -1 followed by 0.5 is still below zero, so it takes
// none.
struct WaitCase {
  const char* waits;  // statements between two frame-count readings
  const char* frames;
};

// Frames of 0.25 s, so seconds delays end on exact frame boundaries.
const WaitCase kWaits[] = {
    {"delay_frames(3);", "3"},
    {"waitframe(3);", "3"},
    {"delay_frames();", "1"},
    {"delay_frames(0);", "0"},
    {"delay_frames(-2);", "0"},
    {"delay_frames(2.9);", "2"},
    {"x = delay_frames(5) + delay_frames(2);", "2"},
    {"delay_s(0.5);", "2"},
    {"delay_seconds(0.75);", "3"},
    {"delaySeconds(0.25);", "1"},
    {"delay_ms(250);", "1"},
    {"x = delay_s(0.25) + delay_s(0.25);", "2"},
    {"delay_s(-1); delay_s(0.5);", "0"},
    {"x = delay_frames(2) + delay_s(0.5);", "3"},
    {"waitForGameReady();", "1"},
    {"delay_s();", "0"},
};

using Flow = BuiltinTest;

TEST_F(Flow, WaitsCountFramesAndScaledSeconds) {
  for (const WaitCase& c : kWaits) {
    log.clear();
    // Only the difference between two readings is printed, so the frames used by earlier rows do
    // not matter.
    ASSERT_TRUE(start(std::string("f0 = getFrameCount(); ") + c.waits + " printf(getFrameCount() - f0);"));
    runToEnd(100, 0.25f);
    EXPECT_EQ(printed(), (std::vector<std::string>{c.frames})) << c.waits;
  }
}

// A wait only marks the thread; it is suspended when the statement is done. The call to the right
// of delay_frames therefore still prints first.
TEST_F(Flow, TheRestOfTheStatementRunsBeforeAWait) {
  EXPECT_EQ(run("x = delay_frames(1) + printf(\"same statement\"); printf(\"next\");"),
            (std::vector<std::string>{"same statement", "next"}));
}

TEST_F(Flow, TimeScaleZeroFreezesSecondsButNotFrames) {
  // With time stopped, two frames still pass, but 0.1 seconds never do, so the thread stays in the
  // second wait.
  ASSERT_TRUE(start("setTimeScale(0); delay_frames(2); printf(\"frames\"); delay_s(0.1); printf(\"seconds\");"));
  runToEnd(20);
  EXPECT_EQ(printed(), (std::vector<std::string>{"frames"}));
  // Scaled time runs again and the same thread finishes; the stopped clock held it and did not end
  // it.
  engine.setTimeScale(1);
  runToEnd(20);
  EXPECT_EQ(printed(), (std::vector<std::string>{"frames", "seconds"}));
}

TEST_F(Flow, ObjectWaitsEndOnTheirEventFromTheirObject) {
  eng::Object* crate = engine.createObject("Crate");
  // Events are matched by the id of the script object, not by the engine object, so the test needs
  // the id that the script's $Crate has.
  const ObjectId source = idOf(ScriptManager::getSVMObject(crate));
  ASSERT_TRUE(start("waitForMoveDone($Crate); printf(\"moved\"); waitForCinematicSkip(); printf(\"skipped\"); "
                    "waitForAimDone($Crate); printf(\"aimed\");"));
  // Gives the thread a few frames to reach its first wait; an event sent before that would find
  // nothing waiting.
  runToEnd(5);
  manager().broadcastScriptEvent(EventForThreadToWait::WaitForMoveDone, {});  // wrong source
  manager().broadcastScriptEvent(EventForThreadToWait::WaitForRotationDone, source);  // wrong event
  // Neither event may wake the thread: both the kind and the source have to match.
  runToEnd(5);
  EXPECT_TRUE(printed().empty());
  manager().broadcastScriptEvent(EventForThreadToWait::WaitForMoveDone, source);
  runToEnd(5);
  // This wait names no object, so the event is sent with an empty source.
  manager().broadcastScriptEvent(EventForThreadToWait::WaitForCinematicSkip, {});
  runToEnd(5);
  EXPECT_EQ(printed(), (std::vector<std::string>{"moved", "skipped"}));
  EXPECT_EQ(manager().liveThreads().size(), 1u);  // aim waits are never ended
}

TEST_F(Flow, StartThreadBindsSelfAndArguments) {
  // The first start prints "me" and 1 + 2 = 3. Without further arguments self is null and the sum
  // of two nulls prints 0. The last start passes 0 as self and one argument too many: the third is
  // refused with an error, but the thread still runs and prints 3.
  EXPECT_EQ(run("t = startThread(\"f\", \"me\", 1, 2); printf(isNULL(t)); delay_frames(1); "
                "startThread(\"f\"); delay_frames(1); startThread(\"f\", 0, 1, 2, 3);",
                "void f(var a, var b) { printf(self); printf(a + b); }\n"),
            (std::vector<std::string>{"0", "me", "3", "NULL", "0", "0", "3"}));
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "ScriptThread::setArgument: index 2 out of range <0,2)"));
}

TEST_F(Flow, StartThreadFindsFunctionsOfOtherFiles) {
  ASSERT_TRUE(manager().createFile("void first() { printf(\"first\"); }\nvoid g(var x) { printf(x); }\n", "other.txt"));
  // A file name without a function starts the first function in that file. The started threads
  // print after the caller's "1", although they were started before it. An unknown file gives
  // null.
  EXPECT_EQ(run("startThread(\"other.txt::g\", 0, \"g ran\"); startThread(\"other.txt\"); "
                "printf(isNULL(startThread(\"missing.txt::h\")));"),
            (std::vector<std::string>{"1", "g ran", "first"}));
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "Failed to find missing.txt::h"));
  run("startThread(makeArray());");
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning,
                           "Function_startThread: first argument should be function name, you have passed SVMObject"));
}

TEST_F(Flow, ScriptTimersRunOnRealTime) {
  // 90 shows as 01:30, and 3700, which is 1 hour, 1 minute and 40 seconds, gains an hours part.
  // Counting down from 90, one frame is enough to drop to 01:29. The last part stops scaled time
  // and waits longer than the 1 second set: the number goes below zero, while the text stops at
  // 00:00.
  EXPECT_EQ(run("t = createScriptTimer(); setScriptTimerStartTime(t, 90); "
                "printf(getScriptTimerTimeElapsed_ModeCountUp_Str(t)); "
                "setScriptTimerStartTime(t, 3700); printf(getScriptTimerTimeElapsed_ModeCountUp_Str(t)); "
                "setScriptTimerStartTime(t, 90); delay_frames(1); "
                "printf(getScriptTimerTimeElapsed_ModeCountDown_Str(t)); "
                "setScriptTimerStartTime(t, 1); setTimeScale(0); delay_frames(90); "
                "printf(getScriptTimerTimeElapsed_ModeCountDown(t) < 0); "
                "printf(getScriptTimerTimeElapsed_ModeCountDown_Str(t)); printf(t);"),
            (std::vector<std::string>{"01:30", "1:01:40", "01:29", "1", "00:00", "[Object=ScriptTimer]"}));
}

// With no start time set, the first frame of 0.5 seconds already counts in full, up to 0.5 and
// down from zero to -0.5.
TEST_F(Flow, AFreshTimerCountsFromStartUp) {
  ASSERT_TRUE(start("t = createScriptTimer(); printf(getScriptTimerTimeElapsed_ModeCountUp(t)); "
                    "printf(getScriptTimerTimeElapsed_ModeCountDown(t));"));
  runToEnd(10, 0.5f);
  EXPECT_EQ(printed(), (std::vector<std::string>{"0.5", "-0.5"}));
}

TEST_F(Flow, Clocks) {
  // At scale 0.5, two frames of 0.25 seconds add 0.25 to game time and 0.5 to real time, and the
  // frame delta becomes 0.125.
  ASSERT_TRUE(start("delay_frames(1); printf(getFrameCount() == getFrameNumber()); printf(getDeltaTime()); "
                    "printf(getFixedDeltaTime()); t0 = getTime(); r0 = getRealTimeSinceStartup(); setTimeScale(0.5); "
                    "delay_frames(2); printf(getTime() - t0); printf(getRealTimeSinceStartup() - r0); "
                    "printf(getDeltaTime());"));
  runToEnd(10, 0.25f);
  EXPECT_EQ(printed(), (std::vector<std::string>{"1", "0.25", "0.02", "0.25", "0.5", "0.125"}));
}

TEST_F(Flow, DiagnosticsAndChecks) {
  const auto thread = start("breakpoint(); printf(getCurrentThreadUniqueIDsString()); stufftext(1, 2); "
                            "startControl(makeArray(), \"x\"); setInterval(makeArray(), \"f\", 1);");
  ASSERT_TRUE(thread);
  // The thread id is only known at run time, so the expected start of the text is built from the
  // thread just started.
  const std::string id = "ThreadID: " + std::to_string(thread->uniqueThreadID) + " (top call file: ";
  runToEnd();
  EXPECT_TRUE(log.contains(eng::LogLevel::Info, "Breakpoint in MyTest"));
  // One line in all: the calls with unusable arguments print nothing themselves.
  ASSERT_EQ(printed().size(), 1u);
  EXPECT_TRUE(printed()[0].starts_with(id)) << printed()[0];
}

}  // namespace
}  // namespace script_api_test
