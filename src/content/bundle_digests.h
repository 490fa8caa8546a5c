#pragma once
// The MD5 digests of stored bundle files, kept for the run with each file's
// size and last change, so that the update check of every menu visit hashes
// a file only when it changed. Digests are 32 lower-case hexadecimal digits;
// catalogue checksums are compared with them ignoring case.

#include "engine/files.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace bundle_digests {

// The digest of the file; "" when it cannot be read.
std::string md5Of(const std::filesystem::path& file);
// The digest kept for the file as it is now (same size and last change), or
// none: asks nothing of the disk but the stamp given.
std::optional<std::string> known(const std::filesystem::path& file, const eng::files::FileStamp& stamp);
// Keeps a digest computed elsewhere (from bytes read for opening the file).
void remember(const std::filesystem::path& file, const eng::files::FileStamp& stamp, std::string md5);
// The file was replaced or deleted.
void forget(const std::filesystem::path& file);
void clear();

// Two digests are the same: equal ignoring case, and neither empty.
bool sameDigest(std::string_view a, std::string_view b);

}  // namespace bundle_digests
