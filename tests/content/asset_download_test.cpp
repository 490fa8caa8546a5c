// The download window against the loopback test server, frame by frame at
// 1/60 s, with a real data folder: files stored only with the catalogue's
// MD5, the counter and retry texts, the pauses of real time between
// attempts, giving up after 11 attempts, URLs whose names are refused, and a
// file that cannot be stored.

#include "bundle_fixture.h"
#include "content_fixture.h"

#include "content/asset_download.h"
#include "content/bundle_digests.h"
#include "content/startup_screen.h"
#include "engine/io/fake_http_server.h"

#include <cmath>

namespace content_test {
namespace {

using testing_support::FakeHttpServer;
using testing_support::FakeRoute;

// Records the window's reports with the engine time and the counter line at each.
struct RecordingDownload : IMapDownloadedListener {
  eng::Engine* engine = nullptr;
  // This list, times and counters grow together, one element for each progress report, so equal
  // positions belong to the same attempt. An index that repeats means the same file was tried
  // again.
  std::vector<int> indices;
  std::vector<double> times;
  std::vector<std::string> counters;
  int successes = 0;
  // Holds the retry index of each error report: 11 when the attempts are used up, 0 when the file
  // could not be stored, -1 when no map was given.
  std::vector<int> errors;
  std::vector<std::string> errorUrls;
  double endedAt = 0;
  void onDownloadSuccess() override {
    ++successes;
    endedAt = engine->time().realtimeSinceStartup;
  }
  void onDownloadError(int retryIndex, const std::string&, const std::string& urlName) override {
    errors.push_back(retryIndex);
    errorUrls.push_back(urlName);
    endedAt = engine->time().realtimeSinceStartup;
  }
  void onDownloadProgress(int whichDone, int, const std::string&) override {
    indices.push_back(whichDone);
    times.push_back(engine->time().realtimeSinceStartup);
    // The text is read during the report, so the window has to write the counter line before it
    // calls its listener.
    counters.push_back(UICanvasAssetDownload::Singleton->txtPac->text());
  }
  // Stays true once any end was reported. Before another download a test must clear the lists or
  // take a new recorder, or the wait ends at its first check.
  bool ended() const { return successes + static_cast<int>(errors.size()) > 0; }
};

// Builds the first screen and the download window and keeps a catalogue text that grows with each
// served file. A test serves its files first, then calls download(), which parses that text,
// starts the job and runs frames until the recorder hears an end.
class AssetDownload : public ContentTest {
 protected:
  AssetDownload() {
    // The digests are kept outside any object, so those of an earlier test are dropped before the
    // window is built.
    bundle_digests::clear();
    eng::Object* menu = engine.createObject("Menu");
    buildFirstScreen(engine, menu);
    buildDownloadWindow(engine, menu);
    events = std::make_shared<RecordingDownload>();
    events->engine = &engine;
  }
  UICanvasAssetDownload& window() { return *UICanvasAssetDownload::Singleton; }
  // Serves bytes at the path and lists them in the catalogue with the given checksum.
  std::string serve(const std::string& path, const Bytes& bytes, const std::string& checksum) {
    // A later route() for the same path changes the answer but not the catalogue entry. The tests
    // use this to let a listed file fail or recover.
    server.route(path, FakeRoute{.body = std::string(bytes.begin(), bytes.end())});
    entries += "<package><package_single>" + server.url(path) + "</package_single><package_single_checksum_android>" +
               checksum + "</package_single_checksum_android></package>";
    return server.url(path);
  }
  // Replaces the list of packs with a parse of all entries so far. It has to run after the last
  // entry is added and before the download begins, since a file without a listed checksum is
  // skipped.
  void listCatalogue() {
    BundlesManager::Singleton()->allAvailablePacks = parseCatalogue(catalogue(entries), plainRules()).packs;
  }
  // False means either that the window refused the job or that no end was reported within
  // maxFrames. At 1/60 s a frame, 600 frames are 10 s.
  bool download(const std::vector<std::string>& urls, int maxFrames) {
    listCatalogue();
    if (!UICanvasAssetDownload::beginDownload(urls, "", events)) return false;
    return runUntil([&] { return events->ended(); }, maxFrames);
  }
  static std::string text(const eng::Handle<eng::ui::Text>& t) { return t->text(); }

