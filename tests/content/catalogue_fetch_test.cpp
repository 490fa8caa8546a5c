// The catalogue fetch against the loopback test server, frame by frame at
// 1/60 s, with a real temporary data folder: a good answer gives the lists and
// a scrambled cache; failed tries fall back to the cache (offline mode); with
// neither the fetch gives up until a menu asks again; a bad answer never
// replaces the cache.

#include "content_fixture.h"

#include "engine/io/fake_http_server.h"
#include "engine/text.h"

namespace content_test {
namespace {

using testing_support::FakeHttpServer;
using testing_support::FakeRoute;

// The tests point the content server setting at a loopback port, start a fetch on the manager and
// step the engine until an event or the manager's flag shows the end. The server's route fixes the
// answer, and the cache file fixes what five failed tries lead to: its lists in offline mode, or
// giving up. Port, route and cache have to be in place before the fetch starts. The outcome is
// read from the lists, the events, the log and the bytes on disk.
const std::string kPath = "/mesq4_maps.xml";

// No bundle named here is stored, so bAutoDownloadOnStart decides what counts as a download.
// Castle sets just bAutoUpdateOnStart, which a missing file does not trigger.
const std::string kGood = catalogue(R"(
  <map><sceneName>Harbour</sceneName><teamCountA>3</teamCountA>
       <bAutoDownloadOnStart>1</bAutoDownloadOnStart>
       <package_lighting>http://cdn/maps/harbour_l.zip</package_lighting><package_map>http://cdn/maps/harbour.zip</package_map></map>
  <map><sceneName>Castle</sceneName><bAutoUpdateOnStart>1</bAutoUpdateOnStart>
       <package_map>http://cdn/maps/castle.zip</package_map></map>
  <package><alias>guns</alias><bAutoDownloadOnStart>1</bAutoDownloadOnStart>
       <package_single>http://cdn/p/guns.zip</package_single><class>http://cdn/s/guns.class</class></package>
  <package><alias>cars</alias><bAutoDownloadOnStart>0</bAutoDownloadOnStart><package_single>cars.zip</package_single></package>
  <eventHandler><alias>events</alias><handlerBody/><eventName>onKill</eventName></eventHandler>)");

// Its scene name occurs in neither kGood nor the bad answers, so the lists show which document
// they came from.
const std::string kCached = catalogue("<map><sceneName>Cached</sceneName></map>");

class CatalogueFetch : public ContentTest {
 protected:
  CatalogueFetch() { useServer(server.port()); }
  // The cap is static and one test lowers it; restoring it here also covers a test that stops at a
  // failed ASSERT.
  ~CatalogueFetch() override { BundlesManager::maxCatalogueBytes = 8u * 1024u * 1024u; }

  void useServer(int port) { GameConfig::set(GameConfig::kContentServer, "127.0.0.1:" + std::to_string(port)); }
  // A port on which nothing listens.
  static int closedPort() {
    // The server takes a port and gives it up when it is destroyed at the return.
    FakeHttpServer gone;
    return gone.port();
  }
  BundlesManager& manager() { return *BundlesManager::Singleton(); }
  std::vector<std::string> mapNames() {
    std::vector<std::string> out;
    for (const auto& m : manager().allAvailableMaps) out.push_back(*m->sceneName);
    return out;
  }
  // An absent cache reads as empty bytes, like an empty file, so a test that needs absence asks
  // exists() instead.
  std::vector<std::uint8_t> cacheBytes() const { return eng::files::readAll(cachePath()).value_or(std::vector<std::uint8_t>{}); }
  // Starts a fetch reporting to events and runs until it is ready.
  bool fetch(int maxFrames) {
    // events.ready is not set back here, so a second call needs fresh events or it would return
    // before its own fetch ends.
    manager().tryToGetMapsListAgain(&events);
    return runUntil([&] { return events.ready > 0; }, maxFrames);
  }

