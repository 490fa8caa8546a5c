/*
 * Pins down how a single script value behaves: its text, its truth, its operators and its
 * conversions. Most tests are tables of inputs and expected results, run through one loop that
 * names the failing case. Values are handled through shared ValueRef records, so some tests
 * compare the record itself and not just its content. Objects come from a FakeScene and variables
 * from a TestContext, which have to exist while the values that look things up through them are
 * expected to find something.
 */
#include "script/script_text.h"
#include "script/script_value.h"
#include "script_test_support.h"

#include "engine/log.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <locale>

namespace {

using namespace SVM;
using script_test::FakeScene;
using script_test::TestContext;

ValueRef num(float f) { return ScriptValue::makeFloat(f); }
ValueRef str(const char* s) { return ScriptValue::makeString(s); }
ValueRef vec(float x, float y, float z) { return ScriptValue::makeVector({x, y, z}); }
// An object value with a handle that points at no target. It is still true in a condition, unlike
// one whose handle is missing altogether.
ValueRef obj() { return ScriptValue::makeScriptObject({}); }

// At most seven significant digits are kept, so 1234.5678 becomes 1234.568. Plain notation holds
// from 0.0001 up to 9999999; 0.00001 and 10000000 switch to an exponent of at least two digits.
// Negative zero loses its sign.
TEST(ScriptNumberText, GeneralFormatWithSevenDigits) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {
      {100.0f, "100"},          {2.5f, "2.5"},
      {1.0f / 3.0f, "0.3333333"}, {0.0001f, "0.0001"},
      {0.00001f, "1E-05"},      {10000000.0f, "1E+07"},
      {12345678.0f, "1.234568E+07"}, {-1.5f, "-1.5"},
      {0.1f + 0.2f, "0.3"},     {1234567.0f, "1234567"},
      {9999999.0f, "9999999"},  {0.0f, "0"},
      {-0.0f, "0"},             {1e-10f, "1E-10"},
      {3.4028235e38f, "3.402823E+38"}, {1234.5678f, "1234.568"},
      {0.000123456f, "0.000123456"},   {-0.00001f, "-1E-05"},
      {std::numeric_limits<float>::quiet_NaN(), "NaN"},
      {std::numeric_limits<float>::infinity(), "Infinity"},
      {-std::numeric_limits<float>::infinity(), "-Infinity"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(formatNumber(c.value), c.text) << c.value;
    EXPECT_EQ(num(c.value)->getStringValue(), c.text);
  }
}

// Spaces around the number are allowed, spaces within it are not. A number too small for a float
// parses as 0 (1e-50), but one too large is refused (1e50). "NaN" is refused too, although
// formatNumber() writes it.
TEST(ScriptNumberText, InvariantParsing) {
  struct Case {
    const char* text;
    bool parses;
    float value;
  };
  const Case cases[] = {
      {"5", true, 5},      {" 5 \t", true, 5}, {"-2.5", true, -2.5f}, {"+3", true, 3},
      {"1e3", true, 1000}, {"1E-2", true, 0.01f}, {".5", true, 0.5f}, {"5.", true, 5},
      {"1e-50", true, 0},  {"abc", false, 0},  {"", false, 0},       {"1,5", false, 0},
      {"0x10", false, 0},  {"1 000", false, 0}, {"1e", false, 0},    {"--1", false, 0},
      {"1e50", false, 0},  {".", false, 0},     {"5abc", false, 0},  {"NaN", false, 0},
  };
  for (const Case& c : cases) {
    // Starts at -1 so that a refused text is seen to set the result to 0 and not leave it alone.
    float f = -1.0f;
    EXPECT_EQ(tryParseNumber(c.text, f), c.parses) << c.text;
    EXPECT_FLOAT_EQ(f, c.value) << c.text;
    EXPECT_FLOAT_EQ(str(c.text)->getFloatValue(), c.value) << c.text;
    // Empty text counts as non-numerical as well, since it does not parse.
    EXPECT_EQ(str(c.text)->isNonNumericalString(), !c.parses) << c.text;
  }
}

// Number to text must not follow the device's decimal comma: the text is
// read back with "." and a comma would turn 2.5 into 0.
struct CommaDecimals : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  // One byte of value 3 asks for groups of three digits; a stream following this locale would
  // print 1000 as 1.000.
  std::string do_grouping() const override { return "\3"; }
};

