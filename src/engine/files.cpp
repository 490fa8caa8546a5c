/*
 * Reads, writes, moves and lists files, picks the folder that game data lives in, and turns
 * relative names from elsewhere into paths under a chosen root. Text calls sit on the byte calls:
 * readText decodes what readAll returns, and writeText hands its bytes to writeAll, which replaces
 * a file by renaming a finished temporary over it. Failed reads, writes, moves and deletes are
 * logged here and come back as false or nullopt, while the plain queries (exists, isFile, stamp,
 * isDirectory) stay silent. The only state kept between calls is the folder override under its
 * mutex, a once-only warning flag and a counter for temporary names.
 */
#include "engine/files.h"

#include "engine/log.h"
#include "engine/text.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eng::files {
namespace fs = std::filesystem;

namespace {

std::mutex& folderMutex() {
  static std::mutex m;
  return m;
}

// Touch this only with folderMutex held; an empty path means no override is set.
Path& folderOverride() {
  static Path p;
  return p;
}

std::string errnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

// One write may take only part of the data, so it loops: of 10 bytes with 4 taken, the next call
// gets the remaining 6. On false, errno still holds the cause, which writeAll reads straight away.
bool writeFully(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// A rename changes the folder's entry, not the file's contents, so the folder needs its own fsync
// for the new name to survive a power loss.
void syncFolder(const Path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // some file systems cannot; the rename has happened either way
  ::close(fd);
}

std::string decodeUtf16(const std::vector<std::uint8_t>& bytes, bool bigEndian) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  // Starts at 2 to skip the byte order mark. Little-endian FF FE 41 00 gives hi 00 and lo 41, the
  // letter A.
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
    const unsigned hi = bigEndian ? bytes[i] : bytes[i + 1];
    const unsigned lo = bigEndian ? bytes[i + 1] : bytes[i];
    units += static_cast<char16_t>((hi << 8) | lo);
  }
  if (bytes.size() % 2 != 0) units += u'\xFFFD';  // a cut-off last unit
  return utf16ToUtf8(units);
}

}  // namespace

Path dataFolder() {
  {
    std::lock_guard lock(folderMutex());
    // Returns a copy made under the lock, so a later setDataFolder cannot change it in the
    // caller's hands.
    if (!folderOverride().empty()) return folderOverride();
  }
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A relative value is passed over, since its meaning would shift with the working directory.
  if (xdg && xdg[0] == '/') return Path(xdg) / kGameFolderName;
  const char* home = std::getenv("HOME");
  if (home && home[0] != '\0') return Path(home) / ".local" / "share" / kGameFolderName;
  static std::once_flag warned;
  std::call_once(warned, [] { logWarning("no HOME folder set: keeping game data in the temporary folder"); });
  std::error_code ec;
  Path tmp = fs::temp_directory_path(ec);
  if (ec) tmp = "/tmp";
  return tmp / kGameFolderName;
}

// An empty folder drops the override and brings back the environment lookup in dataFolder.
void setDataFolder(const Path& folder) {
  std::lock_guard lock(folderMutex());
  folderOverride() = folder;
}

// An empty file gives an empty vector, not nullopt. A missing file is the one failure that is not
// logged, so callers may probe for optional files.
std::optional<std::vector<std::uint8_t>> readAll(const Path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT) logError("could not read {}: {}", path.string(), errnoText(errno));
    return std::nullopt;
  }
  std::optional<std::vector<std::uint8_t>> result;
  // Running out of memory is caught here so that control still reaches the close below, with
  // result left empty.
  try {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
      logError("could not read {}: it is a folder", path.string());
      ::close(fd);
      return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    // The reported size only saves reallocations. The loop reads until end of file, so a file that
    // reports 0 or grows meanwhile is still read through.
    if (st.st_size > 0) bytes.reserve(static_cast<std::size_t>(st.st_size));
    std::uint8_t chunk[65536];
    for (;;) {
      const ssize_t n = ::read(fd, chunk, sizeof chunk);
      if (n < 0) {
        if (errno == EINTR) continue;
        logError("could not read {}: {}", path.string(), errnoText(errno));
        ::close(fd);
        return std::nullopt;
      }
      if (n == 0) break;
      bytes.insert(bytes.end(), chunk, chunk + n);
    }
    result = std::move(bytes);
  } catch (const std::bad_alloc&) {
    logError("could not read {}: too large to hold in memory", path.string());
  } catch (const std::length_error&) {
    logError("could not read {}: too large to hold in memory", path.string());
  }
  ::close(fd);
  return result;
}

std::optional<std::string> readText(const Path& path) {
  auto bytes = readAll(path);
  if (!bytes) return std::nullopt;
  const auto& b = *bytes;
  if (b.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) return std::string(b.begin() + 3, b.end());
  if (b.size() >= 2 && b[0] == 0xFF && b[1] == 0xFE) return decodeUtf16(b, false);
  if (b.size() >= 2 && b[0] == 0xFE && b[1] == 0xFF) return decodeUtf16(b, true);
  // With no byte order mark the bytes pass through unchanged and are not checked to be valid
  // UTF-8.
  return std::string(b.begin(), b.end());
}

