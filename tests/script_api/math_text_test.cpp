// Maths, random numbers, value tests, conversions, texts and clock texts,
// run through the interpreter.

#include "case_table.h"

#include "script_api/clock_text.h"

namespace script_api_test {
namespace {

using MathText = BuiltinTest;

// Results are compared as printed text, so pi appears as 3.141593 and a root or arc sine outside
// its domain as NaN. atan2 takes y first: (1, 0) gives half of pi. makeVec3 accepts a number
// written as text but needs all three parts.
const ExpressionCase kMath[] = {
    {"abs(-2.5)", "2.5"},
    {"sqrt(16)", "4"},
    {"sqrt(-1)", "NaN"},
    {"asin(2)", "NaN"},
    {"sin(0)", "0"},
    {"cos(0)", "1"},
    {"atan(1) * 4", "3.141593"},
    {"atan2(1, 0)", "1.570796"},
    {"atan2(0, -1)", "3.141593"},
    {"deg2rad(180)", "3.141593"},
    {"rad2deg(1)", "57.29578"},
    {"makeVec3(1, \"2\", 3.5)", "(1.00, 2.00, 3.50)"},
    {"abs()", "NULL"},
    {"makeVec3(1, 2)", "NULL"},
};

TEST_F(MathText, Math) { expectPrinted(*this, kMath); }

// The rows pin down single results only where the range leaves one: the integer upper bound is
// excluded, so (0, 1) can only give 0, while the empty range (3, 3) gives its lower bound.
// Elsewhere they test bounds. The limit 0.999 leaves room for rounding in a unit vector's length.
const ExpressionCase kRandom[] = {
    {"randomRangeInteger(0, 1)", "0"},
    {"randomRange(1, 1)", "1"},
    {"randomRangeInteger(3, 3)", "3"},
    {"randomRangeInteger(2.9, 5.9) >= 2", "1"},
    {"randomRangeInteger(2.9, 5.9) < 5", "1"},
    {"randomRange(1, 2, 99) <= 2", "1"},
    {"u.magnitude > 0.999", "1"},
    {"w.magnitude <= 1", "1"},
    {"c.z", "0"},
    {"randomRange(1)", "NULL"},
};

TEST_F(MathText, Random) {
  // Draws u, w and c once before the rows that read them.
  expectPrinted(*this, kRandom,
                "u = randomVector3OnUnitSphere(); w = randomVector3InsideUnitSphere(); "
                "c = randomVector2InsideUnitCircle(); ");
}

// The bounds 2.9 and 5.9 are cut to 2 and 5, which leaves 2, 3 and 4. The three counters adding up
// to 200 shows that no draw fell outside these, and with even odds the chance of one value missing
// from 200 draws is negligible.
TEST_F(MathText, RandomIntegersCoverTheirHalfOpenRange) {
  std::string body = "n2 = 0; n3 = 0; n4 = 0; i = 0; while (i < 200) { r = randomRangeInteger(2.9, 5.9); "
                     "if (r == 2) { n2 += 1; } if (r == 3) { n3 += 1; } if (r == 4) { n4 += 1; } i += 1; } "
                     "printf(n2 + n3 + n4); printf(n2 > 0); printf(n3 > 0); printf(n4 > 0);";
  EXPECT_EQ(run(body), (std::vector<std::string>{"200", "1", "1", "1"}));
}

// Zero and the empty text are values, not NULL, whereas an array counts as NULL here. Whole-number
// texts may have spaces around them but must fit 32 bits: 2147483648 is one too many, -2147483648
// just fits. Conversion cuts towards zero, so -2.7 becomes -2, and text with a decimal comma gives
// 0. A plain number as a position counts as the origin, so (3, 4, 0) is 5 away from it.
const ExpressionCase kKinds[] = {
    {"isNULL()", "1"},
    {"isNULL(0)", "0"},
    {"isNULL(\"\")", "0"},
    {"isNULL(makeArray(1))", "1"},
    {"isNULL(abs())", "1"},
    {"isGameObject(makeArray())", "0"},
    {"isGameObject()", "0"},
    {"isStringInteger(\" -12 \")", "1"},
    {"isStringInteger(\"1.5\")", "0"},
    {"isStringInteger(\"\")", "0"},
    {"isStringInteger(3)", "1"},
    {"isStringInteger(\"2147483648\")", "0"},
    {"isStringInteger(\"-2147483648\")", "1"},
    {"isStringInteger(\"1e3\")", "0"},
    {"toInteger(-2.7)", "-2"},
    {"toInteger(\"7.9\")", "7"},
    {"toNumber(\" 2.5e1 \")", "25"},
    {"toFloat(\"1,5\")", "0"},
    {"toNumber()", "0"},
    {"distanceBetween(makeVec3(0, 0, 0), makeVec3(3, 4, 0))", "5"},
    {"distanceBetween(makeVec3(3, 4, 0), 7)", "5"},
    {"distanceBetween(1)", "NULL"},
};

TEST_F(MathText, KindsAndConversions) { expectPrinted(*this, kKinds); }

TEST_F(MathText, DistanceToAnObjectUsesItsWorldPosition) {
  eng::Object* marker = engine.createObject("Marker");
  marker->setPosition({0, 0, 2});
  // Asks for the marker's script object before the script reads $Marker.
  SVM::ScriptManager::getSVMObject(marker);
  // The marker is at z = 2 and the other point at z = 5, so the distance is 3.
  EXPECT_EQ(run("printf(distanceBetween($Marker, makeVec3(0, 0, 5))); printf(isGameObject($Marker)); "
                "printf(isNULL($Marker));"),
            (std::vector<std::string>{"3", "1", "0"}));
}

// Length is counted in UTF-16 units: the six bytes of the third row are one letter of one unit and
// one emoji of two, hence 3. A number is measured by its text, so 12.5 has length 4. strcmp does
// not go by character codes, which would put "B" before "a".
const ExpressionCase kTexts[] = {
    {"strlen(\"abc\")", "3"},
    {"strlen(12.5)", "4"},
    {"strlen(\"\xC3\xA9\xF0\x9F\x98\x80\")", "3"},
    {"strcmp(\"a\", \"b\")", "-1"},
    {"strcmp(\"b\", \"a\")", "1"},
    {"strcmp(\"abc\", \"abc\")", "0"},
    {"strcmp(\"a\", \"B\")", "-1"},
    {"stricmp(\"ABC\", \"abc\")", "0"},
    {"contains(\"abc\", \"\")", "1"},
    {"contains(\"Abc\", \"a\")", "0"},
    {"strContains(\"abc\", \"bc\")", "1"},
    {"containsIgnoreCase(\"Abc\", \"a\")", "1"},
    {"strContainsIgnoreCase(\"abc\", \"X\")", "0"},
    {"startsWith(\"abcdef\", \"abc\")", "1"},
    {"startWith(\"abc\", \"b\")", "0"},
    {"toUpper(\"aBc1\")", "ABC1"},
    {"toLower(\"aBc1\")", "abc1"},
    {"capitalizeFirstLetter(\"abc\")", "Abc"},
    {"capitalizeFirstLetter(\"\")", ""},
    // Letters beyond ASCII by the Unicode tables, whatever the machine's locale.
    {"stricmp(\"\xC3\x89t\xC3\xA9\", \"\xC3\xA9T\xC3\x89\")", "0"},                 // Été, éTÉ
    {"containsIgnoreCase(\"\xCE\xA3\xCE\xA9\xCE\xA3\", \"\xCF\x89\")", "1"},     // ΣΩΣ, ω
    {"toUpper(\"caf\xC3\xA9 \xD0\xB4\")", "CAF\xC3\x89 \xD0\x94"},                  // café д
    {"toLower(\"\xC3\x89\xC3\x80\xD0\x96\")", "\xC3\xA9\xC3\xA0\xD0\xB6"},      // ÉÀЖ
    {"capitalizeFirstLetter(\"\xC3\xA9t\xC3\xA9\")", "\xC3\x89t\xC3\xA9"},          // été
    {"toUpper(\"a\xFF\x62\")", "A\xFF\x42"},  // a byte that is no UTF-8 passes through
    {"strlen(getEnvironmentNewLine())", "1"},
    {"strlen()", "NULL"},
    {"contains(\"abc\")", "NULL"},
};

// In the row with the invalid byte, the letter after \xFF is itself written as an escape, because
// a plain b is a hex digit and the compiler would read it as part of the same escape.
TEST_F(MathText, Texts) { expectPrinted(*this, kTexts); }

// The minutes form never shows hours, so 3600 is 60:00, and it pads the minutes only when they are
// zero. The hours form pads minutes, and adds an unpadded hour from 3600 on: 8109 is 2 * 3600 + 15
// * 60 + 9, so 2:15:09. Negative counts are shown as zero and fractions are cut.
const ExpressionCase kClockTexts[] = {
    {"formatMinutesAndSecondsInteger(-5)", "00:00"},
    {"formatMinutesAndSecondsInteger(7)", "00:07"},
    {"formatMinutesAndSecondsInteger(42)", "00:42"},
    {"formatMinutesAndSecondsInteger(65)", "1:05"},
    {"formatMinutesAndSecondsInteger(750)", "12:30"},
    {"formatMinutesAndSecondsInteger(3600)", "60:00"},
    {"formatMinutesAndSecondsInteger(4500.9)", "75:00"},
    {"formatHoursMinutesAndSecondsInteger(5)", "00:05"},
    {"formatHoursMinutesAndSecondsInteger(65)", "01:05"},
    {"formatHoursMinutesAndSecondsInteger(600)", "10:00"},
    {"formatHoursMinutesAndSecondsInteger(3600)", "1:00:00"},
    {"formatHoursMinutesAndSecondsInteger(3645)", "1:00:45"},
    {"formatHoursMinutesAndSecondsInteger(3700)", "1:01:40"},
    {"formatHoursMinutesAndSecondsInteger(8109)", "2:15:09"},
    {"formatHoursMinutesAndSecondsInteger(-1)", "00:00"},
    {"formatHoursMinutesAndSecondsInteger(360000)", "100:00:00"},
};

TEST_F(MathText, ClockTexts) { expectPrinted(*this, kClockTexts); }

// Calls the functions directly, so the largest 32-bit integer arrives without passing through a
// script number. 596523 hours are 2147482800 seconds, and the remaining 847 are 14 minutes and 7
// seconds.
TEST(ClockTexts, LargestCountDoesNotOverflow) {
  EXPECT_EQ(SVM::FunctionAccessors::formatHoursMinutesAndSecondsInteger(2147483647), "596523:14:07");
  EXPECT_EQ(SVM::FunctionAccessors::formatMinutesAndSecondsInteger(2147483647), "35791394:07");
}

}  // namespace
}  // namespace script_api_test
