/*
 * Numbers, plain strings and Unicode text are converted here without any shared state. Formatting
 * starts from std::to_chars: formatGeneral takes its digits and exponent apart for layoutGeneral
 * to set out anew, while formatFixed first nudges exact halves. The parsers trim and check the
 * sign in numberBody, demand that from_chars uses up the whole rest, and assign the result last.
 * utf8ToUtf16 and utf16Length both step through text with decodeUtf8, so a counted length matches
 * the converted text even for malformed input.
 */
#include "engine/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace eng {
namespace {

// Must be asked before any digits are laid out, since to_chars writes these values without digits
// or exponent. Null means an ordinary number.
const char* specialName(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
  return nullptr;
}

// Lays out digits d1 d2 ... with decimal exponent e (value = d1.d2... * 10^e).
std::string layoutGeneral(bool negative, std::string digits, int exponent, int plainBelow) {
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string out;
  if (negative) out += '-';
  if (exponent > -5 && exponent < plainBelow) {
    if (exponent >= 0) {
      // Digits "15" with exponent 2 need three integer digits, so one zero is added: "150". Digits
      // "12345" with exponent 2 are split after the third: "123.45".
      const std::size_t intDigits = static_cast<std::size_t>(exponent) + 1;
      if (digits.size() <= intDigits) {
        out += digits;
        out.append(intDigits - digits.size(), '0');
      } else {
        out.append(digits, 0, intDigits);
        out += '.';
        out.append(digits, intDigits);
      }
    } else {
      // Digits "5" with exponent -3 get two zeros after the point: "0.005".
      out += "0.";
      out.append(static_cast<std::size_t>(-exponent - 1), '0');
      out += digits;
    }
    return out;
  }
  out += digits[0];
  if (digits.size() > 1) {
    out += '.';
    out.append(digits, 1);
  }
  out += 'E';
  out += exponent < 0 ? '-' : '+';
  const int mag = exponent < 0 ? -exponent : exponent;
  // Pads to two exponent digits: 7 becomes "07", while 120 stays as it is.
  if (mag < 10) out += '0';
  out += std::to_string(mag);
  return out;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Trims and takes one leading '+' (from_chars takes only '-').
bool numberBody(std::string_view text, std::string_view& body) {
  body = trim(text);
  if (!body.empty() && body[0] == '+') {
    body.remove_prefix(1);
    // Without this check "+-5" would pass, because from_chars accepts the "-5" left after the plus
    // is taken off.
    if (!body.empty() && (body[0] == '-' || body[0] == '+')) return false;
  }
  return !body.empty();
}

template <class T>
std::from_chars_result parseWhole(std::string_view body, T& value) {
  auto r = std::from_chars(body.data(), body.data() + body.size(), value);
  // from_chars reports success when it stops early, as in "12abc"; unread text is turned into an
  // error here. An out-of-range result keeps its own code, which parseReal looks at.
  if (r.ec == std::errc() && r.ptr != body.data() + body.size()) r.ec = std::errc::invalid_argument;
  return r;
}

template <class T>
bool parseReal(std::string_view text, T& out) {
  std::string_view body;
  if (!numberBody(text, body)) return false;
  T value;
  const auto r = parseWhole(body, value);
  if (r.ec == std::errc()) {
    out = value;
    return true;
  }
  if (r.ec == std::errc::result_out_of_range) {
    // Out of range: too small (read as zero) only when the exponent is negative.
    const std::size_t e = body.find_first_of("eE");
    if (e != std::string_view::npos && e + 1 < body.size() && body[e + 1] == '-') {
      // The sign survives: "-1e-400" gives -0, "1e-400" gives 0, while "1e400" fails.
      out = body[0] == '-' ? T(-0.0) : T(0.0);
      return true;
    }
  }
  return false;
}

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at text[i], advancing i; malformed input yields U+FFFD and
// consumes one byte.
char32_t decodeUtf8(std::string_view text, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  // extra is the number of continuation bytes, cp starts with the payload bits of the lead byte,
  // and min is the smallest code point that needs this length.
  int extra;
  char32_t cp;
  char32_t min;
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3, cp = b0 & 0x07, min = 0x10000;
  } else {
    ++i;
    return kReplacement;
  }
  // i + extra is the index of the last byte needed. A three-byte lead at index 5 of a 7-byte text
  // needs index 7, which is past the end.
  if (i + static_cast<std::size_t>(extra) >= text.size()) {  // cut short
    ++i;
    return kReplacement;
  }
  for (int k = 1; k <= extra; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xC0) != 0x80) {
      // Only the lead byte is consumed, so the byte that broke the sequence is decoded on its own:
      // C3 41 gives U+FFFD and then "A".
      ++i;
      return kReplacement;
    }
    // Six bits are added per byte: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    cp = (cp << 6) | (b & 0x3F);
  }
  // Turns down overlong forms, values beyond Unicode and encoded surrogates. C0 80 would decode to
  // 0, below its minimum of 0x80, and yields two replacements, one for each byte.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return kReplacement;
  }
  i += static_cast<std::size_t>(extra) + 1;
  return cp;
}