TEST(ScriptNumberText, IgnoresTheDeviceLocale) {
  // The new locale takes ownership of the facet, so nothing here deletes it.
  const std::locale savedGlobal = std::locale::global(std::locale(std::locale::classic(), new CommaDecimals));
  const char* previous = std::setlocale(LC_ALL, nullptr);
  // Copied at once, because a later setlocale() call may overwrite the text behind the returned
  // pointer.
  const std::string savedC = previous ? previous : "C";
  // If the locale is not installed, the call changes nothing, and the C++ locale set above still
  // puts the formatting to the test.
  std::setlocale(LC_ALL, "de_DE.UTF-8");  // when installed
  EXPECT_EQ(formatNumber(2.5f), "2.5");
  EXPECT_EQ(formatNumber(12345678.0f), "1.234568E+07");
  EXPECT_EQ(formatVector({1000.0f, 2.5f, -3.0f}), "(1000.00, 2.50, -3.00)");
  EXPECT_FLOAT_EQ(str("2.5")->getFloatValue(), 2.5f);
  // A comma is no decimal point even under a comma locale, so the whole text fails to parse and
  // counts as 0.
  EXPECT_FLOAT_EQ(str("2,5")->getFloatValue(), 0.0f);
  // Both locales belong to the whole process and are put back so that later tests do not run with
  // decimal commas.
  std::setlocale(LC_ALL, savedC.c_str());
  std::locale::global(savedGlobal);
}

TEST(ScriptValueText, TextOfEveryKind) {
  FakeScene scene;
  const auto crate = scene.add("Crate");
  TestContext context;
  EXPECT_EQ(vec(1, 2.5f, -3)->getStringValue(), "(1.00, 2.50, -3.00)");
  // Components are rounded to two places: 0.005 becomes 0.01, and -0.001 becomes 0.00 without a
  // minus sign.
  EXPECT_EQ(vec(-0.001f, 0.004f, 0.005f)->getStringValue(), "(0.00, 0.00, 0.01)");
  EXPECT_EQ(ScriptValue::makeScriptObject(FakeScene::scriptObjectOf(crate))->getStringValue(), "[Object=Crate]");
  // An array's plain text does not show its elements; they appear in ToString() only.
  EXPECT_EQ(ScriptValue::makeArray({num(1)})->getStringValue(), "[Object=GenericSVMObject]");
  // The context has no variable x, so the value reads as empty text and not as its own name.
  EXPECT_EQ(ScriptValue::makeVariable("x", &context)->getStringValue(), "");
  EXPECT_EQ(ScriptValue::makeNull()->getStringValue(), "");

  EXPECT_EQ(num(2.5f)->ToString(), "ScriptValue[Float,2.5]");
  EXPECT_EQ(str("hi")->ToString(), "ScriptValue[String,hi]");
  EXPECT_EQ(vec(1, 2.5f, -3)->ToString(), "ScriptValue[Vector3,(1.00, 2.50, -3.00)]");
  EXPECT_EQ(ScriptValue::makeNull()->ToString(), "ScriptValue[Null]");
  EXPECT_EQ(ScriptValue::makeArray({num(1), str("a")})->ToString(),
            "ScriptValue[SVMObject,array: [ScriptValue[Float,1], ScriptValue[String,a]]]");
  EXPECT_EQ(ScriptValue::makeScriptObject(FakeScene::scriptObjectOf(crate))->ToString(),
            "ScriptValue[SVMObject,go: Crate]");
}

