/*
 * Converts numbers, vectors, colours and byte strings to and from script text. Numbers with two
 * decimals are rounded in decimal digits, not in binary, and number input is matched against the
 * whole accepted pattern before a library routine converts it, so forms such as "inf" or
 * hexadecimal do not get in. The functions keep no state; bad input shows as a false result, a
 * zero or a question mark.
 */
#include "script/script_text.h"

#include "engine/text.h"

#include <fmt/format.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace SVM {

namespace {

// The range from tab to carriage return also takes in line feed, vertical tab and form feed.
bool isNumberWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

char toLowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

namespace {

// The value rounded to 7 significant digits: the digit string (7 digits)
// and the decimal exponent of its first digit.
void sevenDigits(float value, std::string& digits, int& exponent) {
  // Six decimals in scientific format make seven digits: 12.5 prints as 1.250000e+01, so the
  // digits are 1250000 and the exponent is 1. The sign is dropped here, and formatFixed2 puts it
  // back.
  const std::string sci = fmt::format("{:.6e}", std::fabs(static_cast<double>(value)));
  digits.clear();
  std::size_t i = 0;
  for (; i < sci.size() && sci[i] != 'e'; ++i) {
    if (isDigit(sci[i])) digits += sci[i];
  }
  // i stands on the "e", so the number read here starts with the exponent's sign.
  exponent = std::atoi(sci.c_str() + i + 1);
}

}  // namespace

std::string formatNumber(float value) {
  if (value == 0.0f) return "0";  // negative zero prints as 0 in scripts
  return eng::formatGeneral(static_cast<double>(value));
}

// Like the number text, the value is first rounded to 7 significant digits;
// those digits are then rounded half away from zero to two decimals
// (0.005 gives 0.01).
std::string formatFixed2(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (value == 0.0f) return "0.00";
  std::string digits;
  int exponent = 0;
  sevenDigits(value, digits, exponent);
  std::string body;
  // From exponent 6 up all seven digits stand before the point and nothing is left to round:
  // 12345678 has the digits 1234568 and exponent 7, which gives 12345680.00.
  if (exponent >= 6) {
    body = digits + std::string(static_cast<std::size_t>(exponent - 6), '0') + ".00";
  } else {
    // hundredths = digits * 10^(exponent - 4), rounded half up.
    const long long n = std::atoll(digits.c_str());
    long long hundredths = 0;
    // No division is needed for exponents 4 and 5: 123456.7 has the digits 1234567 and exponent 5,
    // which makes 12345670 hundredths.
    if (exponent >= 4) {
      hundredths = n * (exponent == 5 ? 10 : 1);
    } else if (exponent >= -5) {
      // For 0.005 the digits are 5000000 and the exponent is -3, so the divisor is 10^7 and
      // (5000000 + 5000000) / 10^7 gives 1 hundredth. Exponents below -5 skip this and stay 0,
      // which keeps the divisor small.
      long long divisor = 1;
      for (int k = 0; k < 4 - exponent; ++k) divisor *= 10;
      hundredths = (n + divisor / 2) / divisor;
    }
    // Returning here also keeps a tiny negative value from printing as "-0.00".
    if (hundredths == 0) return "0.00";
    body = fmt::format("{}.{:02d}", hundredths / 100, hundredths % 100);
  }
  return (value < 0 ? "-" : "") + body;
}

std::string formatVector(const glm::vec3& v) {
  return "(" + formatFixed2(v.x) + ", " + formatFixed2(v.y) + ", " + formatFixed2(v.z) + ")";
}

bool tryParseNumber(std::string_view text, float& out) {
  out = 0.0f;
  std::size_t b = 0, e = text.size();
  while (b < e && isNumberWhiteSpace(text[b])) ++b;
  while (e > b && isNumberWhiteSpace(text[e - 1])) --e;
  std::string_view t = text.substr(b, e - b);

  // Validate the whole text against the invariant pattern first.
  std::size_t p = 0;
  // The sign is taken off by hand because from_chars accepts no leading plus; it is applied again
  // after the conversion.
  bool negative = false;
  if (p < t.size() && (t[p] == '+' || t[p] == '-')) {
    negative = t[p] == '-';
    ++p;
  }
  const std::size_t numberStart = p;
  std::size_t digitCount = 0;
  while (p < t.size() && isDigit(t[p])) ++p, ++digitCount;
  if (p < t.size() && t[p] == '.') {
    ++p;
    while (p < t.size() && isDigit(t[p])) ++p, ++digitCount;
  }
  // A lone sign or dot ends here, while "5." and ".5" each have a digit and go on.
  if (digitCount == 0) return false;
  if (p < t.size() && (t[p] == 'e' || t[p] == 'E')) {
    ++p;
    if (p < t.size() && (t[p] == '+' || t[p] == '-')) ++p;
    std::size_t expDigits = 0;
    while (p < t.size() && isDigit(t[p])) ++p, ++expDigits;
    if (expDigits == 0) return false;
  }
  if (p != t.size()) return false;

  std::string_view body = t.substr(numberStart);
  // from_chars does not read "5." or ".5" in every library; give it a digit.
  std::string buffer;
  // Rebuilds the text when a digit is missing beside the dot: ".5" becomes "0.5" and "5.e3"
  // becomes "5.0e3".
  if (body.front() == '.' || body.find(".e") != std::string_view::npos ||
      body.find(".E") != std::string_view::npos || body.back() == '.') {
    buffer.reserve(body.size() + 2);
    for (std::size_t i = 0; i < body.size(); ++i) {
      if (body[i] == '.' && (i == 0 || !isDigit(body[i - 1]))) buffer += '0';
      buffer += body[i];
      if (body[i] == '.' && (i + 1 == body.size() || !isDigit(body[i + 1]))) buffer += '0';
    }
    body = buffer;
  }
  double d = 0.0;
  const auto result = std::from_chars(body.data(), body.data() + body.size(), d);
  if (result.ec == std::errc::result_out_of_range) {
    // Too small for a double: the value is 0. Too large: no number.
    const auto ePos = body.find_first_of("eE");
    // from_chars reports both ends of the range with the same code, so the exponent's sign
    // decides: 1e-400 becomes 0 and 1e400 fails.
    if (ePos == std::string_view::npos || ePos + 1 >= body.size() || body[ePos + 1] != '-') return false;
    d = 0.0;
  } else if (result.ec != std::errc() || result.ptr != body.data() + body.size()) {
    return false;
  }
  const float f = static_cast<float>(negative ? -d : d);
  // 1e39 fits a double but turns infinite as a float, so it is refused here.
  if (std::isinf(f)) return false;
  out = f;
  return true;
}

float parseNumberOrZero(std::string_view text) {
  float f = 0.0f;
  return tryParseNumber(text, f) ? f : 0.0f;
}

// out is written on success alone, so a caller can preset its default colour.
bool tryParseHtmlColor(std::string_view text, glm::vec4& out) {
  if (!text.empty() && text[0] == '#') {
    const std::string_view hex = text.substr(1);
    for (char c : hex) {
      if (eng::hexDigitValue(c) < 0) return false;
    }
    // One digit is divided by 15 and a pair by 255, so "F" and "FF" both give 1.0 and "#F80" is
    // the same colour as "#FF8800".
    auto nibble = [&](std::size_t i) { return eng::hexDigitValue(hex[i]) / 15.0f; };
    auto byte = [&](std::size_t i) { return (eng::hexDigitValue(hex[i]) * 16 + eng::hexDigitValue(hex[i + 1])) / 255.0f; };
    switch (hex.size()) {
      case 3: out = {nibble(0), nibble(1), nibble(2), 1.0f}; return true;
      case 4: out = {nibble(0), nibble(1), nibble(2), nibble(3)}; return true;
      case 6: out = {byte(0), byte(2), byte(4), 1.0f}; return true;
      case 8: out = {byte(0), byte(2), byte(4), byte(6)}; return true;
      default: return false;
    }
  }
  struct Named {
    const char* name;
    unsigned rgb;
  };
  static constexpr std::array<Named, 22> kNames{{
      {"red", 0xFF0000},    {"cyan", 0x00FFFF},      {"blue", 0x0000FF},   {"darkblue", 0x0000A0},
      {"lightblue", 0xADD8E6}, {"purple", 0x800080}, {"yellow", 0xFFFF00}, {"lime", 0x00FF00},
      {"fuchsia", 0xFF00FF}, {"white", 0xFFFFFF},    {"silver", 0xC0C0C0}, {"grey", 0x808080},
      {"gray", 0x808080},   {"black", 0x000000},     {"orange", 0xFFA500}, {"brown", 0xA52A2A},
      {"maroon", 0x800000}, {"green", 0x008000},     {"olive", 0x808000},  {"navy", 0x000080},
      {"teal", 0x008080},   {"aqua", 0x00FFFF},
  }};
  for (const Named& n : kNames) {
    if (equalsIgnoreCase(text, n.name)) {
      out = {((n.rgb >> 16) & 0xFF) / 255.0f, ((n.rgb >> 8) & 0xFF) / 255.0f, (n.rgb & 0xFF) / 255.0f, 1.0f};
      return true;
    }
  }
  if (equalsIgnoreCase(text, "magenta")) {
    out = {1.0f, 0.0f, 1.0f, 1.0f};
    return true;
  }
  return false;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (toLowerAscii(a[i]) != toLowerAscii(b[i])) return false;
  }
  return true;
}

std::string toAscii(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    // The lead byte gives the length of the sequence. A stray continuation byte matches none of
    // the patterns, keeps len at 0 and counts as malformed.
    std::size_t len = 0;
    if ((c & 0xE0) == 0xC0) len = 2;
    else if ((c & 0xF0) == 0xE0) len = 3;
    else if ((c & 0xF8) == 0xF0) len = 4;
    bool valid = len != 0 && i + len <= utf8.size();
    for (std::size_t k = 1; valid && k < len; ++k) {
      valid = (static_cast<unsigned char>(utf8[i + k]) & 0xC0) == 0x80;
    }
    // Just one byte is skipped, so a broken sequence does not swallow the text behind it: the
    // bytes E2 41 give "?A".
    if (!valid) {
      out += '?';
      ++i;
      continue;
    }
    out += len == 4 ? "??" : "?";
    i += len;
  }
  return out;
}

// Bytes are judged one by one, so a two-byte UTF-8 character gives two question marks here and one
// in toAscii.
std::string decodeAscii(std::string_view bytes) {
  std::string out(bytes);
  for (char& c : out) {
    if (static_cast<unsigned char>(c) > 127) c = '?';
  }
  return out;
}

}  // namespace SVM