// Does not check cp; callers must pass no surrogate and nothing above 0x10FFFF. U+1F600 becomes F0
// 9F 98 80.
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::string formatGeneral(double v, int significant) {
  if (const char* name = specialName(v)) return name;
  // -0.0 == 0.0 holds, so the sign has to come from the sign bit.
  if (v == 0.0) return std::signbit(v) ? "-0" : "0";
  char buf[64];
  std::to_chars_result r;
  int plainBelow;
  if (significant <= 0) {
    r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    plainBelow = 15;
  } else {
    // 17 significant digits are enough to tell any two doubles apart. The limit also lowers the
    // bound for plain digits and keeps the text well within buf.
    significant = std::min(significant, 17);
    // Rounding happens here, before the exponent is read. 9999999.6 with 7 digits becomes
    // "1.000000e+07", so its exponent is 7 rather than 6 and it is laid out as "1E+07".
    r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, significant - 1);
    plainBelow = significant;
  }
  // buf holds "[-]d[.ddd]e(+|-)xx".
  const std::string_view s(buf, static_cast<std::size_t>(r.ptr - buf));
  const bool negative = s[0] == '-';
  const std::size_t e = s.find('e');
  std::string digits;
  for (std::size_t i = negative ? 1 : 0; i < e; ++i)
    if (s[i] != '.') digits += s[i];
  int exponent = 0;
  std::string_view exp = s.substr(e + 1);
  // from_chars does not accept a leading plus.
  if (!exp.empty() && exp[0] == '+') exp.remove_prefix(1);
  std::from_chars(exp.data(), exp.data() + exp.size(), exponent);
  return layoutGeneral(negative, std::move(digits), exponent, plainBelow);
}

std::string formatFixed(double v, int decimals) {
  if (const char* name = specialName(v)) return name;
  // With 100 places the largest double takes 309 integer digits, so sign, point and one extra
  // place still fit the 512-byte buffers.
  decimals = std::clamp(decimals, 0, 100);
  // Correctly rounded text rounds exact halves to even; find those halves and round them
  // away from zero instead. A half at `decimals` places needs at most decimals + 1
  // binary fraction bits, and then decimals + 1 decimal places show the value exactly.
  const double scaled = std::ldexp(v, decimals + 1);
  // For 0.125 and 2 places, scaled is 0.125 * 8 = 1, a whole number, and "0.125" ends in 5, so v
  // moves to the next double away from zero and prints as "0.13". 0.25 passes the first test too,
  // but "0.250" ends in 0 and v stays. Whole numbers have no half to round and are left out.
  if (std::isfinite(scaled) && scaled == std::floor(scaled) && v != std::floor(v)) {
    char exact[512];
    const auto r = std::to_chars(exact, exact + sizeof exact, v, std::chars_format::fixed, decimals + 1);
    if (r.ec == std::errc() && r.ptr[-1] == '5')
      v = std::nextafter(v, std::copysign(std::numeric_limits<double>::infinity(), v));
  }
  char buf[512];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  return std::string(buf, r.ptr);
}

// Read directly as float, because a detour through double would round twice.
bool parseFloat(std::string_view text, float& out) { return parseReal(text, out); }
bool parseDouble(std::string_view text, double& out) { return parseReal(text, out); }

bool parseInt(std::string_view text, int& out) {
  std::string_view body;
  if (!numberBody(text, body)) return false;
  int value;
  // Unlike parseReal, every error fails here, range errors included; "1.5" fails because ".5" is
  // left unread.
  if (parseWhole(body, value).ec != std::errc()) return false;
  out = value;
  return true;
}

// Bytes above 0x7F pass unchanged, so UTF-8 text stays intact.
std::string toLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = lowerAscii(c);
  return out;
}

std::string toUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = upperAscii(c);
  return out;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
  return text;
}

std::vector<std::string> split(std::string_view text, char separator, bool skipEmpty) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    const std::string_view part = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    // The last field is added before the loop ends, so "a," gives "a" and an empty field, and
    // empty text gives one empty field, or none with skipEmpty.
    if (!(skipEmpty && part.empty())) parts.emplace_back(part);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return parts;
}

bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  return true;
}

// An empty part is found in every text, the empty one included.
bool icontains(std::string_view text, std::string_view part) {
  if (part.size() > text.size()) return false;
  for (std::size_t i = 0; i + part.size() <= text.size(); ++i)
    if (iequals(text.substr(i, part.size()), part)) return true;
  return false;
}

std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
  // An empty pattern would match at the same place for ever.
  if (from.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::size_t start = 0;
  for (;;) {
    const std::size_t hit = text.find(from, start);
    if (hit == std::string_view::npos) break;
    out.append(text, start, hit - start);
    out.append(to);
    // The search goes on behind the match in the source, so inserted text is not searched again:
    // "aaa" with "aa" replaced by "a" gives "aa".
    start = hit + from.size();
  }
  out.append(text, start);
  return out;
}

std::string escapeForLog(std::string_view text, std::size_t maxLength) {
  std::string out;
  // The limit counts bytes, and the dots come on top: a longer text cut at 200 gives 203.
  for (char c : text.substr(0, maxLength)) {
    const auto u = static_cast<unsigned char>(c);
    out += (u < 0x20 || u == 0x7F) ? '?' : c;
  }
  if (text.size() > maxLength) out += "...";
  return out;
}

std::u16string utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const char32_t cp = decodeUtf8(text, i);
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600, whose upper ten bits give D83D and lower ten DE00.
      const char32_t v = cp - 0x10000;
      out += static_cast<char16_t>(0xD800 + (v >> 10));
      out += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

std::string utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t u = text[i];
    // Both halves must be present to be joined. A lone one becomes U+FFFD below without skipping
    // the next unit, which is then judged by itself.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      appendUtf8(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      appendUtf8(out, kReplacement);
    } else {
      appendUtf8(out, u);
    }
  }
  return out;
}

std::size_t utf16Length(std::string_view text) {
  std::size_t units = 0;
  for (std::size_t i = 0; i < text.size();) units += decodeUtf8(text, i) >= 0x10000 ? 2 : 1;
  return units;
}

}  // namespace eng
