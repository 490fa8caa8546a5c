/*
 * Each open path ends in load(), which copies the entry names once into names_; a position in that
 * list doubles as the libzip index of the entry. A lookup by name goes through indexOf to such an
 * index and on to readIndex, where entry data is unpacked and checked; extractAll goes there
 * directly. The object owns the libzip handle and, for an archive in memory, the bytes under it,
 * so the handle has to be dropped before those bytes.
 */
#include "engine/io/zip_archive.h"

#include "engine/files.h"
#include "engine/log.h"

#include <zip.h>

#include <algorithm>
#include <fstream>
#include <system_error>
#include <utility>

namespace eng {

ZipArchive::ZipArchive() = default;

ZipArchive::~ZipArchive() {
  // The handle is dropped here, in the destructor body, while memory_ still exists; members are
  // destroyed only afterwards. Discarding rather than closing fits a read-only archive, which has
  // no changes to write back.
  if (archive_ != nullptr) zip_discard(archive_);
}

// Nulling the source's handle keeps its destructor from discarding the archive a second time. The
// bytes sit behind a unique_ptr, so a move leaves them at the address libzip was given.
ZipArchive::ZipArchive(ZipArchive&& other) noexcept
    : archive_(std::exchange(other.archive_, nullptr)),
      memory_(std::move(other.memory_)),
      names_(std::move(other.names_)) {}

ZipArchive& ZipArchive::operator=(ZipArchive&& other) noexcept {
  if (this != &other) {
    // The old handle goes first, because it may still refer to the bytes that the memory_
    // assignment below frees.
    if (archive_ != nullptr) zip_discard(archive_);
    archive_ = std::exchange(other.archive_, nullptr);
    memory_ = std::move(other.memory_);
    names_ = std::move(other.names_);
  }
  return *this;
}

std::optional<ZipArchive> ZipArchive::openFile(const std::filesystem::path& path) {
  int error = 0;
  zip* z = zip_open(path.c_str(), ZIP_RDONLY, &error);
  if (z == nullptr) {
    zip_error_t e;
    zip_error_init_with_code(&e, error);
    logWarning("ZIP: cannot open {}: {}", path.string(), zip_error_strerror(&e));
    zip_error_fini(&e);
    return std::nullopt;
  }
  ZipArchive a;
  a.archive_ = z;
  // From here `a` owns the handle, so its destructor releases it on the failure path.
  if (!a.load()) return std::nullopt;
  return a;
}

std::optional<ZipArchive> ZipArchive::openMemory(std::vector<uint8_t> bytes) {
  if (bytes.empty()) {
    logWarning("ZIP: cannot open an archive of 0 bytes");
    return std::nullopt;
  }
  ZipArchive a;
  a.memory_ = std::make_unique<std::vector<uint8_t>>(std::move(bytes));
  zip_error_t error;
  zip_error_init(&error);
  // The 0 tells libzip not to free the buffer: memory_ owns it and must outlive the archive.
  zip_source_t* source =
      zip_source_buffer_create(a.memory_->data(), a.memory_->size(), 0, &error);
  if (source != nullptr) {
    a.archive_ = zip_open_from_source(source, ZIP_RDONLY, &error);
    // A successful open takes ownership of the source; after a failed one it is still ours to
    // free.
    if (a.archive_ == nullptr) zip_source_free(source);
  }
  if (a.archive_ == nullptr) {
    logWarning("ZIP: cannot open archive of {} bytes: {}", a.memory_->size(), zip_error_strerror(&error));
    zip_error_fini(&error);
    return std::nullopt;
  }
  zip_error_fini(&error);
  if (!a.load()) return std::nullopt;
  return a;
}

bool ZipArchive::load() {
  const zip_int64_t count = zip_get_num_entries(archive_, 0);
  if (count < 0) return false;
  names_.clear();
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(archive_, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
    // A missing name is stored as an empty string instead of being skipped, so that names_[i]
    // stays the name of entry i.
    names_.emplace_back(name != nullptr ? name : "");
  }
  return true;
}

std::string ZipArchive::normaliseName(std::string_view name) {
  std::string s(name);
  std::replace(s.begin(), s.end(), '\\', '/');
  // Just one slash is dropped: "\a\b" becomes "a/b", but "//a" becomes "/a".
  if (!s.empty() && s.front() == '/') s.erase(0, 1);
  return s;
}

std::vector<std::string> ZipArchive::sortedNames() const {
  std::vector<std::string> sorted;
  for (const auto& n : names_) sorted.push_back(normaliseName(n));
  std::sort(sorted.begin(), sorted.end());
  return sorted;
}

std::optional<size_t> ZipArchive::indexOf(std::string_view name) const {
  const std::string wanted = normaliseName(name);
  // Both sides are normalised, and case matters. When several entries normalise to the same name,
  // the first in archive order wins.
  for (size_t i = 0; i < names_.size(); ++i) {
    if (normaliseName(names_[i]) == wanted) return i;
  }
  return std::nullopt;
}

bool ZipArchive::contains(std::string_view name) const { return indexOf(name).has_value(); }

std::optional<std::vector<uint8_t>> ZipArchive::read(std::string_view name, size_t maxBytes) const {
  const auto index = indexOf(name);
  if (!index) {
    logWarning("ZIP: no entry \"{}\"", name);
    return std::nullopt;
  }
  return readIndex(*index, maxBytes);
}

std::optional<std::vector<uint8_t>> ZipArchive::readIndex(size_t index, size_t maxBytes) const {
  if (archive_ == nullptr || index >= names_.size()) return std::nullopt;
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat_index(archive_, index, 0, &st) != 0 || (st.valid & ZIP_STAT_SIZE) == 0) {
    logWarning("ZIP: cannot read entry \"{}\"", names_[index]);
    return std::nullopt;
  }
  // Tested before the output buffer is allocated, so a huge stated size costs no memory.
  if (st.size > maxBytes) {
    logWarning("ZIP: entry \"{}\" of {} bytes is over the {} byte limit", names_[index], st.size, maxBytes);
    return std::nullopt;
  }
  zip_file_t* file = zip_fopen_index(archive_, index, 0);
  if (file == nullptr) {
    logWarning("ZIP: cannot open entry \"{}\": {}", names_[index], zip_strerror(archive_));
    return std::nullopt;
  }
  std::vector<uint8_t> out(static_cast<size_t>(st.size));
  size_t got = 0;
  bool ok = true;
  // One zip_fread may deliver less than asked for, hence the loop. A result of 0 or below before
  // the buffer is full means the data is short or unreadable. An empty entry skips the loop.
  while (got < out.size()) {
    const zip_int64_t n = zip_fread(file, out.data() + got, out.size() - got);
    if (n <= 0) {
      ok = false;
      break;
    }
    got += static_cast<size_t>(n);
  }
  // A stored size that lies about the data must not let more through.
  uint8_t extra = 0;
  // At the true end this read gives 0. A 1 means there is more data than stated and a negative
  // result is a read error; both reject the entry.
  if (ok && zip_fread(file, &extra, 1) != 0) ok = false;
  zip_fclose(file);
  if (!ok) {
    logWarning("ZIP: entry \"{}\" is damaged", names_[index]);
    return std::nullopt;
  }
  return out;
}