  FakeHttpServer server;
  RecordingEvents events;
};

TEST_F(CatalogueFetch, AGoodDocumentGivesTheListsAndAScrambledCache) {
  server.route(kPath, FakeRoute{.body = kGood});
  ASSERT_TRUE(fetch(600));
  EXPECT_EQ(mapNames(), (std::vector<std::string>{"Harbour", "Castle"}));
  EXPECT_EQ(manager().allAvailablePacks.size(), 2u);
  EXPECT_EQ(manager().allAvailableHandlers.size(), 1u);
  EXPECT_TRUE(events.failed.empty());
  // Harbour's two missing bundles and both of guns; Castle needs no update, cars no download.
  EXPECT_EQ(events.ok, std::vector<int>{4});
  EXPECT_TRUE(log.contains("Using URL http://127.0.0.1:" + std::to_string(server.port()) + "/mesq4_maps.xml"));
  EXPECT_TRUE(log.contains("Parse map count - 2"));
  EXPECT_TRUE(log.contains("Parse packages count - 2"));
  EXPECT_TRUE(log.contains("[BundlesManager] There are 4 downloads."));
  EXPECT_TRUE(log.contains("[BundlesManager] writing XML cache len " + std::to_string(kGood.size()) + " bytes"));
  EXPECT_FALSE(BundlesManager::bOfflineMode());
  EXPECT_EQ(server.hits(kPath), 1);
  // The flags are checked one frame after the ready event, not at it.
  frame();
  EXPECT_FALSE(manager().bGettingMapsListNow);
  EXPECT_FALSE(manager().bParsingMapSettingsNow);

  const std::vector<std::uint8_t> stored = cacheBytes();
  // Scrambling keeps the length, so the sizes match although the contents differ.
  ASSERT_EQ(stored.size(), kGood.size());
  EXPECT_NE(std::string(stored.begin(), stored.end()), kGood);
  EXPECT_EQ(std::string(stored.begin(), stored.end()).find("Harbour"), std::string::npos);
  EXPECT_EQ(BundlesManager::loadXMLFromCache(), kGood);
}

TEST_F(CatalogueFetch, AStrayFirstCharacterIsDroppedBeforeTheTestTheCacheAndTheParse) {
  // EF BB BF is the UTF-8 byte order mark, one character in three bytes; the cache must come out
  // those three bytes shorter than the answer.
  server.route(kPath, FakeRoute{.body = "\xEF\xBB\xBF" + kCached});
  ASSERT_TRUE(fetch(600));
  EXPECT_EQ(mapNames(), std::vector<std::string>{"Cached"});
  EXPECT_EQ(cacheBytes().size(), kCached.size());
}

TEST_F(CatalogueFetch, AHangingServerWithACacheGivesFiveTriesOfFourSecondsThenOfflineMode) {
  ASSERT_TRUE(BundlesManager::writeXMLToCache(kCached));
  server.route(kPath, FakeRoute{.mode = FakeRoute::Mode::Hang});
  manager().tryToGetMapsListAgain(&events);
  int frameCount = 0;
  // The comma operator counts the poll and then tests for the event, so frameCount measures how
  // long the tries took.
  ASSERT_TRUE(runUntil([&] { return ++frameCount, events.ready > 0; }, 2000));
  EXPECT_EQ(events.failed, (std::vector<int>{0, 1, 2, 3, 4}));
  // Five tries of 4 s at 60 frames a second, and the frames around them.
  EXPECT_GE(frameCount, 5 * 240);
  // 4 s are 240 frames, so five tries take 1200. The 20 spare frames leave about four around each
  // try, too few for a real pause between them.
  EXPECT_LE(frameCount, 5 * 240 + 20);
  EXPECT_TRUE(BundlesManager::bOfflineMode());
  EXPECT_EQ(mapNames(), std::vector<std::string>{"Cached"});
  EXPECT_TRUE(log.contains("[BundlesManager] was forced to use disk cache, loaded " + std::to_string(kCached.size()) +
                           " bytes from disk path " + cachePath().string()));
  EXPECT_EQ(logCount("Will do ttry "), 5);
  EXPECT_EQ(BundlesManager::loadXMLFromCache(), kCached);
}

TEST_F(CatalogueFetch, NoServerAndNoCacheGiveUpAfterFiveTriesUntilAMenuAsksAgain) {
  // A closed loopback port refuses at once, so five tries fit into 600 frames, where five timeouts
  // would take 1200.
  useServer(closedPort());
  manager().tryToGetMapsListAgain(&events);
  // Waits on the flag, since no ready event comes when the fetch gives up.
  ASSERT_TRUE(runUntil([&] { return !manager().bGettingMapsListNow; }, 600));
  EXPECT_EQ(events.failed, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(events.gaveUp, 1);
  EXPECT_TRUE(log.contains("[BundlesManager] was forced to use disk cache, loaded 0 bytes"));
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "and none cached; it is asked for again when a menu asks"));
  EXPECT_TRUE(manager().allAvailableMaps.empty());
  EXPECT_EQ(events.ready, 0);
  EXPECT_FALSE(eng::files::exists(cachePath()));
  // Failed tries are warnings: a game without its content server still runs cleanly.
  EXPECT_EQ(log.count(eng::LogLevel::Error), 0);
  // A minute of play asks nothing more.
  const size_t warnings = log.count(eng::LogLevel::Warning);
  // 3600 frames are 60 s, which also makes the last fetch older than the 30 s given to the refresh
  // below.
  frames(3600);
  EXPECT_EQ(events.failed.size(), 5u);
  EXPECT_EQ(log.count(eng::LogLevel::Warning), warnings);
  EXPECT_EQ(logCount("Will do ttry "), 5);

