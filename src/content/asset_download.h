#pragma once
// UICanvasAssetDownload: the package download window of the menu scene. It
// fetches a list of bundle files one URL at a time, retrying each up to 11
// attempts with pauses of real time, and stores every file whose MD5 is the
// catalogue's checksum for it under "Bundles" in the data folder. After the
// last file it runs the content manager's fast update check and reports to
// the one listener it was given. It starts hidden and stays open after a
// download until it is closed.

#include "content/bundles_init_events.h"
#include "content/catalogue_entries.h"

#include "engine/handle.h"
#include "engine/io/http.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/ui/text.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class DownloadStateForGUI : int { Off = 0, Downloading = 1, Done = 2 };

class UICanvasAssetDownload : public eng::Component {
  ENG_TYPE(UICanvasAssetDownload, eng::Component)

 public:
  static void describe(eng::TypeBuilder<UICanvasAssetDownload>& b);

  static constexpr int kMaxAttempts = 11;

  static inline UICanvasAssetDownload* Singleton = nullptr;
  // The listener of the current (or last) download.
  static inline std::shared_ptr<IMapDownloadedListener> list;

  // Opens the window and fetches the files; false (nothing opened) without a
  // window or with no files, and when a download already runs (logged).
  static bool beginDownload(const std::vector<std::string>& packages, const std::string& desc,
                            std::shared_ptr<IMapDownloadedListener> liste);
  // The map's lighting bundle, then its map bundle. No map: an error to the
  // listener ("Null map given") and nothing opened.
  static bool beginDownloadMap(const std::shared_ptr<MapWrapper>& curMap, std::shared_ptr<IMapDownloadedListener> liste);
  static bool beginDownloadMap(std::string_view curMap, std::shared_ptr<IMapDownloadedListener> liste);
  // The window exists and is open.
  static bool isBusy();
  // 0 without a window; 1 once the current file arrived; its progress while it comes.
  static float getDownloadProgressSafe();
  static void hideNowSafe();
  // The last download gave up (the window shows "Failed.").
  static bool hasFailedSafe();

  void setDesc(const std::string& desc);
  void startCoro();
  // The close button.
  void onClose();

  void onCreate() override;
  void update() override;
  // A window closed while it works has its routine stopped: it is no longer working.
  void onDisable() override;
  void onDestroy() override;

  eng::Handle<eng::ui::Text> txtInfo;
  eng::Handle<eng::ui::Text> txtProgress;
  eng::Handle<eng::ui::Text> txtPac;
  eng::Handle<eng::Object> close;
  std::vector<std::string> targets;
  bool bWorking = false;
  bool bFailed = false;
  DownloadStateForGUI stateForGui = DownloadStateForGUI::Off;
  std::shared_ptr<eng::HttpRequest> www;
  int currrentTargetIndex = 0;
  int retryCount = 0;

  // The stored file's name for a URL: its path, escapes decoded, without
  // doubled or leading "/"; none (with the reason) for a backslash.
  static std::optional<std::string> resourceNameOf(std::string_view url, std::string* why);

 private:
  eng::Routine FetchResourceCoroutine();
  void refreshPackageIndxex();
  void setText(const eng::Handle<eng::ui::Text>& line, std::string text);
  void showClose(bool shown);
  // The end of a routine that could not store every file.
  void giveUp(const std::string& errorText, const std::string& url);
  // The target can be fetched: an http or https URL with a safe stored name
  // and a catalogue checksum; otherwise none, with the error logged.
  struct Target {
    std::string url;
    std::string name;
    std::filesystem::path file;
    std::string checksum;
  };
  std::optional<Target> checkTarget(const std::string& url) const;
};

// Adds the window to the menu scene being loaded: a hidden panel with its
// description, progress and package lines and a close button.
void buildDownloadWindow(eng::Engine& engine, eng::Object* parent);
