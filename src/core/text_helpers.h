#pragma once
// Text helpers: display text of identifiers, number words, and the two log
// wrappers the script built-ins use.

#include <cstdint>
#include <string>
#include <string_view>

struct Helpers {
  // "Cn_WaterPurifier" -> "Water Purifier", "WP_Ak47" -> "Ak 47": drops a
  // leading "WP_", then a leading "Cn_", and puts a blank between words.
  static std::string FixSpacesInStr(std::string_view text);
};

struct Number2Word {
  // English words: 1234 -> "one thousand two hundred and thirty-four".
  static std::string NumberToWords(int32_t number);
};

struct MyLog {
  static void LogError(std::string_view s);
  static void LogWarning(std::string_view s);
};
