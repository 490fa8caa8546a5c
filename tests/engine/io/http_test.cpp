/*
 * Runs the HTTP client against a loopback server whose routes answer, stall, redirect or break
 * off. A test sets up a route, starts a request and polls the client until the request is done,
 * because a polled request advances only inside pollAll. The results are then checked for the
 * split between network errors, where no usable reply arrived, and HTTP errors, where a reply came
 * with an error status. The blocking call and a routine waiting across engine frames are covered
 * at the end.
 */
#include "engine/io/http.h"

#include "engine/io/fake_http_server.h"
#include "engine/engine.h"
#include "engine/io/http_service.h"
#include "engine/io/image.h"
#include "engine/log.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using testing_support::FakeHttpServer;
using testing_support::FakeRoute;

// Polls until the request is done; each poll may wait up to 5 ms for the
// loopback server. Bounded by a count, not by the clock.
bool pollUntilDone(eng::HttpClient& client, const std::shared_ptr<eng::HttpRequest>& request,
                   int maxPolls = 2000) {
  for (int i = 0; i < maxPolls && !request->isDone(); ++i) client.pollAll(5);
  return request->isDone();
}

// Members are destroyed in reverse order, so the client goes before the server it talks to, and
// the log capture outlasts both.
class HttpTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(server.running()); }
  eng::LogCapture log;
  FakeHttpServer server;
  eng::HttpClient client;
};

TEST_F(HttpTest, FetchesBytesTextAndImage) {
  eng::Image picture;
  picture.width = 3;
  picture.height = 2;
  picture.channels = 4;
  picture.pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255,
                    9, 9, 9, 255, 1, 2, 3, 4, 200, 100, 50, 25};
  const auto png = eng::encodePng(picture);
  server.route("/text", FakeRoute{.body = "hello \xC3\xA9"});
  // The length is given because the body starts with a zero byte, which would otherwise end the
  // string at once.
  server.route("/bytes", FakeRoute{.body = std::string("\0\x01\xFF", 3)});
  server.route("/pic.png", FakeRoute{.body = std::string(png.begin(), png.end())});

  auto text = client.get(server.url("/text"));
  auto bytes = client.get(server.url("/bytes"));
  auto image = client.get(server.url("/pic.png"));
  EXPECT_EQ(client.runningCount(), 3u);
  // Nothing has been polled yet, so even a fast loopback reply cannot have finished the request.
  EXPECT_FALSE(text->isDone());
  // Each pollAll serves all three requests, so the later ones may be done before their turn in
  // this loop.
  for (const auto& r : {text, bytes, image}) ASSERT_TRUE(pollUntilDone(client, r));
  EXPECT_EQ(client.runningCount(), 0u);

  EXPECT_TRUE(text->succeeded());
  EXPECT_EQ(text->statusCode(), 200);
  EXPECT_EQ(text->text(), "hello \xC3\xA9");
  EXPECT_FLOAT_EQ(text->progress(), 1.0f);
  EXPECT_EQ(bytes->bytes(), (std::vector<uint8_t>{0, 1, 255}));
  const auto decoded = image->image();
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(decoded->width, 3);
  EXPECT_EQ(decoded->height, 2);
  EXPECT_EQ(decoded->pixels, picture.pixels);
}

TEST_F(HttpTest, ProgressClimbsToOneOnALargeBody) {
  // At 4 MiB the body is far larger than one socket read, so progress can be seen over several
  // polls.
  server.route("/big", FakeRoute{.body = std::string(4 * 1024 * 1024, 'x')});
  auto r = client.get(server.url("/big"));
  float last = 0;
  bool monotonic = true;
  for (int i = 0; i < 4000 && !r->isDone(); ++i) {
    client.pollAll(5);
    monotonic = monotonic && r->progress() >= last;
    last = r->progress();
  }
  ASSERT_TRUE(r->isDone());
  EXPECT_TRUE(monotonic);
  EXPECT_FLOAT_EQ(r->progress(), 1.0f);
  EXPECT_EQ(r->bytes().size(), 4u * 1024 * 1024);
}

