#pragma once
// Bundles as the content server serves them, for the content tests: an
// asset bundle packed from a few files and wrapped as the single entry of an
// outer archive, a script bundle zipped and scrambled, their MD5s, and
// storing one under the data folder's "Bundles" as a download would.

#include "content/bundle_names.h"
#include "content/script_bundle_packer.h"
#include "engine/bundle/bundle_packer.h"
#include "engine/files.h"
#include "engine/io/md5.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace content_test {

// Relative file name and its text.
using Files = std::vector<std::pair<std::string, std::string>>;
using Bytes = std::vector<std::uint8_t>;

inline void writeFiles(const std::filesystem::path& root, const Files& files) {
  for (const auto& [name, text] : files) ASSERT_TRUE(eng::files::writeText(root / name, text)) << name;
}

// An asset bundle of the files (scenes/, templates/, text/ as the packer
// lays them out) as the single entry `entry` of an outer archive.
inline Bytes servedAssetBundle(const Files& files, const std::string& entry) {
  testing_support::TempDir dir;
  writeFiles(dir.path(), files);
  auto inner = eng::bundle::packFolder(dir.path());
  EXPECT_TRUE(inner);
  auto outer = eng::bundle::writeZip({{entry, inner.value_or(Bytes{})}});
  EXPECT_TRUE(outer);
  return outer.value_or(Bytes{});
}

// A script bundle (".class") of the files.
inline Bytes servedScriptBundle(const Files& files) {
  testing_support::TempDir dir;
  writeFiles(dir.path(), files);
  auto bytes = packScriptBundle(dir.path());
  EXPECT_TRUE(bytes);
  return bytes.value_or(Bytes{});
}

inline std::string md5Of(const Bytes& bytes) { return eng::md5Hex(bytes.data(), bytes.size()); }

// The stored file of a catalogue bundle name.
inline std::filesystem::path storedFile(const std::string& bundleName) {
  const auto path = bundle_names::constructBundleZipPath(bundle_names::sanitizeBundleName(bundleName));
  EXPECT_TRUE(path) << bundleName;
  return path.value_or(std::filesystem::path());
}

inline void store(const std::string& bundleName, const Bytes& bytes) {
  ASSERT_TRUE(eng::files::writeAll(storedFile(bundleName), bytes)) << bundleName;
}

// A map scene "Additive_<name>" with one object "<name>Ground", for map bundles.
inline Files mapSceneFiles(const std::string& name) {
  return {{"scenes/Additive_" + name + ".xml", "<scene><object name=\"" + name + "Ground\"/></scene>"}};
}

}  // namespace content_test
