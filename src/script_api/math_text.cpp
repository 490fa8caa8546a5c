// Maths, random numbers, value tests, conversions, text built-ins and the
// two clock texts. Script numbers are 32-bit floats; integer built-ins
// truncate toward zero. Texts never depend on the machine's locale; case
// follows the Unicode tables.
#include "engine/log.h"
#include "engine/random.h"
#include "engine/unicode_case.h"
#include "script/script_text.h"
#include "script_api/args.h"
#include "script_api/clock_text.h"
#include "script_api/registry.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace SVM::FunctionAccessors {

// Minutes are not padded and not split into hours: 75 gives 1:15, 605 gives 10:05 and 3600 gives
// 60:00. Negative input is shown as 00:00.
std::string formatMinutesAndSecondsInteger(std::int32_t n) {
  if (n < 0) n = 0;
  const std::int32_t s = n % 60;
  const std::string seconds = (s < 10 ? "0" : "") + std::to_string(s);
  // Below one minute the minutes are written as two zeros, so 59 gives 00:59 although 60 gives
  // 1:00.
  if (n < 60) return "00:" + seconds;
  return std::to_string(n / 60) + ":" + seconds;
}

// Hours appear only from 3600 on and are not padded, while minutes always take two digits: 125
// gives 02:05 and 3725 gives 1:02:05.
std::string formatHoursMinutesAndSecondsInteger(std::int32_t n) {
  if (n < 0) n = 0;
  const std::int32_t h = n / 3600, m = (n % 3600) / 60, s = n % 60;
  const std::string prefix = n >= 3600 ? std::to_string(h) + ":" : std::string();
  const std::string seconds = (s < 10 ? "0" : "") + std::to_string(s);
  // Zero minutes are written as 00 here, with or without an hour in front: 5 gives 00:05 and 3605
  // gives 1:00:05.
  if (m == 0) return prefix + "00:" + seconds;
  return prefix + (m <= 9 ? "0" : "") + std::to_string(m) + ":" + seconds;
}