// A number is true from a magnitude of 0.0001 upwards, whatever its sign. Text is true when it is
// not empty, so "0" is true. A variable value goes by its name and not by what the name holds: x
// is true here though it was never set.
TEST(ScriptValueTruth, TruthRuleByKind) {
  TestContext context;
  ValueRef bareObject = ScriptValue::makeScriptObject({});
  // Takes the handle itself away, where obj() keeps one that has no target.
  bareObject->valueGo = nullptr;
  struct Case {
    ValueRef value;
    bool truth;
    const char* what;
  };
  const Case cases[] = {
      {num(0.00009f), false, "0.00009"},
      {num(0.0001f), true, "0.0001"},
      {num(-0.00009f), false, "-0.00009"},
      {num(-1), true, "-1"},
      {str("0"), true, "text 0"},
      {str(""), false, "empty text"},
      {vec(1, 1, 1), false, "vector"},
      {ScriptValue::makeNull(), false, "null"},
      {ScriptValue::makeVariable("x", &context), true, "named variable"},
      {ScriptValue::makeVariable("", &context), false, "unnamed variable"},
      {obj(), true, "object without target"},
      {bareObject, false, "object without handle"},
      {ScriptValue::makeStream(nullptr), false, "stream"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.value->isTrue(), c.truth) << c.what;
    EXPECT_EQ(c.value->isFalse(), !c.truth) << c.what;
  }
}

// Plus joins as soon as one side is text, so "6" + 2 is "62", while minus converts and gives 4.
// Times and divide read text on the right but count text on the left as 0: 2 * "6" is 12 and "6" *
// 2 is 0. A vector counts as 0 wherever a plain number is needed, which is why vector + 2 is 2 and
// 2 / vector is Infinity.
TEST(ScriptValueOperators, ArithmeticTable) {
  struct Case {
    // Computed while the table is being built, so all operators have run before the first check.
    ValueRef result;
    ValueType type;
    const char* text;
    const char* what;
  };
  const Case cases[] = {
      {add(str("abc"), num(1)), ValueType::String, "abc1", "text + number"},
      {add(num(1), str("abc")), ValueType::String, "1abc", "number + text"},
      {add(num(1.5f), num(2)), ValueType::Float, "3.5", "1.5 + 2"},
      {add(vec(1, 2, 3), num(2)), ValueType::Float, "2", "vector + number uses stored numbers"},
      {add(vec(1, 2, 3), vec(1, 1, 1)), ValueType::Vector3, "(2.00, 3.00, 4.00)", "vector + vector"},
      {add(vec(1, 2, 3), str("!")), ValueType::String, "(1.00, 2.00, 3.00)!", "vector + text"},
      {add(str("6"), num(2)), ValueType::String, "62", "text 6 + 2"},
      {subtract(str("6"), num(2)), ValueType::Float, "4", "text 6 - 2"},
      {multiply(str("6"), num(2)), ValueType::Float, "0", "text 6 * 2"},
      {divide(str("6"), num(2)), ValueType::Float, "0", "text 6 / 2"},
      {multiply(num(2), str("6")), ValueType::Float, "12", "2 * text 6"},
      {divide(num(6), str("2")), ValueType::Float, "3", "6 / text 2"},
      {subtract(vec(3, 3, 3), vec(1, 2, 3)), ValueType::Vector3, "(2.00, 1.00, 0.00)", "vector - vector"},
      {subtract(vec(3, 3, 3), num(1)), ValueType::Float, "-1", "vector - number"},
      {multiply(vec(1, 2, 3), num(2)), ValueType::Vector3, "(2.00, 4.00, 6.00)", "vector * 2"},
      {multiply(num(2), vec(1, 2, 3)), ValueType::Vector3, "(2.00, 4.00, 6.00)", "2 * vector"},
      {divide(vec(2, 4, 6), num(2)), ValueType::Vector3, "(1.00, 2.00, 3.00)", "vector / 2"},
      {divide(num(2), vec(1, 1, 1)), ValueType::Float, "Infinity", "number / vector"},
      {divide(num(1), num(0)), ValueType::Float, "Infinity", "1 / 0"},
      {add(nullptr, str("x")), ValueType::String, "NULLx", "missing + text"},
      {add(str("x"), nullptr), ValueType::String, "xNULL", "text + missing"},
      {subtract(nullptr, num(2)), ValueType::Float, "-2", "missing - 2"},
      {multiply(nullptr, num(2)), ValueType::Float, "0", "missing * 2"},
      {divide(nullptr, num(2)), ValueType::Float, "0", "missing / 2"},
      {less(str("10"), num(9)), ValueType::Float, "0", "text 10 < 9"},
      {less(str("abc"), num(1)), ValueType::Float, "1", "text abc < 1"},
      {moreEq(num(2), num(2)), ValueType::Float, "1", "2 >= 2"},
      {lessEq(num(3), num(2)), ValueType::Float, "0", "3 <= 2"},
      {more(vec(5, 5, 5), num(-1)), ValueType::Float, "1", "vector > -1"},
  };
  for (const Case& c : cases) {
    // Fatal, because the checks below dereference the result.
    ASSERT_TRUE(c.result) << c.what;
    EXPECT_EQ(c.result->type, c.type) << c.what;
    EXPECT_EQ(c.result->getStringValue(), c.text) << c.what;
  }
}

