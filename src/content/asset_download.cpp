// The download routine of the package window. Every file is checked before
// it is kept: its body must have the catalogue's MD5 for that URL, and it
// replaces the stored file in one step (a temporary file renamed into
// place), so a cut-off or changed download never becomes a stored bundle. A
// URL that cannot be fetched safely (not http or https, a name that would
// leave "Bundles", no checksum in the catalogue) is skipped with an error.
#include "content/asset_download.h"

#include "content/bundles_manager.h"
#include "content/startup_screen.h"
#include "core/edition.h"
#include "ui/menu/content_play.h"
#include "engine/engine.h"
#include "engine/files.h"
#include "engine/io/http_service.h"
#include "engine/io/md5.h"
#include "engine/io/url.h"
#include "engine/log.h"
#include "engine/text.h"

#include "content/bundle_digests.h"
#include "content/bundle_names.h"

#include <cmath>

namespace {

constexpr const char* kDefaultDescription = "PREPARING GAME...\n PLEASE WAIT.";
constexpr const char* kMapDescription = "DOWNLOADING NEW MAP...\n PLEASE WAIT.";
// Used for three separate waits at the end of the routine, 30 frames in all besides the update
// check.
constexpr int kFinalWaitFrames = 10;

std::filesystem::path bundlesFolder() { return eng::files::dataFolder() / bundle_names::kBundlesFolder; }

bool isFetchableUrl(std::string_view url) {
  const std::string scheme = eng::urlScheme(url);
  return eng::isAbsoluteUrl(url) && (scheme == "http" || scheme == "https");
}

}  // namespace

void UICanvasAssetDownload::describe(eng::TypeBuilder<UICanvasAssetDownload>& b) {
  b.method("onClose", &UICanvasAssetDownload::onClose);
}

void UICanvasAssetDownload::onCreate() {
  Singleton = this;
  // Hiding comes while bWorking is still false, so onDisable has nothing to stop.
  object()->setActive(false);
}

void UICanvasAssetDownload::onDisable() {
  // A finished or failed routine has already cleared bWorking and released its request, so closing
  // the window afterwards changes nothing here. The rest is for a window closed in mid-download:
  // clearing the flag lets the next beginDownload start, and the listener gets no call.
  if (!bWorking) return;
  eng::logInfo("UICanvasAssetDownload: closed while downloading; the download stops");
  bWorking = false;
  if (www) eng::http().release(www);
  www = nullptr;
  stateForGui = DownloadStateForGUI::Off;
}

void UICanvasAssetDownload::onDestroy() {
  // Another window may have taken Singleton in the meantime; only the current holder clears it.
  if (Singleton == this) Singleton = nullptr;
  if (www) eng::http().release(www);
  www = nullptr;
}

// --- entry points -----------------------------------------------------------------------------

bool UICanvasAssetDownload::beginDownload(const std::vector<std::string>& packages, const std::string& desc,
                                          std::shared_ptr<IMapDownloadedListener> liste) {
  if (packages.empty() || !Singleton) return false;
  UICanvasAssetDownload& w = *Singleton;
  if (w.bWorking) {
    // The running download keeps its list, description and listener.
    w.startCoro();
    return false;
  }
  // The window is opened before the routine starts, because a closed window stops its routine. The
  // list and the listener are also set first, since the routine reads both.
  w.object()->setActive(true);
  w.setDesc(desc);
  w.targets = packages;
  list = std::move(liste);
  w.startCoro();
  return true;
}

bool UICanvasAssetDownload::beginDownloadMap(const std::shared_ptr<MapWrapper>& curMap,
                                             std::shared_ptr<IMapDownloadedListener> liste) {
  if (!curMap) {
    eng::logError("beginDownloadMap: Null map given");
    // Reports straight to the given listener; the stored one may belong to a running download and
    // is left alone.
    if (liste) liste->onDownloadError(-1, "Null map given", "Generic Error");
    return false;
  }
  std::vector<std::string> urls;
  // Lighting goes first, and a missing or empty name is left out. If both are missing the list is
  // empty, and beginDownload returns false without calling the listener.
  for (const OptText* name : {&curMap->package_lighting, &curMap->package_map})
    if (*name && !(*name)->empty()) urls.push_back(**name);
  return beginDownload(urls, kMapDescription, std::move(liste));
}

