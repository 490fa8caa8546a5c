/*
 * Converts numbers, vectors, colours, rotations and bytes to text and back. The vector parsers go
 * through parseFloats() and parseFloatList() down to parseFloat(), and the formatters build on
 * formatFloat() in the same way. A parser rejects its whole input with nullopt when one part is
 * malformed and never returns a partial value. The split functions return views into the caller's
 * text, which must outlive them.
 */
#include "engine/scene_file/text_values.h"

#include "engine/math.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

namespace eng::scene_file {

namespace {
// A fixed set, so unlike std::isspace the answer does not depend on the locale.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
  return s;
}

// Expects the leading "#" that parseColor() has checked. "#FF8000" gives 1, 128/255 = 0.502 and 0,
// and alpha keeps its initial 1.
std::optional<glm::vec4> parseHexColor(std::string_view s) {
  if (s.size() != 7 && s.size() != 9) return std::nullopt;
  glm::vec4 c(1.0f);
  // Length 7 gives three pairs, length 9 four.
  for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
    unsigned v = 0;
    const char* b = s.data() + 1 + i * 2;
    auto [p, ec] = std::from_chars(b, b + 2, v, 16);
    // from_chars stops at a bad digit without an error: "1G" reads as 1, and only the end pointer
    // shows that a character was left.
    if (ec != std::errc() || p != b + 2) return std::nullopt;
    c[static_cast<int>(i)] = static_cast<float>(v) / 255.0f;
  }
  return c;
}
}  // namespace

std::vector<std::string_view> splitWords(std::string_view s) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && isSpace(s[i])) ++i;
    size_t j = i;
    while (j < s.size() && !isSpace(s[j])) ++j;
    // Trailing white space leaves i equal to j, so no empty word is added.
    if (j > i) out.push_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

// Unlike splitWords(), empty pieces are kept: "A||B" gives "A", "" and "B". Blank text gives no
// pieces at all.
std::vector<std::string_view> splitList(std::string_view s, char separator) {
  std::vector<std::string_view> out;
  if (trim(s).empty()) return out;
  size_t start = 0;
  // Runs one step past the last character to add the final piece.
  for (size_t i = 0; i <= s.size(); ++i)
    if (i == s.size() || s[i] == separator) {
      out.push_back(trim(s.substr(start, i - start)));
      start = i + 1;
    }
  return out;
}