TEST(ScriptValueOperators, PlusWithAMissingOperandGivesTheOtherRecord) {
  const ValueRef n = num(3);
  // The result is the very record passed in and not a copy, so changing the result in place would
  // change n too.
  EXPECT_EQ(add(nullptr, n), n);
  EXPECT_EQ(add(n, nullptr), n);
  EXPECT_EQ(add(nullptr, nullptr), nullptr);
  const ValueRef a = num(1), b = num(2);
  // With both operands present a new record is made, and a script variable used as an operand
  // keeps its value.
  EXPECT_NE(add(a, b), a);
}

// Two texts compare character by character, so "5" and "5.0" differ. Numbers are equal within
// 0.001. An object counts as 1 and a vector or null as 0, so two different vectors are equal, and
// so are two different objects. A number against a word compares as text.
TEST(ScriptValueOperators, EqualityTable) {
  FakeScene scene;
  const auto crate = scene.add("Crate");
  const ValueRef crateValue = ScriptValue::makeScriptObject(FakeScene::scriptObjectOf(crate));
  struct Case {
    ValueRef a, b;
    bool equal;
    const char* what;
  };
  const Case cases[] = {
      {str("5"), num(5), true, "text 5 and number 5"},
      {str("5"), str("5.0"), false, "texts 5 and 5.0"},
      {str("abc"), str("ABC"), false, "case matters"},
      {str("abc"), str("abc"), true, "same text"},
      {num(1.0004f), num(1), true, "within 0.001"},
      {num(1.002f), num(1), false, "outside 0.001"},
      {obj(), num(0), false, "object and 0"},
      {obj(), num(1), true, "object and 1"},
      {num(1), obj(), true, "1 and object"},
      {obj(), crateValue, true, "two objects"},
      {vec(1, 2, 3), vec(4, 5, 6), true, "two vectors count 0"},
      {ScriptValue::makeNull(), num(0), true, "null and 0"},
      {num(5), str("abc"), false, "number and word compare as text"},
      {num(5), str("5"), true, "number and numeric text"},
      {str(""), num(0), false, "empty text is no number"},
  };
  for (const Case& c : cases) {
    // The member and the free function must agree, and notEquals() must be their exact opposite.
    EXPECT_EQ(c.a->myEquals(c.b)->valueFloat, c.equal ? 1.0f : 0.0f) << c.what;
    EXPECT_EQ(equals(c.a, c.b)->valueFloat, c.equal ? 1.0f : 0.0f) << c.what;
    EXPECT_EQ(notEquals(c.a, c.b)->valueFloat, c.equal ? 0.0f : 1.0f) << c.what;
  }
}