bool UICanvasAssetDownload::beginDownloadMap(std::string_view curMap, std::shared_ptr<IMapDownloadedListener> liste) {
  BundlesManager* manager = BundlesManager::Singleton();
  // Without a manager the map is null, so the call ends in the "Null map given" error of the other
  // overload.
  return beginDownloadMap(manager ? manager->findMap_any(curMap) : nullptr, std::move(liste));
}

bool UICanvasAssetDownload::isBusy() { return Singleton && Singleton->object()->activeSelf(); }

float UICanvasAssetDownload::getDownloadProgressSafe() {
  if (!Singleton) return 0.0f;
  // Done is set when a request ends, failed or not, and stays until the next request starts. The
  // value is therefore 1 during a retry pause and between two files.
  if (Singleton->stateForGui == DownloadStateForGUI::Done) return 1.0f;
  if (Singleton->stateForGui == DownloadStateForGUI::Downloading && Singleton->www) return Singleton->www->progress();
  return 0.0f;
}

void UICanvasAssetDownload::hideNowSafe() {
  if (Singleton) Singleton->object()->setActive(false);
}

bool UICanvasAssetDownload::hasFailedSafe() { return Singleton && Singleton->bFailed; }

void UICanvasAssetDownload::onClose() { object()->setActive(false); }

void UICanvasAssetDownload::setDesc(const std::string& desc) {
  setText(txtInfo, desc.empty() ? std::string(kDefaultDescription) : desc);
}

void UICanvasAssetDownload::startCoro() {
  if (bWorking) {
    eng::logError("UICanvasAssetDownload: already working!");
    return;
  }
  // Set here and not inside the routine, so a second call is refused even before the routine has
  // taken its first step. The close button stays hidden until the routine ends or gives up.
  bWorking = true;
  bFailed = false;
  showClose(false);
  startRoutine(FetchResourceCoroutine(), "FetchResourceCoroutine");
}

// --- per frame --------------------------------------------------------------------------------

void UICanvasAssetDownload::update() {
  // A request is held from its start until it is released, including the pause after a failure, so
  // "Error" stays up during that pause.
  if (!www) return;
  if (www->isDone() && !www->succeeded()) {
    UIFirstScreenProgressPercent::setProgressMessageSafe("Error");
    return;
  }
  // Rounded up: a progress of 0.421 shows 43%, and only a progress of exactly zero shows 0%.
  const std::string percent = std::to_string(static_cast<int>(std::ceil(www->progress() * 100.0f))) + "%";
  setText(txtProgress, percent);
  UIFirstScreenProgressPercent::setProgressMessageSafe(percent);
}

void UICanvasAssetDownload::refreshPackageIndxex() {
  // The index counts the files already dealt with: three files start at "Package 0 of 3" and end
  // at "Package 3 of 3".
  std::string text = "Package " + std::to_string(currrentTargetIndex) + " of " + std::to_string(targets.size());
  if (retryCount > 0) text += " (retry " + std::to_string(retryCount) + ")";
  setText(txtPac, std::move(text));
}

void UICanvasAssetDownload::setText(const eng::Handle<eng::ui::Text>& line, std::string text) {
  if (eng::ui::Text* t = line.get()) t->setText(std::move(text));
}

void UICanvasAssetDownload::showClose(bool shown) {
  if (eng::Object* o = close.get()) o->setActive(shown);
}

// --- the routine ------------------------------------------------------------------------------

std::optional<std::string> UICanvasAssetDownload::resourceNameOf(std::string_view url, std::string* why) {
  std::string name = eng::urlLocalPath(url);
  // Tested on the decoded path, so an escaped backslash is caught too. Windows treats it as a
  // folder separator.
  if (name.find('\\') != std::string::npos) {
    if (why) *why = "its path holds a backslash";
    return std::nullopt;
  }
  // The local content folder of the developer mode is empty in this build,
  // so there is no prefix of it to remove.
  while (name.find("//") != std::string::npos) name = eng::replaceAll(name, "//", "/");
  const size_t first = name.find_first_not_of('/');
  name.erase(0, first == std::string::npos ? name.size() : first);
  return name;
}

