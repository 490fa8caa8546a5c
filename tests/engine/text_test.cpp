/*
 * Checks the engine's number formatting, number parsing and string helpers against tables of
 * inputs and exact expected results. The parsers return whether the text was accepted and write
 * the value through a reference, so the tests look at both. One test swaps the process-wide
 * locales and puts them back at its end, because the tests after it share them.
 */
#include "engine/text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <locale>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(TextFormat, GeneralSevenDigits) {
  struct Case {
    double v;
    const char* expected;
  };
  // Seven significant digits by default. The exponent form starts where the rounded value reaches
  // 1e7 or falls below 0.0001: 1234567.8 rounds to 1234568 and stays plain, while 12345678 needs
  // eight digits and becomes 1.234568E+07.
  const Case cases[] = {
      {1.5, "1.5"},
      {100, "100"},
      {0.1 + 0.2, "0.3"},
      {1e7, "1E+07"},
      {1234567.8, "1234568"},
      {9999999.5, "1E+07"},  // rounding carries into the exponent form
      {12345678, "1.234568E+07"},
      {-2.25, "-2.25"},
      {0.0001, "0.0001"},
      {0.00001, "1E-05"},
      {0.000123456789, "0.0001234568"},
      {1e-300, "1E-300"},
      {1e100, "1E+100"},
      {0.1f, "0.1"},  // a float's binary noise stays hidden
      {3.4028234663852886e38, "3.402823E+38"},
      {0.0, "0"},
      {-0.0, "-0"},
      {std::nan(""), "NaN"},
      {kInf, "Infinity"},
      {-kInf, "-Infinity"},
  };
  for (const Case& c : cases) EXPECT_EQ(eng::formatGeneral(c.v), c.expected) << c.v;

  EXPECT_EQ(eng::formatGeneral(3.14159265, 3), "3.14");
  // The limit follows the precision: with two digits, 1234 is already too long for the plain form.
  EXPECT_EQ(eng::formatGeneral(1234, 2), "1.2E+03");
  EXPECT_EQ(eng::formatGeneral(0.1 + 0.2, 0), "0.30000000000000004");  // shortest exact
  // Precision 0 has its own limit: 1e15 takes an exponent, while a whole number of 15 digits is
  // still written out.
  EXPECT_EQ(eng::formatGeneral(1e15, 0), "1E+15");
  EXPECT_EQ(eng::formatGeneral(123456789012345.0, 0), "123456789012345");
}

TEST(TextFormat, FixedRoundsHalvesAwayFromZero) {
  struct Case {
    double v;
    int decimals;
    const char* expected;
  };
  // Rounding looks at the exact binary value. 0.125 is a true half and goes up to 0.13, where
  // rounding to even would give 0.12; 1.005 is stored slightly below the half and goes down. A
  // negative value that rounds to zero keeps its sign.
  const Case cases[] = {
      {1.005, 2, "1.00"},  // really 1.00499999999999989...
      {0.125, 2, "0.13"},  // an exact half
      {0.375, 2, "0.38"},
      {-0.125, 2, "-0.13"},
      {2.5, 0, "3"},
      {3.5, 0, "4"},
      {-2.5, 0, "-3"},
      {1.0, 2, "1.00"},
      {1234.5678, 2, "1234.57"},
      {0.0, 1, "0.0"},
      {-0.001, 2, "-0.00"},
      {1e20, 1, "100000000000000000000.0"},
      {std::nan(""), 2, "NaN"},
      {-kInf, 2, "-Infinity"},
  };
  for (const Case& c : cases) EXPECT_EQ(eng::formatFixed(c.v, c.decimals), c.expected) << c.v;
}

TEST(TextParse, InvariantNumbers) {
  struct Case {
    const char* text;
    bool ok;
    float value;
  };
  const Case cases[] = {
      {"1.5", true, 1.5f},
      {"  -2.25\t", true, -2.25f},
      {"+1.5", true, 1.5f},
      {"-.5", true, -0.5f},
      {"5.", true, 5.0f},
      {"1e3", true, 1000.0f},
      {"2.5E-2", true, 0.025f},
      {"Infinity", true, std::numeric_limits<float>::infinity()},
      {"1e-50", true, 0.0f},  // too small: zero
      {"1e50", false, 0},     // too large: refused
      {"1,5", false, 0},
      {"1,000", false, 0},
      {"0x1A", false, 0},
      {"", false, 0},
      {"   ", false, 0},
      {"+-1", false, 0},
      {"1.5abc", false, 0},
      {"1 5", false, 0},
  };
  for (const Case& c : cases) {
    // 42 is a marker: refused text must leave the output as it was, so callers can preset a
    // default.
    float out = 42;
    EXPECT_EQ(eng::parseFloat(c.text, out), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(out, c.ok ? c.value : 42.0f) << '"' << c.text << '"';
  }
  float nan = 0;
  EXPECT_TRUE(eng::parseFloat("NaN", nan));
  // NaN is not equal to itself, so it cannot be a row in the table above.
  EXPECT_TRUE(std::isnan(nan));
  double d = 0;
  EXPECT_TRUE(eng::parseDouble("0.1", d));
  EXPECT_EQ(d, 0.1);
  // Too small for a double, so it becomes zero, but the minus sign is kept. Comparing with 0 would
  // not show that, hence signbit.
  EXPECT_TRUE(eng::parseDouble("-1e-400", d));
  EXPECT_TRUE(std::signbit(d));

  struct IntCase {
    const char* text;
    bool ok;
    int value;
  };
  // 2147483647 is the largest 32-bit int; one more is refused, not wrapped or clamped.
  const IntCase ints[] = {
      {"42", true, 42},   {" -7 ", true, -7}, {"+3", true, 3},         {"2147483647", true, 2147483647},
      {"2147483648", false, 0}, {"1.5", false, 0}, {"", false, 0}, {"12a", false, 0}, {"--1", false, 0},
  };
  for (const IntCase& c : ints) {
    int out = 99;
    EXPECT_EQ(eng::parseInt(c.text, out), c.ok) << '"' << c.text << '"';
    EXPECT_EQ(out, c.ok ? c.value : 99) << '"' << c.text << '"';
  }
}

// A comma decimal separator for the C++ global locale.
struct CommaDecimal : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  // A grouping string holds group sizes as byte values, so this means groups of three. A stream
  // using this locale would write 1234.5 as 1.234,5.
  std::string do_grouping() const override { return "\3"; }
};

