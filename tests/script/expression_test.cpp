/*
 * Checks the script expression language in two stages, first from text to tree and then from tree
 * to value. The tree tests go through treeOf and compare the dumped prefix form, so a change of
 * grouping shows up even where the computed number stays the same. The evaluation tests run
 * statements in a TestContext and read the variables back. Those variables persist between eval
 * calls on one context, so the order of statements inside a test matters. Where an error is
 * expected, a LogCapture is created before the text is parsed or run, and the message is looked up
 * in it.
 */
#include "script/parse_ast.h"
#include "script/script_ast.h"
#include "script/script_value.h"
#include "script_test_support.h"

#include "engine/log.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace SVM;
using script_test::TestBuiltins;
using script_test::TestContext;

// The tree of an expression in prefix form, or "<none>" when it cannot be built.
std::string treeOf(std::string_view text, ScriptConstantResolver* resolver = nullptr) {
  ParseAST parser;
  auto tree = parser.parseAST(text, resolver);
  return tree ? tree->dump() : "<none>";
}

TEST(ScriptExpressionTrees, ShapeOfTrees) {
  eng::LogCapture log;
  struct Case {
    const char* text;
    const char* tree;
  };
  // Operators of equal rank group to the right: "10-5-2" is 10-(5-2). "=" and "==" share a rank,
  // so whichever stands first becomes the root, while "&&" and "||" split before "=", and "x = a
  // && b" assigns a alone. A second operand without an operator between is dropped, as in "a b".
  const Case cases[] = {
      {"2+2*2", "(+ 2 (* 2 2))"},
      {"(2+2)*2", "(* (+ 2 2) 2)"},
      {"10-5-2", "(- 10 (- 5 2))"},
      {"8/4/2", "(/ 8 (/ 4 2))"},
      {"a = b == c", "(= a (== b c))"},
      {"a == b = c", "(== a (= b c))"},
      {"x = a && b", "(&& (= x a) b)"},
      {"a || b && c", "(|| a (&& b c))"},
      {"a b", "a"},
      {"1 2 + 3", "(+ 1 3)"},
      {".5", "5"},
      {"1.2.3", "1.2"},
      {"a = -5", "(= a -5)"},
      {"f(-5)", "(f -5)"},
      {"f(1, -5)", "(f 1 -5)"},
      {"2 - -5", "(- 2 -5)"},
      {"2/-3", "(/ 2 -3)"},
      {"2*-3", "(* 2 -3)"},
      {"0-5", "(- 0 5)"},
      {"(2)", "2"},
      {"f((2))", "(f 2)"},
      {"f()", "(f)"},
      {"f (1)", "(f 1)"},
      {"f(a, (b, c))", "(f a (Comma))"},
      {"f(g(1, 2), 3)", "(f (g 1 2) 3)"},
      {"f((1, 2), 3)", "(f (Comma) 3)"},
      {"f(g(h(1)), (2), k())", "(f (g (h 1)) 2 (k))"},
      {"f(a ( b, c)", "<none>"},
      {"x != y", "(!= x y)"},
      {"var x = 5", "(= var 5)"},
      {"\"abc", "\"abc \""},
      {"\"a;b\" + c", "(+ \"a;b\" c)"},
      {"a % b", "a"},
      {"$Name.x + self.y", "(+ $Name.x self.y)"},
      {"g_array.Count", "g_array.Count"},
      {"x += 1", "(+= x 1)"},
      {"x -= 1 <= 2", "(-= x (<= 1 2))"},
      {"a >= b", "(>= a b)"},
      {"a & b | c", "a"},
      {"!(a)", "(Brace_Close)"},
  };
  for (const Case& c : cases) EXPECT_EQ(treeOf(c.text), c.tree) << c.text;
}

TEST(ScriptExpressionTrees, TextsThatCannotBeBuilt) {
  // A minus sign builds as part of a number after an operator or in an argument list ("a = -5" and
  // "f(-5)" in the table above), but not at the start of the text or inside a plain bracket, and
  // not before a name.
  const char* cases[] = {"-5", "-1", "a = -b", "a = (-5)", "2*(-5)", "((2))", "!x", "", "   ", "1 +", "* 2",
                         "f(1,,2)", "f(1,)", "a = ", "()"};
  for (const char* text : cases) {
    // A new capture for each text ensures that the message found below was logged for this text
    // and not for an earlier one.
    eng::LogCapture log;
    EXPECT_EQ(treeOf(text), "<none>") << text;
    EXPECT_TRUE(log.contains(eng::LogLevel::Error, std::string("parseAST: has failed for ") + text + "!")) << text;
  }
}

TEST(ScriptExpressionTrees, UnbalancedBracketsAreLoggedAndBuilt) {
  eng::LogCapture log;
  // The call survives without its argument. The logged text ends in a space that the input does
  // not have, just like the unclosed "abc row in the shape table.
  EXPECT_EQ(treeOf("f(1"), "(f)");
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "Unmatched brace in script AST string: \"f(1 \"!!!"));
  // An opening bracket without its partner hides the rest of the text.
  EXPECT_EQ(treeOf("(1+2"), "<none>");
}

