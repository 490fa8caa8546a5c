// The promotion window against a loopback picture server: banner pictures
// cached under the hash of their address and shown from the cache the next
// time, messages replaced by a banner whose picture arrives, one banner
// prepared at a time, and banners that are garbled, point elsewhere than the
// web or bring no picture dropped with a log line.

#include "reward_fixture.h"

#include "content/cross_promotion.h"
#include "content/text_hash.h"

#include "engine/io/fake_http_server.h"
#include "engine/scene_data/texture.h"
#include "engine/ui/ui.h"

namespace content_test {
namespace {

using testing_support::FakeHttpServer;
using testing_support::FakeRoute;

// Drives the promotion window end to end: a test sets routes on a server of its own, asks for a
// banner, steps frames until the request has ended, then looks at the window, the cache file and
// the hits on each route. The hit counts tell a picture read from the disk from one that was
// fetched. This helper makes a plain picture of a chosen size; where two pictures are in play
// their widths differ, so the width says which one is on show.
std::string png(int w, int h) {
  eng::Texture2D t(w, h);
  t.fill({0, 0, 1, 1});
  const auto bytes = t.encodeToPng();
  return std::string(bytes.begin(), bytes.end());
}

class CrossPromotion : public RewardTest {
 protected:
  CrossPromotion() {
    // The scene must be built first: the singleton read on the next line belongs to it.
    buildCrossPromotionScene(engine);
    window = CrossPromotionSystem::singleton;
  }
  std::filesystem::path cacheFileOf(const std::string& url) const {
    return dataDir.path() / ("BannerImg_" + pictureTextHashName(url) + ".png");
  }
  bool bannerShown(int width) {
    // Waits for the request to be cleared as well as for the picture, because a banner asked for
    // while one is still being prepared is dropped. The limit of 600 frames is ten seconds of
    // engine time.
    return runUntil([&] { return window->isVisible() && window->bannerImg->texture &&
                                 window->bannerImg->texture->width() == width && !window->currentRequest; },
                    600);
  }
  void banner(const std::string& picture, const std::string& top = "NEW GAME", const std::string& link = "https://example.com/game") {
    window->DownloadAndShowBanner(link, picture, top, "Try it now", "PLAY");
  }

  FakeHttpServer server;
  CrossPromotionSystem* window = nullptr;
};

TEST_F(CrossPromotion, APictureIsCachedUnderTheHashOfItsAddressAndShownFromThereNextTime) {
  server.route("/promo/a.png", FakeRoute{.body = png(6, 3)});
  const std::string url = server.url("/promo/a.png");
  banner(url);
  ASSERT_TRUE(bannerShown(6));
  EXPECT_TRUE(eng::files::isFile(cacheFileOf(url)));
  EXPECT_EQ(window->upperTitle->text(), "NEW GAME");
  EXPECT_EQ(window->belowTitle->text(), "Try it now");
  EXPECT_EQ(window->buttonText->text(), "PLAY");
  EXPECT_FALSE(window->messageTxt->object()->activeSelf());
  EXPECT_TRUE(log.contains("Pobrane do:" + (dataDir.path() / "BannerImg_").string()));

  // Hidden first, so that a visible window afterwards can only be the work of the second banner.
  window->HideBanner();
  banner(url, "AGAIN");
  ASSERT_TRUE(bannerShown(6));
  EXPECT_EQ(window->upperTitle->text(), "AGAIN");
  EXPECT_EQ(server.hits("/promo/a.png"), 1) << "the second banner comes from the disk";
  EXPECT_TRUE(log.contains("Zaladowane z:" + cacheFileOf(url).string()));

  // The button opens the banner's address and closes the window.
  window->OpenUrl();
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/game"});
}

TEST_F(CrossPromotion, AMessageIsReplacedByTheBannerWhosePictureArrivesAndOnlyOneBannerIsPrepared) {
  // The delay holds the first request open while the second banner and the message come in.
  server.route("/promo/slow.png", FakeRoute{.body = png(4, 4), .delayMs = 150});
  server.route("/promo/other.png", FakeRoute{.body = png(2, 2)});
  banner(server.url("/promo/slow.png"), "SLOW");
  banner(server.url("/promo/other.png"), "OTHER");  // dropped: one at a time
  window->ShowMessage("Hello", "A message while the picture loads");
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->messageTxt->text(), "A message while the picture loads");
  EXPECT_FALSE(window->btnBottom->object()->activeSelf());
  // Width 4 is the slow picture; the dropped banner's would be 2.
  ASSERT_TRUE(bannerShown(4));
  EXPECT_EQ(window->upperTitle->text(), "SLOW");
  EXPECT_FALSE(window->messageTxt->object()->activeSelf());
  EXPECT_EQ(window->messageTxt->text(), "");
  // The second banner was not queued for later either: its picture was never asked for.
  EXPECT_EQ(server.hits("/promo/other.png"), 0);

