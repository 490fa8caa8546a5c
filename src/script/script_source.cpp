/*
 * Supplies script text from folders on disk and from ZIP bundles fetched over HTTP. Both readers
 * turn a name from outside into text step by step and give none as soon as a step fails. A folder
 * read tests the name and then tries the roots in order; a bundle read tests the address,
 * downloads, passes the bytes to the installed check and unpacks what the check gives back. The
 * check and the active source are process-wide state, so install them before the first read that
 * needs them.
 */
#include "script/script_source.h"

#include "engine/io/http.h"
#include "engine/io/zip_archive.h"
#include "engine/log.h"

#include <fstream>
#include <sstream>
#include <system_error>

namespace SVM {

namespace {

// Not owned: whoever installs a source keeps it alive until it is replaced or reset to null.
ScriptTextSource* g_source = nullptr;

// A function-local static exists on first use, so the check can be installed even from another
// file's static initialisation.
ScriptBundleCheck& bundleCheck() {
  static ScriptBundleCheck check;
  return check;
}

// Compares whole path components after links and dots are resolved, so /data/scripts2 does not
// count as a child of /data/scripts, and a link that leads out of the root is refused. A file
// system error counts as outside.
bool isInside(const std::filesystem::path& path, const std::filesystem::path& root) {
  std::error_code ec;
  const auto canonicalRoot = std::filesystem::weakly_canonical(root, ec);
  if (ec) return false;
  const auto canonicalPath = std::filesystem::weakly_canonical(path, ec);
  if (ec) return false;
  auto r = canonicalRoot.begin();
  auto p = canonicalPath.begin();
  for (; r != canonicalRoot.end(); ++r, ++p) {
    if (r->empty()) continue;  // a trailing separator
    if (p == canonicalPath.end() || *p != *r) return false;
  }
  return true;
}

}  // namespace

// Splits at both kinds of slash, whatever the platform's own separator is. A component must be
// exactly two dots to be refused: "a..b/c" passes and "a/../b" does not.
bool isSafeContentName(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.front() == '\\') return false;
  if (name.find(':') != std::string_view::npos || name.find('\0') != std::string_view::npos) return false;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

std::optional<std::string> ScriptTextSource::readContentFile(std::string_view name) {
  if (roots_.empty()) return std::nullopt;
  if (!isSafeContentName(name)) {
    eng::logWarning("Script name {} is not a name inside the content folders", name);
    return std::nullopt;
  }
  // The first root with a readable file of that name wins, so the order of the roots is their
  // priority.
  for (const auto& root : roots_) {
    const std::filesystem::path path = root / std::filesystem::path(std::string(name));
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec) || !isInside(path, root)) continue;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      eng::logWarning("Script file {} could not be opened", path.string());
      continue;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string out = text.str();
    if (out.size() >= 3 && out.compare(0, 3, "\xEF\xBB\xBF") == 0) out.erase(0, 3);
    return out;
  }
  return std::nullopt;
}

void setScriptBundleCheck(ScriptBundleCheck check) { bundleCheck() = std::move(check); }

std::optional<std::string> ScriptTextSource::readHttpBundleEntry(std::string_view bundleUrl, std::string_view entryPath) {
  if (!bundleUrl.starts_with("http://") && !bundleUrl.starts_with("https://")) {
    eng::logWarning("Script bundle {} is not an http or https address; it is not fetched", bundleUrl);
    return std::nullopt;
  }
  eng::HttpOptions options;
  options.maxBytes = kBundleMaxBytes;
  const std::string url(bundleUrl);
  const auto request = eng::httpGetBlocking(url, kBundleFetchSeconds, options);
  if (!request || !request->succeeded()) {
    eng::logWarning("Script bundle {} could not be fetched: {}", url,
                    request ? (request->error().empty() ? std::to_string(request->statusCode()) : request->error())
                            : std::string("no request"));
    return std::nullopt;
  }
  const ScriptBundleCheck& check = bundleCheck();
  if (!check) {
    // Downloaded code runs only after the content checks have passed it.
    eng::logWarning("Script bundle {} was downloaded, but nothing can check it yet; its scripts are not run", url);
    return std::nullopt;
  }
  std::optional<std::vector<std::uint8_t>> archiveBytes = check(bundleUrl, request->bytes());
  if (!archiveBytes) {
    eng::logWarning("Script bundle {} did not pass the content checks; its scripts are not run", url);
    return std::nullopt;
  }
  std::optional<eng::ZipArchive> archive = eng::ZipArchive::openMemory(std::move(*archiveBytes));
  if (!archive) return std::nullopt;
  // The unpacked entry gets the same byte limit as the download, because packed data can grow far
  // beyond its packed size.
  const std::optional<std::vector<std::uint8_t>> entry = archive->read(entryPath, kBundleMaxBytes);
  if (!entry) return std::nullopt;
  return std::string(entry->begin(), entry->end());
}

std::string ScriptTextSource::readBundleText(std::string_view path) {
  // Until the content layer reads downloaded bundles, no include can succeed.
  eng::logWarning("{} is not read: #include and bundle scripts name scripts inside downloaded bundles, which this "
                  "build cannot read yet",
                  path);
  return {};
}

ScriptTextSource& scriptTextSource() {
  static ScriptTextSource fallback;
  return g_source ? *g_source : fallback;
}

// Null brings the fallback back. A reference obtained earlier still names the former source.
void setScriptTextSource(ScriptTextSource* source) { g_source = source; }

}  // namespace SVM