bool writeAll(const Path& path, std::span<const std::uint8_t> bytes) {
  if (path.empty() || !path.has_filename()) {
    logError("could not write \"{}\": not a file name", path.string());
    return false;
  }
  const Path folder = path.has_parent_path() ? path.parent_path() : Path(".");
  std::error_code ec;
  fs::create_directories(folder, ec);  // a failure shows when the temporary file is opened

  static std::atomic<unsigned> counter{0};
  // The temporary sits beside its target because rename cannot cross file systems. The process id
  // and counter keep concurrent writers apart: save.dat in process 812 first becomes
  // .save.dat.tmp-812-0, and O_EXCL refuses a name already taken.
  const Path temp = folder / ("." + path.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                              std::to_string(counter++));
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    logError("could not write {}: {}", path.string(), errnoText(errno));
    return false;
  }
  struct stat old {};
  // The rename puts a new file in the old one's place, so the old permission bits are carried over
  // first.
  if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) ::fchmod(fd, old.st_mode & 07777);

  int err = 0;
  if (!writeFully(fd, bytes.data(), bytes.size())) err = errno;
  // The data must reach the disk before the rename; otherwise a crash could leave the final name
  // on an incomplete file.
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  // Closes whatever happened before, and can itself report a late write error; the first error is
  // the one kept.
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::rename(temp.c_str(), path.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(temp.c_str());
    logError("could not write {}: {} (the old file is kept)", path.string(), errnoText(err));
    return false;
  }
  syncFolder(folder);
  return true;
}

bool writeText(const Path& path, std::string_view text) {
  return writeAll(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

bool exists(const Path& path) {
  std::error_code ec;
  return fs::exists(path, ec);
}

bool isFile(const Path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

// Only regular files have a stamp. The time is in nanoseconds: 2 s and 5 ns become 2000000005.
std::optional<FileStamp> stamp(const Path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return FileStamp{static_cast<std::uint64_t>(st.st_size),
                   static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

bool isDirectory(const Path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

// Deleting something that does not exist counts as success; a folder goes only when it is empty.
bool remove(const Path& path) {
  std::error_code ec;
  fs::remove(path, ec);
  if (ec) {
    logError("could not delete {}: {}", path.string(), ec.message());
    return false;
  }
  return true;
}

bool move(const Path& from, const Path& to) {
  std::error_code ec;
  // symlink_status looks at the link itself, so a link whose target is gone can still be moved.
  if (!fs::exists(fs::symlink_status(from, ec))) {
    logError("could not move {}: it does not exist", from.string());
    return false;
  }
  if (to.has_parent_path()) fs::create_directories(to.parent_path(), ec);
  // A failure to make the parent folder is dropped here, because the rename then fails and reports
  // it.
  ec.clear();
  fs::rename(from, to, ec);
  // rename cannot cross file systems, so the content is copied instead, and the source is removed
  // only after the copy reported no error.
  if (ec == std::errc::cross_device_link) {
    ec.clear();
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::remove_all(from, ec);
  }
  if (ec) {
    logError("could not move {} to {}: {}", from.string(), to.string(), ec.message());
    return false;
  }
  return true;
}

bool createDirectories(const Path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec || !isDirectory(folder)) {
    logError("could not create the folder {}: {}", folder.string(), ec ? ec.message() : "a file is in the way");
    return false;
  }
  return true;
}

// Returns bare names of regular files directly in the folder, without descending. "txt" and ".txt"
// select the same files, and a missing folder gives an empty list without a log line.
std::vector<std::string> list(const Path& folder, std::string_view extension) {
  std::string suffix;
  if (!extension.empty()) {
    if (extension[0] != '.') suffix = ".";
    suffix += extension;
  }
  std::vector<std::string> names;
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) {
    if (ec != std::errc::no_such_file_or_directory) logError("could not list {}: {}", folder.string(), ec.message());
    return names;
  }
  // A failed increment turns the iterator into the end one, so the loop stops and ec is examined
  // afterwards. Type errors use their own code and merely skip that entry.
  for (const fs::directory_iterator end; it != end; it.increment(ec)) {
    std::error_code typeEc;
    if (!it->is_regular_file(typeEc)) continue;
    std::string name = it->path().filename().string();
    if (suffix.empty() || endsWith(name, suffix)) names.push_back(std::move(name));
  }
  if (ec) logError("could not list all of {}: {}", folder.string(), ec.message());
  std::sort(names.begin(), names.end());  // std::string compares bytes as unsigned
  return names;
}

// Judges the text alone, so the file need not exist. "a/./b" gives root/a/b, while ".." is refused
// anywhere, even in "a/../b", which would stay inside.
std::optional<Path> safeJoin(const Path& root, std::string_view relative) {
  auto refuse = [&](std::string_view why) -> std::optional<Path> {
    logWarning("refused the file name \"{}\": {}", escapeForLog(relative), why);
    return std::nullopt;
  };
  if (relative.empty()) return refuse("it is empty");
  if (relative.find('\0') != std::string_view::npos) return refuse("it holds a NUL byte");
  if (relative.find('\\') != std::string_view::npos) return refuse("it holds a backslash");
  if (relative[0] == '/') return refuse("it is an absolute path");
  // Setting bit 0x20 folds ASCII capitals to lower case: 'C' (0x43) becomes 'c' (0x63).
  const char first = static_cast<char>(relative[0] | 0x20);
  if (relative.size() >= 2 && relative[1] == ':' && first >= 'a' && first <= 'z')
    return refuse("it starts with a drive letter");
  Path joined;
  for (const std::string& part : split(relative, '/', true)) {
    if (part == ".") continue;
    if (part == "..") return refuse("it climbs out with \"..\"");
    joined /= part;
  }
  // A name such as "." passes the loop yet adds nothing, and would otherwise return the root
  // itself.
  if (joined.empty()) return refuse("it names no file");
  return root / joined;
}

}  // namespace eng::files
