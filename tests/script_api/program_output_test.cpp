// Whole programs with the lib built-ins and the lines they print: how locals,
// statics, parameters, return values and shared records behave must not
// depend on how the interpreter holds its variables (numbered slots, plain
// numbers without records). The expected lines are those the interpreter
// printed before locals had slots.

#include "builtin_fixture.h"

#include <string>
#include <vector>

namespace script_api_test {
namespace {

struct Program {
  const char* name;
  const char* body;  // of MyTest
  const char* more;  // further functions and statics
  std::vector<std::string> printed;
};

const Program kPrograms[] = {
    // A name of a static is the static everywhere; a local of that name
    // cannot be made, a parameter of that name writes the static.
    {"statics before locals", "s = 2; n = 3; k = helper(n); printf(s, n, k); set(9); printf(s);",
     "static_var s = 1;\n"
     "void helper(var n) { s += n; n = 40; return s; }\n"
     "void set(var s) { }\n",
     {"5", "3", "5", "9"}},
    // Locals of one call are not those of another, also of the same function.
    {"recursion keeps each call's locals",
     "r = fact(5); f = fib(10); x = 7; y = depth(3); printf(r, f, x, y);",
     "void fact(var n) { if (n <= 1) { return 1; } m = fact(n - 1); return n * m; }\n"
     "void fib(var n) { if (n < 2) { return n; } a = fib(n - 1); b = fib(n - 2); return a + b; }\n"
     "void depth(var n) { x = n; if (n > 0) { d = depth(n - 1); x = x + d; } return x; }\n",
     {"120", "55", "7", "6"}},
    // A variable set only in a branch that did not run does not exist.
    {"a local first set in a branch that did not run",
     "if (0) { y = 5; } printf(y); if (y) { printf(\"set\"); } else { printf(\"unset\"); } "
     "printf(isNULL(y)); y += 2; printf(y); if (y) { printf(\"set\"); }",
     "", {"NULL", "unset", "1", "2", "set"}},
    // Records are shared, never copied: what an array or another name holds
    // is the same record until one side is given a new value.
    {"shared records",
     "x = 5; a = makeArray(x, 2); x += 1; e = getArrayElement(a, 1); e += 10; "
     "printf(getArrayElement(a, 0), x, getArrayElement(a, 1), e); "
     "v = makeArray(7); w = v; addToArray(w, 8); printf(getArraySize(v)); "
     "t = \"ab\"; u = t; t += \"c\"; printf(u, t); "
     "p = 3; q = p; q += 1; printf(p, q); c = copy(p); printf(c);",
     "void copy(var n) { m = n; n = 0; return m; }\n",
     {"5", "6", "2", "12", "2", "ab", "abc", "3", "4", "3"}},
    // Numbers, texts and their conversions.
    {"numbers and texts",
     "x = 1; s = \"n\" + x; x = x / 3; b = x * 3 == 1; printf(s, x, b); i = 0; while (i < 5) { i += 1; } "
     "printf(i); for (j = 0; j < 3; j += 1) { k = j * 2; } printf(j, k); big = 12345678; printf(big);",
     "", {"n1", "0.3333333", "1", "5", "3", "4", "1.234568E+07"}},
    // Missing arguments leave parameters unset; extra ones are ignored.
    {"arguments by position", "r = two(1); printf(r); r = two(1, 2, 3); printf(r); n = none(); printf(n);",
     "void two(var a, var b) { if (b) { return a + b; } return a; }\n"
     "void none() { }\n",
     {"1", "3", "NULL"}},
    // A call of a script function inside an expression gives no value there.
    {"script calls inside expressions",
     "y = five() + 1; printf(y); z = five(); printf(z); if (five()) { printf(\"taken\"); } printf(\"end\");",
     "void five() { printf(\"five\"); return 5; }\n",
     {"five", "1", "five", "5", "five", "end"}},
    // Waits inside nested calls: each frame keeps its locals while it waits.
    {"waits inside nested calls",
     "t0 = getFrameCount(); x = outer(2); printf(x, getFrameCount() - t0);",
     "void outer(var n) { delay_frames(2); y = inner(n); return y + 1; }\n"
     "void inner(var n) { k = n * 10; delay_frames(1); return k; }\n",
     {"21", "3"}},
};

class ProgramOutput : public BuiltinTest, public ::testing::WithParamInterface<Program> {};

TEST_P(ProgramOutput, PrintsWhatItAlwaysPrinted) {
  const Program& p = GetParam();
  EXPECT_EQ(run(p.body, p.more), p.printed);
  EXPECT_EQ(problems(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramOutput, ::testing::ValuesIn(kPrograms), [](const auto& info) {
  std::string n = info.param.name;
  for (char& c : n) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return n;
});

using ProgramLocals = BuiltinTest;

TEST_F(ProgramLocals, AFunctionWithThousandsOfLocals) {
  std::string body = "v0 = 1; ";
  for (int i = 1; i < 3000; ++i) body += "v" + std::to_string(i) + " = v" + std::to_string(i - 1) + " + 1; ";
  body += "printf(v2999, v1500); t = \"x\"; printf(t);";
  EXPECT_EQ(run(body), (std::vector<std::string>{"3000", "1501", "x"}));
}

TEST_F(ProgramLocals, AThreadGoesOnInTheFileItStartedWhenTheFileIsParsedAgain) {
  log.clear();
  ASSERT_TRUE(start("x = 1; s = \"a\"; delay_frames(2); x += 1; s += \"b\"; printf(x, s);"));
  engine.step(1.0f / 60.0f);
  // The same name parsed again, with other locals in other places.
  ASSERT_TRUE(start("q = 7; x = \"new\"; printf(q, x);"));
  runToEnd();
  EXPECT_EQ(printed(), (std::vector<std::string>{"7", "new", "2", "ab"}));
}

}  // namespace
}  // namespace script_api_test
