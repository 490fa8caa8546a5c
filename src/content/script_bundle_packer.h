#pragma once
// Packing a folder of scripts into a script bundle (".class"): every file of
// the folder at any depth (names starting with "." left out) as a ZIP entry
// under its relative name, in name order, then scrambled with BundleCoding.
// Entry times are fixed, so a folder always packs to the same bytes and MD5.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

// The bundle's bytes; nothing (logged) when the folder cannot be read or holds no file.
std::optional<std::vector<std::uint8_t>> packScriptBundle(const std::filesystem::path& folder);