  FakeHttpServer server;
  std::string entries;
  std::shared_ptr<RecordingDownload> events;
};

TEST_F(AssetDownload, ThreeFilesArriveAndAreStored) {
  std::vector<std::string> urls;
  std::vector<Bytes> bodies;
  for (int i = 0; i < 3; ++i) {
    // The bodies differ in length and letter (100 times 'a', 101 times 'b', 102 times 'c'), so
    // files stored under each other's names would be noticed.
    bodies.push_back(Bytes(100 + i, static_cast<std::uint8_t>('a' + i)));
    urls.push_back(serve("/p/andr_f" + std::to_string(i) + ".zip", bodies.back(), md5Of(bodies.back())));
  }
  ASSERT_TRUE(download(urls, 600));
  EXPECT_EQ(events->successes, 1);
  EXPECT_TRUE(events->errors.empty());
  EXPECT_EQ(events->indices, (std::vector<int>{0, 1, 2}));
  // The counter names the files already done, so it starts at 0 and the last file shows 2 of 3.
  EXPECT_EQ(events->counters, (std::vector<std::string>{"Package 0 of 3", "Package 1 of 3", "Package 2 of 3"}));
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(eng::files::readAll(dataDir.path() / ("Bundles/p/andr_f" + std::to_string(i) + ".zip")), bodies[i]);
  EXPECT_EQ(text(window().txtPac), "All packages ready.");
  EXPECT_EQ(text(window().txtProgress), "100%");
  EXPECT_EQ(text(window().txtInfo), "PREPARING GAME...\n PLEASE WAIT.");
  EXPECT_TRUE(window().close->activeSelf());
  // The work is over but the window is still open: bWorking drops by itself, while isBusy() stays
  // true until onClose().
  EXPECT_FALSE(window().bWorking);
  EXPECT_TRUE(UICanvasAssetDownload::isBusy()) << "open until closed";
  EXPECT_EQ(UIFirstScreenErrorMessage::Singleton->txt->text(), "Downloading...");
  EXPECT_TRUE(log.contains("UICanvasAssetDownload: entering coroutine with 3 targets."));
  EXPECT_TRUE(log.contains("Start fetching resource: p/andr_f0.zip from URL: " + urls[0]));
  EXPECT_TRUE(log.contains("ZIP saved to: " + (dataDir.path() / "Bundles/p/andr_f2.zip").string()));
  EXPECT_TRUE(log.contains("(bFastMode=True) Checksums for update check done in "));
  // Thirty frames and the update check after the last file.
  EXPECT_GE(events->endedAt - events->times.back(), 30.0 / 60.0);
  // The last report is made when the last file starts, so this span also holds its fetch. That is
  // why the upper limit is twice the thirty frames.
  EXPECT_LE(events->endedAt - events->times.back(), 60.0 / 60.0);
  EXPECT_EQ(log.count(eng::LogLevel::Error), 0);

  window().onClose();
  EXPECT_FALSE(UICanvasAssetDownload::isBusy());
}

TEST_F(AssetDownload, AFileThatFailsTwiceIsRetriedWithTheCountsShown) {
  const Bytes body(64, 'x');
  const std::string first = serve("/p/andr_late.zip", body, md5Of(body));
  const std::string second = serve("/p/andr_next.zip", body, md5Of(body));
  // Only the answer is replaced. The catalogue keeps the checksum of the good body, so the file
  // can be accepted once the server recovers.
  server.route("/p/andr_late.zip", FakeRoute{.status = 503});
  listCatalogue();
  // The job is started directly and not through download(), because the wait below has to do work
  // of its own in each frame.
  ASSERT_TRUE(UICanvasAssetDownload::beginDownload({first, second}, "", events));
  std::vector<std::string> warnings;
  ASSERT_TRUE(runUntil(
      [&] {
        // The condition doubles as a step for each frame. A warning stays on screen for many
        // frames, so it is noted only when its text differs from the last one noted.
        const std::string& w = UIFirstScreenErrorMessage::Singleton->txt->text();
        if (w.starts_with("WARNING") && (warnings.empty() || warnings.back() != w)) warnings.push_back(w);
        // Two hits mean two failures. The good body is put in place during the pause that follows,
        // so the third attempt succeeds.
        if (server.hits("/p/andr_late.zip") == 2) server.route("/p/andr_late.zip", FakeRoute{.body = std::string(body.begin(), body.end())});
        return events->ended();
      },
      600));
  EXPECT_EQ(events->successes, 1);
  // One report for each attempt: three for the late file, then one for the next file, which is not
  // held up by the earlier retries.
  EXPECT_EQ(events->indices, (std::vector<int>{0, 0, 0, 1}));
  EXPECT_EQ(events->counters, (std::vector<std::string>{"Package 0 of 2", "Package 0 of 2 (retry 1)",
                                                        "Package 0 of 2 (retry 2)", "Package 1 of 2"}));
  ASSERT_EQ(warnings.size(), 2u);
  // The warning carries the number of the attempt that failed, counted from 0, and the counter
  // line that of the retry to come. So "retry 0" here is followed by "(retry 1)" there.
  EXPECT_TRUE(warnings[0].starts_with("WARNING[retry 0] ")) << warnings[0];
  EXPECT_TRUE(warnings[1].starts_with("WARNING[retry 1] ")) << warnings[1];
  EXPECT_TRUE(warnings[1].ends_with(" for p/andr_late.zip")) << warnings[1];
  EXPECT_EQ(UIFirstScreenErrorMessage::Singleton->txt->color(), eng::Color(1, 1, 1, 1)) << "Downloading... after the retries";
  // Only the first two gaps follow a failure. The third follows a stored file and has no pause.
  // The 0.4 s on top leaves room for the request itself and for whole frames.
  for (int i = 1; i < 3; ++i) {
    const double pause = events->times[static_cast<size_t>(i)] - events->times[static_cast<size_t>(i - 1)];
    EXPECT_GE(pause, 0.5);
    EXPECT_LT(pause, 0.5 + 0.4);
  }
  EXPECT_EQ(server.hits("/p/andr_late.zip"), 3);
}

TEST_F(AssetDownload, ATamperedFileGetsElevenAttemptsAndIsNeverStored) {
  const Bytes served(200, 't');
  // The served and the listed content have the same length of 200 bytes, so nothing but the
  // checksum can tell them apart.
  const std::string url = serve("/p/andr_tampered.zip", served, md5Of(Bytes(200, 'o')));
  // 2400 frames are 40 s, well above the 17.5 s of pauses that eleven failures bring.
  ASSERT_TRUE(download({url}, 2400));
  ASSERT_EQ(events->errors, std::vector<int>{11});
  EXPECT_EQ(events->errorUrls, std::vector<std::string>{url});
  EXPECT_EQ(events->successes, 0);
  EXPECT_EQ(server.hits("/p/andr_tampered.zip"), 11);
  // The loop below indexes up to the last attempt, so the count has to hold before it runs.
  ASSERT_EQ(events->times.size(), 11u);
  for (size_t i = 1; i < events->times.size(); ++i) {
    const double wanted = i <= 3 ? 0.5 : 2.0;  // the pause after failure i
    const double pause = events->times[i] - events->times[i - 1];
    EXPECT_GE(pause, wanted) << i;
    EXPECT_LT(pause, wanted + 0.4) << i;
  }
  // About 17.5 s of pauses, the last 2 s of them after the last attempt.
  EXPECT_GE(events->endedAt - events->times.front(), 17.5);
  EXPECT_GE(events->endedAt - events->times.back(), 2.0);
  EXPECT_FALSE(eng::files::exists(dataDir.path() / "Bundles/p/andr_tampered.zip"));
  // The target folder itself is listed, so a leftover under any other name would show as well.
  EXPECT_TRUE(eng::files::list(dataDir.path() / "Bundles/p").empty()) << "no temporary file is left";
  EXPECT_EQ(text(window().txtPac), "Failed.");
  EXPECT_EQ(text(window().txtProgress), "Try again later.");
  EXPECT_TRUE(window().close->activeSelf());
  EXPECT_FALSE(window().bWorking);
  EXPECT_TRUE(UICanvasAssetDownload::hasFailedSafe());
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "is not the catalogue's " + md5Of(Bytes(200, 'o'))));
}

