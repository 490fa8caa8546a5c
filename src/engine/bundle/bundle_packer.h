#pragma once
// Packing a folder into an asset bundle (used by tools/pack_bundle and by
// tests that need bundles). The folder's own "bundle.xml" is the manifest;
// without one it is made from the folder's layout:
//   scenes/*.xml       scenes (named by file name), in name order
//   templates/*.xml    template files
//   text/**            text assets, binary/** binary assets (named by file name)
// Every other file (textures the scene files name) is packed too. Files and
// folders whose names start with "." are left out.

#include "engine/bundle/bundle_manifest.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace eng::bundle {

using ZipEntries = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

// Archive paths ("/"-separated, relative) of the folder's files at any depth,
// in byte order; names starting with "." are left out.
std::vector<std::string> filesUnder(const std::filesystem::path& folder);

// The manifest the layout above gives.
Manifest manifestForFolder(const std::filesystem::path& folder);

// The bundle's bytes; nothing (logged) when a file cannot be read or has a
// name the bundle cannot hold, or when the loader would refuse the result.
std::optional<std::vector<uint8_t>> packFolder(const std::filesystem::path& folder);

// A ZIP archive of the entries in the given order. Entry times are fixed,
// so the same entries always give the same bytes (and the same MD5).
std::optional<std::vector<uint8_t>> writeZip(const ZipEntries& entries);

}  // namespace eng::bundle
