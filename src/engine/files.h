#pragma once
// File access for the game: the persistent data folder, whole-file reads, crash-safe
// whole-file writes, listings, and the containment check for names from outside.
// Nothing here throws; failures are logged and reported in the return value.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eng::files {

using Path = std::filesystem::path;

inline constexpr std::string_view kGameFolderName = "island-sandbox";

// Where saves, preferences and downloads live: the folder given to setDataFolder
// (the --data-dir option), else $XDG_DATA_HOME/island-sandbox, else
// ~/.local/share/island-sandbox. It may not exist yet (see createDirectories).
Path dataFolder();
// An empty path goes back to the default.
void setDataFolder(const Path& folder);

// The whole file; nullopt when it cannot be read (a missing file quietly, other
// failures with a logged error).
std::optional<std::vector<std::uint8_t>> readAll(const Path& path);
// The whole file as UTF-8 text: a UTF-8 byte-order mark is dropped, UTF-16 text with
// a byte-order mark (either byte order) is converted.
std::optional<std::string> readText(const Path& path);

// Replaces the file in one step: the bytes go to a temporary file in the same folder,
// are flushed to disk, then renamed over the target, so a crash or a full disk leaves
// either the old file or the new one, never a part. Missing parent folders are made.
// On failure the old file is kept, the temporary file removed, and false returned.
bool writeAll(const Path& path, std::span<const std::uint8_t> bytes);
bool writeText(const Path& path, std::string_view text);

bool exists(const Path& path);
bool isFile(const Path& path);
// A regular file's size and last change, read in one call: two equal stamps
// mean the file is (as far as the file system tells) the same.
struct FileStamp {
  std::uint64_t size = 0;
  std::int64_t modifiedNs = 0;
  friend bool operator==(const FileStamp&, const FileStamp&) = default;
};
// Nothing when the path is no regular file.
std::optional<FileStamp> stamp(const Path& path);
bool isDirectory(const Path& path);
// Deletes a file or an empty folder; true when it is gone (a missing path included).
bool remove(const Path& path);
// Renames (or copies across file systems), replacing a file at `to`; missing parent
// folders of `to` are made.
bool move(const Path& from, const Path& to);
// True when the folder exists afterwards.
bool createDirectories(const Path& folder);
// Names of the regular files directly in folder, in byte order. With an extension
// (".sav" or "sav") only names ending in it, compared exactly. A missing folder
// lists as empty.
std::vector<std::string> list(const Path& folder, std::string_view extension = {});

// Joins a relative name that came from outside (a script, a download, a save name) to
// root, refusing anything that could leave root: empty names, NUL bytes, backslashes,
// absolute paths, drive letters ("C:") and ".." parts. "." and doubled "/" are fine.
// Refusals are logged as warnings. Symbolic links inside root are not resolved.
std::optional<Path> safeJoin(const Path& root, std::string_view relative);

}  // namespace eng::files
