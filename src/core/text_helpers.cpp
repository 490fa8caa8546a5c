/*
 * Turns identifiers and numbers into English display text and forwards two log levels to the
 * engine's log. Blanks are placed by looking at neighbouring characters, and numbers are spelled
 * by recursion over millions, thousands and hundreds.
 */
#include "core/text_helpers.h"

#include "engine/log.h"

#include <array>

namespace {

// Plain ASCII ranges, independent of the locale; digits, underscores and bytes above 127 count as
// non-letters.
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }
bool isLetter(char c) { return isUpper(c) || isLower(c); }

constexpr std::array<const char*, 20> kUnits = {"zero",    "one",     "two",       "three",    "four",
                                                "five",    "six",     "seven",     "eight",    "nine",
                                                "ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                                                "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
// Indexed by the tens digit. Entries 0 and 1 only keep the index aligned, since numbers below 20
// are taken from kUnits.
constexpr std::array<const char*, 10> kTens = {"zero",  "ten",   "twenty",  "thirty", "forty",
                                               "fifty", "sixty", "seventy", "eighty", "ninety"};

// Each step spells the count of its unit by recursion and keeps the remainder: 1234 gives "one
// thousand ", then 234 gives "two hundred ", then 34 gives "and thirty-four". The "and" appears
// only when something larger was written first, so 34 alone is "thirty-four".
std::string numberToWords(int64_t n) {
  if (n == 0) return "zero";
  if (n < 0) return "minus " + numberToWords(-n);
  std::string words;
  if (n >= 1000000) {
    words += numberToWords(n / 1000000) + " million ";
    n %= 1000000;
  }
  if (n > 999) {
    words += numberToWords(n / 1000) + " thousand ";
    n %= 1000;
  }
  if (n > 99) {
    words += numberToWords(n / 100) + " hundred ";
    n %= 100;
  }
  if (n == 0) return words;  // a trailing blank stays
  if (!words.empty()) words += "and ";
  if (n < 20) {
    words += kUnits[static_cast<size_t>(n)];
  } else {
    words += kTens[static_cast<size_t>(n / 10)];
    if (n % 10 > 0) words += std::string("-") + kUnits[static_cast<size_t>(n % 10)];
  }
  return words;
}

}  // namespace

std::string Helpers::FixSpacesInStr(std::string_view text) {
  // The order matters: "WP_Cn_X" loses both prefixes, while "Cn_WP_X" loses only the first.
  if (text.starts_with("WP_")) text.remove_prefix(3);
  if (text.starts_with("Cn_")) text.remove_prefix(3);
  std::string out;
  // At most one blank is added per character, so twice the length is always enough.
  out.reserve(text.size() * 2);
  for (size_t i = 0; i < text.size(); ++i) {
    if (i > 0) {
      const char prev = text[i - 1], cur = text[i];
      const bool next = i + 1 < text.size();
      // Ends a run of capitals before a new word: in "AKSword" the blank goes before the S,
      // because a lower-case w follows it, giving "AK Sword".
      const bool capitalBeforeWord = isUpper(prev) && isUpper(cur) && next && isLower(text[i + 1]);
      const bool capitalAfterOther = !isUpper(prev) && isUpper(cur);
      // Splits "Ak47" before the 4; between 4 and 7 no rule applies, so the digits stay together.
      const bool letterBeforeOther = isLetter(prev) && !isLetter(cur);
      if (capitalBeforeWord || capitalAfterOther || letterBeforeOther) out += ' ';
    }
    out += text[i];
  }
  return out;
}

// Worked in 64 bits, so the smallest 32-bit integer, whose negation does not
// exist in 32 bits, reads as minus its magnitude like every other number.
std::string Number2Word::NumberToWords(int32_t number) { return numberToWords(number); }

void MyLog::LogError(std::string_view s) { eng::logMessage(eng::LogLevel::Error, s); }
void MyLog::LogWarning(std::string_view s) { eng::logMessage(eng::LogLevel::Warning, s); }
