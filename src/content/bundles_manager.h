#pragma once
// BundlesManager: the content manager, one component on a scene object that
// survives scene changes. It fetches the map catalogue from the content
// server (five tries), keeps the last accepted document scrambled in
// "maps.md5" for offline starts, parses it into its lists and answers the
// catalogue queries. Going back to the main menu through
// resetBundlesManagerAndGoToMainMenu destroys it; the next use makes a fresh
// one that fetches again.

#include "content/bundles_init_events.h"
#include "content/catalogue_lists.h"
#include "content/catalogue_reader.h"

#include "engine/object.h"
#include "engine/routine.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

// Where the catalogue comes from.
struct BundlesConfig {
  // The content server's port when GAME_CONTENT_SERVER names none.
  static constexpr int kDefaultPort = 8001;
  // "host:port" from GAME_CONTENT_SERVER; "localhost:8001" when it is unset.
  static std::string target_site_url();
  // When not empty, "." and this follow target_site_url.
  static inline std::string target_site_ext;
};

class BundlesManager : public eng::Component, public CatalogueLists, public IMapDownloadedListener {
  ENG_TYPE(BundlesManager, eng::Component)

 public:
  static constexpr int kTries = 5;
  // A try's time-out in seconds, used when a cache of more than 10 characters stands in.
  static inline float requestTimeoutSeconds = 4.0f;
  // The largest catalogue taken from the server or the cache.
  static inline std::size_t maxCatalogueBytes = 8u * 1024u * 1024u;
  static constexpr std::string_view platformPrefix = "andr_";

  // The current manager; made (on a persistent object "BundlesManager") when
  // there is none. Null only without an engine.
  static BundlesManager* Singleton();
  static BundlesManager* existing() { return sing; }
  static void ensureExists() { (void)Singleton(); }

  // Starts a fetch unless one runs; a running fetch without a listener
  // adopts eve.
  void tryToGetMapsListAgain(BundlesInitEvents* eve);
  void refreshMapListIfLatestRefreshWasMoreThanTimeAgo(float time);

  // The data folder's "maps.md5".
  static std::filesystem::path getMapsXMLCachePath();
  // The cached document, or "" when there is none or it is damaged (warned).
  static std::string loadXMLFromCache();
  // Scrambles the document's UTF-8 bytes into the cache, replacing it whole.
  static bool writeXMLToCache(std::string_view xmlText);
  // True when the text (after fixXMLString) is a well-formed XML document.
  static bool isXMLWellFormed(std::string_view s);

  // Parses the document into the lists (see ParseMapSettingsResult). Logs
  // the counts; on Ok replaces the lists.
  ParseMapSettingsResult parseMapSettingsInternal(std::string_view xmlText);
  // The parse routine: waits for a parse that runs, parses, and on success
  // goes on to the download list and the start of the autorun packages.
  // onAccepted runs as soon as the parse accepted the document; *rejected
  // tells the caller that it did not.
  eng::Routine parseMapsSettings(std::string xmlText, std::function<void()> onAccepted = {}, bool* rejected = nullptr);

  static bool bOfflineMode() { return intOffMode; }
  static void setOfflineMode(bool offline);

  // The filters' view of this build.
  CatalogueRules rules();

  // IMapDownloadedListener, for the start-up downloads.
  void onDownloadSuccess() override;
  void onDownloadError(int retryIndex, const std::string& errorText, const std::string& urlName) override;
  void onDownloadProgress(int whichDone, int totalDownloads, const std::string& currentTargetName) override;

  bool isInMenu() const { return false; }
  void callMainXMLReadyIfInMenu() {}
  void doNothing() {}

  // Destroys the manager (and with it every list); the next Singleton read makes a new one.
  static void resetBundlesManagerInternal();
  // The same, then loads the main scene "MainMenu".
  static void resetBundlesManagerAndGoToMainMenu();

  void onCreate() override;
  void update() override;
  void onDestroy() override;

  float timeSinceLastGetMapsList = 999.0f;
  bool bGettingMapsListNow = false;
  bool bParsingMapSettingsNow = false;
  BundlesInitEvents* initEvents = nullptr;

  static inline BundlesManager* sing = nullptr;
  // The offline flag; static, so it outlives a reset.
  static inline bool intOffMode = false;

 private:
  eng::Routine downloadMapsList();
  void startAutoRunPackages_internal();
  // The bundle files the catalogue wants at start: missing ones marked for
  // download, outdated ones marked for update; maps first, then packages.
  std::vector<std::string> startDownloadList() const;
};