TEST_F(HttpTest, HttpStatusErrorIsKeptApartFromNetworkError) {
  // The server answers a path without a route with 404 and an empty body.
  auto missing = client.get(server.url("/nothing-here"));
  ASSERT_TRUE(pollUntilDone(client, missing));
  EXPECT_TRUE(missing->isHttpError());
  EXPECT_FALSE(missing->isNetworkError());
  EXPECT_EQ(missing->statusCode(), 404);
  EXPECT_EQ(missing->error(), "HTTP/1.1 404 Not Found");
  EXPECT_TRUE(missing->bytes().empty());

  uint16_t closedPort = 0;
  {
    // The server is destroyed at the end of this block, which leaves a port number that was just
    // in use but has no listener, so the connection is refused.
    FakeHttpServer gone;
    closedPort = gone.port();
  }
  auto refused = client.get("http://127.0.0.1:" + std::to_string(closedPort) + "/x");
  ASSERT_TRUE(pollUntilDone(client, refused));
  EXPECT_TRUE(refused->isNetworkError());
  EXPECT_FALSE(refused->isHttpError());
  EXPECT_FALSE(refused->error().empty());

  server.route("/drop", FakeRoute{.mode = FakeRoute::Mode::Drop});
  auto dropped = client.get(server.url("/drop"));
  ASSERT_TRUE(pollUntilDone(client, dropped));
  EXPECT_TRUE(dropped->isNetworkError());
}

TEST_F(HttpTest, TimeOutEndsAHangingRequest) {
  server.route("/hang", FakeRoute{.mode = FakeRoute::Mode::Hang});
  auto r = client.get(server.url("/hang"), eng::HttpOptions{.timeoutSeconds = 0.2});
  ASSERT_TRUE(pollUntilDone(client, r));
  EXPECT_TRUE(r->isNetworkError());
  // The first letter is left out so that both "Timeout" and "timeout" match.
  EXPECT_NE(r->error().find("imeout"), std::string::npos) << r->error();

  // The counterpart to the hang: a reply that is 50 ms late is well within 5 seconds and must
  // still arrive whole.
  server.route("/slow", FakeRoute{.body = "late", .delayMs = 50});
  auto slow = client.get(server.url("/slow"), eng::HttpOptions{.timeoutSeconds = 5});
  ASSERT_TRUE(pollUntilDone(client, slow));
  EXPECT_EQ(slow->text(), "late");
}

TEST_F(HttpTest, OnlyHttpAndHttpsAreFetched) {
  for (const std::string url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "gopher://127.0.0.1/", "/etc/passwd", ""}) {
    auto r = client.get(url);
    // No poll has run, so the refusal has to happen inside get itself, before any transfer starts.
    EXPECT_TRUE(r->isDone()) << url;
    EXPECT_TRUE(r->isNetworkError()) << url;
    EXPECT_TRUE(r->bytes().empty()) << url;
  }
  EXPECT_EQ(client.runningCount(), 0u);
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "only http and https"));

  // A redirect to another scheme is not followed either.
  server.route("/to-file", FakeRoute{.status = 302, .location = "file:///etc/passwd"});
  auto redirected = client.get(server.url("/to-file"));
  ASSERT_TRUE(pollUntilDone(client, redirected));
  // The first address is plain http and passes the check in get, so the scheme has to be checked
  // again for the redirect target.
  EXPECT_FALSE(redirected->succeeded());
  EXPECT_TRUE(redirected->bytes().empty());
}

