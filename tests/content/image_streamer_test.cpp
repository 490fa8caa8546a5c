// Map pictures from the loopback test server: downloaded once and cached in
// "simgs", then from memory in the same run and from disk in the next;
// failures retried at the next showing; a stopped request leaves no mark.

#include "content_fixture.h"

#include "content/image_streamer.h"
#include "engine/io/fake_http_server.h"
#include "engine/scene_data/texture.h"

namespace content_test {
namespace {

using testing_support::FakeHttpServer;
using testing_support::FakeRoute;

// Follows one picture from a map entry to the screen: a StreamableImage takes the entry, asks the
// single ImageStreamer, and gets its texture from the streamer's table, from the cache folder or
// from the server. The tests find out which source answered by taking one away or by counting
// hits. The streamer has to exist before an image asks, so the fixture makes it in its
// constructor.
class ImageStreaming : public ContentTest {
 protected:
  ImageStreaming() { startStreamer(); }
  void startStreamer() {
    // The old streamer and its table go before the new one is made, while the cached files stay,
    // which is what a new run of the game finds. On the first call there is nothing to destroy.
    if (streamerObject) engine.destroyImmediate(streamerObject);
    streamerObject = engine.createObject("ImageStreamer");
    streamerObject->addComponent<ImageStreamer>();
  }
  static std::string png(int w, int h) {
    eng::Texture2D t(w, h);
    t.fill({0, 1, 0, 1});
    const auto bytes = t.encodeToPng();
    return std::string(bytes.begin(), bytes.end());
  }
  StreamableImage* image() {
    eng::Object* o = engine.createObject("Preview");
    // Starts dark grey, so the later check for white proves that showing a picture also resets the
    // tint.
    o->addComponent<eng::ui::RawImage>()->setColor({0.2f, 0.2f, 0.2f, 1});
    return o->addComponent<StreamableImage>();
  }
  std::shared_ptr<MapWrapper> map(const std::string& scene, const std::string& imagePath) {
    auto m = std::make_shared<MapWrapper>();
    m->sceneName = scene;
    m->image = server.url(imagePath);
    return m;
  }
  bool showsPicture(StreamableImage* s, int width) {
    // The texture is null until a picture arrives, so that is tested before its width. The limit
    // is 20 seconds of engine time.
    return runUntil([&] { return s->img->texture && s->img->texture->width() == width; }, 1200);
  }
  std::filesystem::path cached(const std::string& name) const { return dataDir.path() / "simgs" / (name + ".png"); }

  FakeHttpServer server;
  eng::Object* streamerObject = nullptr;
};

TEST_F(ImageStreaming, APictureIsDownloadedOnceThenComesFromMemoryAndNextRunFromDisk) {
  server.route("/img/harbour.jpg", FakeRoute{.body = png(8, 4)});
  StreamableImage* first = image();
  first->setupMapImage(*map("Harbour", "/img/harbour.jpg"));
  // The name is "MapImage", then the scene name, then the file name without folder or ending. It
  // serves as the key in the table and as the name of the cache file.
  EXPECT_EQ(first->Name, "MapImageHarbourharbour");
  ASSERT_TRUE(showsPicture(first, 8));
  EXPECT_EQ(first->img->color(), eng::Color(1, 1, 1, 1));
  ASSERT_TRUE(eng::files::isFile(cached("MapImageHarbourharbour")));
  EXPECT_EQ(server.hits("/img/harbour.jpg"), 1);

  // The same run: from the table, without the disk.
  const auto aside = dataDir.path() / "aside.png";
  // With the file out of reach, the second image can only be served from memory or by another
  // download, and the hit count rules out the download.
  ASSERT_TRUE(eng::files::move(cached("MapImageHarbourharbour"), aside));
  StreamableImage* again = image();
  again->setupMapImage(*map("Harbour", "/img/other/harbour.png"));  // same scene and file name: the same picture
  ASSERT_TRUE(showsPicture(again, 8));
  // The very same texture object, not a second decoded copy.
  EXPECT_EQ(again->img->texture, first->img->texture);
  EXPECT_EQ(server.hits("/img/harbour.jpg") + server.hits("/img/other/harbour.png"), 1);

  // The next run: a new streamer reads the disk cache.
  ASSERT_TRUE(eng::files::move(aside, cached("MapImageHarbourharbour")));
  // The file is back in place before the restart, and the new streamer's table is empty, so the
  // disk is the only source without a hit.
  startStreamer();
  StreamableImage* next = image();
  next->setupMapImage(*map("Harbour", "/img/harbour.jpg"));
  ASSERT_TRUE(showsPicture(next, 8));
  EXPECT_EQ(server.hits("/img/harbour.jpg"), 1);
  EXPECT_TRUE(log.contains("ImageStreamer: MapImageHarbourharbour read from "));
}

TEST_F(ImageStreaming, FailuresAreRetriedAndAnswersThatAreNoPictureAreNotCached) {
  server.route("/img/broken.png", FakeRoute{.status = 500});
  server.route("/img/text.png", FakeRoute{.body = "this is no picture"});
  StreamableImage* broken = image();
  broken->setupMapImage(*map("Broken", "/img/broken.png"));
  StreamableImage* text = image();
  text->setupMapImage(*map("Text", "/img/text.png"));
  ASSERT_TRUE(runUntil([&] { return server.hits("/img/broken.png") == 1 && server.hits("/img/text.png") == 1; }, 120));
  // A hit only means that the server was asked; these frames let the answers come in and be dealt
  // with.
  frames(5);
  EXPECT_EQ(broken->img->texture, nullptr);
  EXPECT_EQ(text->img->texture, nullptr);
  EXPECT_FALSE(eng::files::exists(cached("MapImageTexttext")));
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "is no picture; it is not cached"));

  server.route("/img/broken.png", FakeRoute{.body = png(2, 2)});
  // Showing the image again is enough to retry: the entry is remembered and need not be set up a
  // second time.
  broken->OnShow();
  ASSERT_TRUE(showsPicture(broken, 2));
  EXPECT_EQ(server.hits("/img/broken.png"), 2);
}

TEST_F(ImageStreaming, AStoppedRequestLeavesNoMarkAndTwoAskersShareOneRequest) {
  // The delay keeps the request unfinished over the two frames below.
  server.route("/img/slow.png", FakeRoute{.body = png(4, 4), .delayMs = 150});
  StreamableImage* a = image();
  StreamableImage* b = image();
  a->setupMapImage(*map("Slow", "/img/slow.png"));
  b->setupMapImage(*map("Slow", "/img/slow.png"));  // in progress: ends without a picture
  frames(2);
  EXPECT_EQ(b->img->texture, nullptr);
  a->ForceClearTexture();  // stops the request
  ASSERT_EQ(ImageStreamer::singleton->ImgTab.size(), 1u);
  // The entry stays in the table but is no longer marked as in progress. Left marked, it would
  // turn away later askers, as it did the second image.
  EXPECT_FALSE(ImageStreamer::singleton->ImgTab[0]->IsProcessing);
  // No picture was stored by the stopped request, so this showing starts a fresh one.
  b->OnShow();
  ASSERT_TRUE(showsPicture(b, 4));
  a->OnShow();
  ASSERT_TRUE(showsPicture(a, 4));
  // The first image is now served from the table, with the texture fetched for the second.
  EXPECT_EQ(a->img->texture, b->img->texture);
}

}  // namespace
}  // namespace content_test
