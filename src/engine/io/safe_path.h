#pragma once
// Containment check for file names that come from outside (archive entries,
// downloaded names, server-given references). A name is safe when it is a
// relative path that stays inside the folder it is joined to.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

// Why a name was refused; empty when it is safe.
std::string unsafeRelativePathReason(std::string_view name);

// Joins a safe relative name under root; nothing (and a warning naming what)
// when the name is empty, absolute, has a drive letter, a backslash, a NUL or
// a ".." part.
std::optional<std::filesystem::path> joinInsideFolder(const std::filesystem::path& root,
                                                      std::string_view relative,
                                                      std::string_view what);

}  // namespace eng
