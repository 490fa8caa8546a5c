// The content manager's life, the catalogue fetch and the parse routine. A
// fetch makes five tries; a document is cached only once the parse accepted
// it, so a bad answer never replaces a good cache. With every try failed the
// cache stands in (offline mode); with no cache either the fetch starts over
// after 0.5 s of real time, for as long as it takes.
#include "content/bundles_manager.h"

#include "content/asset_download.h"
#include "content/startup_screen.h"
#include "core/core.h"
#include "core/edition.h"
#include "core/game_config.h"
#include "modes/debug_waysign.h"
#include "ui/menu/content_campaign.h"
#include "engine/engine.h"
#include "engine/io/http_service.h"
#include "engine/log.h"
#include "engine/text.h"

#include <utility>

namespace {
// Waited after an answer that arrived but was malformed or refused by the parse. A failed or
// timed-out request goes on to the next try without this pause.
constexpr float kRetryWaitRealSeconds = 0.5f;
// The comparison is strict: a cache of 10 bytes does not count as usable, one of 11 does. Without
// a usable cache a try gets no time-out, so it lasts as long as the request does.
constexpr std::size_t kCacheMinLengthForTimeOut = 10;
}  // namespace

// Adds the default port only where the setting names none: "localhost" becomes "localhost:8001",
// while "localhost:9000" stays as it is. A host in square brackets has colons of its own, so there
// only "]:" counts as a port. The empty check has to come first, because front() needs at least
// one character.
std::string BundlesConfig::target_site_url() {
  std::string server = GameConfig::value(GameConfig::kContentServer);
  if (server.empty()) server = "localhost";
  const bool bracketed = server.front() == '[';
  const bool hasPort = bracketed ? server.find("]:") != std::string::npos : server.find(':') != std::string::npos;
  if (!hasPort) server += ":" + std::to_string(kDefaultPort);
  return server;
}

// --- life ---------------------------------------------------------------------------

BundlesManager* BundlesManager::Singleton() {
  // Every later call ends here, so the object is made once per life of the manager. The host is
  // marked persistent because a scene change would otherwise take the lists and opened bundles
  // with it.
  if (sing) return sing;
  eng::Engine* engine = eng::Engine::currentOrNull();
  if (!engine) {
    eng::logError("BundlesManager: there is no engine to live in");
    return nullptr;
  }
  eng::Object* host = engine->createObject("BundlesManager");
  engine->markPersistent(host);
  sing = host->addComponent<BundlesManager>();
  return sing;
}

// A manager that is already registered keeps its place; a second component does not displace it.
// The special key is copied into the static field of PackageBase here, ahead of any fetch this
// manager starts.
void BundlesManager::onCreate() {
  if (!sing) sing = this;
  PackageBase::g_specialKey = GameConfig::value(GameConfig::kSpecialKey);
  eng::logInfo("Application.identifier is {}", GameConfig::value(GameConfig::kApplicationId));
}

// Counts from the start of the last fetch, not from its end. The initial 999 lets a first refresh
// through for any threshold below that.
void BundlesManager::update() { timeSinceLastGetMapsList += object()->engine().time().deltaTime; }

// After a reset sing is already null, or points to a successor if one was made in the meantime.
// The comparison keeps the old manager from clearing the pointer to the new one.
void BundlesManager::onDestroy() {
  if (sing == this) sing = nullptr;
  unloadAllBundles();
}

// The pointer is cleared before the destruction is requested, so a Singleton call from then on
// makes a new manager instead of returning the one that is going. With no manager this does
// nothing.
void BundlesManager::resetBundlesManagerInternal() {
  BundlesManager* manager = std::exchange(sing, nullptr);
  if (manager) manager->object()->engine().destroy(manager->object());
}

void BundlesManager::resetBundlesManagerAndGoToMainMenu() {
  resetBundlesManagerInternal();
  Core::LoadScene("MainMenu", eng::LoadMode::Single);
}

// Static, as the flag outlives the manager. Change the flag through here: writing intOffMode
// directly would leave the sign in the scene facing the old way.
void BundlesManager::setOfflineMode(bool offline) {
  intOffMode = offline;
  DebugWaysignBundlesStatus::setFacing(offline);
}

CatalogueRules BundlesManager::rules() {
  CatalogueRules r;
  r.applicationIdentifier = GameConfig::value(GameConfig::kApplicationId);
  r.skipCondition = [](PackageBase& entry, std::string* error) { return entry.checkSkipIfScriptTrue(error); };
  return r;
}

// --- starting a fetch -------------------------------------------------------------------