TEST(TextParse, IgnoresTheProcessLocale) {
  // The locale object owns the facet and deletes it with its last copy, so the bare new needs no
  // matching delete.
  const std::locale savedCpp = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
  const char* old = std::setlocale(LC_ALL, nullptr);
  // Copied because later setlocale calls may overwrite the text that the returned pointer refers
  // to.
  const std::string savedC = old ? old : "C";
  // Also a comma C locale where one is installed.
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) std::setlocale(LC_ALL, "fr_FR.UTF-8");
  float f = 0;
  EXPECT_TRUE(eng::parseFloat("1.5", f));
  EXPECT_EQ(f, 1.5f);
  EXPECT_FALSE(eng::parseFloat("1,5", f));
  EXPECT_EQ(eng::formatGeneral(1234.5), "1234.5");
  EXPECT_EQ(eng::formatFixed(1234.5, 2), "1234.50");
  // The checks above are EXPECTs, which carry on after a failure, so these two lines are still
  // reached. An ASSERT would return early and leave the changed locales to later tests.
  std::setlocale(LC_ALL, savedC.c_str());
  std::locale::global(savedCpp);
}

TEST(TextStrings, Helpers) {
  EXPECT_EQ(eng::toLower("MiXeD 123 ÄB"), "mixed 123 Äb");  // ASCII only
  EXPECT_EQ(eng::toUpper("abc-z"), "ABC-Z");
  EXPECT_EQ(eng::trim("  \t a b \r\n"), "a b");
  EXPECT_EQ(eng::trim("   "), "");

  using V = std::vector<std::string>;
  // Empty pieces are kept unless the third argument is true. Empty text gives one empty piece, not
  // none, and a lone separator gives two.
  EXPECT_EQ(eng::split("a,b,,c", ','), (V{"a", "b", "", "c"}));
  EXPECT_EQ(eng::split("a,b,,c,", ',', true), (V{"a", "b", "c"}));
  EXPECT_EQ(eng::split("", ','), (V{""}));
  EXPECT_EQ(eng::split(",", ','), (V{"", ""}));

  EXPECT_TRUE(eng::startsWith("Cn_item", "Cn_"));
  EXPECT_FALSE(eng::startsWith("cn_item", "Cn_"));
  EXPECT_TRUE(eng::endsWith("save.sav", ".sav"));
  EXPECT_TRUE(eng::iequals("MainMenu", "mainmenu"));
  EXPECT_FALSE(eng::iequals("MainMenu", "mainmenu2"));
  EXPECT_TRUE(eng::icontains("Directional Light", "light"));
  EXPECT_TRUE(eng::icontains("abc", ""));
  EXPECT_FALSE(eng::icontains("ab", "abc"));

  EXPECT_EQ(eng::replaceAll("a.b.c", ".", "::"), "a::b::c");
  EXPECT_EQ(eng::replaceAll("aaaa", "aa", "a"), "aa");  // no overlap, no rescan
  // An empty search text would match at every position, so it replaces nothing.
  EXPECT_EQ(eng::replaceAll("abc", "", "x"), "abc");
  // The newline and the DEL character each become '?', which keeps a log entry on one line. With a
  // limit of 3, the dots come on top of the three characters kept.
  EXPECT_EQ(eng::escapeForLog("a\nb\x7f"), "a?b?");
  EXPECT_EQ(eng::escapeForLog("abcdef", 3), "abc...");
}

TEST(TextStrings, Utf16Lengths) {
  EXPECT_EQ(eng::utf16Length("abc"), 3u);
  EXPECT_EQ(eng::utf16Length("\xC3\xA9t\xC3\xA9"), 3u);      // été
  EXPECT_EQ(eng::utf16Length("\xF0\x9F\x98\x80"), 2u);        // one emoji, a surrogate pair
  // One for FF, one for 'a' and one for each of the two bytes of the cut-off sequence. The literal
  // is split because the 'a' would otherwise be read as part of the hex escape.
  EXPECT_EQ(eng::utf16Length("\xFF" "a\xE2\x82"), 4u);         // each bad byte counts once
  EXPECT_EQ(eng::utf16ToUtf8(eng::utf8ToUtf16("h\xC3\xA9llo \xF0\x9F\x98\x80")), "h\xC3\xA9llo \xF0\x9F\x98\x80");
  EXPECT_EQ(eng::utf16ToUtf8(u"\xD800x"), "\xEF\xBF\xBDx");   // lone surrogate
  // These three bytes would decode to D800, half of a surrogate pair, which UTF-8 does not allow.
  // Each byte becomes its own replacement character.
  EXPECT_EQ(eng::utf8ToUtf16("\xED\xA0\x80"), std::u16string(3, u'\xFFFD'));  // encoded surrogate refused
}

}  // namespace