  // The server comes back and a menu's refresh asks: the catalogue comes.
  FakeHttpServer later;
  later.route(kPath, FakeRoute{.body = kCached});
  useServer(later.port());
  // The refresh takes no listener, so its end is again seen by the flag.
  manager().refreshMapListIfLatestRefreshWasMoreThanTimeAgo(30);
  ASSERT_TRUE(runUntil([&] { return !manager().bGettingMapsListNow; }, 600));
  EXPECT_EQ(mapNames(), std::vector<std::string>{"Cached"});
  EXPECT_FALSE(BundlesManager::bOfflineMode());
}

TEST_F(CatalogueFetch, ABadAnswerIsNeverCachedAndTheCacheStandsIn) {
  // 65536 bytes, so the 71680 spaces in the last case are enough to exceed it.
  BundlesManager::maxCatalogueBytes = 64 * 1024;
  struct Case {
    const char* what;
    std::string body;
    const char* error;
  } cases[] = {
      {"not XML", "Service unavailable", "XML has been downloaded but it's not well formed"},
      {"cut off", "<catalogue><map><sceneName>Evil</sceneName>", "XML has been downloaded but it's not well formed"},
      {"a document type", "<!DOCTYPE c><c><map><sceneName>Typed</sceneName></map></c>",
       "Failed to read XML contests, exception: "},
      {"entity expansion",
       "<!DOCTYPE c [<!ENTITY a \"aaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]><c><map><sceneName>&b;</sceneName></map></c>",
       "XML has been downloaded but it's not well formed"},
      {"over the size cap", catalogue(std::string(70 * 1024, ' ') + "<map><sceneName>Big</sceneName></map>"),
       "is larger than 65536 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.clear();
    // Each case needs a new manager: the old lists already hold Cached and would pass the check
    // below whatever the fetch did. The lowered cap is static and stays.
    BundlesManager::resetBundlesManagerInternal();
    frame();
    events = RecordingEvents{};
    ASSERT_TRUE(BundlesManager::writeXMLToCache(kCached));
    const std::vector<std::uint8_t> before = cacheBytes();
    server.route(kPath, FakeRoute{.body = c.body});
    ASSERT_TRUE(fetch(1200));
    EXPECT_TRUE(log.contains(eng::LogLevel::Error, c.error));
    // Holds for the well-formed document with a DOCTYPE too, so being well formed is not enough to
    // be cached.
    EXPECT_EQ(cacheBytes(), before);
    EXPECT_EQ(mapNames(), std::vector<std::string>{"Cached"});
    EXPECT_TRUE(BundlesManager::bOfflineMode());
    // A bad answer counts as a failed try, just as a timeout does, so the server is asked five
    // times before the cache is used.
    EXPECT_EQ(logCount("Will do ttry "), 5);
  }
}

TEST_F(CatalogueFetch, ADamagedCacheReadsAsNoCache) {
  // Unscrambling plain text garbles it, so what comes out is not XML.
  ASSERT_TRUE(eng::files::writeText(cachePath(), "plain text, not scrambled XML"));
  // The same result as without a cache file; the warning is what tells the two apart.
  EXPECT_EQ(BundlesManager::loadXMLFromCache(), "");
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "is damaged"));
  EXPECT_EQ(log.count(eng::LogLevel::Error), 0);
}