void BundlesManager::tryToGetMapsListAgain(BundlesInitEvents* eve) {
  // The flag is raised before the routine starts, so a second call cannot start a second fetch. A
  // new fetch replaces the listener even with null, as the timed refresh does. While a fetch runs,
  // a listener is adopted only if none is set; otherwise eve is ignored. The pointer is not owned,
  // so the listener must stay alive while reports can still come.
  if (!bGettingMapsListNow) {
    initEvents = eve;
    timeSinceLastGetMapsList = 0;
    bGettingMapsListNow = true;
    startRoutine(downloadMapsList(), "downloadMapsList");
  } else if (eve && !initEvents) {
    eng::logWarning("Double call get maps list error fix?");
    initEvents = eve;
  }
}

void BundlesManager::refreshMapListIfLatestRefreshWasMoreThanTimeAgo(float time) {
  if (timeSinceLastGetMapsList > time) tryToGetMapsListAgain(nullptr);
}

// --- the fetch ------------------------------------------------------------------------------

eng::Routine BundlesManager::downloadMapsList() {
  // Without a catalogue name there is nothing to ask for. The flag must be lowered on this exit
  // too, or no later call could start a fetch.
  if (Constants::maps_file().empty()) {
    UIInitializingGame::hideSafe();
    bGettingMapsListNow = false;
    co_return;
  }
  eng::Engine& engine = object()->engine();
  // One round: the tries, then the cache. Without either the fetch gives up
  // until a menu asks again (the map pages' refresh), so a game without its
  // content server makes no further requests while it plays.
  for (bool once = true; once; once = false) {
    std::string base = BundlesConfig::target_site_url();
    if (!BundlesConfig::target_site_ext.empty()) base += "." + BundlesConfig::target_site_ext;
    const std::string address = Constants::url_prefix + base + "/" + Constants::maps_file();
    eng::logInfo("Using URL {}", address);
    co_await eng::nextFrame();

    // Read once for all tries, only to decide whether they are timed. The offline path below reads
    // the cache again.
    const std::string cached = loadXMLFromCache();
    bool accepted = false;
    for (int attempt = 0; attempt < kTries && !accepted; ++attempt) {
      eng::logInfo("Will do ttry {} of {}", attempt, kTries);
      eng::HttpOptions options;
      options.maxBytes = maxCatalogueBytes;
      const bool timed = cached.size() > kCacheMinLengthForTimeOut;
      if (timed) options.timeoutSeconds = requestTimeoutSeconds;
      const std::shared_ptr<eng::HttpRequest> request = eng::http().get(address, options);
      // The time-out runs on the engine's real time, so it holds for every
      // frame rate, also for frames stepped faster than the clock.
      const double sentAt = engine.time().realtimeSinceStartup;
      // Kept apart from the request's own state, because a request abandoned here is not done and
      // must not be asked for its result.
      bool timedOut = false;
      while (!request->isDone()) {
        UIFirstScreenProgressPercent::setProgressMessageSafe("Maps: " + eng::formatFixed(request->progress(), 2));
        if (timed && engine.time().realtimeSinceStartup - sentAt >= requestTimeoutSeconds) {
          timedOut = true;
          break;
        }
        co_await eng::nextFrame();
      }
      if (!timedOut && request->succeeded()) {
        // The text is copied out before the request is released, since everything below works on
        // the copy.
        const std::string answer = request->text();
        eng::http().release(request);
        if (!isXMLWellFormed(answer)) {
          eng::logError("XML has been downloaded but it's not well formed, it's lenght is {}!", answer.size());
          co_await eng::waitRealSeconds(kRetryWaitRealSeconds);
          // Uses up one of the five tries. It also jumps past onFirstRequestFailed, so the
          // listener hears of failed requests only, not of bad documents.
          continue;
        }
        std::string body = fixXMLString(answer);
        bool rejected = false;
        // Captures its own copy of the text, because the call below moves body into the parse
        // routine. It is the repaired text that reaches the cache, not the raw answer.
        std::function<void()> goOnline = [body] {
          eng::logInfo("[BundlesManager] writing XML cache len {} bytes to disk path {}!", body.size(),
                       getMapsXMLCachePath().string());
          writeXMLToCache(body);
          setOfflineMode(false);
        };
        // The routine writes through the address of rejected, which is sound because this
        // coroutine waits for it to end before leaving the block. The wait also covers the update
        // check and the hand-over to the download window, so the fetch counts as running until
        // then.
        const eng::RoutineHandle parse = startRoutine(parseMapsSettings(std::move(body), goOnline, &rejected));
        co_await eng::waitFor(parse);
        if (!rejected) {
          accepted = true;
          break;
        }
        // A document the parse refused is never cached; the next try may bring a good one.
        co_await eng::waitRealSeconds(kRetryWaitRealSeconds);
        continue;
      }
      if (timedOut) {
        eng::http().release(request);
        eng::logWarning("[BundlesManager] request for {} timed out after {} s", address, requestTimeoutSeconds);
      } else if (request->exceededSizeCap()) {
        eng::logError("[BundlesManager] the catalogue at {} is larger than {} bytes; it is not taken", address,
                      maxCatalogueBytes);
      } else {
        eng::logWarning("[BundlesManager] request for {} failed: {}", address, request->error());
      }
      // Reached only by requests that failed, timed out or were too large. With all five failing
      // the listener gets attempts 0 to 4.
      if (initEvents) initEvents->onFirstRequestFailed(attempt);
    }
    if (accepted) break;

    // Set before the cached text is tried, so the game stays offline even when that text is
    // missing or refused.
    setOfflineMode(true);
    std::string text = loadXMLFromCache();
    eng::logInfo("[BundlesManager] was forced to use disk cache, loaded {} bytes from disk path {}", text.size(),
                 getMapsXMLCachePath().string());
    if (!text.empty()) {
      bool rejected = false;
      // No callback is passed: a document from the cache is not written back, and offline mode is
      // not switched off.
      const eng::RoutineHandle parse = startRoutine(parseMapsSettings(std::move(text), {}, &rejected));
      co_await eng::waitFor(parse);
      if (!rejected) break;
    }
    eng::logWarning("[BundlesManager] no catalogue from {} and none cached; it is asked for again when a menu asks",
                    address);
    if (initEvents) initEvents->onFirstRequestGaveUp();
  }
  // The common exit of success, cache and failure; lowering the flag lets the next request start a
  // fetch.
  bGettingMapsListNow = false;
}

