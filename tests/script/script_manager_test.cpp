// The script manager: starting functions by path, the file cache, threads
// started during its update, the clock events, downloads against a loopback
// HTTP server, and the map globals going with their scene.

#include "runtime_fixture.h"

#include "engine/io/fake_http_server.h"
#include "engine/io/http_service.h"
#include "script/generic_events.h"
#include "script/global_variables.h"
#include "script/script_source.h"
#include "support/temp_dir.h"

#include <fstream>

namespace script_test {
namespace {

using namespace SVM;
using ScriptManagerTest = RuntimeTest;

// A path without a function name, with or without the "::", starts the file's first function,
// which is why "first" is expected twice.
TEST_F(ScriptManagerTest, StartsFunctionsByPath) {
  file("void first() { out(\"first\"); }\nvoid second() { out(\"second\"); }\n", "quests");
  EXPECT_TRUE(manager().runScriptFileOn({}, "quests::"));
  EXPECT_TRUE(manager().runScriptFileOn({}, "quests"));
  EXPECT_TRUE(manager().runScriptFileOn({}, "quests::second"));
  EXPECT_FALSE(manager().runScriptFileOn({}, "quests::missing"));
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "No function 'missing' in file quests"));
  log.clear();
  // With true as the last argument a missing function is refused without a warning, and an empty
  // path is refused silently too. The log was cleared just before, so the check for no entries
  // covers both.
  EXPECT_FALSE(manager().runScriptFileOn({}, "quests::missing", {}, true));
  EXPECT_FALSE(manager().runScriptFileOn({}, ""));
  EXPECT_TRUE(log.entries().empty());
  runToEnd();
  EXPECT_EQ(out, (std::vector<std::string>{"first", "first", "second"}));
}

TEST_F(ScriptManagerTest, ParsesANamedFileOnceFromTheContentFolders) {
  testing_support::TempDir dir;
  std::ofstream(dir.path() / "a.txt") << "void f() { out(\"a\"); }\n";
  std::ofstream(dir.path() / "bad.txt") << "void f() { \n";
  scriptTextSource().setContentRoots({dir.path()});
  auto first = manager().registerFile("a.txt");
  EXPECT_TRUE(first);
  // Getting the same pointer back shows that the second call was answered from the cache and not
  // by another parse.
  EXPECT_EQ(manager().registerFile("a.txt"), first);
  // A file that fails is not cached; the path form says so.
  EXPECT_FALSE(manager().runScriptFileOn({}, "bad.txt::f"));
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "Failed to parse file bad.txt"));
  // A name that leaves the content folders reads nothing from them.
  auto outside = manager().registerFile("../a.txt");
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "../a.txt is not a name inside the content folders"));
  EXPECT_TRUE(!outside || outside->funcs.empty());
  const std::size_t count = manager().files().size();
  EXPECT_TRUE(manager().createFile("void f() {}", "x"));
  EXPECT_TRUE(manager().createFile("void f() {}", "x"));
  // Unlike registerFile, createFile adds a file on every call, even under a name already in use,
  // so two calls with "x" add two.
  EXPECT_EQ(manager().files().size(), count + 2);
  // The content folders are set on a source outside the fixture, so they are cleared here and do
  // not carry over to later tests.
  scriptTextSource().setContentRoots({});
}

// The started thread does not interrupt its starter: "two" comes before "other", yet both are
// there after a single step.
TEST_F(ScriptManagerTest, AThreadStartedByAScriptRunsInTheSameFrame) {
  start("void MyTest() { out(\"one\"); startThread(\"other\"); out(\"two\"); }\nvoid other() { out(\"other\"); }\n");
  step();
  EXPECT_EQ(out, (std::vector<std::string>{"one", "two", "other"}));
  EXPECT_TRUE(manager().liveThreads().empty());
}

