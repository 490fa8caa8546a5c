#pragma once
// ResourceManager fetches a ZIP archive from a URL and unpacks it into
// "Resources/<name>" in the data folder, by way of the temporary archive
// "ResourcesZipTemp/<name>.zip"; the name goes through the safe path join, and
// so does every entry of the archive, which together unpack to at most
// maxUnpackedBytes. SampleDownloadUnzip, on the menu
// scene, fetches the archive named by the setting GAME_SAMPLE_ZIP_URL as
// "testzip" when it starts (nothing when the setting is empty).

#include "core/game_config.h"
#include "engine/object.h"
#include "engine/routine.h"

#include <cstdint>
#include <string>
#include <string_view>

class ResourceManager : public eng::Component {
  ENG_TYPE(ResourceManager, eng::Component)

 public:
  static inline ResourceManager* singleton = nullptr;
  static constexpr std::string_view kSampleUrlSetting = GameConfig::kSampleZipUrl;
  static constexpr std::string_view kSampleName = "testzip";
  // The most an archive may unpack to, all entries together: a small
  // download that would unpack to gigabytes is refused before any is written.
  static inline uint64_t maxUnpackedBytes = 256u * 1024u * 1024u;

  // Starts the fetch on the resource manager and returns at once; the log
  // and the folder tell the outcome.
  static void FetchResource(const std::string& resourceUrl, const std::string& resourceName);
  eng::Routine FetchResourceCoroutine(std::string url, std::string name);

  void onCreate() override;
  void onDestroy() override;
};

class SampleDownloadUnzip : public eng::Component {
  ENG_TYPE(SampleDownloadUnzip, eng::Component)

 public:
  void onStart() override;
};