// --- the parse ------------------------------------------------------------------------------

ParseMapSettingsResult BundlesManager::parseMapSettingsInternal(std::string_view xmlText) {
  CatalogueParse parse = parseCatalogue(xmlText, rules());
  // Taken before the result is examined, so a document without maps can still supply a base map. A
  // parse that yields none leaves the earlier one in place.
  if (parse.baseMap) baseMap = parse.baseMap;
  switch (parse.result) {
    case ParseMapSettingsResult::Ok:
      eng::logInfo("Parse map count - {}", parse.maps.size());
      eng::logInfo("Parse packages count - {}", parse.packs.size());
      // The lists are replaced together and only on this path; every other result keeps the
      // previous ones. The counts are logged first because the moves empty the parsed lists. The
      // parsing flag stays up here, as the calling routine still has work to do.
      allAvailableMaps = std::move(parse.maps);
      allAvailablePacks = std::move(parse.packs);
      allAvailableHandlers = std::move(parse.handlers);
      return parse.result;
    case ParseMapSettingsResult::ThereWere0Maps:
      bParsingMapSettingsNow = false;
      eng::logInfo("There were 0 maps.");
      return parse.result;
    case ParseMapSettingsResult::XmlReaderCreateFailed:
      bParsingMapSettingsNow = false;
      eng::logError("[BundlesManager] XmlReader.Create failed");
      return parse.result;
    case ParseMapSettingsResult::FailedToReadXMLContentsException:
      break;
  }
  bParsingMapSettingsNow = false;
  eng::logError("Failed to read XML contests, exception: {}!", parse.error);
  return parse.result;
}

