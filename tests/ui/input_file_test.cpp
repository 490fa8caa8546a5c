// Input played from a file: the lines it refuses, and keys, mouse moves and
// clicks arriving in the engine in the frames they name; script key waits.
#include "touch_fixture.h"

#include "ui/input/input_file.h"
#include "ui/input/ui_input.h"

#include "script/script_thread.h"

#include <memory>

namespace ui_test {
namespace {

// Checks the reader from both ends: text that must be refused with an exact message, and text that
// parses and is then played into the engine. Playback injects a frame's events first, runs the
// engine for that frame and only then looks at the input state, so an event is seen in the frame
// its line names. A click needs one frame more, because the button goes down in the named frame
// and comes up in the next.
TEST(InputFileLines, EachMalformedLineIsRefusedWithItsFileAndLine) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"0 key W dwn\n", "input moves.txt:1: expected down or up after the key, not \"dwn\""},
      {"# walk\n\n12 key Spacebar down\n", "input moves.txt:3: \"Spacebar\" is not a key name"},
      {"x key W down\n", "input moves.txt:1: the frame must be a whole number from 0, not \"x\""},
      {"-1 key W down\n", "input moves.txt:1: the frame must be a whole number from 0, not \"-1\""},
      {"5 key W\n", "input moves.txt:1: expected FRAME key NAME down|up"},
      {"5 key W down now\n", "input moves.txt:1: unexpected \"now\" at the end of the line"},
      {"5 mouse move 3\n", "input moves.txt:1: expected FRAME mouse move DX DY (two numbers of pixels)"},
      {"5 mouse move 3 nan\n", "input moves.txt:1: expected FRAME mouse move DX DY (two numbers of pixels)"},
      {"5 mouse 7 down\n", "input moves.txt:1: \"7\" is not a mouse button (0 to 6, left, right or middle)"},
      {"5 mouse left press\n", "input moves.txt:1: expected down or up after the button, not \"press\""},
      {"5 click\n", "input moves.txt:1: expected FRAME click NAME"},
      {"5 tap Button\n", "input moves.txt:1: expected key, mouse, click, wheel or screenshot after the frame"},
      {"5\n", "input moves.txt:1: expected key, mouse, click, wheel or screenshot after the frame"},
      {"5 wheel List\n", "input moves.txt:1: expected FRAME wheel NOTCHES NAME"},
      {"5 wheel down List\n", "input moves.txt:1: expected FRAME wheel NOTCHES NAME"},
      {"5 screenshot\n", "input moves.txt:1: expected FRAME screenshot FILE"},
      {"5 screenshot a.png b.png\n", "input moves.txt:1: unexpected \"b.png\" at the end of the line"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(InputFile::parse(c.text, "moves.txt", error)) << c.text;
    // The whole message is compared, so any change of wording in the parser has to be made here as
    // well.
    EXPECT_EQ(error, c.error) << c.text;
  }
  std::string error;
  EXPECT_FALSE(InputFile::load("/nonexistent/moves.txt", error));
  // An unreadable file is reported without a line number, since no line was reached.
  EXPECT_EQ(error, "input /nonexistent/moves.txt: the file cannot be read");
}

// Adds one loop to the touch fixture. Tests pass the file's text, the last frame to run and a
// probe that is called after each frame.
class InputFilePlayback : public TouchFixture {
 protected:
  // Plays the file and runs frames 0..last, recording what the engine saw in each frame.
  template <class Probe>
  void play(const char* text, long last, Probe probe) {
    std::string error;
    auto file = InputFile::parse(text, "moves.txt", error);
    // A failed ASSERT leaves only play(), not the test that called it, so the expectations after
    // the call still run, on empty records.
    ASSERT_TRUE(file) << error;
    for (long f = 0; f <= last; ++f) {
      // Must come before frame(): the probe expects to find the events of frame f in that same
      // frame.
      file->inject(engine, f);
      frame();
      probe(f);
    }
  }
};

TEST_F(InputFilePlayback, KeysAndMouseArriveInTheFramesTheyName) {
  // CRLF and plain LF endings are mixed on purpose. The mouse button goes down by its word and
  // comes up by its number, which shows that "right" and 1 are the same button.
  const char* text =
      "# hold W for two frames, out of order in the file\r\n"
      "3 key w up\r\n"
      "1 key W down   # names ignore case\r\n"
      "2 mouse move 12 -4.5\n"
      "2 mouse right down\n"
      "3 mouse 1 up\n";
  std::vector<long> wHeld, rightHeld;
  play(text, 4, [&](long f) {
    if (input.key(eng::KeyCode::W)) wHeld.push_back(f);
    if (input.mouseButton(1)) rightHeld.push_back(f);
    // The delta belongs to a single frame: the move of frame 2 must be gone again in frame 3.
    EXPECT_EQ(input.mouseDelta(), f == 2 ? Vec2(12, -4.5f) : Vec2(0, 0)) << f;
  });
  // Down in frame 1 and up in frame 3 gives 1 and 2; the frame of the release no longer counts as
  // held.
  EXPECT_EQ(wHeld, (std::vector<long>{1, 2}));
  EXPECT_EQ(rightHeld, (std::vector<long>{2}));
}