TEST_F(CatalogueFetch, OneFetchAtATimeAndALateListenerIsAdopted) {
  server.route(kPath, FakeRoute{.body = kCached});
  // This call brings no listener, so the second can add events without complaint. The third finds
  // one in place, is logged as a double call and its listener hears nothing.
  manager().tryToGetMapsListAgain(nullptr);
  manager().tryToGetMapsListAgain(&events);
  RecordingEvents other;
  manager().tryToGetMapsListAgain(&other);
  EXPECT_EQ(logCount("Double call get maps list error fix?"), 1);
  ASSERT_TRUE(runUntil([&] { return events.ready > 0; }, 600));
  EXPECT_EQ(events.ok, std::vector<int>{0});
  EXPECT_EQ(other.ok.size(), 0u);
  EXPECT_EQ(logCount("Using URL "), 1);
  EXPECT_EQ(server.hits(kPath), 1);
}

TEST_F(CatalogueFetch, RefreshesWhenTheLastFetchIsOld) {
  server.route(kPath, FakeRoute{.body = kCached});
  manager().refreshMapListIfLatestRefreshWasMoreThanTimeAgo(30);  // never fetched: 999 s ago
  ASSERT_TRUE(runUntil([&] { return !manager().bGettingMapsListNow; }, 600));
  // One second passes, so the age lies between 1 s and the 30 s limit and the next request starts
  // no fetch.
  frames(60);
  manager().refreshMapListIfLatestRefreshWasMoreThanTimeAgo(30);
  EXPECT_FALSE(manager().bGettingMapsListNow);
  EXPECT_GE(manager().timeSinceLastGetMapsList, 1.0f);
  EXPECT_LT(manager().timeSinceLastGetMapsList, 30.0f);
  EXPECT_EQ(server.hits(kPath), 1);
}

TEST_F(CatalogueFetch, AResetEmptiesTheListsAndKeepsOfflineMode) {
  ASSERT_TRUE(BundlesManager::writeXMLToCache(kCached));
  useServer(closedPort());
  ASSERT_TRUE(fetch(600));
  EXPECT_TRUE(BundlesManager::bOfflineMode());
  // Kept to compare addresses; it is not dereferenced after the reset.
  BundlesManager* old = BundlesManager::existing();
  BundlesManager::resetBundlesManagerInternal();
  // existing() makes nothing and gives null at once; Singleton() is what builds the new manager.
  EXPECT_EQ(BundlesManager::existing(), nullptr);
  frame();
  BundlesManager* fresh = BundlesManager::Singleton();
  EXPECT_NE(fresh, old);
  EXPECT_TRUE(fresh->allAvailableMaps.empty());
  // The mode is static, so it outlives the manager that set it.
  EXPECT_TRUE(BundlesManager::bOfflineMode());
  EXPECT_EQ(engine.find("BundlesManager"), fresh->object());
}

TEST_F(CatalogueFetch, ADocumentWithoutMapsKeepsTheLists) {
  server.route(kPath, FakeRoute{.body = kCached});
  ASSERT_TRUE(fetch(600));
  // A document without maps is turned down as a whole: its package p is not taken over either,
  // which is why the pack list stays empty.
  EXPECT_EQ(manager().parseMapSettingsInternal(catalogue("<package><alias>p</alias></package>")),
            ParseMapSettingsResult::ThereWere0Maps);
  EXPECT_TRUE(log.contains("There were 0 maps."));
  EXPECT_EQ(mapNames(), std::vector<std::string>{"Cached"});
  EXPECT_TRUE(manager().allAvailablePacks.empty());
}

}  // namespace
}  // namespace content_test
