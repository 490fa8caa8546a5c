/*
 * Checks a name as text, without touching the disk, and joins it to a folder only if no rule
 * refuses it. Links already inside the folder are therefore not resolved.
 */
#include "engine/io/safe_path.h"

#include "engine/log.h"

namespace eng {

std::string unsafeRelativePathReason(std::string_view name) {
  if (name.empty()) return "empty name";
  if (name.find('\0') != std::string_view::npos) return "NUL in name";
  if (name.find('\\') != std::string_view::npos) return "backslash in name";
  if (name.front() == '/') return "absolute path";
  // Only a letter before the colon counts, so "1:a" passes this test.
  if (name.size() >= 2 && name[1] == ':' &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'))) {
    return "drive letter";
  }
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    // Whole parts are compared: "a/../b" is refused at its second part, while "a..b" passes.
    if (name.substr(start, end - start) == "..") return "\"..\" in path";
    start = end + 1;
  }
  return {};
}

std::optional<std::filesystem::path> joinInsideFolder(const std::filesystem::path& root,
                                                      std::string_view relative,
                                                      std::string_view what) {
  // An empty reason means the name passed.
  const std::string reason = unsafeRelativePathReason(relative);
  if (!reason.empty()) {
    logWarning("Refused {} \"{}\": {}", what, relative, reason);
    return std::nullopt;
  }
  return root / std::filesystem::path(std::string(relative)).relative_path();
}

}  // namespace eng
