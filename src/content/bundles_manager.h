#pragma once
// BundlesManager: the content manager, one component on a scene object that
// survives scene changes. It fetches the map catalogue from the content
// server (five tries), keeps the last accepted document scrambled in
// "maps.md5" for offline starts, parses it into its lists, answers the
// catalogue queries, has the download window fetch the bundles the catalogue
// marks, opens stored bundles (only those whose MD5 the catalogue vouches
// for), precaches maps and runs the catalogue's scripts. Going back to the
// main menu through resetBundlesManagerAndGoToMainMenu destroys it with every
// opened bundle; the next use makes a fresh one that fetches again.

#include "content/bundle_wrapper.h"
#include "content/bundles_init_events.h"
#include "content/catalogue_lists.h"
#include "content/catalogue_reader.h"

#include "engine/object.h"
#include "engine/routine.h"
#include "script/scene_access.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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

  // IMapDownloadedListener, for the start-up downloads. A download that
  // gave up still ends the start-up: the packages on disk are started.
  void onDownloadSuccess() override;
  void onDownloadError(int retryIndex, const std::string& errorText, const std::string& urlName) override;
  void onDownloadProgress(int whichDone, int totalDownloads, const std::string& currentTargetName) override;
  // What the download window holds while it works for the manager; it
  // forgets the manager when the manager goes.
  std::shared_ptr<IMapDownloadedListener> downloadListener();

  // --- bundle files (bundle_files.cpp) -----------------------------------------------
  // Opens a stored bundle once and gives its record on every later call;
  // none when it is not stored, unreadable, or its file's MD5 is not the
  // catalogue's checksum for that name (refused, logged).
  BundleWrapper* registerBundle(std::string_view bundleName);
  // The loaded asset bundle of that name, or none; opens nothing.
  std::shared_ptr<eng::AssetBundle> findLoadedBundle(std::string_view bundleName) const;
  // The MD5 of the stored file, or "" when it is not stored.
  std::string calcMD5ForPresentBundle(const OptText& bundleName) const;
  // The MD5 of the whole file as 32 lower-case hex digits; "" when unreadable.
  static std::string CalculateMD5(const std::filesystem::path& filename);
  // True (logged) when the bundle is stored and its MD5 is not md5 (case
  // ignored); an absent md5 never matches.
  bool packageExistsAndRequiresUpdate(const OptText& pack, const OptText& md5) const;
  // Deletes the stored file; an opened record keeps serving until the reset.
  void deleteBundle(const OptText& bundleName);
  void removeAllPackages();
  void removeAllMaps();
  // One script file inside a script bundle: "name.class" followed by the
  // path inside it (the first entry that is no ".meta" when empty); "" on
  // any failure. Bytes above 127 read as "?".
  std::string readAllText(std::string_view fileName, bool bPrintOpenFailed);
  // The catalogue's checksum for a bundle name or address (compared as
  // sanitised names); none when no entry names it or it has no checksum.
  OptText catalogueChecksumFor(std::string_view bundleName) const;
  // A script bundle fetched straight from an address: the unscrambled
  // archive when its MD5 is the `class_checksum` of the entry naming that
  // address; none (logged) otherwise.
  std::optional<std::vector<std::uint8_t>> checkFetchedScriptBundle(std::string_view url,
                                                                    std::vector<std::uint8_t> bytes) const;
  // The download window replaced a stored file: an opened record of it is
  // unloaded and dropped, so the next registration opens the new file.
  void onBundleFileStored(const std::filesystem::path& file);
  // The texture of that name in any opened asset bundle, or none.
  std::shared_ptr<eng::Texture> findBundleTexture(std::string_view name) const;

  // --- precaching, update check, autorun (map_precache.cpp, package_autorun.cpp) ---
  // Marks every entry whose stored bundle differs from the catalogue; in slow
  // mode one entry a frame.
  eng::Routine checkForRequiredUpdatesAndRefreshDataFromNet_coro(bool bFastMode);
  // True when the downloaded map needs an update: its download is started.
  bool startMapUpdateIfRequired(std::string_view requestedMapName);
  // Opens a downloaded map's bundles so that its scene is known by name.
  void precacheMap(MapWrapper& m);
  std::shared_ptr<MapWrapper> precacheMap(std::string_view s);
  // Generated islands, and scenes of the game itself (not of bundles)
  // named s, "Additive_" + s or "Map_" + s.
  static bool isMapSceneBuiltInIntoZenta_IgnoreBundles(std::string_view s);
  // Starts the scripts of the downloaded packages marked to run at start,
  // tells the start-up listener and posts "onPostStartAutoRunPackages".
  void startAutoRunPackages();
  void startAutoRunPackages_internal();
  // Developer actions: no mesh renderer uses a lightmap; re-bind every material.
  void fDisableAllLightmaps();
  void freloadMaterials();

  // --- catalogue scripts (catalogue_scripts.cpp) -----------------------------------
  // "OnMapStarted" on the map's text assets and its linked scripts.
  void runSceneStartScripts(std::string_view requestedMapName);
  // Runs the catalogue's handlers of the event, in catalogue order.
  void postGenericEvent(std::string_view action, SVM::ObjectId self, std::span<const SVM::ValueRef> args,
                        int argsOffset);
  static int processGenericEvent(EventHandlerWrapper& ehw, SVM::ObjectId self, std::string_view action,
                                 std::span<const SVM::ValueRef> args, int argsOffset);
  static int processGenericEvent(EventHandlerInternal& ehw, SVM::ObjectId self, std::span<const SVM::ValueRef> args,
                                 int argsOffset);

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

  // Opened bundles in the order of opening.
  std::vector<std::shared_ptr<BundleWrapper>> loaded;

  static inline BundlesManager* sing = nullptr;
  // The offline flag; static, so it outlives a reset.
  static inline bool intOffMode = false;
  // The largest bundle file the download window takes.
  static inline std::size_t maxBundleBytes = 256u * 1024u * 1024u;

 private:
  eng::Routine downloadMapsList();
  void unloadAllBundles();
  std::shared_ptr<IMapDownloadedListener> downloadListener_;
  // The bundle files the catalogue wants at start: missing ones marked for
  // download, outdated ones marked for update; maps first, then packages.
  std::vector<std::string> startDownloadList() const;
};
