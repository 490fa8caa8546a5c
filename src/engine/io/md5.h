#pragma once
// MD5 digests (bundle verification), as 16 raw bytes or 32 lower-case hex digits.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

using Md5Digest = std::array<uint8_t, 16>;

Md5Digest md5(const uint8_t* data, size_t size);
std::string md5Hex(const uint8_t* data, size_t size);
std::string md5Hex(std::string_view text);
std::string toHex(const Md5Digest& digest);
// Nothing (logged) when the file cannot be read.
std::optional<Md5Digest> md5OfFile(const std::filesystem::path& path);
std::optional<std::string> md5HexOfFile(const std::filesystem::path& path);

}  // namespace eng
