/*
 * Parses short scripts and checks how their blocks are joined into loops, branches and jumps. Some
 * tests run the function MyTest and compare static variables afterwards, which shows the effect of
 * the links; others print the links themselves as text and compare block numbers. Faulty scripts
 * are covered too: they still parse, and the fault shows in the log and in the links that result.
 * Scripts are parsed afresh for each case, so static variables start from their declared values.
 */
#include "parse_helpers.h"
#include "script_test_support.h"

#include "engine/log.h"

#include <gtest/gtest.h>

namespace {

using namespace SVM;
using script_test::parse;
using script_test::runFunction;
using script_test::staticNumber;
using script_test::staticText;

// A script in two parts with the values g_a and g_b must hold after it has run. The statics stay
// outside the function because they are read back from the parsed file when the function is over.
struct Program {
  const char* statics;
  const char* body;
  float a;
  float b;
};

// Runs "void MyTest() { body }" after the static declarations and reads g_a, g_b.
void expectProgram(const Program& p) {
  const std::string text = std::string(p.statics) + "\nvoid MyTest() {\n" + p.body + "\n}\n";
  const auto parsed = parse(text);
  // A failed ASSERT leaves this helper but not the test that called it, so the programs after a
  // broken one still run.
  ASSERT_TRUE(parsed.file) << p.body;
  // The bound turns a wrongly linked loop into a failure that names its body; a loop whose exit
  // link is missing would otherwise show up only as wrong numbers or a hang.
  ASSERT_LT(runFunction(*parsed.file, "MyTest"), 100000) << "did not end: " << p.body;
  EXPECT_EQ(staticNumber(*parsed.file, "g_a"), p.a) << p.body;
  EXPECT_EQ(staticNumber(*parsed.file, "g_b"), p.b) << p.body;
}

TEST(ScriptBlockLinking, LoopsBreakContinueAndGoto) {
  eng::LogCapture log;
  const char* zero = "static_var g_a = 0; static_var g_b = 0;";
  const char* set = "static_var g_a = 1234; static_var g_b = 5678;";
  // The large amounts sit in code that must be skipped, so a wrong jump shows in the sum. In the
  // first program five rounds add 4 each, the 40 after continue is passed over, and 400 follows
  // the loop: 420. That g_a ends at 5 shows that continue still runs the loop's step. In the
  // program with 56, five full rounds add 1 + 10, and the sixth adds 1 before it breaks.
  const Program programs[] = {
      {zero, "for(g_a = 0; g_a < 5; g_a += 1) { g_b += 4; continue; g_b += 40; } g_b += 400;", 5, 420},
      {zero,
       "for(g_a = 0; g_a < 5; g_a += 1) { g_b += 4; while(0) { g_b += 10000; } continue; "
       "while(1) { g_b += 10000; } g_b += 1000; g_b += 40; } g_b += 400;",
       5, 420},
      {set, "while(1) { goto skipper; g_b += 1; g_b += 10; skipper: g_a += 1; break; }", 1235, 5678},
      {set, "while(1) { goto outside; g_b += 1; g_b += 10; g_a += 1; } outside:", 1234, 5678},
      {set, "while(1) { break; g_b += 1; g_b += 10; g_a += 1; }", 1234, 5678},
      {zero,
       "while(1) { g_b += 1; if(g_a == 5) { break; while(1) { g_b += 10000; } g_b += 1000; } g_b += 10; g_a += 1; }",
       5, 56},
      {zero, "for(g_a = 0; g_a < 5; g_a += 1) { g_b += 4; break; g_b += 40; } g_b += 400;", 0, 404},
      {"static_var g_a = 0; static_var g_b = 0; static_var g_step = 1;",
       "for(g_a = 0; g_a < 5; g_a += g_step) { g_b += 2; if(g_a == 3) { break; } }", 3, 8},
      {"static_var g_a = 0; static_var g_b = 0; static_var g_step = 1;",
       "for(g_a = 0; g_a < 5; g_a += g_step) { g_b += 2; }", 5, 10},
      {zero, "while(g_a < 16 && g_b != 2) { g_a += 2; g_b += 1; }", 4, 2},
  };
  for (const Program& p : programs) expectProgram(p);
}

TEST(ScriptBlockLinking, IfChains) {
  eng::LogCapture log;
  const char* one = "static_var g_a = 1; static_var g_b = 0;";
  // Every branch writes its own number, so the result names the branch that ran. In the last
  // program x is 5 and y is 15: x < 1 and y > 225 are both false, giving 666655, while y != 16 is
  // true, giving 222255.
  const Program programs[] = {
      {one, "if(0) { g_a = 3; } else if(0) { g_a = 5; }", 1, 0},
      {one,
       "if(0) { g_a = 1; } else if(0) { g_a = 2; } else if(0) { g_a = 3; } else if(0) { g_a = 4; } "
       "else if(1) { g_a = 5; } else if(0) { g_a = 6; } else if(0) { g_a = 7; }",
       5, 0},
      {one,
       "if(0) { g_a = 1001; } else if(1) { if(0) { g_a = 1003; } else if(0) { g_a = 1004; } else { g_a = 1005; } } "
       "else if(1) { g_a = 1006; } else if(1) { g_a = 1007; }\n"
       "if(0) { g_b = 9991; } else if(1) { g_b = 9992; } else if(1) { g_b = 9993; } else if(0) { g_b = 9994; }",
       1005, 9992},
      {one, "if(0) { g_a = 3; } else { g_a = 5; }", 5, 0},
      {one, "if(1) { g_a = 3; } else { g_a = 5; }", 3, 0},
      {one, "if(0) { g_a = 3; } else { if(1) { g_a = 7; } else { g_a = 5; } }", 7, 0},
      {one,
       "x = 5; y = 15; if(x < 1 || y > 225) { g_a = 9999; } else { g_a = 666655; } "
       "if(x == 4 || y != 16) { g_b = 222255; } else { g_b = 3333; }",
       666655, 222255},
  };
  for (const Program& p : programs) expectProgram(p);
}

TEST(ScriptBlockLinking, StaticVariablesChangedByFunctions) {
  script_test::TestBuiltins builtins;
  script_test::FakeProperties properties;
  struct Case {
    const char* text;
    const char* variable;
    const char* value;
  };
  // The operators depend on the types held: += joins when the left side is a text, so "test" and
  // 123 give "test123", but adds when both are numbers, so 2 and 3 give 5. In the case with t and
  // s, t keeps "a" while s grows to "ab1", and t + s is "aab1".
  const Case cases[] = {
      {"static_var g_a = \"te\"; void MyTest() { g_a += \"st\"; }", "g_a", "test"},
      {"static_var g_a = \"te\"; void MyTest() { g_a += \"st\"; g_a += 123; }", "g_a", "test123"},
      {"static_var g_a = 2; void MyTest() { g_a += 3; }", "g_a", "5"},
      // Appending to a text leaves every other holder of the old text alone.
      {"static_var g_a = \"te\"; static_var g_b; void MyTest() { g_b = g_a; g_a += \"st\"; }", "g_b", "te"},
      {"static_var g_a = \"te\"; static_var g_b; void MyTest() { g_b = g_a; g_a += \"st\"; }", "g_a", "test"},
      {"static_var g_a; void MyTest() { s = \"a\"; t = s; s += \"b\"; s += 1; g_a = t + s; }", "g_a", "aab1"},
      {"static_var g_a = (2+2); void MyTest() { g_a *= 4; }", "g_a", "16"},
      {"static_var g_a = 5435340; static_var g_b = 12312; void MyTest() { g_a = 10 * 3; g_b = 10 / 5; }", "g_a", "30"},
      {"static_var g_a = 5435340; static_var g_b = 12312; void MyTest() { g_a = 10 * 3; g_b = 10 / 5; }", "g_b", "2"},
      {"static_var g_array = makeArray(2020, 10, 30); static_var g_a; void MyTest() { g_a = g_array.Count; }", "g_a",
       "3"},
      {"static_var g_array = makeArray(2020, 10, 30); static_var g_b; void MyTest() { g_b = getArrayElement(g_array,1); }",
       "g_b", "10"},
  };
  for (const Case& c : cases) {
    eng::LogCapture log;
    const auto parsed = parse(c.text);
    ASSERT_TRUE(parsed.file) << c.text;
    runFunction(*parsed.file, "MyTest");
    EXPECT_EQ(staticText(*parsed.file, c.variable), c.value) << c.text;
  }
}

TEST(ScriptBlockLinking, FunctionHeaders) {
  eng::LogCapture log;
  // A header is read as a type followed by a name, and the parameters as further pairs of the same
  // kind. The third function has no type, so MyTest is taken for the type and "(" for the name. In
  // f(a, b) the pairs become "a ," and "b )", which uses up the closing bracket and leads to the
  // error about a missing one.
  const auto parsed = parse("void MyTest() { }\nvoid AddToVar(var extra, var amount) { }\nMyTest() { }\nvoid f(a, b) { }");
  ASSERT_TRUE(parsed.file);
  const auto& funcs = parsed.file->funcs;
  ASSERT_EQ(funcs.size(), 4u);
  EXPECT_EQ(funcs[0]->name, "MyTest");
  EXPECT_TRUE(funcs[0]->args.empty());
  EXPECT_EQ(funcs[1]->name, "AddToVar");
  ASSERT_EQ(funcs[1]->args.size(), 2u);
  EXPECT_EQ(funcs[1]->args[0].name, "extra");
  EXPECT_EQ(funcs[1]->args[1].name, "amount");
  EXPECT_EQ(funcs[2]->name, "");
  EXPECT_TRUE(log.contains(eng::LogLevel::Error,
                           "Error in function header - expected (. Check type MyTest and name ( from file t.txt!"));
  // The faulty third function stays in the list with an empty name, so it does not hide the first
  // MyTest from a search by name.
  EXPECT_EQ(parsed.file->findFunction("MyTest"), funcs[0].get());
  ASSERT_EQ(funcs[3]->args.size(), 2u);
  EXPECT_EQ(funcs[3]->args[0].name, ",");
  EXPECT_EQ(funcs[3]->args[1].name, ")");
  EXPECT_EQ(funcs[3]->name, "f");
  EXPECT_TRUE(log.contains(eng::LogLevel::Error,
                           "Error in function header. Missing ). Check type void and name f from file t.txt!"));
}

// The link targets of each block, as "index:kind->target index".
std::string links(const ScriptFunction& f) {
  std::string out;
  for (const ScriptBlock* b : f.blocks) {
    auto add = [&](const char* what, const ScriptBlock* t) {
      if (!t) return;
      if (!out.empty()) out += " ";
      out += std::to_string(b->indexInFunction) + what + std::to_string(t->indexInFunction);
    };
    // The expected strings depend on this order: for one block the f link comes first, then a,
    // then o. Links that are null leave no text, so a function without links gives an empty
    // string.
    add("f", b->jumpIfFalse);
    add("a", b->alwaysJumpTowards);
    add("o", b->myOwnerIf);
  }
  return out;
}

// Numbers count blocks, and a loop or if header is one block, even a for with its three parts. In
// "while(x) { y = 1; }" the header is 2, its "{" 3, the statement 4 and its "}" 5: the header
// links to 5 when false, and 5 links back to 2. In the if chain the "}" blocks are joined one to
// the next, 4 to 7 to 10. Both break and continue link to the loop's "}", so their targets alone
// do not tell them apart.
TEST(ScriptBlockLinking, LinkTargets) {
  eng::LogCapture log;
  struct Case {
    const char* body;
    const char* links;  // f = jumpIfFalse, a = alwaysJumpTowards, o = myOwnerIf
  };
  // Block 0 is the header, 1 the body's "{".
  const Case cases[] = {
      {"while(x) { y = 1; }", "2f5 5a2"},
      {"for(i = 0; i < 2; i += 1) { }", "2f4 4a2"},
      {"if(a) { } else if(b) { } else { }", "2f4 4a7 4o2 5f7 7a10 7o5"},
      {"if(a) { } y = 1;", "2f4 4o2"},
      {"while(1) { break; continue; }", "2f6 4a6 5a6 6a2"},
      {"l: goto l;", "3a2"},
      {"while(1) { if(x) { break; } }", "2f8 4f7 6a8 7o4 8a2"},
      // A break outside any loop links to the "}" of the first loop after it
      // that is reached at its own depth or further out.
      {"if(c) { break; } while(1) { }", "2f5 4a8 5o2 6f8 8a6"},
  };
  for (const Case& c : cases) {
    const auto parsed = parse(std::string("void f() { ") + c.body + " }");
    ASSERT_TRUE(parsed.file) << c.body;
    EXPECT_EQ(links(*parsed.file->funcs[0]), c.links) << c.body;
  }
}

TEST(ScriptBlockLinking, FaultyControlFlowIsReported) {
  struct Case {
    const char* body;
    const char* message;
    const char* links;
  };
  // Missing targets leave the jump without a link, which is why goto, break and continue expect an
  // empty string here. The message is a part of the logged text, not the whole of it.
  const Case cases[] = {
      // An unbraced body takes the "}" of the enclosing block (a loop body's
      // "}" then loses its way back to the header).
      {"while(1) { if(x) y = 1; z = 2; }", "the body after \"x) y = 1\" should be in braces", "2f6 4f6 6o4"},
      {"goto nowhere;", "Label nowhere not found", ""},
      {"break;", "LinkBreak: failed to find jump target for break", ""},
      {"continue;", "linkContinue: failed to find jump target for break", ""},
      {"if(x) { } else y = 1;", "Operand_Else: the statement \" y = 1\" after else is never run", "2f4 4o2"},
      {"y = 1; else { }", "Operand_Else: There should be a closing brace before if in from file t.txt!", ""},
      {"if(x) { } else y = 1; z = 2;", "Operand_Else: There should be a open brace after if in from file t.txt!",
       "2f4 4a6 4o2"},
      // An else after a loop body makes the loop's "}" jump past the else.
      {"while(x) { } else { }", "an else after a loop body ends the loop", "2f4 4a7"},
  };
  for (const Case& c : cases) {
    // A new capture for each case keeps a message logged by an earlier script from satisfying the
    // check of a later one.
    eng::LogCapture log;
    const auto parsed = parse(std::string("void f() { ") + c.body + " }");
    ASSERT_TRUE(parsed.file) << c.body;
    // These faults do not make parsing fail. Code that needs to know about them cannot go by the
    // result and has to look at the log.
    EXPECT_EQ(parsed.result, ParseResult::Ok);
    EXPECT_TRUE(log.contains(c.message)) << c.body;
    EXPECT_EQ(links(*parsed.file->funcs[0]), c.links) << c.body;
  }
}

TEST(ScriptBlockLinking, LabelsStayInsideTheirFunction) {
  eng::LogCapture log;
  // The label stands twice in a and not at all in b. Block 2 of b is its goto, after the header
  // and the "{", and it must stay unlinked although another function of the same file has the
  // label.
  const auto parsed = parse("void a() { here: x = 1; here: } void b() { goto here; }");
  ASSERT_TRUE(parsed.file);
  const ScriptFunction& a = *parsed.file->funcs[0];
  const ScriptFunction& b = *parsed.file->funcs[1];
  EXPECT_EQ(b.blocks[2]->alwaysJumpTowards, nullptr);
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "Label here not found"));
  // With two labels of one name the goto takes the first: block 3, not block 5.
  const auto again = parse("void a() { goto here; here: x = 1; here: }");
  EXPECT_EQ(again.file->funcs[0]->blocks[2]->alwaysJumpTowards, again.file->funcs[0]->blocks[3]);
  (void)a;
}

}  // namespace