namespace {

ValueRef number(float v) { return ScriptValue::makeFloat(v); }
// Tests in this group answer with the numbers 1 and 0, not with a boolean script value.
ValueRef truth(bool v) { return ScriptValue::makeFloat(v ? 1.0f : 0.0f); }
ValueRef text(std::string v) { return ScriptValue::makeString(std::move(v)); }

// --- maths -------------------------------------------------------------------------

template <float (*F)(float)>
ValueRef unary(ScriptThread*, Args args) {
  // A missing or null argument gives an empty value, not a number, and is not logged.
  if (!hasArg(args, 0)) return {};
  return number(F(args[0]->getFloatValue()));
}

float absF(float x) { return std::fabs(x); }
// A negative input gives NaN, which is passed on to the script as the result.
float sqrtF(float x) { return std::sqrt(x); }
// The trigonometry computes in double precision.
float sinF(float x) { return static_cast<float>(std::sin(static_cast<double>(x))); }
float cosF(float x) { return static_cast<float>(std::cos(static_cast<double>(x))); }
// Inputs outside -1 to 1 give NaN, here and in acosF. The angle is in radians, so scripts wanting
// degrees pass it through the rad2deg built-in.
float asinF(float x) { return static_cast<float>(std::asin(static_cast<double>(x))); }
float acosF(float x) { return static_cast<float>(std::acos(static_cast<double>(x))); }
float atanF(float x) { return static_cast<float>(std::atan(static_cast<double>(x))); }
// The factor is pi / 180 as a float, so 180 becomes about 3.14159.
float deg2radF(float x) { return x * 0.017453292f; }
float rad2degF(float x) { return x * 57.29578f; }

ValueRef Function_Atan2(ScriptThread*, Args args) {
  // Both arguments are needed, y first and then x as in std::atan2, so 1 and 0 give about 1.5708.
  // The signs of both decide the quadrant, which the single-argument arctangent cannot do.
  if (!hasArg(args, 0) || !hasArg(args, 1)) return {};
  return number(static_cast<float>(
      std::atan2(static_cast<double>(args[0]->getFloatValue()), static_cast<double>(args[1]->getFloatValue()))));
}

ValueRef Function_makeVec3(ScriptThread*, Args args) {
  if (!hasArg(args, 0) || !hasArg(args, 1) || !hasArg(args, 2)) return {};
  return ScriptValue::makeVector({args[0]->getFloatValue(), args[1]->getFloatValue(), args[2]->getFloatValue()});
}

// --- random ------------------------------------------------------------------------

// True when both bounds are there; logs why not otherwise.
bool twoBounds(const char* handler, Args args) {
  // The size test must come first, as the second test indexes both positions.
  if (args.size() < 2) {
    eng::logWarning("{}: requires two arguments", handler);
    return false;
  }
  if (!args[0] || !args[1]) {
    eng::logWarning("{}: requires two NON-null arguments", handler);
    return false;
  }
  return true;
}

ValueRef Function_randomRange(ScriptThread*, Args args) {
  if (!twoBounds("Function_randomRange", args)) return {};
  return number(eng::random().range(args[0]->getFloatValue(), args[1]->getFloatValue()));
}

ValueRef Function_randomRangeInteger(ScriptThread*, Args args) {
  if (!twoBounds("Function_randomRangeInteger", args)) return {};
  // Both bounds are cut to integers before the draw, so 1.9 and 5.9 act as 1 and 5. The result
  // goes back as a float like every other script number.
  return number(static_cast<float>(eng::random().rangeInt(args[0]->getIntValue(), args[1]->getIntValue())));
}

ValueRef Function_randomVector3OnUnitSphere(ScriptThread*, Args) {
  return ScriptValue::makeVector(eng::random().onUnitSphere());
}
ValueRef Function_randomVector3InsideUnitSphere(ScriptThread*, Args) {
  return ScriptValue::makeVector(eng::random().insideUnitSphere());
}
ValueRef Function_randomVector2InsideUnitCircle(ScriptThread*, Args) {
  // The circle lies in the x and y plane; z is filled with 0 because scripts have only the
  // three-part vector.
  const auto p = eng::random().insideUnitCircle();
  return ScriptValue::makeVector({p.x, p.y, 0.0f});
}

// --- distances and kinds -----------------------------------------------------------

ValueRef Function_distanceBetween(ScriptThread*, Args args) {
  // The count must be exactly two, so extra arguments are refused and not ignored.
  if (args.size() != 2) {
    eng::logWarning("Function_distanceBetween: requires two arguments");
    return {};
  }
  if (!args[0] || !args[1]) {
    eng::logWarning("Function_distanceBetween: argument is NULL");
    return {};
  }
  // Each side may be a vector or something with a position, and the two kinds can be mixed in one
  // call. Points (0, 0, 0) and (3, 4, 0) give 5.
  const glm::vec3 d = args[0]->getVec3OrPosition() - args[1]->getVec3OrPosition();
  return number(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z));
}

ValueRef Function_isNULL(ScriptThread*, Args args) {
  const ValueRef v = argAt(args, 0);
  // This must come before the next line, which dereferences the value.
  if (ScriptValue::isNull(v)) return truth(true);
  // An object value whose game object can no longer be reached counts as null although the value
  // itself exists. Numbers and texts, including 0 and the empty text, are not null.
  return truth(v->type == ValueType::SVMObject && !v->getGameObject());
}

ValueRef Function_isGameObject(ScriptThread*, Args args) {
  const ValueRef v = argAt(args, 0);
  // The type is tested before the object is fetched, so only object values with a live game object
  // give 1. A missing argument gives 0 without a message.
  return truth(v && v->type == ValueType::SVMObject && v->getGameObject());
}

// Accepts surrounding white space, one optional sign and then digits only, within the signed
// 32-bit range. So " 42 " and "+7" pass, while "4.2", "- 5", "1e3" and an empty text do not.
bool parsesAsInt32(std::string_view s) {
  const auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  // Catches a text of white space alone and a lone sign, which would otherwise pass the loop
  // without a single digit.
  if (s.empty()) return false;
  std::int64_t value = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
    // Stopping as soon as the limit is passed keeps the 64-bit total from overflowing however long
    // the digit run is. The limit is one above the largest positive value, so that the lowest
    // negative one still gets through.
    if (value > 2147483648LL) return false;
  }
  // The magnitude 2147483648 is valid only with a minus sign: "-2147483648" passes and
  // "2147483648" does not.
  return negative || value <= 2147483647LL;
}

ValueRef Function_isStringInteger(ScriptThread*, Args args) {
  const ValueRef v = argAt(args, 0);
  if (ScriptValue::isNull(v)) return truth(false);
  return truth(parsesAsInt32(v->getStringValue()));
}