// The content server dies in the middle of every body: nothing of the
// partial file is kept below "Bundles", and the next start fetches the file
// again and stores it whole.
TEST_F(AssetDownload, AServerThatDiesMidDownloadLeavesNothingAndTheNextStartFetchesAgain) {
  // The checksum is that of the whole 64 KiB, so the part that arrives before the cut cannot match
  // it.
  const Bytes body(64 * 1024, 'b');
  const std::string url = serve("/p/andr_cut.zip", body, md5Of(body));
  server.route("/p/andr_cut.zip", FakeRoute{.mode = FakeRoute::Mode::Cut, .body = std::string(body.begin(), body.end())});
  ASSERT_TRUE(download({url}, 2400));
  EXPECT_EQ(events->errors, std::vector<int>{11});
  EXPECT_EQ(server.hits("/p/andr_cut.zip"), 11);
  EXPECT_FALSE(eng::files::exists(dataDir.path() / "Bundles/p/andr_cut.zip"));
  EXPECT_TRUE(eng::files::list(dataDir.path() / "Bundles/p").empty()) << "no partial or temporary file is left";
  EXPECT_TRUE(UICanvasAssetDownload::hasFailedSafe());

  // The next start: the server is whole again.
  server.route("/p/andr_cut.zip", FakeRoute{.body = std::string(body.begin(), body.end())});
  // The old recorder already holds an error, so ended() would be true before the second job did
  // anything. The new one needs its engine before the first report.
  events = std::make_shared<RecordingDownload>();
  events->engine = &engine;
  // The window was not closed after the failure, and a new job is accepted all the same. The
  // catalogue text still holds the entry from serve(), so the file stays listed.
  ASSERT_TRUE(download({url}, 600));
  EXPECT_EQ(events->successes, 1);
  // Eleven cut attempts and the one that worked.
  EXPECT_EQ(server.hits("/p/andr_cut.zip"), 12);
  EXPECT_EQ(eng::files::readAll(dataDir.path() / "Bundles/p/andr_cut.zip"), body);
}

