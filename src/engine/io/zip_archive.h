#pragma once
// Read-only ZIP archives (libzip), opened from a file or from bytes in memory.
// Entry names are looked up after normalising: "\" becomes "/" and a leading
// "/" is dropped. Extracting everything writes only inside the target folder.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct zip;

namespace eng {

// Largest single entry read into memory unless the caller asks for another cap.
inline constexpr size_t kMaxZipEntryBytes = 256u * 1024u * 1024u;

class ZipArchive {
 public:
  ZipArchive();
  ~ZipArchive();
  ZipArchive(ZipArchive&&) noexcept;
  ZipArchive& operator=(ZipArchive&&) noexcept;

  // Nothing (logged) when the data is no readable archive.
  static std::optional<ZipArchive> openFile(const std::filesystem::path& path);
  static std::optional<ZipArchive> openMemory(std::vector<uint8_t> bytes);

  static std::string normaliseName(std::string_view name);

  // Entry names as stored, in archive order.
  const std::vector<std::string>& entryNames() const { return names_; }
  // Normalised names in byte order.
  std::vector<std::string> sortedNames() const;
  bool contains(std::string_view name) const;
  // Bytes of the entry (name normalised first); nothing (logged) when absent,
  // damaged or larger than maxBytes.
  std::optional<std::vector<uint8_t>> read(std::string_view name, size_t maxBytes = kMaxZipEntryBytes) const;
  std::optional<std::vector<uint8_t>> readIndex(size_t index, size_t maxBytes = kMaxZipEntryBytes) const;
  // The sum of the entries' stored (unpacked) sizes, to refuse an archive
  // before unpacking it; nothing (logged) when an entry's size cannot be read.
  std::optional<uint64_t> totalUnpackedSize() const;

  // Writes every entry under folder. Entries whose names are absolute, carry a
  // drive letter or ".." are refused and logged; the rest are written.
  // Returns the number of files written.
  int extractAll(const std::filesystem::path& folder, size_t maxEntryBytes = kMaxZipEntryBytes) const;

 private:
  std::optional<size_t> indexOf(std::string_view name) const;
  bool load();

  zip* archive_ = nullptr;
  std::unique_ptr<std::vector<uint8_t>> memory_;  // kept alive for memory archives
  std::vector<std::string> names_;
};

}  // namespace eng