// Fractions are cut towards zero, so -2.9 gives -2. Values that do not fit an int, and NaN, give
// the smallest int whatever their sign: 3e9 does not become the largest one.
TEST(ScriptValueConversions, IntegersAndSafeReads) {
  EXPECT_EQ(num(2.9f)->getIntValue(), 2);
  EXPECT_EQ(num(-2.9f)->getIntValue(), -2);
  EXPECT_EQ(str("7.5")->getIntValue(), 7);
  EXPECT_EQ(num(std::numeric_limits<float>::quiet_NaN())->getIntValue(), std::numeric_limits<int>::min());
  EXPECT_EQ(num(3e9f)->getIntValue(), std::numeric_limits<int>::min());
  EXPECT_EQ(num(-3e9f)->getIntValue(), std::numeric_limits<int>::min());
  // The default stands in for a missing reference only; a value that is present wins over it, as 3
  // does over "d" below.
  EXPECT_EQ(ScriptValue::getIntSafe(nullptr, 7), 7);
  EXPECT_EQ(ScriptValue::getFloatSafe(nullptr, 1.5f), 1.5f);
  EXPECT_EQ(ScriptValue::getStringSafe(nullptr, "d"), "d");
  EXPECT_EQ(ScriptValue::getStringSafe(num(3), "d"), "3");
  EXPECT_TRUE(ScriptValue::isNull(nullptr));
  EXPECT_TRUE(ScriptValue::isNull(ScriptValue::makeNull()));
  // The number 0 is a value, even though null == 0 holds in the equality table.
  EXPECT_FALSE(ScriptValue::isNull(num(0)));
}

// Short hex forms repeat each digit, so the alpha 8 in #00F8 means 88, which is 136 / 255 or 8 /
// 15. Without alpha digits the colour is opaque. Whatever cannot be read as a colour, plain
// numbers included, falls back to white.
TEST(ScriptValueConversions, Colours) {
  struct Case {
    ValueRef value;
    glm::vec4 colour;
    const char* what;
  };
  const Case cases[] = {
      {str("RED"), {1, 0, 0, 1}, "name ignoring case"},
      {str("green"), {0, 1, 0, 1}, "green is full green, not the HTML one"},
      {str("yellow"), {1, 0.92156863f, 0.015686275f, 1}, "yellow"},
      {str("pink"), {1, 0.25f, 0.5f, 1}, "pink"},
      {str("#FF000080"), {1, 0, 0, 128 / 255.0f}, "RRGGBBAA"},
      {str("#0f0"), {0, 1, 0, 1}, "RGB"},
      {str("#00F8"), {0, 0, 1, 8 / 15.0f}, "RGBA"},
      {str("#336699"), {0.2f, 0.4f, 0.6f, 1}, "RRGGBB"},
      {str("orange"), {1, 165 / 255.0f, 0, 1}, "HTML name"},
      {str("#12345"), {1, 1, 1, 1}, "five digits"},
      {str("#GG0000"), {1, 1, 1, 1}, "not hexadecimal"},
      {str("no such colour"), {1, 1, 1, 1}, "unknown word"},
      {num(3), {1, 1, 1, 1}, "number"},
      {vec(0.1f, 0.2f, 0.3f), {0.1f, 0.2f, 0.3f, 1}, "vector"},
  };
  for (const Case& c : cases) {
    const glm::vec4 got = c.value->getColor();
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], c.colour[i], 1e-5f) << c.what << " component " << i;
  }
}

TEST(ScriptValueConversions, AddToValueChangesTheSharedRecord) {
  eng::LogCapture log;
  const ValueRef text = str("a");
  // A second reference to the same record, used to show that the change reaches every holder.
  const ValueRef holder = text;
  // Text is extended and not added to, so "a" and 5 make "a5".
  text->addToValue(5);
  EXPECT_EQ(holder->getStringValue(), "a5");
  const ValueRef n = num(1);
  n->addToValue(-3);
  EXPECT_EQ(n->valueFloat, -2.0f);
  const ValueRef v = vec(1, 2, 3);
  // Vectors are left as they were and a warning is logged, which the capture opened at the top of
  // the test picks up.
  v->addToValue(1);
  EXPECT_EQ(v->getVec3(), glm::vec3(1, 2, 3));
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "addToValue: not handled for Vector3"));
}