TEST_F(ScriptManagerTest, ThreadsStartedWithinOneFrameAreBoundedSoTheFrameEnds) {
  auto startRefusals = [&] {
    int n = 0;
    for (const auto& e : log.entries()) n += e.message.find("threads were started in one frame") != std::string::npos;
    return n;
  };
  // Many starts in one frame all run in it.
  start("void MyTest() { for (i = 0; i < 300; i += 1) { startThread(\"worker\"); } }\nvoid worker() { out(\"w\"); }\n");
  step();
  EXPECT_EQ(out.size(), 300u);
  EXPECT_EQ(startRefusals(), 0);
  // The next text is called t.txt again and starts MyTest by name, so the earlier file of that
  // name is cleared out first.
  manager().cachedFiles.clear();

  // A thread that starts itself before it waits no longer keeps the frame
  // from ending: the chain is cut with one error and ends.
  out.clear();
  start("void MyTest() { out(\"x\"); startThread(\"MyTest\"); }\n");
  step();
  EXPECT_TRUE(manager().liveThreads().empty());
  // The 1 is the thread started from the test before the update; the starts made by scripts during
  // the update make up the rest, up to the limit.
  EXPECT_EQ(out.size(), 1u + SVM::ScriptManager::kMaxThreadStartsPerUpdate);
  // One more frame shows that the cut chain does not go on and that its error is not repeated.
  step();
  EXPECT_EQ(startRefusals(), 1);
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "(does a thread start itself before it waits?) [t.txt::MyTest]"));

  // The next frame takes starts again.
  out.clear();
  start("void MyTest() { startThread(\"worker\"); }\nvoid worker() { out(\"w\"); }\n", "MyTest", "u.txt");
  step();
  EXPECT_EQ(out, (std::vector<std::string>{"w"}));
}

// Every round gathers 0.3 s, so the first tick comes in round 4, at 1.2 s. Gathering then begins
// again at zero: if the 0.2 s left over were kept, the second tick would come in round 7 and not
// 8. The rounds add up to 2.4 s, too little for the ten second event.
TEST_F(ScriptManagerTest, PostsTheClockEventsWhenTheirTimeHasGathered) {
  file("void tick(var v) { out(\"s\" + v); }\nvoid ten(var v) { out(\"ten\"); }\n", "clock");
  GenericEvents::addGenericEventHandler("onEverySecond", "clock::tick");
  GenericEvents::addGenericEventHandler("onEveryTenSeconds", "clock::ten");
  std::vector<int> framesWithTick;
  for (int frame = 1; frame <= 8; ++frame) {
    const std::size_t before = out.size();
    step(0.3f);
    step(0.0f);  // the posted handler runs in the next update
    if (out.size() > before) framesWithTick.push_back(frame);
  }
  EXPECT_EQ(framesWithTick, (std::vector<int>{4, 8}));
  EXPECT_EQ(out.front(), "s0");
}

class ScriptDownloadTest : public RuntimeTest {
 protected:
  // Steps frames, letting the loopback server answer, until no thread is left.
  void runWithNetwork() {
    // Polling between the frames is what lets requests finish, and a thread waiting for a download
    // cannot end before that. The loop gives up after 500 frames, so a test has to check
    // liveThreads() itself to know that the threads did end.
    for (int i = 0; i < 500 && !manager().liveThreads().empty(); ++i) {
      eng::http().pollAll(10);
      step();
    }
  }
  testing_support::FakeHttpServer server;
};

TEST_F(ScriptDownloadTest, ADownloadEndsSuccessWithTheBodyAndARefusedOneEndsFailed) {
  ASSERT_TRUE(server.running());
  server.route("/hello.txt", {.body = "hello there"});
  server.route("/missing.txt", {.status = 404, .body = "no"});
  const std::string good = server.url("/hello.txt");
  const std::string missing = server.url("/missing.txt");
  // This address stands for a connection that fails without any HTTP answer, while the 404 above
  // is an answer that still counts as a failure.
  const std::string refused = "http://127.0.0.1:1/refused.txt";
  start("void MyTest(var url) { downloadString(url); out(downloaded(url)); }\n");
  // A new thread does not run before the next frame, so its argument can still be set after the
  // start.
  manager().liveThreads().back()->setArgument(0, good);
  for (const std::string& url : {missing, refused}) {
    // The last file is the one that start() has just created, so the three threads share one
    // parsed script and differ in their url argument.
    manager().runScriptFileOn({}, manager().files().back(), "MyTest")->setArgument(0, url);
  }
  runWithNetwork();
  ASSERT_TRUE(manager().liveThreads().empty());
  EXPECT_EQ(manager().downloads.at(good)->state, ScriptDownloadState::Success);
  EXPECT_EQ(manager().downloads.at(missing)->state, ScriptDownloadState::Failed);
  EXPECT_EQ(manager().downloads.at(refused)->state, ScriptDownloadState::Failed);
  // The three requests finish in whatever order the network answers.
  std::sort(out.begin(), out.end());
  EXPECT_EQ(out, (std::vector<std::string>{"", "", "hello there"}));
  EXPECT_TRUE(log.contains("findDownloaded: this download has failed " + refused + "!"));
  EXPECT_EQ(manager().findDownloadedString("http://never/asked"), "");
  EXPECT_TRUE(log.contains("findDownloaded: no such download http://never/asked!"));
}