std::optional<UICanvasAssetDownload::Target> UICanvasAssetDownload::checkTarget(const std::string& given) const {
  std::string url = given;
  if (!eng::isAbsoluteUrl(url)) {
    // A relative entry is completed with the server path and tested again, since the result is
    // absolute only if serverPath is.
    url = Constants::serverPath + "/" + given;
    if (!eng::isAbsoluteUrl(url)) {
      eng::logError("Somehow URL {} was malforemd! Error: not an absolute URL; it is skipped", eng::escapeForLog(given));
      return std::nullopt;
    }
  }
  if (!isFetchableUrl(url)) {
    eng::logError("UICanvasAssetDownload: {} is no http or https address; it is skipped", eng::escapeForLog(url));
    return std::nullopt;
  }
  // The default reason covers a refusal by safeJoin, which gives none; resourceNameOf overwrites
  // it when it refuses the name itself.
  std::string why = "it would leave the Bundles folder";
  const std::optional<std::string> name = resourceNameOf(url, &why);
  const std::optional<std::filesystem::path> file = name ? eng::files::safeJoin(bundlesFolder(), *name) : std::nullopt;
  if (!file) {
    eng::logError("UICanvasAssetDownload: the file name of {} is refused ({}); it is skipped", eng::escapeForLog(url), why);
    return std::nullopt;
  }
  BundlesManager* manager = BundlesManager::Singleton();
  // Looked up by the completed URL, not by the text as given.
  const OptText checksum = manager ? manager->catalogueChecksumFor(url) : std::nullopt;
  if (!checksum) {
    eng::logError("UICanvasAssetDownload: the catalogue has no checksum for {}; it is skipped", eng::escapeForLog(url));
    return std::nullopt;
  }
  return Target{url, *name, *file, *checksum};
}

void UICanvasAssetDownload::giveUp(const std::string& errorText, const std::string& url) {
  setText(txtPac, "Failed.");
  setText(txtProgress, "Try again later.");
  showClose(true);
  bFailed = true;
  bWorking = false;
  eng::logError("UICanvasAssetDownload: gave up at {}: {}", eng::escapeForLog(url), errorText);
  // The call comes last, with bWorking already false, so a listener may start a new download from
  // inside it. The local copy keeps the listener alive if that replaces the stored one.
  if (const std::shared_ptr<IMapDownloadedListener> listener = list) listener->onDownloadError(retryCount, errorText, url);
}