std::optional<uint64_t> ZipArchive::totalUnpackedSize() const {
  if (archive_ == nullptr) return std::nullopt;
  uint64_t total = 0;
  for (size_t i = 0; i < names_.size(); ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(archive_, i, 0, &st) != 0 || (st.valid & ZIP_STAT_SIZE) == 0) {
      logWarning("ZIP: cannot read entry \"{}\"", names_[i]);
      return std::nullopt;
    }
    total += st.size;
  }
  return total;
}

int ZipArchive::extractAll(const std::filesystem::path& folder, size_t maxEntryBytes) const {
  int written = 0;
  for (size_t i = 0; i < names_.size(); ++i) {
    std::string name = names_[i];
    // Unlike normaliseName, this keeps a leading slash, so that safeJoin gets to see an absolute
    // name as absolute.
    std::replace(name.begin(), name.end(), '\\', '/');
    const bool isFolder = !name.empty() && name.back() == '/';
    if (isFolder) name.pop_back();
    const auto target = files::safeJoin(folder, name);
    if (!target) continue;
    std::error_code ec;
    if (isFolder) {
      std::filesystem::create_directories(*target, ec);
      continue;
    }
    // Reading by index gives each of two entries with the same name its own data; the later one
    // then overwrites the earlier file, and both are counted.
    const auto bytes = readIndex(i, maxEntryBytes);
    if (!bytes) continue;
    // An archive need not list its folders, so the parents are made here. An error in ec is not
    // examined: if the folder is missing, the stream fails to open and the check below reports it.
    std::filesystem::create_directories(target->parent_path(), ec);
    std::ofstream out(*target, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
    if (!out) {
      logWarning("ZIP: cannot write {}", target->string());
      continue;
    }
    ++written;
  }
  return written;
}

}  // namespace eng
