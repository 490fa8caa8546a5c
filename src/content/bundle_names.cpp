/*
 * Turns the bundle names of the catalogue, which may be web addresses, relative paths or bare
 * names, into one common form and then into a file under the Bundles folder. sanitizeBundleName
 * makes the common form, constructBundleZipPath makes the path from it, and storedFileOf runs both
 * and remembers the answer for each name. Script bundles keep their ".class" ending and get no
 * platform prefix; other bundles lose their extension, gain the prefix and are stored as ".zip". A
 * name that would leave the folder gives no path, which callers have to handle.
 */
#include "content/bundle_names.h"

#include "core/edition.h"
#include "engine/files.h"
#include "engine/io/url.h"
#include "engine/log.h"
#include "engine/text.h"

#include <unordered_map>

namespace bundle_names {

std::string_view fileNamePart(std::string_view name) {
  const size_t slash = name.find_last_of("/\\");
  return slash == std::string_view::npos ? name : name.substr(slash + 1);
}

namespace {

// The position of the extension's "." in the name, or npos.
size_t extensionDot(std::string_view name) {
  const size_t dot = name.rfind('.');
  const size_t slash = name.find_last_of("/\\");
  // A dot before the last slash belongs to a folder, so "v1.2/desert" has no extension.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return std::string_view::npos;
  return dot;
}

}  // namespace

bool isClassFileName(std::string_view bundleName) {
  const size_t dot = extensionDot(bundleName);
  // The comparison is exact and minds case: "a.CLASS" is treated as an ordinary bundle.
  return dot != std::string_view::npos && bundleName.substr(dot) == ".class";
}

std::string fixPlatformPath(const OptText& s) {
  if (!s) {
    eng::logWarning("fixPlatformPath: NULL path given!");
    return "";
  }
  if (s->empty()) {
    eng::logWarning("fixPlatformPath: empty path given!");
    return "";
  }
  const std::string_view f = fileNamePart(*s);
  // A name that already has the prefix is returned unchanged, so sanitizing a registered name
  // again does not add a second one. A path ending in a slash has no file name to mark.
  if (f.empty() || f.starts_with(kPlatformPrefix)) return *s;
  return eng::replaceAll(*s, f, std::string(kPlatformPrefix) + std::string(f));
}

std::string getIndependentPath(std::string_view bundleName) {
  std::string_view f = fileNamePart(bundleName);
  if (f.starts_with(kPlatformPrefix)) f.remove_prefix(kPlatformPrefix.size());
  return std::string(f);
}

std::string sanitizeBundleName(std::string_view bundleName) {
  std::string n(bundleName);
  const std::string scheme = eng::urlScheme(bundleName);
  if ((scheme == "http" || scheme == "https") && eng::isAbsoluteUrl(bundleName)) n = eng::urlLocalPath(bundleName);
  if (isClassFileName(bundleName)) {
    const size_t first = n.find_first_not_of("/\\");
    return first == std::string::npos ? std::string() : n.substr(first);
  }
  // Any extension is dropped, since constructBundleZipPath adds its own: "maps/desert.unity3d"
  // becomes "maps/desert", and the prefix then goes before "desert".
  if (const size_t dot = extensionDot(n); dot != std::string::npos) n.erase(dot);
  return n.empty() ? n : fixPlatformPath(n);
}

std::optional<std::filesystem::path> constructBundleZipPath(std::string_view sanitizedName) {
  // The leading "/" of an address's path reads as the doubled "/" after
  // "Bundles" that the file system takes as one.
  std::string relative(sanitizedName);
  const size_t first = relative.find_first_not_of('/');
  relative.erase(0, first == std::string::npos ? relative.size() : first);
  // A name that already starts with the game's name is not put into that folder twice.
  if (!Constants::curGameName.empty() && !std::string_view(relative).starts_with(Constants::curGameName))
    relative = Constants::curGameName + "/" + relative;
  if (!isClassFileName(relative)) relative += ".zip";
  const auto path = eng::files::safeJoin(eng::files::dataFolder() / kBundlesFolder, relative);
  if (!path) eng::logError("Bundle name '{}' is refused: it would leave the Bundles folder", eng::escapeForLog(sanitizedName));
  return path;
}

std::optional<std::filesystem::path> storedFileOf(std::string_view bundleName) {
  static std::string knownFor;
  static std::unordered_map<std::string, std::optional<std::filesystem::path>> known;
  const std::string folder = eng::files::dataFolder().native();
  // The remembered paths contain the data folder, so they are all discarded when that folder
  // changes.
  if (folder != knownFor) {
    known.clear();
    knownFor = folder;
  }
  std::string key(bundleName);
  if (auto it = known.find(key); it != known.end()) return it->second;
  std::optional<std::filesystem::path> path = constructBundleZipPath(sanitizeBundleName(bundleName));
  // Refusals are remembered too, so a bad name is logged once and not on every lookup.
  known.emplace(std::move(key), path);
  return path;
}

bool hasBundle(const OptText& bundleName) {
  if (!bundleName) return false;
  const auto path = storedFileOf(*bundleName);
  return path && eng::files::isFile(*path);
}

}  // namespace bundle_names
