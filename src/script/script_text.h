#pragma once
// Number and text rules of the script language. Every conversion between
// script values and text goes through here; none of it depends on the locale.

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <string>
#include <string_view>

namespace SVM {

// General format with at most 7 significant digits: fixed notation for
// decimal exponents -4..6, otherwise d.ddddddE+XX. "." is always the
// separator. 100 -> "100", 0.00001 -> "1E-05", 12345678 -> "1.234568E+07".
std::string formatNumber(float value);

// Fixed notation with exactly two decimals ("2.50").
std::string formatFixed2(float value);

// "(x, y, z)", each component with two decimals.
std::string formatVector(const glm::vec3& v);

// Invariant number format: optional surrounding white space, optional sign,
// digits with an optional "." and an optional exponent. False (and 0) when
// the text is no number in that format or is out of float range.
bool tryParseNumber(std::string_view text, float& out);
// The number, or 0 when the text does not parse.
float parseNumberOrZero(std::string_view text);

// HTML colour: "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" or a known colour
// name (case ignored). False when the text is none of these.
bool tryParseHtmlColor(std::string_view text, glm::vec4& out);

// ASCII comparison ignoring case.
bool equalsIgnoreCase(std::string_view a, std::string_view b);

// Text as ASCII bytes: every character above 127 becomes one "?" per 16-bit
// code unit it would take (two for characters outside the basic plane);
// malformed bytes become "?" each.
std::string toAscii(std::string_view utf8);

// Bytes decoded as ASCII: every byte above 127 becomes "?".
std::string decodeAscii(std::string_view bytes);

}  // namespace SVM