TEST(ScriptExpressionTrees, NestingDepthIsLimited) {
  eng::LogCapture log;
  std::string deep;
  // Because sums group to the right, each "+" adds one level of nesting. This text has 3000 of
  // them and must be refused with an error instead of exhausting the stack.
  for (int i = 0; i < 3000; ++i) deep += "1+";
  deep += "1";
  EXPECT_EQ(treeOf(deep), "<none>");
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "nested deeper than"));

  std::string longSum;
  // 500 plus signs stay below the limit. They join 501 ones, and 501 is exact in a float, so the
  // comparison needs no tolerance.
  for (int i = 0; i < 500; ++i) longSum += "1+";
  longSum += "1";
  TestContext context;
  const ValueRef v = context.eval(longSum);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->getFloatValue(), 501.0f);
}

// Gives the three answers a resolver can give: a number that replaces the name, another name, or
// kind Null for a name that is no constant.
class Resolver : public ScriptConstantResolver {
 public:
  std::string resolveConstant(std::string_view name, ValueType& kind) override {
    if (name == "GS_TWO") {
      kind = ValueType::Float;
      return "2";
    }
    if (name == "alias") return "other";  // kind stays String
    // Null is what keeps the name: in "alias + x" the tree still shows x although the returned
    // text is empty.
    kind = ValueType::Null;
    return {};
  }
};

TEST(ScriptExpressionTrees, ConstantsReplaceNamesWhileBuilding) {
  Resolver resolver;
  // The last of these three shows that a name directly before a bracket is a function name and
  // stays as written, even though the resolver knows it.
  EXPECT_EQ(treeOf("GS_TWO * 3", &resolver), "(* 2 3)");
  EXPECT_EQ(treeOf("alias + x", &resolver), "(+ other x)");
  EXPECT_EQ(treeOf("GS_TWO(1)", &resolver), "(GS_TWO 1)");
}

TEST(ScriptExpressionEvaluation, ReferenceValues) {
  TestBuiltins builtins;
  struct Case {
    const char* text;
    float value;
    float within;
  };
  // A tolerance of 0 demands the exact value. The results follow the grouping to the right:
  // "10-5-2" is 10-3 = 7 and "8/4/2" is 8/2 = 4. Unset names count as 0, and the text "5" equals
  // the number 5.
  const Case cases[] = {
      {"(2+2)*2", 8, 0},       {"2+2*2", 6, 0},          {"2+2*1+1", 5, 0},       {"(2+2)*(1+1)", 8, 0},
      {"4*4 + 2*2", 20, 0},    {"3.14 + 2.86", 6, 1e-5f}, {"993 + 7", 1000, 0},   {"7-7 < 6", 1, 0},
      {"4 < 6", 1, 0},         {"4 > 6", 0, 0},          {"(4*4)*0.1 > 6", 0, 0}, {"3==2", 0, 0},
      {"2==2", 1, 0},          {"22+22 == 44", 1, 0},    {"5 == 0", 0, 0},        {"44 == 44", 1, 0},
      {"2*sin(1.57)", 2, 0.1f}, {"sin(3.14)", 0, 0.1f},  {"sin(1.57)", 1, 0.1f},
      {"asin(sqrt(4)/2)", 1.5707964f, 0.1f},           {"10-5-2", 7, 0},        {"8/4/2", 4, 0},
      {"0-5", -5, 0},          {"2 - -5", 7, 0},         {"2/-4", -0.5f, 0},      {"2*-3", -6, 0},
      {"x == y", 1, 0},        {"x != y", 0, 0},         {"u == 0", 1, 0},        {"\"5\" == 5", 1, 0},
      {"1 && 0", 0, 0},        {"1 || 0", 1, 0},         {"\"\" || 0", 0, 0},     {"argCount()", 0, 0},
      {"argCount(1, 2, 3)", 3, 0}, {"argCount(1,2,3,4,5,6,7,8,9,10)", 10, 0},
  };
  for (const Case& c : cases) {
    // With a new context per row, x, y and u are unset in each of them.
    TestContext context;
    const ValueRef v = context.eval(c.text);
    ASSERT_TRUE(v) << c.text;
    EXPECT_NEAR(v->getFloatValue(), c.value, c.within) << c.text;
  }
}

TEST(ScriptExpressionEvaluation, AssignmentsInOneContext) {
  TestContext context;
  struct Step {
    const char* text;
    const char* variable;
    float value;
  };
  context.eval("txt = \"hello\"");
  EXPECT_EQ(context.text("txt"), "hello");
  // Each step builds on the ones before, so rows cannot be moved. z is 3.14 + 0.86 = 4, and a then
  // runs through 4, 5, 9, 10, 20, 30, 40, 30, 60 and 15. A compound assignment takes its whole
  // right side: "a += 5*one+5*one" adds 10.
  const Step steps[] = {
      {"one = 1", "one", 1},      {"x = 3.14", "x", 3.14f},   {"y = x * 2", "y", 6.28f},
      {"z = x + 86*0.01", "z", 4}, {"a = z", "a", 4},         {"a += 1", "a", 5},
      {"a += 2*2", "a", 9},       {"a += one", "a", 10},      {"a += one*10", "a", 20},
      {"a += 10*one", "a", 30},   {"a += 5*one+5*one", "a", 40}, {"a -= 10", "a", 30},
      {"a *= 2", "a", 60},        {"a /= 4", "a", 15},
  };
  for (const Step& s : steps) {
    context.eval(s.text);
    EXPECT_NEAR(context.number(s.variable), s.value, 1e-5f) << s.text;
  }
}