TEST_F(AssetDownload, URLsThatCannotBeFetchedSafelyAreSkippedAndNothingLeavesBundles) {
  const Bytes body(10, 'g');
  const std::string good = serve("/p/andr_good.zip", body, md5Of(body));
  const std::string base = "http://127.0.0.1:" + std::to_string(server.port());
  const std::vector<std::string> bad = {
      base + "/p/../../andr_outside.zip",    // ".." in the path
      base + "/p/%2e%2e/%2e%2e/andr_x.zip",  // ".." escaped
      base + "/p/%5c..%5candr_y.zip",        // backslashes
      "file:///tmp/andr_z.zip",              // not http or https
      "no address at all",
      base + "/p/andr_unlisted.zip",  // no checksum in the catalogue
  };
  // The last address is left out, which makes it the unlisted one. The first five get a valid
  // checksum, so only the address itself can be the reason to skip them.
  for (size_t i = 0; i + 1 < bad.size(); ++i)
    entries += "<package><package_single>" + bad[i] + "</package_single><package_single_checksum_android>" +
               md5Of(body) + "</package_single_checksum_android></package>";
  std::vector<std::string> urls = bad;
  // The good file stands last, so it is reached only if the six before it are passed over and do
  // not end the job.
  urls.push_back(good);
  ASSERT_TRUE(download(urls, 900));
  EXPECT_EQ(events->errors.size(), 1u) << "the job does not count as done";
  // Six files are skipped but there is one error report, made with the first address that failed.
  EXPECT_EQ(events->errorUrls, std::vector<std::string>{bad[0]});
  // Seven reports for seven addresses: a skipped one is not tried again.
  EXPECT_EQ(events->indices.size(), urls.size());
  EXPECT_EQ(eng::files::readAll(dataDir.path() / "Bundles/p/andr_good.zip"), body) << "the safe file after them is stored";
  EXPECT_EQ(logCount("; it is skipped"), static_cast<int>(bad.size()));
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "UICanvasAssetDownload: gave up at " + bad[0]));
  EXPECT_TRUE(log.contains("Somehow URL no address at all was malforemd!"));
  EXPECT_TRUE(log.contains("the catalogue has no checksum for " + base + "/p/andr_unlisted.zip"));
  // These are places the refused names could lead to. Below "Bundles", the path
  // p/../../andr_outside.zip would climb two folders and end in the data folder.
  for (const char* path : {"andr_outside.zip", "andr_x.zip", "andr_y.zip", "Bundles/andr_outside.zip"})
    EXPECT_FALSE(eng::files::exists(dataDir.path() / path)) << path;
  EXPECT_EQ(eng::files::list(dataDir.path() / "Bundles/p"), std::vector<std::string>{"andr_good.zip"});
  EXPECT_EQ(server.hits("/p/andr_good.zip"), 1);
}

