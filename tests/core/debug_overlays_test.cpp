// Debug overlays: the debug text's refresh interval, the log console's items
// and its capped "log.txt", the character label.
#include "game_fixture.h"

#include "core/debug_overlays.h"
#include "core/dev_tools.h"

#include "engine/files.h"
#include "engine/scene_data/camera.h"
#include "engine/ui/ui.h"

using namespace game_test;

namespace {

// Posts the lines queued for the next frame from its update.
class Poster : public eng::Component {
  ENG_TYPE(Poster, eng::Component)
 public:
  // Lines to post on the next update. The list is emptied after posting, so one assignment feeds
  // exactly one frame.
  std::vector<std::string> next;
  void update() override {
    for (const std::string& line : next) System_DbgTxt::AddDbgTxt(line);
    next.clear();
  }
};

// Each test gets its own temporary data folder and a running core, but no debug service until it
// calls load. The data folder and the developer switch outlive the engine object, so the
// destructor puts both back for the next test.
class DebugOverlays : public GameFixture {
 protected:
  DebugOverlays() {
    eng::files::setDataFolder(dataDir.path());
    Core::Start(engine.createObject("Root"));
  }
  ~DebugOverlays() override {
    eng::files::setDataFolder({});
    DevTools::setEnabled(false);
  }
  // Loads one service and steps three ordinary frames, about 0.05 s, before the test looks at what
  // the service set up.
  template <class S>
  void load() {
    Core::LoadSystem<S>();
    for (int i = 0; i < 3; ++i) frame();
  }
  // The placeholder text lets a test tell a file that was never written from one that is empty.
  std::string logFile() const {
    return eng::files::readText(dataDir.path() / "log.txt").value_or("<no file>");
  }
  testing_support::TempDir dataDir;
};

TEST_F(DebugOverlays, DebugTextShowsOnlyTheLinesOfTheFrameInWhichTheIntervalRanOut) {
  System_DbgTxt::AddDbgTxt("before the service");  // a silent no-op
  load<System_DbgTxt>();
  UI_DbgTxt* panel = System_DbgTxt::singleton->ui_dbgTxt;
  ASSERT_NE(panel, nullptr);
  auto* poster = engine.createObject("poster")->addComponent<Poster>();
  // The frame lengths bracket the refresh interval: 0.06 s is enough to refresh, 0.02 s is not.
  frame(0.06f);  // a refresh: nothing was posted, the text is empty
  ASSERT_EQ(panel->txt_dbg->text(), "");

  poster->next = {"FPS: 60", "Time since last server packet: 0.5s"};
  frame(0.06f);
  EXPECT_EQ(panel->txt_dbg->text(), "FPS: 60\nTime since last server packet: 0.5s\n");

  poster->next = {"FPS: 59"};
  frame(0.02f);  // too soon: the line is lost, the text stays
  EXPECT_EQ(panel->txt_dbg->text(), "FPS: 60\nTime since last server packet: 0.5s\n");
  // Collected lines are dropped even in a frame that doesn't show them. Otherwise "FPS: 59" would
  // turn up beside "FPS: 58" at the next refresh.
  EXPECT_TRUE(panel->lines.empty());

  // The short frame still counts towards the interval: 0.02 + 0.04 = 0.06 s, so this frame
  // refreshes.
  poster->next = {"FPS: 58"};
  frame(0.04f);
  EXPECT_EQ(panel->txt_dbg->text(), "FPS: 58\n");
}

// Turns the developer switch on and loads the console service. The lookup can yield null, which is
// why the tests assert on console before using it.
class LogConsole : public DebugOverlays {
 protected:
  LogConsole() {
    DevTools::setEnabled(true);
    load<System_VirtualDebugConsole>();
    console = engine.findObjectOfType<VirtualDebugConsole>();
  }
  // Errors and plain messages go to two separate containers, so each kind can be counted by its
  // children.
  int errorItems() const { return console->content->childCount(); }
  int messageItems() const { return console->content2->childCount(); }
  VirtualDebugConsole* console = nullptr;
};

TEST_F(LogConsole, ErrorsOpenTheWindowBecomeItemsAndAreWrittenToTheFileMessagesOnlyItems) {
  ASSERT_NE(console, nullptr);
  EXPECT_FALSE(console->showing);
  EXPECT_FALSE(console->window->activeSelf());

  // Warnings are ignored altogether: no item in either container and no file.
  eng::logWarning("a warning");
  EXPECT_EQ(errorItems() + messageItems(), 0);
  EXPECT_EQ(logFile(), "<no file>");

  // A plain message becomes an active item but neither creates the file nor, as the first error
  // below does, opens the window.
  eng::logInfo("hello");
  EXPECT_EQ(messageItems(), 1);
  EXPECT_EQ(console->content2->child(0)->getComponent<VirtualDebugConsoleItem>()->txt->text(), "hello");
  EXPECT_TRUE(console->content2->child(0)->activeSelf());
  EXPECT_EQ(logFile(), "<no file>");

  for (const char* e : {"one", "two", "three"}) eng::logError("{}", e);
  EXPECT_TRUE(console->showing);
  EXPECT_TRUE(console->window->activeSelf());
  EXPECT_EQ(errorItems(), 3);
  // Items are appended, so child 2 is the third error. The item's text puts the message first,
  // while the file's entry puts it last, after the type and the stack.
  EXPECT_EQ(console->content->child(2)->getComponent<VirtualDebugConsoleItem>()->txt->text(), "Error: three\nStack=");
  EXPECT_EQ(logFile(),
            "Type:Error\nStack=\nlogString=one\n\n"
            "Type:Error\nStack=\nlogString=two\n\n"
            "Type:Error\nStack=\nlogString=three\n\n");
  // dfileText is the in-memory copy of the file, and the two must stay equal after each write.
  EXPECT_EQ(console->dfileText, logFile());

  eng::logWarning("another warning");
  EXPECT_EQ(errorItems(), 3);
  EXPECT_EQ(logFile().size(), console->dfileText.size());
}

TEST_F(LogConsole, TheFileIsCappedKeepingTheNewestEntries) {
  ASSERT_NE(console, nullptr);
  const std::string big(1000, 'x');
  // Each entry takes 1031 bytes plus the digits of its number, so the 200 entries come to 206,690
  // bytes, which must exceed the cap for the oldest to be dropped.
  for (int i = 0; i < 200; ++i) eng::logError("{} {}", i, big);
  const std::string file = logFile();
  EXPECT_LE(file.size(), VirtualDebugConsole::kMaxLogFileBytes);
  EXPECT_NE(file.find("logString=199 "), std::string::npos);
  EXPECT_EQ(file.find("logString=0 "), std::string::npos);
  EXPECT_TRUE(file.starts_with("Type:Error\n")) << "only whole entries are dropped";

  // A single entry twice the size of the cap can't be kept whole, yet the file must stay within
  // the limit and still end with the blank line that closes an entry.
  eng::logError("{}", std::string(VirtualDebugConsole::kMaxLogFileBytes * 2, 'y'));
  EXPECT_LE(logFile().size(), VirtualDebugConsole::kMaxLogFileBytes);
  EXPECT_TRUE(logFile().ends_with("\n\n"));
}

TEST_F(LogConsole, WithoutTheDeveloperSwitchNoFileIsWritten) {
  ASSERT_NE(console, nullptr);
  // The switch goes off after the console has loaded, so this shows that it also matters when an
  // error arrives: the item is still made, the file is not.
  DevTools::setEnabled(false);
  eng::logError("an error");
  EXPECT_EQ(errorItems(), 1);
  EXPECT_EQ(logFile(), "<no file>");
}

TEST_F(LogConsole, AFileThatCannotBeWrittenIsLoggedOnceAndDoesNotLoop) {
  ASSERT_NE(console, nullptr);
  ASSERT_TRUE(eng::files::writeText(dataDir.path() / "blocker", "a file"));
  // "blocker" is a regular file, so no folder can exist beneath it and writing the log there has
  // to fail.
  eng::files::setDataFolder(dataDir.path() / "blocker" / "data");
  log.clear();
  eng::logError("an error");
  EXPECT_EQ(errorItems(), 1) << "the write failure's own error is not handled again";
  // At least two errors are logged, the test's own and the one about the failed write, while only
  // the first became an item.
  EXPECT_GE(log.count(eng::LogLevel::Error), 2);
}

TEST_F(DebugOverlays, CharacterLabelShowsTheBotBrainAndFacesTheCameraHeading) {
  eng::Object* bot = engine.createObject("bot");
  eng::Object* labelObject = engine.createObject("label");
  auto* text = labelObject->addComponent<eng::ui::TextMesh>();
  auto* label = labelObject->addComponent<CharacterDebugText>();
  label->ch = bot;
  eng::Object* cam = engine.createObject("cam");
  cam->addComponent<eng::Camera>();
  cam->setTag("MainCamera");
  // The camera has both pitch and heading. The label takes over the heading of 90 degrees and
  // leaves its own pitch at 0, so it stays upright.
  cam->setEulerAngles({10, 90, 0});

  frame();  // no bot brain: empty text
  EXPECT_EQ(text->text, "");
  EXPECT_EQ(text->fontSize, 50);
  EXPECT_EQ(text->color, (eng::Color{0, 1, 0, 1}));
  EXPECT_NEAR(labelObject->eulerAngles().y, 90, 1e-3);
  EXPECT_NEAR(labelObject->eulerAngles().x, 0, 1e-3);

  // The empty second field stands for a bot without an enemy and is printed as "null".
  CharacterDebugText::botInfo = [&](eng::Object* ch) -> std::optional<BotDebugInfo> {
    if (ch != bot) return std::nullopt;
    return BotDebugInfo{"Attack", std::nullopt, 2.5f, 60};
  };
  frame();
  EXPECT_EQ(text->text, "currentTask: Attack\nEnemy: null\ntimeSinceSeenEnemy: 2.5\nfov: 60\n");
  // The hook is static and its lambda refers to this test's local variables, so it must be cleared
  // before they go out of scope.
  CharacterDebugText::botInfo = nullptr;
}

}  // namespace
