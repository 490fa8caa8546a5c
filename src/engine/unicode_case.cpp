/*
 * Decodes UTF-8 one code point at a time with utf8proc, to change case, count characters or check
 * their class. The three case functions share mapCase and differ only in the map and in how many
 * characters it covers. Invalid bytes are stepped over singly, except in the letters and digits
 * check, which fails on the first one.
 */
#include "engine/unicode_case.h"

#include <utf8proc.h>

#include <cstdint>

namespace eng {

namespace {

using CaseMap = utf8proc_int32_t (*)(utf8proc_int32_t);

// Maps the first `characters` characters (all of them by default) and copies the rest.
std::string mapCase(std::string_view text, CaseMap map, std::size_t characters = std::string_view::npos) {
  std::string out;
  // Only an estimate, as a mapped character can take a different number of bytes: "ı" has two and
  // its upper case "I" one.
  out.reserve(text.size());
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  const auto size = static_cast<utf8proc_ssize_t>(text.size());
  utf8proc_ssize_t at = 0;
  // The limit counts characters, not bytes, and an invalid byte uses up one of them. With a limit
  // of 1, text that starts with such a byte comes back unchanged.
  for (std::size_t mapped = 0; at < size && mapped < characters; ++mapped) {
    utf8proc_int32_t c = 0;
    const utf8proc_ssize_t length = utf8proc_iterate(bytes + at, size - at, &c);
    if (length <= 0) {
      out.push_back(text[static_cast<std::size_t>(at)]);  // not UTF-8: kept as it is
      ++at;
      continue;
    }
    // Four bytes are enough for the UTF-8 form of any code point.
    utf8proc_uint8_t encoded[4];
    const utf8proc_ssize_t written = utf8proc_encode_char(map(c), encoded);
    out.append(reinterpret_cast<const char*>(encoded), static_cast<std::size_t>(written));
    at += length;
  }
  // With a limit of 1, "éa" stops at byte 2 and "a" is copied here. Without a limit nothing is
  // left to add.
  out.append(text.substr(static_cast<std::size_t>(at)));
  return out;
}

}  // namespace

std::string unicodeUpper(std::string_view text) { return mapCase(text, utf8proc_toupper); }

std::string unicodeLower(std::string_view text) { return mapCase(text, utf8proc_tolower); }

std::string unicodeCapitalizeFirst(std::string_view text) { return mapCase(text, utf8proc_toupper, 1); }

std::size_t unicodeLength(std::string_view text) {
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  const auto size = static_cast<utf8proc_ssize_t>(text.size());
  std::size_t count = 0;
  for (utf8proc_ssize_t at = 0; at < size; ++count) {
    utf8proc_int32_t c = 0;
    const utf8proc_ssize_t length = utf8proc_iterate(bytes + at, size - at, &c);
    // An error gives a length of zero or less, so moving on by one byte keeps the loop from
    // standing still.
    at += length > 0 ? length : 1;
  }
  return count;
}

bool unicodeLettersDigitsAndSpaces(std::string_view text) {
  if (text.empty()) return false;
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  const auto size = static_cast<utf8proc_ssize_t>(text.size());
  for (utf8proc_ssize_t at = 0; at < size;) {
    utf8proc_int32_t c = 0;
    const utf8proc_ssize_t length = utf8proc_iterate(bytes + at, size - at, &c);
    if (length <= 0) return false;
    at += length;
    if (c == ' ') continue;
    // Combining marks are not in the list, so "é" as one code point passes, but "e" followed by
    // U+0301 fails. Tabs and punctuation fail as well.
    switch (utf8proc_category(c)) {
      case UTF8PROC_CATEGORY_LU: case UTF8PROC_CATEGORY_LL: case UTF8PROC_CATEGORY_LT:
      case UTF8PROC_CATEGORY_LM: case UTF8PROC_CATEGORY_LO: case UTF8PROC_CATEGORY_ND:
        continue;
      default:
        return false;
    }
  }
  return true;
}

}  // namespace eng