TEST_F(InputFilePlayback, AClickPressesTheNamedElementAtItsCentreEvenUnderALockedCursor) {
  eng::Object* b = box("btn_play", {200, 500}, {160, 40});
  int clicks = 0;
  b->addComponent<eng::ui::Button>()->onClick.addListener([&] { ++clicks; });
  eng::Object* hidden = box("btn_hidden", {600, 500}, {160, 40});
  hidden->setActive(false);
  std::vector<long> clickedIn;
  play("1 click btn_play\n2 click btn_hidden\n3 click nothing here\n5 click btn_play\n", 6, [&](long f) {
    // The probe runs at the end of a frame, so the lock set after frame 0 already holds when the
    // first click is injected in frame 1.
    input.setCursorLockState(eng::CursorLockMode::Locked);  // as while a player looks around
    // The list grows by one entry in a frame where the click count has risen, which turns the
    // counter into frame numbers.
    if (clicks > static_cast<int>(clickedIn.size())) clickedIn.push_back(f);
    EXPECT_EQ(input.mouseDelta(), Vec2(0, 0)) << "a click turns no look, frame " << f;
  });
  EXPECT_EQ(clickedIn, (std::vector<long>{2, 6})) << "released in the frame after the press";
  // A click without a target is logged with its line and playback goes on: the click in frame 5
  // still lands. Names may hold spaces, as the next expectation shows.
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "input moves.txt:2: no active UI object is named \"btn_hidden\""));
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "input moves.txt:3: no active UI object is named \"nothing here\""));
  EXPECT_TRUE(log.contains(eng::LogLevel::Info, "Input: click on \"btn_play\" at (200, 500)"));
}

// The wheel turns over the named element (the pointer goes to its centre
// first), and a screenshot line asks once for the picture of its frame.
TEST_F(InputFilePlayback, TheWheelTurnsOverTheNamedElementAndPicturesAreAskedForTheirFrames) {
  box("Rows List", {300, 200}, {200, 100});
  std::string error;
  // Parsed here and not through play(), because the test needs the file object itself to collect
  // the screenshot names.
  auto file = InputFile::parse("2 wheel -3 Rows List\n4 screenshot a.png\n4 screenshot b.png\n6 screenshot c.png\n",
                               "moves.txt", error);
  ASSERT_TRUE(file) << error;
  std::vector<std::vector<std::string>> asked;
  for (long f = 0; f <= 6; ++f) {
    file->inject(engine, f);
    frame();
    if (f == 2) {
      EXPECT_EQ(input.mouseScrollDelta(), Vec2(0, -3));
      EXPECT_EQ(input.mousePosition(), Vec2(300, 200));
    }
    // Called once for each frame, after it has run, so asked[f] holds the names for frame f.
    asked.push_back(file->takeScreenshots(f));
  }
  // Two lines for the same frame both count and keep their order in the file.
  EXPECT_EQ(asked[4], (std::vector<std::string>{"a.png", "b.png"}));
  EXPECT_EQ(asked[6], (std::vector<std::string>{"c.png"}));
  EXPECT_TRUE(asked[5].empty());
}

TEST_F(InputFilePlayback, ScriptKeyWaitsEndInTheFrameTheKeyGoesDown) {
  installUiInput();
  auto thread = std::make_shared<SVM::ScriptThread>();
  thread->waitForKeyDown(static_cast<int>(eng::KeyCode::K));
  std::vector<long> waiting;
  play("2 key K down\n4 key K up\n", 4, [&](long f) {
    // Runs after the engine's frame, so the thread's wait sees the key state of frame f and not
    // that of the frame before.
    thread->updateThread(1.0f / 60.0f);
    if (thread->waitingForKeyDown != 0) waiting.push_back(f);
  });
  // K goes down in frame 2 and the wait ends in that frame, so only 0 and 1 are recorded.
  EXPECT_EQ(waiting, (std::vector<long>{0, 1}));
  // The query is set through a free function and not held by the fixture, so it is cleared here to
  // leave nothing behind for later tests.
  SVM::setKeyDownQuery(nullptr);
}

}  // namespace
}  // namespace ui_test
