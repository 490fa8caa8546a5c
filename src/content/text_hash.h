#pragma once
// The 32-bit hash that names cached pictures and the showcase's video
// counters: two djb2-style accumulators over alternating UTF-16 code units,
// stopping at the text's end or at a unit of value 0. Stored names use it in
// signed decimal, so the hash must stay exactly this one.

#include <cstdint>
#include <string>
#include <string_view>

// Over UTF-8 text, read as the UTF-16 units it encodes (malformed bytes count
// as U+FFFD, as everywhere else in the game).
int32_t pictureTextHash(std::string_view utf8);
int32_t pictureTextHash(std::u16string_view units);
// The hash written as a signed decimal number ("abc" gives "1099313834").
std::string pictureTextHashName(std::string_view utf8);