TEST_F(HttpTest, SizeCapAndRedirectLimit) {
  server.route("/large", FakeRoute{.body = std::string(100000, 'y')});
  auto capped = client.get(server.url("/large"), eng::HttpOptions{.maxBytes = 1000});
  ASSERT_TRUE(pollUntilDone(client, capped));
  EXPECT_TRUE(capped->isNetworkError());
  // What had arrived before the cap was hit is dropped, so a caller cannot mistake part of a body
  // for the whole.
  EXPECT_TRUE(capped->bytes().empty());
  EXPECT_NE(capped->error().find("larger than 1000"), std::string::npos) << capped->error();

  // The location is just a path, so the client has to resolve it against the address of the first
  // request.
  server.route("/hop", FakeRoute{.status = 302, .location = "/end"});
  server.route("/end", FakeRoute{.body = "arrived"});
  auto followed = client.get(server.url("/hop"));
  ASSERT_TRUE(pollUntilDone(client, followed));
  EXPECT_EQ(followed->text(), "arrived");

  server.route("/loop", FakeRoute{.status = 302, .location = "/loop"});
  auto looping = client.get(server.url("/loop"), eng::HttpOptions{.maxRedirects = 3});
  ASSERT_TRUE(pollUntilDone(client, looping));
  EXPECT_TRUE(looping->isNetworkError());
  // The first request plus three allowed redirects make 4 hits; the fourth redirect is the one
  // refused.
  EXPECT_EQ(server.hits("/loop"), 4);
}

TEST_F(HttpTest, ReleaseStopsARunningRequest) {
  server.route("/hang", FakeRoute{.mode = FakeRoute::Mode::Hang});
  auto r = client.get(server.url("/hang"));
  // One poll lets the transfer get under way, so the release acts on a running request. The test
  // still holds its own pointer and can read the outcome.
  client.pollAll(5);
  client.release(r);
  EXPECT_TRUE(r->isDone());
  EXPECT_TRUE(r->isNetworkError());
  EXPECT_EQ(r->error(), "aborted");
  EXPECT_EQ(client.runningCount(), 0u);
  // A poll after the release must cope with the request being gone from the client.
  client.pollAll();
}

TEST_F(HttpTest, BlockingGetHasATimeLimit) {
  server.route("/now", FakeRoute{.body = "bundle"});
  // Nothing in this thread serves the reply while the call blocks; it works because the server has
  // its own thread.
  auto ok = eng::httpGetBlocking(server.url("/now"), 5);
  EXPECT_TRUE(ok->succeeded());
  EXPECT_EQ(ok->text(), "bundle");

  server.route("/hang", FakeRoute{.mode = FakeRoute::Mode::Hang});
  auto late = eng::httpGetBlocking(server.url("/hang"), 0.2);
  EXPECT_TRUE(late->isDone());
  EXPECT_TRUE(late->isNetworkError());

  auto refused = eng::httpGetBlocking("file:///etc/passwd", 1);
  EXPECT_TRUE(refused->isNetworkError());
}

}  // namespace

namespace {

// Fetches one address as a routine. The url must be set before the routine starts, and finished is
// set last, so got is filled in once finished is true.
class Downloader : public eng::Component {
  ENG_TYPE(Downloader, eng::Component)
 public:
  std::string url;
  std::string got;
  bool finished = false;
  eng::Routine fetch() {
    auto request = eng::http().get(url);
    // The lambda may hold request by reference because the variable lives in the coroutine's
    // frame, which is kept while the routine is suspended.
    co_await eng::waitUntil([&request] { return request->isDone(); });
    got = request->text();
    finished = true;
  }
};

// The engine polls its client every frame, so a routine can simply wait.
TEST_F(HttpTest, ARoutineWaitsForARequestAcrossFrames) {
  eng::Engine engine;
  server.route("/hello", FakeRoute{.body = "hi"});
  // The component's engine owns the client behind eng::http(), so the fixture's client takes no
  // part here.
  auto* d = engine.createObject("d")->addComponent<Downloader>();
  d->url = server.url("/hello");
  d->startRoutine(d->fetch());
  // Frames can pass much faster than a reply arrives, hence the high count; it still ends the test
  // if the request never finishes.
  for (int frame = 0; frame < 200000 && !d->finished; ++frame) engine.step(1.0f / 60.0f);
  EXPECT_TRUE(d->finished);
  EXPECT_EQ(d->got, "hi");
}

}  // namespace