ValueRef Function_toFloat(ScriptThread*, Args args) {
  const ValueRef v = argAt(args, 0);
  // A missing or null argument reads as 0 here and in Function_toInteger, whereas the maths
  // built-ins answer with an empty value.
  return number(v ? v->getFloatValue() : 0.0f);
}

ValueRef Function_toInteger(ScriptThread*, Args args) {
  const ValueRef v = argAt(args, 0);
  return number(v ? static_cast<float>(v->getIntValue()) : 0.0f);
}

// --- texts -------------------------------------------------------------------------

// ASCII letters only: the dictionary order below folds case byte by byte.
std::string asciiLower(std::string s) {
  // The cast to unsigned char is required, as std::tolower is undefined for negative char values,
  // which the bytes of non-ASCII text can be.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// UTF-16 code units of a UTF-8 text.
int utf16Length(std::string_view s) {
  int n = 0;
  for (unsigned char c : s) {
    if ((c & 0xC0) == 0x80) continue;  // continuation byte
    // A lead byte of 0xF0 or more starts a four-byte sequence, whose character takes a surrogate
    // pair in UTF-16. So a two-byte accented letter counts 1 and an emoji of four bytes counts 2.
    n += c >= 0xF0 ? 2 : 1;
  }
  return n;
}

// Dictionary order: letters compare ignoring case first, then a lower-case
// letter comes before its upper-case form.
int compareTexts(const std::string& a, const std::string& b) {
  // Compares whole texts with case folded, so "apple" comes before "Banana" although the capital
  // has the smaller byte value. A text that is a prefix of another comes first.
  const int folded = asciiLower(a).compare(asciiLower(b));
  if (folded != 0) return folded < 0 ? -1 : 1;
  // Equal folded texts have equal length, because folding works byte for byte, so indexing b with
  // a's range stays in bounds. The first differing position can differ only in case and decides:
  // "a" against "A" gives -1.
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] == b[i]) continue;
    return std::islower(static_cast<unsigned char>(a[i])) ? -1 : 1;
  }
  return 0;
}

// The text readings of the first two arguments, false when one is missing.
bool twoTexts(Args args, std::string& a, std::string& b) {
  // Both arguments are tested before either output is written, so on false the caller's strings
  // are untouched.
  if (!hasArg(args, 0) || !hasArg(args, 1)) return false;
  a = args[0]->getStringValue();
  b = args[1]->getStringValue();
  return true;
}

ValueRef Function_strlen(ScriptThread*, Args args) {
  if (!hasArg(args, 0)) return {};
  // The length is in UTF-16 units, not bytes, so it can be smaller than the size of the stored
  // text.
  return number(static_cast<float>(utf16Length(args[0]->getStringValue())));
}

ValueRef Function_strcmp(ScriptThread*, Args args) {
  std::string a, b;
  if (!twoTexts(args, a, b)) return {};
  return number(static_cast<float>(compareTexts(a, b)));
}

ValueRef Function_stricmp(ScriptThread*, Args args) {
  std::string a, b;
  if (!twoTexts(args, a, b)) return {};
  // Lowering through the Unicode tables first makes accented letters match as well, which the
  // ASCII folding inside compareTexts does not do.
  return number(static_cast<float>(compareTexts(eng::unicodeLower(a), eng::unicodeLower(b))));
}

ValueRef Function_strContains(ScriptThread*, Args args) {
  std::string a, b;
  if (!twoTexts(args, a, b)) return {};
  // An empty second text is found at position 0, so the answer is then 1 for any first text.
  return truth(a.find(b) != std::string::npos);
}

ValueRef Function_strContainsIgnoreCase(ScriptThread*, Args args) {
  std::string a, b;
  if (!twoTexts(args, a, b)) return {};
  // Both sides must be raised by the same function for the byte search to match letters that
  // differ only in case.
  return truth(eng::unicodeUpper(a).find(eng::unicodeUpper(b)) != std::string::npos);
}

ValueRef Function_startsWith(ScriptThread*, Args args) {
  std::string a, b;
  if (!twoTexts(args, a, b)) return {};
  // compare cuts the range to the length of a, so a shorter first text is unequal and gives 0
  // without reading past its end. An empty prefix gives 1.
  return truth(a.compare(0, b.size(), b) == 0);
}

