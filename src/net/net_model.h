#pragma once
// NetModel: one model the game server names by id, the URL of a ZIP archive
// that holds an OBJ file, and the archive's MD5. A frame-stepped routine takes
// the archive from the "Maps" cache or downloads it (kept only when its digest
// matches), unpacks it into "Maps/<stem>/", imports the OBJ with mesh colliders
// and keeps the result as an inactive template that elements copy.

#include "engine/io/md5.h"
#include "engine/object.h"
#include "engine/routine.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace net {

class NetModel : public eng::Component {
  ENG_TYPE(NetModel, eng::Component)

 public:
  // Downloads and single entries larger than the first, and archives that
  // unpack to more than the second, are refused.
  static inline size_t maxArchiveBytes = 64u * 1024u * 1024u;
  static inline uint64_t maxUnpackedBytes = 256u * 1024u * 1024u;
  // Failed downloads in a row after which the model is given up (not ready).
  static constexpr int kMaxFailures = 10;

  eng::Handle<eng::Object> cachedObject;
  int32_t id = 0;
  std::string path;
  bool bReady = false;
  bool bCanUseCache = true;
  eng::Md5Digest md5{};
  std::string objPath;
  float progress = 0;
  std::string cachePath;
  std::string unpackedPath;
  // Set when the routine ended without a template (refused name, failed
  // downloads, unreadable archive or OBJ): the model stays not ready.
  bool bFailed = false;

  bool isReady() const { return bReady; }
  // A new active copy of the template (none until ready).
  eng::Object* instantiateModel();
  static std::optional<eng::Md5Digest> CalculateMD5_B(const std::filesystem::path& file);

  // Seconds waited after the failure with that count (before it is added).
  static float retryDelaySeconds(int failureCount);
  // The archive name of a URL: its last path segment, when that is a plain
  // file name (no "/", "\", ".." or NUL); none otherwise.
  static std::optional<std::string> archiveNameOf(const std::string& url);

  void onStart() override;
  void onDestroy() override;

 private:
  eng::Routine loadingRoutine();
};

}  // namespace net
