/*
 * Decides whether a UTF-8 letter starts at a given byte and how long it is. letterLength decodes
 * one code point and passes it to isLetterCodePoint, which sorts it by ranges; 0 stands for no
 * letter, a position past the end and malformed bytes alike.
 */
#include "script/script_chars.h"

#include <cstdint>

namespace SVM {

namespace {

// Ranges are tested in rising order, the later lines relying on those above; from U+0370 up,
// whatever no line excludes counts as a letter.
bool isLetterCodePoint(std::uint32_t cp) {
  if (cp < 0x80) return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z');
  if (cp < 0xC0) return cp == 0xAA || cp == 0xB5 || cp == 0xBA;
  if (cp == 0xD7 || cp == 0xF7) return false;
  if (cp < 0x2B0) return true;
  if (cp < 0x370) return false;  // modifier letters and combining marks
  if (cp == 0x37E || cp == 0x387) return false;
  if (cp >= 0x2000 && cp < 0x2C00) return false;  // punctuation, symbols, arrows, boxes
  if (cp >= 0x3000 && cp < 0x3040) return false;  // CJK punctuation
  if (cp >= 0xFE00 && cp < 0xFE10) return false;  // variation selectors
  if (cp == 0xFEFF) return false;                 // byte order mark
  if (cp >= 0xFF00 && cp < 0xFF21) return false;  // full-width punctuation and digits
  return true;
}

}  // namespace

std::size_t letterLength(std::string_view text, std::size_t p) {
  if (p >= text.size()) return 0;
  const auto c = static_cast<unsigned char>(text[p]);
  if (c < 0x80) return isLetterCodePoint(c) ? 1 : 0;
  std::size_t len = 0;
  std::uint32_t cp = 0;
  if ((c & 0xE0) == 0xC0) len = 2, cp = c & 0x1F;
  else if ((c & 0xF0) == 0xE0) len = 3, cp = c & 0x0F;
  else if ((c & 0xF8) == 0xF0) len = 4, cp = c & 0x07;
  else return 0;
  // Must come before the loop, which reads up to text[p + len - 1].
  if (p + len > text.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto cc = static_cast<unsigned char>(text[p + k]);
    if ((cc & 0xC0) != 0x80) return 0;
    // For the bytes C3 A9, cp starts as 3 and becomes (3 << 6) | 0x29 = 0xE9, a letter, so the
    // length returned is 2.
    cp = (cp << 6) | (cc & 0x3F);
  }
  return isLetterCodePoint(cp) ? len : 0;
}

}  // namespace SVM
