/*
 * Packs a folder into a ZIP archive held in memory. A sorted walk gives the relative paths, a
 * manifest is made from them when the folder brings none, and each file is read whole into a list
 * of entries. libzip writes that list into a growing buffer, and the finished bytes go through the
 * bundle reader before they are returned. Sorted paths and one fixed entry time keep the result
 * the same for the same files.
 */
#include "engine/bundle/bundle_packer.h"

#include "engine/bundle/bundle_contents.h"
#include "engine/files.h"
#include "engine/log.h"

#include <zip.h>

#include <algorithm>
#include <ctime>
#include <system_error>

namespace eng::bundle {

namespace fs = std::filesystem;

namespace {

constexpr std::time_t kEntryTime = 946684800;  // 2000-01-01: packing the same files gives the same bytes

}  // namespace

std::vector<std::string> filesUnder(const fs::path& folder) {
  std::vector<std::string> out;
  std::error_code ec;
  fs::recursive_directory_iterator it(folder, ec), end;
  // When the listing fails the loop ends, and the paths found so far are returned after the
  // warning below.
  for (; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.starts_with(".")) {
      // Skipping the folder's own name is not enough: the walk would still enter ".cache" and list
      // ".cache/data.bin", whose file name has no leading dot.
      if (it->is_directory(ec)) it.disable_recursion_pending();
      continue;
    }
    if (it->is_regular_file(ec)) out.push_back(it->path().lexically_relative(folder).generic_string());
  }
  if (ec) logWarning("bundle packer: listing '{}' failed: {}", folder.string(), ec.message());
  // Directory iteration has no defined order, so the sort is what makes manifest and archive
  // repeatable.
  std::sort(out.begin(), out.end());
  return out;
}

namespace {

bool directlyIn(const std::string& path, std::string_view folder, std::string_view extension) {
  // The search starts behind the folder's slash: in "scenes/a/b.xml" it starts at 7 and finds the
  // slash at 8, so the file is refused; "scenes/a.xml" has none and passes.
  return path.starts_with(std::string(folder) + "/") && path.find('/', folder.size() + 1) == std::string::npos &&
         (extension.empty() || path.ends_with(extension));
}

void failZip(zip_error_t& error, std::string_view what) {
  logError("bundle packer: {}: {}", what, zip_error_strerror(&error));
  zip_error_fini(&error);
}

}  // namespace

Manifest manifestForFolder(const fs::path& folder) {
  const std::vector<std::string> all = filesUnder(folder);
  Manifest m;
  // Each call scans the whole sorted list, so entries are grouped by kind and ordered by path
  // within a kind.
  auto add = [&](EntryKind kind, auto&& wanted) {
    for (const std::string& p : all)
      if (wanted(p)) m.entries.push_back({kind, fileStem(p), p});
  };
  add(EntryKind::Scene, [](const std::string& p) { return directlyIn(p, "scenes", ".xml"); });
  add(EntryKind::Templates, [](const std::string& p) { return directlyIn(p, "templates", ".xml"); });
  add(EntryKind::Text, [](const std::string& p) { return p.starts_with("text/"); });
  add(EntryKind::Binary, [](const std::string& p) { return p.starts_with("binary/"); });
  return m;
}

std::optional<std::vector<uint8_t>> packFolder(const fs::path& folder) {
  if (!files::isDirectory(folder)) {
    logError("bundle packer: '{}' is not a folder", folder.string());
    return std::nullopt;
  }
  ZipEntries entries;
  const std::string manifestName(kManifestEntry);
  if (!files::exists(folder / manifestName)) {
    const std::string text = manifestForFolder(folder).write();
    entries.emplace_back(manifestName, std::vector<uint8_t>(text.begin(), text.end()));
  }
  for (const std::string& p : filesUnder(folder)) {
    if (!archivePath("", p)) {
      logError("bundle packer: the file name '{}' cannot be held by a bundle", p);
      return std::nullopt;
    }
    auto bytes = files::readAll(folder / p);
    if (!bytes) {
      logError("bundle packer: '{}' cannot be read", (folder / p).string());
      return std::nullopt;
    }
    // The manifest goes first, so a reader finds it without a search.
    if (p == manifestName) entries.emplace(entries.begin(), p, std::move(*bytes));
    else entries.emplace_back(p, std::move(*bytes));
  }
  auto packed = writeZip(entries);
  if (!packed) return std::nullopt;
  // A path with a trailing slash, such as "out/pack/", has an empty file name, so its parent path
  // supplies "pack".
  const std::string name = folder.filename().empty() ? folder.parent_path().filename().string() : folder.filename().string();
  if (!BundleContents::read(*packed, name)) {
    logError("bundle packer: the bundle made from '{}' would be refused; not written", folder.string());
    return std::nullopt;
  }
  return packed;
}

std::optional<std::vector<uint8_t>> writeZip(const ZipEntries& entries) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (!buffer) {
    failZip(error, "no archive buffer");
    return std::nullopt;
  }
  zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  if (!archive) {
    // libzip takes over the source only when opening succeeds, so here it must still be freed.
    zip_source_free(buffer);
    failZip(error, "cannot start an archive");
    return std::nullopt;
  }
  zip_source_keep(buffer);  // stays readable after the archive is closed
  for (const auto& [name, bytes] : entries) {
    // The last argument 0 leaves the bytes owned by entries. libzip reads them during zip_close,
    // so entries must stay unchanged until then.
    zip_source_t* data = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    const zip_int64_t index = data ? zip_file_add(archive, name.c_str(), data, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
      // Only a successful add hands data to the archive.
      if (data) zip_source_free(data);
      logError("bundle packer: cannot add '{}': {}", name, zip_strerror(archive));
      zip_discard(archive);
      zip_source_free(buffer);
      zip_error_fini(&error);
      return std::nullopt;
    }
    zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), kEntryTime, 0);
  }
  // A failed close leaves the archive open, so it still has to be discarded.
  if (zip_close(archive) < 0) {
    logError("bundle packer: cannot finish the archive: {}", zip_strerror(archive));
    zip_discard(archive);
    zip_source_free(buffer);
    zip_error_fini(&error);
    return std::nullopt;
  }
  std::vector<uint8_t> out;
  if (zip_source_open(buffer) == 0) {
    zip_source_seek(buffer, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(buffer);
    zip_source_seek(buffer, 0, SEEK_SET);
    out.resize(size > 0 ? static_cast<size_t>(size) : 0);
    const zip_int64_t got = out.empty() ? 0 : zip_source_read(buffer, out.data(), out.size());
    zip_source_close(buffer);
    // A short read is treated like an empty archive, so half a bundle is never returned.
    if (got != static_cast<zip_int64_t>(out.size())) out.clear();
  }
  zip_source_free(buffer);
  zip_error_fini(&error);
  if (out.empty()) {
    logError("bundle packer: the archive could not be read back");
    return std::nullopt;
  }
  return out;
}

}  // namespace eng::bundle
