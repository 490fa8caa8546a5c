// Centre prints into a HUD feed, the hint arrow's built-ins, keys held and
// awaited frame by frame, the screen and pointer, and cinematics switching
// between two cameras.

#include "case_table.h"
#include "core/engine_systems.h"
#include "core/simply_dialog.h"
#include "engine/input/input.h"
#include "engine/scene_data/camera.h"
#include "engine/ui/text.h"
#include "script/cinematic_manager.h"
#include "script/script_thread.h"
#include "ui/hud/feeds.h"
#include "ui/hud/system_hud.h"

namespace script_api_test {
namespace {

using L = eng::LogLevel;

// A HUD service with a centre feed of one line.
class CenterPrint : public BuiltinTest {
 protected:
  // The HUD singleton is set before the feed component is added, and nothing in the fixture
  // assigns hud.ui_fastNotifications by hand; the first assertion of the test below checks that it
  // came to hold this feed.
  CenterPrint() {
    System_HUD::singleton = &hud;
    feed = engine.createObject("Feed")->addComponent<UI_FastNotifcations>();
    eng::Object* lineObject = engine.createObject("Line");
    line = lineObject->addComponent<UI_FastNotif>();
    line->leftText = eng::Handle<eng::ui::Text>(engine.createObject("Left", lineObject)->addComponent<eng::ui::Text>());
    // The line starts inactive so that a print has to activate it to be seen.
    lineObject->setActive(false);
    // With a single slot there is only one line a print can land in, so shown() can look at that
    // line without asking the feed which one was used.
    feed->Slots = {eng::Handle<UI_FastNotif>(line)};
  }
  // The singleton points at a member of this fixture, so it is cleared here, before hud itself is
  // destroyed.
  ~CenterPrint() override { System_HUD::singleton = nullptr; }
  // Hides the line before the call, so an active line afterwards can only come from this call and
  // not from the previous one. The text and the duration are then read from the same line.
  void shown(const char* call, const char* text, float seconds) {
    line->object()->setActive(false);
    run(call);
    EXPECT_TRUE(line->object()->activeSelf()) << call;
    EXPECT_EQ(line->leftText->text(), text) << call;
    EXPECT_FLOAT_EQ(line->leftDuration, seconds) << call;
  }
  System_HUD hud;
  UI_FastNotifcations* feed = nullptr;
  UI_FastNotif* line = nullptr;
};

TEST_F(CenterPrint, ReachesTheFeedWithItsSeconds) {
  // A precondition for the rest: if the HUD did not hold this feed, the failures further down
  // would say nothing about the built-ins.
  ASSERT_EQ(hud.ui_fastNotifications.get(), feed);
  // The feed shows its text in capitals, so "hello" is expected as "HELLO", and a print without a
  // second argument stays for 10 seconds.
  shown("centerPrint(\"hello\");", "HELLO", 10);
  shown("centerPrintf(\"hi\", 2.5);", "HI", 2.5f);
  shown("centerPrintRed(\"red\", 3);", "RED", 3);
  // The text need not be a string: the number 7 is shown as "7", and since it is the only argument
  // it is not taken for the seconds, which stay at 10.
  shown("centerPrintYellow(7);", "7", 10);
  // The line is still active from the last print, so it is hidden again before checking that
  // prints without arguments leave it alone.
  line->object()->setActive(false);
  run("centerPrint(); centerPrintGreen();");
  EXPECT_FALSE(line->object()->activeSelf());
  EXPECT_TRUE(log.contains(L::Warning, "Center print requires argument"));
  EXPECT_TRUE(log.contains(L::Warning, "Function_centerPrintGreen: Center print requires argument"));
}

using Hud = BuiltinTest;

// Records the boxes it is asked to open.
struct FakeDialog : ISimplyDialogPanel {
  // Joins title and content with a bar, so a test can compare a whole box as one string, and keeps
  // the remaining arguments of the latest call only. The listener is not kept, just whether there
  // was one.
  void Open(SimplyDialogType type, const std::string& title, const std::string& content, bool fromServer,
            std::shared_ptr<ISimplyDialogListener> listener) override {
    opened.push_back(title + "|" + content);
    lastType = type;
    lastFromServer = fromServer;
    lastHadListener = listener != nullptr;
  }
  std::vector<std::string> opened;
  SimplyDialogType lastType{};
  // This flag and the next start as true, the opposite of what the message box is expected to
  // pass, so a test that finds them false knows Open has set them.
  bool lastFromServer = true;
  bool lastHadListener = true;
};

TEST_F(Hud, InfoBoxOpensTheMessageBoxAndTheOtherBoxesNothing) {
  FakeDialog dialog;
  // The panel is reached through a static pointer to a local variable, so it must be reset before
  // the test returns.
  System_SimplyDialog::dialog = &dialog;
  // The yes/no box names two script functions that would print if they were called; "on" as the
  // only output shows that neither ran and that the script was not held up by a box.
  EXPECT_EQ(run("showInfoBox(\"Note\"); showInfoBox(\"Title\", \"Body\", \"extra\"); "
                "showYesNoBox(\"Q\", \"Sure?\", \"Yes\", \"No\"); showChooseBox(\"Q\", \"a\", \"b\", \"F\"); printf(\"on\");",
                "void Yes() { printf(\"yes\"); }\nvoid No() { printf(\"no\"); }\n"),
            (std::vector<std::string>{"on"}));
  System_SimplyDialog::dialog = nullptr;
  // Of the four calls only the one with both title and content opens a box, and its third argument
  // is dropped.
  EXPECT_EQ(dialog.opened, (std::vector<std::string>{"Title|Body"}));
  EXPECT_EQ(dialog.lastType, SimplyDialogType::MessageBox);
  EXPECT_FALSE(dialog.lastFromServer);
  EXPECT_FALSE(dialog.lastHadListener);
  EXPECT_TRUE(log.contains(L::Warning, "Function_showInfoBox: requites two arguments, check "));
  // The one problem is the showInfoBox call with a single argument; the yes/no and choose boxes
  // add none.
  EXPECT_EQ(problems().size(), 1u);
}

// Unlike the calls in the table below, these have usable arguments, so the missing HUD and arrow
// must be passed over without a warning. The arrow's position is tried with an object and with a
// plain number.
TEST_F(Hud, WithoutTheHudOrTheArrowNothingHappensAndTheScriptGoesOn) {
  EXPECT_EQ(run("centerPrint(\"x\"); setUIHintArrowText(\"t\"); setUIHintArrowVisible(1); "
                "setUIHintArrowPosition(createGameObject(\"G\")); setUIHintArrowPosition(3); printf(\"on\");"),
            (std::vector<std::string>{"on"}));
  EXPECT_TRUE(problems().empty());
}

// abs() without an argument gives no value, which is how a row passes NULL. The cinematic camera
// answers a number as it does a missing argument, because neither names an object.
const CallMessage kHudMessages[] = {
    {"setUIHintArrowText()", L::Warning, "Function_setUIHintArrowText: requires NON-null arg"},
    {"setUIHintArrowPosition(abs())", L::Warning, "Function_setUIHintArrowPosition: requires NON-null arg"},
    {"setUIHintArrowVisible()", L::Warning, "Function_setUIHintArrowVisible: requires NON-null arg"},
    {"activateCinematicCamera()", L::Warning, "Function_activateCinematicCamera: NULL object given"},
    {"activateCinematicCamera(4)", L::Warning, "Function_activateCinematicCamera: NULL object given"},
};

// After the table, an unknown key name is checked on its own, since that call gives a value, 0, as
// well as its warning.
TEST_F(Hud, EachBadCallLogsItsMessage) {
  expectMessages(*this, kHudMessages);
  EXPECT_EQ(run("printf(getKeyHold(\"NoSuchKey\"));"), (std::vector<std::string>{"0"}));
  EXPECT_TRUE(log.contains(L::Warning, "Function_getKeyHold: unknown key NoSuchKey"));
}

// The loop asks for the unknown name 100 times, 50 through getKeyHold and 50 through
// waitForKeyDownEvent, and one message is allowed for both together. It can only finish because a
// wait for an unknown key returns at once.
TEST_F(Hud, AKeyNameThatIsNoKeyIsToldOnceNotEveryFrame) {
  // A script asks in every frame of its loop; the names alternate, as two keys would.
  EXPECT_EQ(run("for (i = 0; i < 50; i = i + 1) { a = getKeyHold(\"Jump Key\"); b = getKeyHold(\"space\"); "
                "waitForKeyDownEvent(\"Jump Key\"); } printf(a);"),
            (std::vector<std::string>{"0"}));
  int told = 0;
  // The comparison adds 1 for an entry that holds the text and 0 for one that does not.
  for (const auto& e : log.entries()) told += e.message.find("unknown key Jump Key") != std::string::npos;
  EXPECT_EQ(told, 1);
}

// The script engine asks the input state whether a key went down this frame.
class Keys : public BuiltinTest {
 protected:
  Keys() {
    // The query is global to the script engine and captures this fixture, so the destructor has to
    // replace it with an empty one before the engine goes away.
    SVM::setKeyDownQuery(
        [this](int key) { return eng::Input::of(engine).keyDown(static_cast<eng::KeyCode>(key)); });
  }
  ~Keys() override { SVM::setKeyDownQuery({}); }
  void frame() { engine.step(1.0f / 60.0f); }
  eng::Input& input = eng::Input::of(engine);
};

// Three stages: a press in the frame of the call, two frames with the key up, then a fresh press.
// Only the last may end the wait, and it does so within that same frame.
TEST_F(Keys, WaitForKeyDownRunsOnInTheFirstFrameTheKeyGoesDownAfterTheCall) {
  ASSERT_TRUE(start("waitForKeyDownEvent(\"escape\"); printf(\"pressed\");"));
  input.injectKeyDown(eng::KeyCode::Escape);  // down in the frame of the call: does not count
  frame();
  EXPECT_TRUE(printed().empty());
  // The key has to be released first, or the second press would not be a new key down.
  input.injectKeyUp(eng::KeyCode::Escape);
  frame();
  frame();
  EXPECT_TRUE(printed().empty());
  input.injectKeyDown(eng::KeyCode::Escape);
  frame();
  EXPECT_EQ(printed(), (std::vector<std::string>{"pressed"}));
}

// No key is pressed in this test, so reaching "on" proves that neither call waits. Without an
// argument the wait also gives no value, so x is NULL.
TEST_F(Keys, AKeyWaitWithoutAKeyDoesNotWait) {
  EXPECT_EQ(run("x = waitForKeyDownEvent(); printf(isNULL(x)); waitForKeyDownEvent(\"nothing\"); printf(\"on\");"),
            (std::vector<std::string>{"1", "on"}));
}

TEST_F(Keys, KeyHoldScreenAndPointer) {
  input.setScreenSize(640, 480);
  input.injectMouseMove({12, 34});
  input.injectKeyDown(eng::KeyCode::Space);
  // Prints 12 lines: three from the loop, one for the key after it, and eight for screen, pointer
  // and the call without a key.
  ASSERT_TRUE(start("i = 0; while (i < 3) { printf(getKeyHold(\"space\")); i = i + 1; waitframe(); } "
                    "printf(getKeyHold(\"Space\")); printf(getScreenW() == getScreenWidth()); printf(getScreenW()); "
                    "printf(getScreenH()); printf(getScreenHeight()); printf(getMouseX()); printf(getMouseY()); "
                    "printf(getMousePosition()); printf(getKeyHold());"));
  frame();
  frame();
  frame();
  // The three frames above print inside the loop while the key is held; releasing it before the
  // script goes on makes the print after the loop 0.
  input.injectKeyUp(eng::KeyCode::Space);
  runToEnd();
  const std::vector<std::string> out = printed();
  ASSERT_EQ(out.size(), 12u);
  EXPECT_EQ(std::vector<std::string>(out.begin(), out.begin() + 4), (std::vector<std::string>{"1", "1", "1", "0"}));
  EXPECT_EQ(out[4], "1");
  EXPECT_EQ(out[5], "640");
  EXPECT_EQ(out[6], "480");
  EXPECT_EQ(out[7], "480");
  EXPECT_EQ(out[8], "12");
  EXPECT_EQ(out[9], "34");
  // The expected text is printed by the interpreter too, so the test fixes the value, with z as 0,
  // and not the way a vector is written.
  EXPECT_EQ(out[10], run("printf(makeVec3(12, 34, 0));")[0]);
  EXPECT_EQ(out[11], "0");
}

using Cinematics = BuiltinTest;

TEST_F(Cinematics, TheSecondCameraTakesOverAndDisablingEndsIt) {
  eng::Object* mainEye = engine.createObject("Main");
  mainEye->setTag("MainCamera");
  auto* mainCamera = mainEye->addComponent<eng::Camera>();
  auto* first = engine.createObject("First")->addComponent<eng::Camera>();
  auto* second = engine.createObject("Second")->addComponent<eng::Camera>();
  // Both cameras start disabled, so one found enabled later was switched on by the built-in.
  first->setEnabled(false);
  second->setEnabled(false);
  // No object is called "Plain" at the first call, and at the second it exists but has no camera.
  // Neither may start a cinematic.
  EXPECT_EQ(run("c = getMainCamera(); printf(c.name); activateCinematicCamera(findGameObjectByName(\"Plain\")); "
                "activateCinematicCamera(createGameObject(\"Plain\"));"),
            (std::vector<std::string>{"Main"}));
  EXPECT_FALSE(SVM::CinematicManager::Singleton()->current.get());
  EXPECT_TRUE(mainEye->activeSelf()) << "an object without a camera changes nothing";
  run("activateCinematicCamera(findGameObjectByName(\"First\")); "
      "activateCinematicCamera(findGameObjectByName(\"Second\")); setCinematicText(\"Meanwhile\"); "
      "setCinematicSkipButtonDelay(3);");
  // Activating the second camera must also switch off the first, so that two cinematic cameras are
  // not enabled together.
  EXPECT_FALSE(first->enabled());
  EXPECT_TRUE(second->enabled());
  EXPECT_EQ(SVM::CinematicManager::Singleton()->current.get(), second);
  // The delay is compared within 0.1 and not exactly, and after it is set to 0 the check is for
  // zero or less, so neither depends on its precise value once the script has ended.
  EXPECT_NEAR(SVM::CinematicManager::Singleton()->curDelaytoShowButton, 3, 0.1);
  // Disabling has to undo all of it: the second camera goes off, no camera is current, and the
  // main camera is enabled.
  run("setCinematicSkipButtonDelay(0); disableCinematic();");
  EXPECT_LE(SVM::CinematicManager::Singleton()->curDelaytoShowButton, 0);
  EXPECT_FALSE(second->enabled());
  EXPECT_FALSE(SVM::CinematicManager::Singleton()->current.get());
  EXPECT_TRUE(mainCamera->enabled());
}

}  // namespace
}  // namespace script_api_test