ValueRef Function_toUpper(ScriptThread*, Args args) {
  if (!hasArg(args, 0)) {
    eng::logError("Function_toUpper: requires one argument");
    return {};
  }
  return text(eng::unicodeUpper(args[0]->getStringValue()));
}

ValueRef Function_toLower(ScriptThread*, Args args) {
  if (!hasArg(args, 0)) {
    eng::logError("Function_toLower: requires one argument");
    return {};
  }
  return text(eng::unicodeLower(args[0]->getStringValue()));
}

ValueRef Function_capitalizeFirstLetter(ScriptThread*, Args args) {
  if (args.empty()) {
    eng::logWarning("Function_capitalizeFirstLetter: NULL args given");
    return {};
  }
  if (!args[0]) {
    eng::logWarning("Function_capitalizeFirstLetter: NULL arrg given");
    return {};
  }
  return text(eng::unicodeCapitalizeFirst(args[0]->getStringValue()));
}

template <std::string (*Format)(std::int32_t)>
ValueRef clockText(const char* handler, Args args) {
  if (args.empty()) {
    eng::logWarning("{}: NULL args given", handler);
    return {};
  }
  if (!args[0]) {
    eng::logWarning("{}: NULL str given", handler);
    return {};
  }
  return text(Format(args[0]->getIntValue()));
}

ValueRef Function_formatMinutesAndSecondsInteger(ScriptThread*, Args args) {
  return clockText<&formatMinutesAndSecondsInteger>("Function_formatMinutesAndSecondsInteger", args);
}
ValueRef Function_formatHoursMinutesAndSecondsInteger(ScriptThread*, Args args) {
  return clockText<&formatHoursMinutesAndSecondsInteger>("Function_formatHoursMinutesAndSecondsInteger", args);
}

ValueRef Function_getEnvironmentNewLine(ScriptThread*, Args) { return text("\n"); }

}  // namespace

// The one-argument functions all share unary, so a new one needs only a float function above and
// an entry here. Note the capital A in the two arctangent keys, since the other maths keys start
// in lower case.
void addMathTextHandlers(HandlerTable& t) {
  t["Function_abs"] = &unary<absF>;
  t["Function_sqrt"] = &unary<sqrtF>;
  t["Function_sin"] = &unary<sinF>;
  t["Function_cos"] = &unary<cosF>;
  t["Function_asin"] = &unary<asinF>;
  t["Function_acos"] = &unary<acosF>;
  t["Function_Atan"] = &unary<atanF>;
  t["Function_Atan2"] = &Function_Atan2;
  t["Function_deg2rad"] = &unary<deg2radF>;
  t["Function_rad2deg"] = &unary<rad2degF>;
  t["Function_makeVec3"] = &Function_makeVec3;
  t["Function_randomRange"] = &Function_randomRange;
  t["Function_randomRangeInteger"] = &Function_randomRangeInteger;
  t["Function_randomVector3OnUnitSphere"] = &Function_randomVector3OnUnitSphere;
  t["Function_randomVector3InsideUnitSphere"] = &Function_randomVector3InsideUnitSphere;
  t["Function_randomVector2InsideUnitCircle"] = &Function_randomVector2InsideUnitCircle;
  t["Function_distanceBetween"] = &Function_distanceBetween;
  t["Function_isNULL"] = &Function_isNULL;
  t["Function_isGameObject"] = &Function_isGameObject;
  t["Function_isStringInteger"] = &Function_isStringInteger;
  t["Function_toFloat"] = &Function_toFloat;
  t["Function_toInteger"] = &Function_toInteger;
  t["Function_strlen"] = &Function_strlen;
  t["Function_strcmp"] = &Function_strcmp;
  t["Function_stricmp"] = &Function_stricmp;
  t["Function_strContains"] = &Function_strContains;
  t["Function_strContainsIgnoreCase"] = &Function_strContainsIgnoreCase;
  t["Function_startsWith"] = &Function_startsWith;
  t["Function_toUpper"] = &Function_toUpper;
  t["Function_toLower"] = &Function_toLower;
  t["Function_capitalizeFirstLetter"] = &Function_capitalizeFirstLetter;
  t["Function_formatMinutesAndSecondsInteger"] = &Function_formatMinutesAndSecondsInteger;
  t["Function_formatHoursMinutesAndSecondsInteger"] = &Function_formatHoursMinutesAndSecondsInteger;
  t["Function_getEnvironmentNewLine"] = &Function_getEnvironmentNewLine;
}

}  // namespace SVM::FunctionAccessors
