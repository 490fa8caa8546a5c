#pragma once
// Case mapping and character classes of UTF-8 text by the Unicode character
// tables (utf8proc), one character to one character and the same on every
// machine whatever its locale: "É" and "é", "Σ" and "σ" are each other's
// case. Bytes that are no valid UTF-8 pass through unchanged.

#include <string>
#include <string_view>

namespace eng {

std::string unicodeUpper(std::string_view text);
std::string unicodeLower(std::string_view text);
// The text with its first character in upper case and the rest unchanged.
std::string unicodeCapitalizeFirst(std::string_view text);

// Characters (code points) in the text; each byte that is no valid UTF-8 counts as one.
std::size_t unicodeLength(std::string_view text);
// True when every character is a letter or a digit of any script, or a space
// (U+0020); false for empty text and for bytes that are no valid UTF-8.
bool unicodeLettersDigitsAndSpaces(std::string_view text);

}  // namespace eng