TEST_F(AssetDownload, AFileThatCannotBeStoredEndsTheDownloadInOrder) {
  const Bytes body(10, 'g');
  const std::string url = serve("/p/andr_a.zip", body, md5Of(body));
  // A plain file takes the folder's name, so the folder cannot be made and storing fails although
  // the fetched bytes are right.
  ASSERT_TRUE(eng::files::writeText(dataDir.path() / "Bundles", "a file where the folder should be"));
  ASSERT_TRUE(download({url}, 600));
  // The retry index is 0: a failure to store ends the job at the first attempt, unlike a failed
  // fetch.
  EXPECT_EQ(events->errors, std::vector<int>{0});
  EXPECT_FALSE(window().bWorking);
  EXPECT_EQ(text(window().txtPac), "Failed.");
  // The window can be used again.
  ASSERT_TRUE(eng::files::remove(dataDir.path() / "Bundles"));
  // Without this the second wait would end at once on the old error.
  events->errors.clear();
  ASSERT_TRUE(download({url}, 600));
  EXPECT_EQ(events->successes, 1);
}

TEST_F(AssetDownload, RequestsWithoutFilesOrMapsAndWhileWorking) {
  // An empty list is refused without any report. The exact error list checked after the null map
  // below would show one.
  EXPECT_FALSE(UICanvasAssetDownload::beginDownload({}, "", events));
  EXPECT_FALSE(UICanvasAssetDownload::isBusy());
  EXPECT_EQ(UICanvasAssetDownload::getDownloadProgressSafe(), 0.0f);

  // The typed empty pointer picks the overload that takes a map, not the one that takes a scene
  // name. Here the listener does hear of the refusal, with -1.
  EXPECT_FALSE(UICanvasAssetDownload::beginDownloadMap(std::shared_ptr<MapWrapper>(), events));
  EXPECT_EQ(events->errors, std::vector<int>{-1});
  EXPECT_EQ(events->errorUrls, std::vector<std::string>{"Generic Error"});
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "beginDownloadMap: Null map given"));
  EXPECT_FALSE(UICanvasAssetDownload::isBusy());

  // A map with a map bundle and no lighting bundle downloads only the map bundle.
  BundlesManager::Singleton()->allAvailableMaps =
      parseCatalogue(catalogue("<map><sceneName>Solo</sceneName><package_map>" + server.url("/m/solo.zip") +
                               "</package_map></map>"),
                     plainRules())
          .maps;
  ASSERT_TRUE(UICanvasAssetDownload::beginDownloadMap("Solo", events));
  // The catalogue lists solo.zip but the target is andr_solo.zip: the prefix goes before the file
  // name and the folder stays.
  EXPECT_EQ(window().targets, std::vector<std::string>{server.url("/m/andr_solo.zip")});
  EXPECT_EQ(text(window().txtInfo), "DOWNLOADING NEW MAP...\n PLEASE WAIT.");
  EXPECT_TRUE(UICanvasAssetDownload::isBusy());

  // A second recorder makes it visible if the refused request took the listener's place. The
  // running job must keep its targets and its listener.
  auto other = std::make_shared<RecordingDownload>();
  EXPECT_FALSE(UICanvasAssetDownload::beginDownload({server.url("/x.zip")}, "Other", other));
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "UICanvasAssetDownload: already working!"));
  EXPECT_EQ(window().targets, std::vector<std::string>{server.url("/m/andr_solo.zip")}) << "the running job keeps its list";
  EXPECT_EQ(UICanvasAssetDownload::list, events);
  // One entry for the whole test: neither the empty list, the null map nor the second request got
  // as far as the coroutine.
  EXPECT_EQ(logCount("entering coroutine"), 1);
}

}  // namespace
}  // namespace content_test
