/*
 * Reads a folder's files into memory, writes them as one ZIP and codes the result. The first
 * unreadable file abandons the whole pack, so a bundle is never missing a script unnoticed.
 */
#include "content/script_bundle_packer.h"

#include "content/bundle_coding.h"
#include "engine/bundle/bundle_packer.h"
#include "engine/files.h"
#include "engine/log.h"

std::optional<std::vector<std::uint8_t>> packScriptBundle(const std::filesystem::path& folder) {
  if (!eng::files::isDirectory(folder)) {
    eng::logError("script bundle: '{}' is not a folder", folder.string());
    return std::nullopt;
  }
  eng::bundle::ZipEntries entries;
  for (const std::string& name : eng::bundle::filesUnder(folder)) {
    auto bytes = eng::files::readAll(folder / name);
    if (!bytes) {
      eng::logError("script bundle: cannot read '{}'", (folder / name).string());
      return std::nullopt;
    }
    entries.emplace_back(name, std::move(*bytes));
  }
  if (entries.empty()) {
    eng::logError("script bundle: '{}' holds no script", folder.string());
    return std::nullopt;
  }
  auto zip = eng::bundle::writeZip(entries);
  // The coding changes the finished ZIP in place, so it must follow writeZip; a failed writeZip is
  // returned as nothing.
  if (zip) BundleCoding::Descrypt(*zip);
  return zip;
}