TEST(ScriptValueConversions, VectorsAndPositions) {
  FakeScene scene;
  const auto crate = scene.add("Crate");
  scene.objects[crate].position = {4, 5, 6};
  const ValueRef v = vec(1, 2, 3);
  v->setY(9);
  EXPECT_EQ(v->getVec3(), glm::vec3(1, 9, 3));
  const ValueRef n = num(1);
  // Setting a component does nothing on a value that is no vector, and a number reads as the zero
  // vector.
  n->setX(5);
  EXPECT_EQ(n->getVec3(), glm::vec3(0));

  // Filled with 7 so that the zeros expected next must have been written by the call.
  glm::vec3 position(7);
  // The returned flag does not mean success: a missing value gives true and zeros, while an object
  // gives false although its position is filled in.
  EXPECT_TRUE(ScriptValue::resolveVec3(nullptr, position));
  EXPECT_EQ(position, glm::vec3(0));
  EXPECT_FALSE(ScriptValue::resolveVec3(ScriptValue::makeScriptObject(FakeScene::scriptObjectOf(crate)), position));
  EXPECT_EQ(position, glm::vec3(4, 5, 6));
  // An array shares the object type but has no position, so it reads as zero.
  EXPECT_EQ(ScriptValue::makeArray({})->getVec3OrPosition(), glm::vec3(0));
}

TEST(ScriptValueArrays, ElementsAndBounds) {
  const ValueRef first = num(10);
  const ValueRef array = ScriptValue::makeArray({first, num(20), num(30)});
  EXPECT_TRUE(array->isArray());
  EXPECT_EQ(array->getArraySize(), 3);
  // Elements are handed out as the stored records, so changing one changes the array's content.
  EXPECT_EQ(array->getArrayElement(0), first);
  // An index below 0 or past the end gives no value and does not wrap around.
  EXPECT_EQ(array->getArrayElement(-1), nullptr);
  EXPECT_EQ(array->getArrayElement(3), nullptr);
  // Picking from an empty array gives no value.
  EXPECT_EQ(ScriptValue::makeArray({})->getRandomArrayElement(), nullptr);
  EXPECT_EQ(num(1)->getArraySize(), 0);
  EXPECT_FALSE(obj()->isArray());

  array->shuffleArray();
  // The sum does not depend on the order, so 10 + 20 + 30 = 60 holds for any shuffle and still
  // shows a lost or doubled element.
  float sum = 0;
  for (int i = 0; i < 3; ++i) sum += array->getArrayElement(i)->valueFloat;
  EXPECT_EQ(sum, 60.0f);
  const ValueRef picked = array->getRandomArrayElement();
  ASSERT_TRUE(picked);
  EXPECT_TRUE(picked->valueFloat == 10 || picked->valueFloat == 20 || picked->valueFloat == 30);
}

TEST(ScriptValueVariables, ReadThroughTheirContextAndSurviveIt) {
  // Declared outside the block so that it outlives the context it reads from.
  ValueRef name;
  {
    TestContext context;
    context.vars.setVariableInternal("x", num(5));
    // Holds the name and the context, and looks the number up on each read.
    name = ScriptValue::makeVariable("x", &context);
    EXPECT_EQ(name->getFloatValue(), 5.0f);
    EXPECT_EQ(name->getVariableName(), "x");
  }
  // The context is gone: the value reads nothing instead of freed memory.
  EXPECT_EQ(name->getFloatValue(), 0.0f);
}

// A path that already has a file part is kept. A bare name is given one, which is empty when there
// is no context to supply it, hence "::Main". Empty text stays empty.
TEST(ScriptValueVariables, FunctionPaths) {
  EXPECT_EQ(str("file.txt::Main")->getFullFunctionName(nullptr), "file.txt::Main");
  EXPECT_EQ(str("")->getFullFunctionName(nullptr), "");
  EXPECT_EQ(str("Main")->getFullFunctionName(nullptr), "::Main");
}

}  // namespace
