#pragma once
// What an asset bundle holds, read from its bytes without an engine: the
// parsed scene files, the template files with the assets they define, the
// text and binary assets. Reading refuses (with a logged error) bytes that
// are no archive, lack or break the manifest, miss an entry the manifest
// names, or hold a scene or template file that does not parse. The packer
// checks what it wrote with the same reader.

#include "engine/bundle/bundle_manifest.h"
#include "engine/scene_file/asset_library.h"
#include "engine/scene_file/scene_file.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// A text or binary asset of a bundle.
struct TextAsset {
  std::string name;
  std::string path;  // its entry in the bundle
  std::vector<uint8_t> bytes;
  // The bytes as UTF-8 text, a leading byte-order mark dropped.
  std::string text() const;
};

namespace bundle {

struct SceneEntry {
  std::string name;  // the file name without extension: what loadScene is given
  std::string path;  // the entry in the bundle
  std::shared_ptr<scene_file::SceneFile> file;
};

class BundleContents {
 public:
  // assets not in the bundle are looked up in fallback, which must outlive the contents.
  static std::shared_ptr<BundleContents> read(std::vector<uint8_t> bytes, std::string bundleName,
                                              const scene_file::AssetLibrary* fallback = nullptr);

  BundleContents(const BundleContents&) = delete;
  BundleContents& operator=(const BundleContents&) = delete;

  const std::string& name() const { return name_; }
  // In manifest order.
  const std::vector<SceneEntry>& scenes() const { return scenes_; }
  const std::vector<std::shared_ptr<scene_file::SceneFile>>& templateFiles() const { return templateFiles_; }
  const std::vector<std::shared_ptr<const TextAsset>>& texts() const { return texts_; }
  const std::vector<std::shared_ptr<const TextAsset>>& binaries() const { return binaries_; }
  // Every asset of the template files, file by file; the bundle's scene files fall back on it.
  const scene_file::AssetLibrary& assets() const { return assets_; }

 private:
  BundleContents(std::string name, const scene_file::AssetLibrary* fallback) : name_(std::move(name)), assets_(fallback) {}

  std::string name_;
  scene_file::AssetLibrary assets_;
  std::vector<SceneEntry> scenes_;
  std::vector<std::shared_ptr<scene_file::SceneFile>> templateFiles_;
  std::vector<std::shared_ptr<const TextAsset>> texts_;
  std::vector<std::shared_ptr<const TextAsset>> binaries_;
};

}  // namespace bundle
}  // namespace eng
