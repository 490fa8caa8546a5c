#pragma once
// The two listener interfaces of the content manager: the start-up screen
// follows the first catalogue fetch through BundlesInitEvents, and a download
// job of the download window reports through IMapDownloadedListener.

#include <string>

class BundlesInitEvents {
 public:
  virtual ~BundlesInitEvents() = default;
  // One network attempt to fetch the catalogue failed; attempt counts from 0.
  virtual void onFirstRequestFailed(int attempt) = 0;
  // Never called by the manager.
  virtual void onFirstRequestGaveUp() = 0;
  // The catalogue is parsed; the number of bundle files queued for download.
  virtual void onFirstRequestOk(int remainingToDownloadOrUpdate) = 0;
  // The packages that run at start have been started.
  virtual void onEverythingReady() = 0;
  // The download window starts file whichDone (from 0) of totalDownloads.
  virtual void onDownloadProgress(int whichDone, int totalDownloads, const std::string& currentTargetName) = 0;
};

class IMapDownloadedListener {
 public:
  virtual ~IMapDownloadedListener() = default;
  virtual void onDownloadSuccess() = 0;
  virtual void onDownloadError(int retryIndex, const std::string& errorText, const std::string& urlName) = 0;
  virtual void onDownloadProgress(int whichDone, int totalDownloads, const std::string& currentTargetName) = 0;
};
