#pragma once
// The manifest of an asset bundle: the entry "bundle.xml" that lists, in
// bundle order, which entries of the archive are scenes, template files, text
// assets and binary assets (see docs/bundles.md). Entry names are checked
// here: a name that could leave the bundle refuses the whole manifest.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace eng::bundle {

inline constexpr std::string_view kManifestEntry = "bundle.xml";
inline constexpr int kFormatVersion = 1;

enum class EntryKind { Scene, Templates, Text, Binary };

// The element name of a kind in the manifest ("scene", "templates", "text", "binary").
std::string_view kindElement(EntryKind kind);

struct ManifestEntry {
  EntryKind kind = EntryKind::Text;
  std::string name;  // scenes, texts and binaries: the file name without its extension unless given
  std::string file;  // archive path, "/"-separated, relative to the archive root
};

struct Manifest {
  std::vector<ManifestEntry> entries;

  // Nothing (logged as an error naming bundleName) when the text is not a
  // manifest, an entry has no file, or a file name is unsafe.
  static std::optional<Manifest> parse(std::string_view text, std::string_view bundleName);
  std::string write() const;
};

// "scenes/Harbour.xml" -> "Harbour" (after the last "/", before the last ".").
std::string fileStem(std::string_view path);
// The archive path of a name relative to an archive folder ("" is the root);
// nothing (logged) when the name is absolute, holds "\" or ":" drives, or climbs out with "..".
std::optional<std::string> archivePath(std::string_view folder, std::string_view relative);
// The folder part of an archive path ("scenes/a.xml" -> "scenes", "a.xml" -> "").
std::string archiveFolder(std::string_view path);

}  // namespace eng::bundle