eng::Routine UICanvasAssetDownload::FetchResourceCoroutine() {
  eng::logInfo("UICanvasAssetDownload: entering coroutine with {} targets.", targets.size());
  setText(txtProgress, "Starting...");
  co_await eng::nextFrame();
  currrentTargetIndex = 0;
  retryCount = 0;
  refreshPackageIndxex();
  std::string skippedUrl;

  while (currrentTargetIndex < static_cast<int>(targets.size())) {
    const std::string given = targets[static_cast<size_t>(currrentTargetIndex)];
    // Runs on every pass of the loop, so a retried file is reported again with the same index.
    if (list) list->onDownloadProgress(currrentTargetIndex, static_cast<int>(targets.size()), given);
    const std::optional<Target> target = checkTarget(given);
    if (!target) {
      // A refused target does not stop the others. The first one is remembered and turns the whole
      // download into a failure at the end.
      if (skippedUrl.empty()) skippedUrl = given;
      ++currrentTargetIndex;
      retryCount = 0;
      refreshPackageIndxex();
      continue;
    }
    eng::logInfo("Start fetching resource: {} from URL: {}", target->name, target->url);
    co_await eng::nextFrame();

    eng::HttpOptions options;
    options.maxBytes = BundlesManager::maxBundleBytes;
    // Kept in a member so that update and getDownloadProgressSafe can follow it while the routine
    // waits.
    www = eng::http().get(target->url, options);
    stateForGui = DownloadStateForGUI::Downloading;
    auto done = [&] { return !www || www->isDone(); };
    co_await eng::waitUntil(done);
    stateForGui = DownloadStateForGUI::Done;

    // An empty error means the file is accepted. The checks go from the transfer to an empty body
    // to the MD5, and a failure of any of them leads to the same retry.
    std::string error;
    if (!www->succeeded()) error = www->error();
    else if (www->bytes().empty()) error = "empty answer";
    if (error.empty()) {
      const std::string md5 = eng::md5Hex(www->bytes().data(), www->bytes().size());
      if (!bundle_digests::sameDigest(md5, target->checksum))
        error = "MD5 " + md5 + " is not the catalogue's " + target->checksum;
    }

    if (error.empty()) {
      UIFirstScreenErrorMessage::setErrorMessageSafe("Downloading...", FirstErrorKind::Information);
      // The bytes belong to the request, so they are copied before it is released.
      const std::vector<std::uint8_t> body = www->bytes();
      eng::http().release(www);
      www = nullptr;
      if (!eng::files::createDirectories(bundlesFolder()) || !eng::files::writeAll(target->file, body)) {
        // A failed write is not retried: the download gives up at once, and the remaining files
        // are not fetched.
        giveUp("Cannot store " + target->file.string(), target->url);
        co_return;
      }
      // Told after each file, so the manager knows of the stored ones even if a later file fails.
      if (BundlesManager* manager = BundlesManager::existing()) manager->onBundleFileStored(target->file);
      eng::logInfo("ZIP saved to: {}", target->file.string());
      ++currrentTargetIndex;
      retryCount = 0;
      refreshPackageIndxex();
      continue;
    }

    UIFirstScreenErrorMessage::setErrorMessageSafe(
        "WARNING[retry " + std::to_string(retryCount) + "] " + error + " for " + target->name, FirstErrorKind::Warning);
    eng::logWarning("Error is {} for {}", error, target->url);
    UIFirstScreenProgressPercent::setProgressMessageSafe("Error");
    ++retryCount;
    // Failures 1 to 3 wait 0.5 seconds and later ones 2 seconds. The limit is tested after the
    // pause, so a file that fails all 11 times takes 3 x 0.5 + 8 x 2 = 17.5 seconds of pauses
    // before giving up.
    if (retryCount <= 3) {
      co_await eng::waitRealSeconds(0.5f);
    } else {
      co_await eng::waitRealSeconds(1.5f);
      co_await eng::waitRealSeconds(0.5f);
    }
    if (retryCount >= kMaxAttempts) {
      eng::http().release(www);
      www = nullptr;
      giveUp(error, target->url);
      co_return;
    }
    refreshPackageIndxex();
    // The index is unchanged, so the next pass checks and requests the same file again.
    eng::http().release(www);
    www = nullptr;
  }

  setText(txtProgress, "100%");
  setText(txtPac, "...Finalizing download...");
  co_await eng::waitFrames(kFinalWaitFrames);
  if (BundlesManager* manager = BundlesManager::Singleton()) {
    const eng::RoutineHandle check =
        manager->startRoutine(manager->checkForRequiredUpdatesAndRefreshDataFromNet_coro(true), "checkForRequiredUpdates");
    co_await eng::waitFor(check);
  }
  co_await eng::waitFrames(kFinalWaitFrames);
  setText(txtPac, "All packages ready.");
  if (Content_Play* play = Content_Play::singleton; play && play->object()->activeInHierarchy()) play->RefreshMap();
  showClose(true);
  co_await eng::waitFrames(kFinalWaitFrames);
  // The skipped file is reported only now, after the good ones are stored and the update check has
  // run; giveUp replaces the "ready" text with "Failed.".
  if (!skippedUrl.empty()) {
    giveUp("a file could not be fetched", skippedUrl);
    co_return;
  }
  // Cleared before the callback for the same reason as in giveUp: the listener may begin another
  // download.
  bWorking = false;
  if (const std::shared_ptr<IMapDownloadedListener> listener = list) listener->onDownloadSuccess();
}
