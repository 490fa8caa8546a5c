#pragma once
// Character classes of the script language over UTF-8 text.

#include <cstddef>
#include <string_view>

namespace SVM {

inline bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// Length in bytes of the letter (of any alphabet) at text[p], or 0 when no
// letter stands there.
std::size_t letterLength(std::string_view text, std::size_t p);

}  // namespace SVM
