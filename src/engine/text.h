#pragma once
// Text helpers that never look at the process locale: numbers always use '.' as the
// decimal separator, case mapping is ASCII only.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// General format with at most `significant` significant digits (7 by default), like
// the common "G7":
// - correctly rounded, trailing zeros dropped: 1.5 -> "1.5", 0.1 + 0.2 -> "0.3",
//   1234567.8 -> "1234568";
// - with decimal exponent e of the rounded value, plain digits when -5 < e < significant,
//   otherwise "1.5E+07" / "1E-05" (sign and at least two exponent digits);
// - "NaN", "Infinity", "-Infinity"; negative zero keeps its sign: "-0".
// significant <= 0 gives the shortest text that reads back to the same double, with
// the exponent form from e >= 15.
std::string formatGeneral(double v, int significant = 7);

// Fixed format with `decimals` places (0..100), exact halves rounded away from zero:
// formatFixed(2.5, 0) -> "3", formatFixed(0.125, 2) -> "0.13". A negative value that
// rounds to zero keeps its sign ("-0.00"), like formatGeneral.
std::string formatFixed(double v, int decimals);

// Invariant parsing of the whole text: surrounding ASCII spaces allowed, optional
// '+' or '-', '.' as decimal point, optional exponent, "Infinity"/"NaN". No thousands
// separators, no hexadecimal. Too large fails; too small reads as zero. `out` is only
// written on success.
bool parseFloat(std::string_view text, float& out);
bool parseDouble(std::string_view text, double& out);
// Decimal int32; out of range fails.
bool parseInt(std::string_view text, int& out);

std::string toLower(std::string_view text);
std::string toUpper(std::string_view text);
// Drops ASCII white space at both ends. The result points into `text`.
std::string_view trim(std::string_view text);

// The value of a hexadecimal digit (either case), -1 for any other character.
inline int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
// Every field between separators, empty fields kept unless skipEmpty.
std::vector<std::string> split(std::string_view text, char separator, bool skipEmpty = false);
inline bool startsWith(std::string_view text, std::string_view prefix) { return text.starts_with(prefix); }
inline bool endsWith(std::string_view text, std::string_view suffix) { return text.ends_with(suffix); }
// ASCII case-insensitive comparisons.
bool iequals(std::string_view a, std::string_view b);
bool icontains(std::string_view text, std::string_view part);
// Every occurrence of `from`, left to right without overlap; an empty `from` changes nothing.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);

// Text from outside made safe for one log line: control bytes become '?', and more
// than maxLength bytes are cut with "...".
std::string escapeForLog(std::string_view text, std::size_t maxLength = 200);

// UTF-8 <-> UTF-16. Malformed sequences become U+FFFD, one per bad byte or lone surrogate.
std::u16string utf8ToUtf16(std::string_view text);
std::string utf16ToUtf8(std::u16string_view text);
// Length of UTF-8 text in UTF-16 code units (what scripts count as a length).
std::size_t utf16Length(std::string_view text);

}  // namespace eng
