// The digest table: one entry per stored file, valid while the file's size
// and last change stay what they were when it was hashed.
#include "content/bundle_digests.h"

#include "engine/io/md5.h"
#include "engine/text.h"

#include <unordered_map>

namespace bundle_digests {
namespace {

// A digest together with the size and last change the file had when it was hashed; a different
// stamp makes it worthless.
struct Kept {
  eng::files::FileStamp stamp;
  std::string md5;
};

std::unordered_map<std::string, Kept>& table() {
  static std::unordered_map<std::string, Kept> t;
  return t;
}

}  // namespace

std::string md5Of(const std::filesystem::path& file) {
  // The stamp is taken before hashing. If the file changes meanwhile, the digest is kept under the
  // old stamp and the next call hashes again.
  const std::optional<eng::files::FileStamp> stamp = eng::files::stamp(file);
  if (!stamp) return "";
  auto& t = table();
  if (auto it = t.find(file.native()); it != t.end() && it->second.stamp == *stamp) return it->second.md5;
  std::optional<std::string> md5 = eng::md5HexOfFile(file);
  // A failed read is not kept, so the next call tries again.
  if (!md5) return "";
  t[file.native()] = Kept{*stamp, *md5};
  return *md5;
}

std::optional<std::string> known(const std::filesystem::path& file, const eng::files::FileStamp& stamp) {
  const auto& t = table();
  if (auto it = t.find(file.native()); it != t.end() && it->second.stamp == stamp) return it->second.md5;
  return std::nullopt;
}

void remember(const std::filesystem::path& file, const eng::files::FileStamp& stamp, std::string md5) {
  table()[file.native()] = Kept{stamp, std::move(md5)};
}

void forget(const std::filesystem::path& file) { table().erase(file.native()); }

void clear() { table().clear(); }

// Two empty digests do not match, so a file that could not be read never passes for one whose
// checksum is missing.
bool sameDigest(std::string_view a, std::string_view b) { return !a.empty() && eng::iequals(a, b); }

}  // namespace bundle_digests