  // An empty button address closes the window and opens nothing.
  window->HideBanner();
  // With the first request over, the picture that was turned away before is accepted now.
  window->DownloadAndShowBanner("", server.url("/promo/other.png"), "NO LINK", "", "OK");
  ASSERT_TRUE(bannerShown(2));
  window->OpenUrl();
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(opened.empty());
}

TEST_F(CrossPromotion, BannersThatCannotBeShownAreDroppedWithALogLine) {
  server.route("/promo/text.png", FakeRoute{.body = "no picture here"});
  server.route("/promo/missing.png", FakeRoute{.status = 404});
  struct Case {
    const char* what;
    std::string picture;
    std::string top;
    const char* logged;
  };
  const std::vector<Case> cases = {
      {"a body that is no picture", server.url("/promo/text.png"), "T", "the answer is no picture"},
      {"a missing picture", server.url("/promo/missing.png"), "T", "could not be fetched"},
      {"a file address", "file:///etc/passwd", "T", "is not http or https"},
      {"no address", "", "T", "a banner with empty texts is dropped"},
      {"garbled titles", server.url("/promo/text.png"), "bad\x01title", "a banner with garbled texts is dropped"},
      {"broken UTF-8", server.url("/promo/text.png"), "\xff\xfe", "a banner with garbled texts is dropped"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    window->DownloadAndShowBanner("https://example.com", c.picture, c.top, "", "");
    // A banner refused at once leaves no request, so this returns without stepping a frame. The
    // two frames after it give a wrongly accepted banner time to appear.
    ASSERT_TRUE(runUntil([&] { return !window->currentRequest; }, 600));
    frames(2);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(log.contains(c.logged));
  }
  // The answer did arrive, but bytes that do not decode must not reach the cache, or they would be
  // read back the next time.
  EXPECT_FALSE(eng::files::exists(cacheFileOf(server.url("/promo/text.png"))));
  // Three of the cases name this picture, and only the first of them gets as far as the server.
  EXPECT_EQ(server.hits("/promo/text.png"), 1) << "garbled banners fetch nothing";
}

TEST_F(CrossPromotion, ACachedPictureThatNoLongerLoadsIsDeletedAndFetchedAgainNextTime) {
  server.route("/promo/b.png", FakeRoute{.body = png(3, 3)});
  const std::string url = server.url("/promo/b.png");
  // Put where the window looks before it goes to the network, so the first banner takes the disk
  // path and fails there.
  ASSERT_TRUE(eng::files::writeText(cacheFileOf(url), "spoilt"));
  banner(url);
  ASSERT_TRUE(runUntil([&] { return !window->currentRequest; }, 600));
  EXPECT_FALSE(window->isVisible());
  EXPECT_FALSE(eng::files::exists(cacheFileOf(url)));
  EXPECT_TRUE(log.contains("CantLoadFromFile"));
  // A failed load from the disk does not fall back to the server within the same call; it only
  // clears the way for the next one.
  EXPECT_EQ(server.hits("/promo/b.png"), 0);

  banner(url);
  ASSERT_TRUE(bannerShown(3));
  // The spoilt file is gone, so the same address now leads to a download.
  EXPECT_EQ(server.hits("/promo/b.png"), 1);
}

}  // namespace
}  // namespace content_test