// Parses are serialised by the flag: a second routine waits frame by frame until the first has
// handed over its downloads. The text is taken by value because the routine outlives the caller's
// statement. The target of rejected must live until the routine ends.
eng::Routine BundlesManager::parseMapsSettings(std::string xmlText, std::function<void()> onAccepted, bool* rejected) {
  while (bParsingMapSettingsNow) co_await eng::nextFrame();
  bParsingMapSettingsNow = true;
  const ParseMapSettingsResult result = parseMapSettingsInternal(xmlText);
  // Only these two results reject a document. One with 0 maps counts as accepted, so it is cached
  // and ends the tries, while the earlier lists stay in use. On rejection the flag has already
  // been lowered by the parse.
  if (result == ParseMapSettingsResult::XmlReaderCreateFailed ||
      result == ParseMapSettingsResult::FailedToReadXMLContentsException) {
    if (rejected) *rejected = true;
    co_return;
  }
  if (onAccepted) onAccepted();
  // Raised again because the result with 0 maps lowered it. Without this another parse could
  // replace the lists while the update check below walks over them.
  bParsingMapSettingsNow = true;

  // Bundle names gain the server's packages folder only where one is set.
  if (!Constants::serverPath.empty()) {
    const std::string prefix = Constants::serverPath + "/" + Constants::packagesDir + "/";
    // Absent names stay absent, and names starting with "http" are already complete. With the
    // prefix "s/p/", "andr_a.zip" becomes "s/p/andr_a.zip". Script bundle names in single_class
    // are not touched.
    auto prepend = [&](OptText& name) {
      if (name && !name->starts_with("http")) *name = prefix + *name;
    };
    for (const auto& m : allAvailableMaps) {
      prepend(m->package_lighting);
      prepend(m->package_map);
    }
    for (const auto& p : allAvailablePacks) prepend(p->package);
  }

  // Has to finish before the download list is made, because that list reads the bRequiresUpdate
  // marks set by the check. The argument false selects the slow mode.
  const eng::RoutineHandle check =
      startRoutine(checkForRequiredUpdatesAndRefreshDataFromNet_coro(false), "checkForRequiredUpdates");
  co_await eng::waitFor(check);

  const std::vector<std::string> downloads = startDownloadList();
  const int count = static_cast<int>(downloads.size());
  if (initEvents) initEvents->onFirstRequestOk(count);
  eng::logInfo("[BundlesManager] There are {} downloads.", count);
  // With nothing to fetch no report from the download window would come, so the packages are
  // started here. Otherwise the listener's success or error report starts them.
  if (downloads.empty()) {
    startAutoRunPackages_internal();
    Content_Campaign::refreshIfVisible();
    bParsingMapSettingsNow = false;
    co_return;
  }
  while (UICanvasAssetDownload::isBusy()) co_await eng::nextFrame();
  if (!UICanvasAssetDownload::beginDownload(downloads, "", downloadListener())) {
    // Without a download window (a scene without the menu) the start goes on with what is on disk.
    eng::logWarning("[BundlesManager] there is no download window; {} files are not downloaded", count);
    startAutoRunPackages_internal();
  }
  Content_Campaign::refreshIfVisible();
  // Lowered once the downloads are handed over, not once they are finished.
  bParsingMapSettingsNow = false;
}

std::vector<std::string> BundlesManager::startDownloadList() const {
  std::vector<std::string> out;
  auto add = [&](const OptText& name) {
    if (name && !name->empty()) out.push_back(*name);
  };
  // Presence is judged for the entry as a whole: if a map's lighting bundle is stored but its map
  // bundle is missing, both are listed. An outdated entry needs its own auto-update mark; the
  // download mark alone does not fetch it again.
  auto wanted = [](const PackageBase& entry) {
    return (entry.hasAutoDownloadOnStart() && !entry.hasPresentPackages()) ||
           (entry.hasAutoUpdateOnStart() && entry.bRequiresUpdate);
  };
  for (const auto& m : allAvailableMaps) {
    if (!wanted(*m)) continue;
    add(m->package_lighting);
    add(m->package_map);
  }
  for (const auto& p : allAvailablePacks) {
    if (!wanted(*p)) continue;
    add(p->package);
    add(p->single_class);
  }
  return out;
}

// --- the download window's reports ---------------------------------------------------------------

void BundlesManager::onDownloadSuccess() { startAutoRunPackages_internal(); }

// Only the name is used, for the log; it is escaped because it comes from the catalogue.
void BundlesManager::onDownloadError(int, const std::string&, const std::string& urlName) {
  // A file that never arrived still ends the start-up; the window shows the failure.
  eng::logWarning("[BundlesManager] the start-up download gave up at {}; starting the packages that are on disk",
                  eng::escapeForLog(urlName));
  startAutoRunPackages_internal();
}

void BundlesManager::onDownloadProgress(int whichDone, int totalDownloads, const std::string& currentTargetName) {
  if (initEvents) initEvents->onDownloadProgress(whichDone, totalDownloads, currentTargetName);
}

namespace {

// Forwards the download window's reports to a manager that may be gone by then.
struct ManagerDownloadListener : IMapDownloadedListener {
  // A handle instead of a pointer, looked up afresh on each report, because a reset can destroy
  // the manager while the window is still downloading. Reports arriving after that are dropped.
  eng::Handle<BundlesManager> manager;
  void onDownloadSuccess() override {
    if (BundlesManager* m = manager.get()) m->onDownloadSuccess();
  }
  void onDownloadError(int retryIndex, const std::string& errorText, const std::string& urlName) override {
    if (BundlesManager* m = manager.get()) m->onDownloadError(retryIndex, errorText, urlName);
  }
  void onDownloadProgress(int whichDone, int totalDownloads, const std::string& currentTargetName) override {
    if (BundlesManager* m = manager.get()) m->onDownloadProgress(whichDone, totalDownloads, currentTargetName);
  }
};

}  // namespace

// Made on the first call and shared from then on. The manager owns the listener while the listener
// holds only a handle back, so neither keeps the other alive in a circle.
std::shared_ptr<IMapDownloadedListener> BundlesManager::downloadListener() {
  if (!downloadListener_) {
    auto listener = std::make_shared<ManagerDownloadListener>();
    listener->manager = eng::Handle<BundlesManager>(this);
    downloadListener_ = std::move(listener);
  }
  return downloadListener_;
}
