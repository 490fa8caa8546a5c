#pragma once
// Values as text in scene files: numbers with '.' whatever the locale,
// vectors as space-separated numbers, colours as "r g b a" (or "r g b",
// or "#RRGGBB[AA]"), rotations as Euler degrees "pitch yaw roll"
// (R = Ry * Rx * Rz), binary data as base64.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eng::scene_file {

std::optional<float> parseFloat(std::string_view s);
std::optional<int> parseInt(std::string_view s);
std::optional<bool> parseBool(std::string_view s);  // true/false, 1/0
// Exactly n numbers separated by white space.
std::optional<std::vector<float>> parseFloats(std::string_view s, size_t n);
std::optional<std::vector<float>> parseFloatList(std::string_view s);  // any count
std::optional<std::vector<int>> parseIntList(std::string_view s);
std::optional<glm::vec2> parseVec2(std::string_view s);
std::optional<glm::vec3> parseVec3(std::string_view s);
std::optional<glm::vec4> parseVec4(std::string_view s);
std::optional<glm::vec4> parseColor(std::string_view s);
std::vector<std::string_view> splitWords(std::string_view s);
std::vector<std::string_view> splitList(std::string_view s, char separator);  // pieces trimmed

std::string formatFloat(float v);  // shortest text that reads back the same float
std::string formatFloats(std::span<const float> v);
std::string formatVec2(const glm::vec2& v);
std::string formatVec3(const glm::vec3& v);
std::string formatVec4(const glm::vec4& v);
std::string formatInts(std::span<const int> v);

// Euler (pitch, yaw, roll) in degrees, composed R = Ry * Rx * Rz; read back in [0, 360).
glm::quat quatFromEulerDegrees(const glm::vec3& euler);
glm::vec3 eulerDegreesFromQuat(const glm::quat& q);
// Degrees rounded to 1e-4 so that a written rotation reads back to the same text.
std::string formatEuler(const glm::quat& q);

std::string base64Encode(std::span<const uint8_t> bytes);
std::optional<std::vector<uint8_t>> base64Decode(std::string_view text);  // white space ignored

}  // namespace eng::scene_file