TEST_F(ScriptDownloadTest, APictureDownloadThatIsNoPictureFails) {
  server.route("/not.png", {.body = "plain text"});
  auto download = manager().setupDownloadTexture(server.url("/not.png"));
  // No script thread takes part here, so runWithNetwork() would return at once; the loop watches
  // the state of the download instead.
  for (int i = 0; i < 300 && download->state == ScriptDownloadState::Pending; ++i) {
    eng::http().pollAll(10);
    step();
  }
  EXPECT_EQ(download->state, ScriptDownloadState::Failed);
  EXPECT_FALSE(manager().findDownloadedTexture(server.url("/not.png")));
}

TEST_F(ScriptDownloadTest, ADownloadedScriptBundleRunsOnlyThroughTheContentChecks) {
  server.route("/pack.class", {.body = "scrambled bytes"});
  const std::string name = server.url("/pack.class") + "/main.txt";
  EXPECT_FALSE(manager().registerFile(name));
  // The bundle is fetched once even though no check is set, and refused afterwards because nothing
  // can check its bytes.
  EXPECT_EQ(server.hits("/pack.class"), 1);
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "nothing can check it yet"));
  std::vector<std::uint8_t> checked;
  // This check keeps a copy of the bytes and returns an empty optional, which refuses the bundle.
  // The copy shows that the check is handed the body just as the server sent it.
  setScriptBundleCheck([&](std::string_view, std::vector<std::uint8_t> bytes) {
    checked = bytes;
    return std::optional<std::vector<std::uint8_t>>();
  });
  EXPECT_FALSE(manager().registerFile(name));
  EXPECT_EQ(std::string(checked.begin(), checked.end()), "scrambled bytes");
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "did not pass the content checks"));
  // The check refers to a local of this test and is held outside the fixture, so it has to be
  // removed before that local goes.
  setScriptBundleCheck(nullptr);
  // Other schemes are never fetched.
  log.clear();
  // "httpx" begins with the letters of "http", so a look at the first four letters alone would let
  // it pass.
  EXPECT_FALSE(manager().registerFile("httpx://host/pack.class/main.txt"));
  EXPECT_TRUE(log.contains("is not an http or https address"));
}

TEST_F(ScriptManagerTest, MapGlobalsAndTheManagerGoWithTheirScene) {
  engine.registerScene("Level", [](eng::Engine&, eng::Scene&) {});
  engine.loadScene("Level", eng::LoadMode::Single);
  step();
  step();
  MapGlobalVariables::Singleton().setVariable("score", ScriptValue::makeFloat(3));
  SessionGlobalVariables::Singleton().setVariable("kept", ScriptValue::makeFloat(4));
  // This thread waits for 100 frames, so it is still alive when the scene is replaced a few frames
  // later, and it has to go together with its manager.
  start("void MyTest() { delay_frames(100); }\n");
  engine.loadScene("Level", eng::LoadMode::Single);
  step();
  step();
  // The map variable is gone after the same scene is loaded again, while the session variable set
  // beside it keeps its value.
  EXPECT_FALSE(MapGlobalVariables::Singleton().getVariable("score"));
  EXPECT_FLOAT_EQ(SessionGlobalVariables::Singleton().getVariable("kept")->getFloatValue(), 4);
  // existing() has to be asked before Singleton(): the first reports that there is no manager,
  // while the second provides a fresh one, which starts without threads.
  EXPECT_EQ(ScriptManager::existing(), nullptr);
  EXPECT_TRUE(ScriptManager::Singleton()->liveThreads().empty());
}

}  // namespace
}  // namespace script_test
