#pragma once
// One opened bundle of the content manager's registry. An asset bundle is
// loaded into the engine from its stored archive; a script bundle stays an
// unscrambled ZIP archive in memory, from which the script engine reads its
// sources. The registry key is the bundle's sanitised name.

#include "engine/bundle/asset_bundle.h"
#include "engine/io/zip_archive.h"
#include "script/script_manager.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct BundleWrapper {
  // The loaded asset bundle; none for a script bundle or when the engine refused it.
  std::shared_ptr<eng::AssetBundle> bundle;
  // The sanitised name.
  std::string path;
  // The archive of a script bundle, kept open; none for an asset bundle.
  std::optional<eng::ZipArchive> zf;

  // A text asset of the bundle as the script engine takes it: the same id
  // every time, so the engine compiles each asset once.
  SVM::ScriptTextAsset scriptAssetOf(const std::shared_ptr<const eng::TextAsset>& asset);

 private:
  std::vector<std::pair<const eng::TextAsset*, std::uint64_t>> assetIds_;
};
