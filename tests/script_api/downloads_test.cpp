// Downloads against the loopback HTTP server: the thread waits for its
// download before the next statement and finds what came; failures and
// unknown addresses give values without content; banners go to the
// cross-promotion window.

#include "case_table.h"
#include "engine/io/fake_http_server.h"
#include "engine/io/http_service.h"
#include "engine/scene_data/texture.h"
#include "content/cross_promotion.h"

namespace script_api_test {
namespace {

using L = eng::LogLevel;

// The scripts run against a server in the same process, so the tests must drive both sides by
// hand: network answers are handled only when polled, and script threads move on only when the
// engine steps.
class Downloads : public BuiltinTest {
 protected:
  // Steps frames, letting the loopback server answer, until no thread is left.
  std::vector<std::string> runWithNetwork(const std::string& body) {
    // The printed lines are read back from the log, so output from an earlier run would otherwise
    // be counted in this one.
    log.clear();
    // The marker keeps a script that failed to start apart from one that ran and printed nothing.
    if (!start(body)) return {"<did not start>"};
    // The limit of 500 frames turns a thread that never wakes into a failed comparison instead of
    // a test that hangs.
    for (int i = 0; i < 500 && !manager().liveThreads().empty(); ++i) {
      // Polling comes before the step, so an answer that has arrived can wake its thread in the
      // same frame.
      eng::http().pollAll(10);
      engine.step(1.0f / 60.0f);
    }
    return printed();
  }
  // Adds the quotes of a script string, so the result can be pasted into script source as an
  // argument.
  std::string quoted(const char* path) { return "\"" + server.url(path) + "\""; }
  testing_support::FakeHttpServer server;
};

// The find before the download gives an empty text, so x is 0, and logs a line.
TEST_F(Downloads, TheNextStatementFindsTheText) {
  ASSERT_TRUE(server.running());
  server.route("/news.txt", {.body = "island news", .delayMs = 30});
  const std::string url = quoted("/news.txt");
  EXPECT_EQ(runWithNetwork("x = strlen(findString(" + url + ")); downloadString(" + url +
                           "); printf(findString(" + url + ")); printf(x);"),
            (std::vector<std::string>{"island news", "0"}));
  EXPECT_TRUE(log.contains(L::Info, "findDownloaded: no such download " + server.url("/news.txt") + "!"));
  // One request in all: the three finds only look up what is stored and do not fetch.
  EXPECT_EQ(server.hits("/news.txt"), 1);
}

// The wait starts when the statement ends, so the find inside the same makeArray call runs too
// early and gives length 0. The next statement runs after the wait and gets "late".
TEST_F(Downloads, AFindInTheSameStatementSeesItPending) {
  server.route("/late.txt", {.body = "late", .delayMs = 20});
  const std::string url = quoted("/late.txt");
  EXPECT_EQ(runWithNetwork("x = makeArray(downloadString(" + url + "), findString(" + url +
                           ")); printf(strlen(getArrayElement(x, 1))); printf(findString(" + url + "));"),
            (std::vector<std::string>{"0", "late"}));
  EXPECT_TRUE(log.contains(L::Info, "findDownloaded: this download is pending " + server.url("/late.txt") + "!"));
}

TEST_F(Downloads, AnUnreachableAddressStillWakesTheThread) {
  // The server drops the connection, so no answer comes; the download still has to count as
  // finished or the thread would wait forever.
  server.route("/gone", {.mode = testing_support::FakeRoute::Mode::Drop});
  const std::string url = quoted("/gone");
  EXPECT_EQ(runWithNetwork("downloadString(" + url + "); printf(\"woke\"); printf(strlen(findString(" + url + ")));"),
            (std::vector<std::string>{"woke", "0"}));
}

TEST_F(Downloads, PicturesAsTexturesAndSprites) {
  // The picture is encoded here, so no image file is needed. Its unequal sides, 3 by 2, make
  // swapped dimensions visible in the width check.
  eng::Texture2D picture(3, 2);
  const auto png = picture.encodeToPng();
  server.route("/pic.png", {.body = std::string(png.begin(), png.end())});
  const std::string url = quoted("/pic.png");
  // Looking up an unknown address does not end the script, which "on" shows.
  EXPECT_EQ(runWithNetwork("downloadSprite(" + url + "); a = findSprite(" + url +
                           "); printf(a.classname); n = findSprite(\"nowhere\"); t = findTexture(\"nowhere\"); "
                           "printf(\"on\");"),
            (std::vector<std::string>{"Sprite", "on"}));
  // The script asked for a sprite, yet the picture can also be fetched as a texture under the same
  // address.
  const auto texture = manager().findDownloadedTexture(server.url("/pic.png"));
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->width(), 3);
}

TEST_F(Downloads, BannersGoToTheCrossPromotionWindowWhenThereIsOne) {
  // No window exists yet, so the call only has to log its request and return.
  run("downloadAndShowBanner(\"http://x/b.png\", \"Raft\", \"Top\", \"Bottom\", \"Go\");");
  EXPECT_TRUE(log.contains(L::Info, "downloadAndShowBanner - url http://x/b.png , banner Raft"));
  buildCrossPromotionScene(engine);
  ASSERT_NE(CrossPromotionSystem::singleton, nullptr);
  // A picture address the window refuses to fetch: the request is prepared and dropped.
  run("downloadAndShowBanner(\"https://example.com\", \"file:///b.png\", \"Top\", \"Bottom\", \"Go\");");
  // The refused address is the second argument, so that is the one the window loads the picture
  // from; the first is not checked here.
  EXPECT_TRUE(log.contains(L::Warning, "the picture address 'file:///b.png' is not http or https"));
}

}  // namespace
}  // namespace script_api_test