TEST(ScriptExpressionEvaluation, CompoundAssignmentToAnUnsetVariable) {
  TestContext context;
  // Each statement uses a new name, so its left side is unset. Numeric operators take that as 0,
  // but joining with text spells it NULL.
  context.eval("a += 5");
  EXPECT_EQ(context.number("a"), 5);
  context.eval("t += \"x\"");
  EXPECT_EQ(context.text("t"), "NULLx");
  context.eval("s -= 2");
  EXPECT_EQ(context.number("s"), -2);
  context.eval("m *= 2");
  EXPECT_EQ(context.number("m"), 0);
  context.eval("d /= 2");
  EXPECT_EQ(context.number("d"), 0);
}

// The stand-in 0 for missing operands must never end up in a variable: a
// later in-place change (addToValue) would change every missing operand.
TEST(ScriptExpressionEvaluation, MissingValuesAreStoredAsTheirOwnZero) {
  TestContext context;
  context.eval("y += z");
  context.eval("w = nothing");
  for (const char* name : {"y", "w"}) {
    const ValueRef v = context.getVariable(name);
    ASSERT_TRUE(v) << name;
    // This compares the objects, not their numbers, since both are 0.
    EXPECT_NE(v, ScriptAST::NullVariable()) << name;
    v->addToValue(5);
  }
  EXPECT_EQ(ScriptAST::NullVariable()->valueFloat, 0.0f);
}

TEST(ScriptExpressionEvaluation, ValuesAreSharedNotCopied) {
  TestContext context;
  context.eval("b = \"text\"");
  context.eval("a = b");
  // Equality here means the same object: assignment stores the value that b holds, while "+"
  // builds a new one.
  EXPECT_EQ(context.getVariable("a"), context.getVariable("b"));
  context.eval("c = b + \"\"");
  EXPECT_NE(context.getVariable("c"), context.getVariable("b"));
}

TEST(ScriptExpressionEvaluation, BothSidesRunAndTheLeftIsReadLast) {
  TestContext context;
  context.eval("a = 1");
  // The right side runs first and sets a to 5, then the left is read, giving 5+5 = 10. Reading the
  // left first would give 1+5 = 6.
  EXPECT_EQ(context.eval("a + (a = 5)")->getFloatValue(), 10.0f);
  context.eval("a = 2");
  context.eval("b = 0");
  // The tree is (&& (= x a) b), so x receives 2 while the whole expression yields 0.
  const ValueRef v = context.eval("x = a && b");
  EXPECT_EQ(v->getFloatValue(), 0.0f);
  EXPECT_EQ(context.number("x"), 2.0f);
  // "&&" does not stop at a false left side: the assignment to n still runs.
  context.eval("0 && (n = 1)");
  EXPECT_EQ(context.number("n"), 1.0f);
}

TEST(ScriptExpressionEvaluation, ScriptFunctionResultsArriveLater) {
  TestBuiltins builtins;
  TestContext context;
  // No value exists yet, so eval returns null, x stays unset and its name is noted in
  // delayedTargets.
  EXPECT_EQ(context.eval("x = startThread()"), nullptr);
  EXPECT_EQ(context.delayedTargets, std::vector<std::string>{"x"});
  EXPECT_EQ(context.getVariable("x"), nullptr);
  // The right side's call type passes up through an operator on its right.
  context.eval("y = 1 + startThread()");
  EXPECT_EQ(context.delayedTargets.back(), "y");
  // On the left of an operator the result is lost and counts 0.
  context.eval("z = startThread() + 1");
  // The two entries are still x and y. z was assigned at once, as 0 + 1.
  EXPECT_EQ(context.delayedTargets.size(), 2u);
  EXPECT_EQ(context.number("z"), 1.0f);
}

TEST(ScriptExpressionEvaluation, ErrorsGiveNoValue) {
  eng::LogCapture log;
  TestContext context;
  EXPECT_EQ(context.eval("nosuch(1)"), nullptr);
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "Function nosuch not found!"));
  // The failed call gives no value, yet the assignment still goes through and stores 0.
  context.eval("q = nosuch()");
  EXPECT_EQ(context.number("q"), 0.0f);

  // This text does build a tree, (Brace_Close) in the shape table, and fails when it is evaluated.
  // The count of 1 below shows that the two nosuch calls did not add to astErrors.
  EXPECT_EQ(context.eval("!(a)"), nullptr);
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "TODO - Brace_Close"));
  EXPECT_EQ(context.astErrors, 1);
}

}  // namespace