std::optional<float> parseFloat(std::string_view s) {
  s = trim(s);
  // from_chars does not accept a leading plus sign.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  float v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The end check rejects "1.5x"; isfinite rejects "inf" and "nan", which from_chars reads as
  // valid numbers.
  if (s.empty() || ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<int> parseInt(std::string_view s) {
  s = trim(s);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  int v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // "3.0" fails because reading stops at the point; a number too large for int fails through ec.
  if (s.empty() || ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

// Case matters: "True" gives nullopt.
std::optional<bool> parseBool(std::string_view s) {
  s = trim(s);
  if (s == "true" || s == "1") return true;
  if (s == "false" || s == "0") return false;
  return std::nullopt;
}

// Blank text is a valid, empty list, not a failure.
std::optional<std::vector<float>> parseFloatList(std::string_view s) {
  std::vector<float> out;
  for (std::string_view w : splitWords(s)) {
    auto v = parseFloat(w);
    if (!v) return std::nullopt;
    out.push_back(*v);
  }
  return out;
}

std::optional<std::vector<float>> parseFloats(std::string_view s, size_t n) {
  auto v = parseFloatList(s);
  if (!v || v->size() != n) return std::nullopt;
  return v;
}

std::optional<std::vector<int>> parseIntList(std::string_view s) {
  std::vector<int> out;
  for (std::string_view w : splitWords(s)) {
    auto v = parseInt(w);
    if (!v) return std::nullopt;
    out.push_back(*v);
  }
  return out;
}

std::optional<glm::vec2> parseVec2(std::string_view s) {
  auto v = parseFloats(s, 2);
  if (!v) return std::nullopt;
  return glm::vec2((*v)[0], (*v)[1]);
}

std::optional<glm::vec3> parseVec3(std::string_view s) {
  auto v = parseFloats(s, 3);
  if (!v) return std::nullopt;
  return glm::vec3((*v)[0], (*v)[1], (*v)[2]);
}

std::optional<glm::vec4> parseVec4(std::string_view s) {
  auto v = parseFloats(s, 4);
  if (!v) return std::nullopt;
  return glm::vec4((*v)[0], (*v)[1], (*v)[2], (*v)[3]);
}

// Three numbers get alpha 1. Components are not clamped, so values above 1 pass through.
std::optional<glm::vec4> parseColor(std::string_view s) {
  s = trim(s);
  if (!s.empty() && s.front() == '#') return parseHexColor(s);
  auto v = parseFloatList(s);
  if (!v || (v->size() != 3 && v->size() != 4)) return std::nullopt;
  return glm::vec4((*v)[0], (*v)[1], (*v)[2], v->size() == 4 ? (*v)[3] : 1.0f);
}

std::string formatFloat(float v) {
  // SceneWriter::writeObject() compares a rotation's text with "0 0 0", so zero must have this one
  // spelling.
  if (v == 0.0f) return "0";  // also for -0
  return fmt::format("{}", v);
}

std::string formatFloats(std::span<const float> v) {
  std::string out;
  for (size_t i = 0; i < v.size(); ++i) {
    if (i) out += ' ';
    out += formatFloat(v[i]);
  }
  return out;
}

std::string formatVec2(const glm::vec2& v) { return formatFloat(v.x) + ' ' + formatFloat(v.y); }
std::string formatVec3(const glm::vec3& v) { return formatVec2({v.x, v.y}) + ' ' + formatFloat(v.z); }
std::string formatVec4(const glm::vec4& v) { return formatVec3({v.x, v.y, v.z}) + ' ' + formatFloat(v.w); }

std::string formatInts(std::span<const int> v) {
  std::string out;
  for (size_t i = 0; i < v.size(); ++i) {
    if (i) out += ' ';
    out += std::to_string(v[i]);
  }
  return out;
}

glm::quat quatFromEulerDegrees(const glm::vec3& e) { return quatFromEuler(e); }

glm::vec3 eulerDegreesFromQuat(const glm::quat& q) { return eulerFromQuat(q); }

std::string formatEuler(const glm::quat& q) {
  const glm::vec3 e = eulerDegreesFromQuat(q);
  std::string out;
  for (int i = 0; i < 3; ++i) {
    // Four decimals: 89.99996 becomes 90.
    float v = std::round(e[i] * 10000.0f) / 10000.0f;
    // Rounding can reach the full turn: 359.99997 becomes 360 and is written as 0.
    if (v >= 360.0f) v -= 360.0f;
    if (i) out += ' ';
    out += formatFloat(v);
  }
  return out;
}

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// The inverse of kAlphabet: 'a' gives 26 and '0' gives 52. Other characters give -1.
int decodeChar(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}
}  // namespace

std::string base64Encode(std::span<const uint8_t> bytes) {
  std::string out;
  // Rounds up to whole groups: 4 bytes need (4 + 2) / 3 * 4 = 8 characters.
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    // Packs three bytes into 24 bits, with missing ones as zero. The single byte 0x4D gives the
    // indexes 19 and 16, then padding: "TQ==".
    const uint32_t n = (uint32_t{bytes[i]} << 16) | (i + 1 < bytes.size() ? uint32_t{bytes[i + 1]} << 8 : 0u) |
                       (i + 2 < bytes.size() ? uint32_t{bytes[i + 2]} : 0u);
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
    out += i + 2 < bytes.size() ? kAlphabet[n & 63] : '=';
  }
  return out;
}

std::optional<std::vector<uint8_t>> base64Decode(std::string_view text) {
  std::vector<uint8_t> out;
  uint32_t acc = 0;
  int bits = 0;
  bool ended = false;
  for (char c : text) {
    if (isSpace(c)) continue;
    if (c == '=') {
      ended = true;
      continue;
    }
    const int v = decodeChar(c);
    // After the first '=' only more '=' or white space may follow.
    if (v < 0 || ended) return std::nullopt;
    // Old bits fall off the top of acc; only the lowest `bits` bits are still unread, at most 12
    // after this step.
    acc = (acc << 6) | static_cast<uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<uint8_t>((acc >> bits) & 0xFF));
    }
  }
  // Leftover bits are dropped: "TQ==" carries 12 bits, of which 8 form the byte 0x4D and 4 are the
  // encoder's zero fill.
  return out;
}

}  // namespace eng::scene_file
