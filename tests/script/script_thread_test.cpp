// Script threads in the headless frame loop: programs run to their end,
// calls and their delayed return values, waits on the fixed clock, the block
// budget, and the faults that used to spin.

#include "runtime_fixture.h"

#include "script/builtins.h"
#include "script/parse_ast.h"
#include "script/svm_object.h"

namespace script_test {
namespace {

using namespace SVM;

struct Program {
  const char* name;
  const char* text;
  float a;
  float b;
};

// Each file's MyTest runs to its end; g_a and g_b are read afterwards.
const Program kPrograms[] = {
    {"calls", "static_var g_a; static_var g_b;\n"
              "void MyTest() { g_a = GetSum(97,3); g_b = GetFactorial(7); }\n"
              "void GetSum(var a, var b) { return a+b; }\n"
              "void GetFactorial(var a) { if( a <= 1) { return 1; } x = GetFactorial(a-1); return a*x; }\n",
     100, 5040},
    {"gcd", "static_var g_a; static_var g_b;\n"
            "void MyTest() { g_a = GetGCD(81,153); g_b = GetGCD(534,21); }\n"
            "void GetGCD(var a, var b) { while(b != 0) { if(a > b) { a = a - b; } else { b = b - a; } } return a; }\n",
     9, 3},
    {"for with calls", "static_var g_a = 123; static_var g_b = 345;\n"
                       "void MyTest() { for(g_a = 0; g_a < 10; g_a += 1) { AddToVar(1,g_a); } }\n"
                       "void AddToVar(var extra, var amount){ g_b += amount; g_b += extra; }\n",
     10, 400},
    {"continue", "static_var g_a = 0; static_var g_b = 0;\n"
                 "void MyTest() { for(g_a = 0; g_a < 5; g_a += 1) { g_b += 4; continue; g_b += 40; } g_b += 400; }\n",
     5, 420},
    {"goto", "static_var g_a = 1234; static_var g_b = 5678;\n"
             "void MyTest() { while(1) { goto skipper; g_b += 1; skipper: g_a += 1; break; } }\n",
     1235, 5678},
    {"nested break", "static_var g_a = 0; static_var g_b = 0;\n"
                     "void MyTest() { while(1) { g_b += 1; if(g_a == 5) { break; while(1) { g_b += 10000; } } "
                     "g_b += 10; g_a += 1; } }\n",
     5, 56},
    {"else chain", "static_var g_a = 1; static_var g_b = 0;\n"
                   "void MyTest() { if(0) { g_a = 1; } else if(0) { g_a = 2; } else if(1) { g_a = 5; } "
                   "else if(1) { g_a = 6; } if(0) { g_b = 3; } else { if(1) { g_b = 7; } else { g_b = 5; } } }\n",
     5, 7},
};

class ProgramRuns : public RuntimeTest, public ::testing::WithParamInterface<Program> {};

TEST_P(ProgramRuns, RunsToItsEndWithTheExpectedStatics) {
  const Program& p = GetParam();
  auto f = file(p.text);
  ASSERT_TRUE(f);
  ASSERT_TRUE(manager().runScriptFileOn({}, f, "MyTest"));
  EXPECT_LT(runToEnd(), 600);
  EXPECT_FLOAT_EQ(staticNumber(*f, "g_a"), p.a);
  EXPECT_FLOAT_EQ(staticNumber(*f, "g_b"), p.b);
  EXPECT_EQ(log.count(eng::LogLevel::Error), 0);
}

INSTANTIATE_TEST_SUITE_P(Programs, ProgramRuns, ::testing::ValuesIn(kPrograms),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           for (char& c : n) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return n;
                         });

using ScriptThreadTest = RuntimeTest;

TEST_F(ScriptThreadTest, ScriptCallValuesArriveOnlyThroughWholeAssignments) {
  auto t = start(
      "void MyTest() { x = f(2); out(x); out(x); y = f(2) + 1; out(y); f(2); if (f(0)) { out(\"taken\"); } "
      "out(\"after\"); }\n"
      "void f(var a) { out(\"f\" + a); return 5; }\n");
  ASSERT_TRUE(t);
  runToEnd();
  // x is read after f ran; "y = f(2) + 1" sets y to 1 at once and f runs
  // after the statement; f in a condition makes it false and runs first.
  EXPECT_EQ(out, (std::vector<std::string>{"f2", "5", "5", "f2", "1", "f2", "f0", "after"}));
}

// A script that doubles a text in a loop cannot take the game's memory:
// `+=` stops growing the text at the cap, `+` of two texts too long together
// gives the left one, one error is logged for the run, and the thread runs on.
TEST_F(ScriptThreadTest, TextsStopGrowingAtTheJoinCap) {
  auto f = file(
      "static_var g = \"\";\nstatic_var h = \"\";\nstatic_var n = 0;\n"
      "void MyTest() { g = \"abcd\"; i = 0; while (i < 30) { g += g; i += 1; } h = g + g; n = i; }\n");
  ASSERT_TRUE(f);
  ASSERT_TRUE(manager().runScriptFileOn({}, f, "MyTest"));
  EXPECT_LT(runToEnd(), 600);
  const SVM::ValueRef g = f->staticVars->getVariableInternal("g");
  const SVM::ValueRef h = f->staticVars->getVariableInternal("h");
  ASSERT_TRUE(g && h);
  EXPECT_EQ(g->valueString.size(), SVM::kMaxJoinedTextBytes) << "4 bytes doubled 22 times, no further";
  EXPECT_EQ(h->valueString, g->valueString) << "the left text";
  EXPECT_FLOAT_EQ(staticNumber(*f, "n"), 30) << "the loop ran to its end";
  // One error for the whole run: none here when an earlier test of this
  // process was refused first.
  EXPECT_LE(log.count(eng::LogLevel::Error), 1);
  if (log.count(eng::LogLevel::Error) == 1) {
    EXPECT_TRUE(log.contains(eng::LogLevel::Error, "a text of 33554432 bytes was refused"));
  }
}

TEST_F(ScriptThreadTest, AssignedCallsReadEveryArgumentBeforeTheCalleeStarts) {
  // "x = f(...)" with numbers and names starts f straight from the block
  // loop: the arguments are read before a parameter named like a static
  // writes it, an unset name passes nothing, and an argument that is not a
  // number goes the general way.
  struct Case {
    const char* statement;
    const char* x;
    const char* s;
  };
  const Case cases[] = {
      {"x = pick(s + 1, s);", "10", "11"},
      {"x = pick(1, missing);", "", "1"},
      {"t = \"a\"; x = pick(t + 1, t);", "a", "a1"},
      {"t = \"a\"; x = second(t + 1);", "a1", "10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    out.clear();
    start(std::string("static_var s = 10;\nvoid MyTest() { ") + c.statement + " out(x); out(s); }\n" +
          "void pick(var s, var b) { return b; }\nvoid second(var a) { return a; }\n");
    runToEnd();
    EXPECT_EQ(out, (std::vector<std::string>{c.x, c.s}));
    manager().cachedFiles.clear();
  }
}

// Statements that assign or add what a built-in gives, with numbers and
// plain names for arguments, are run by the block loop without the tree: the
// variable must end as evaluating the tree leaves it, a name must pass its
// variable's own shared value, and whatever is not such a call (an argument
// that is no number, a script function of that name, an unknown name) must
// still go the general way.
TEST_F(ScriptThreadTest, BuiltInCallStatementsStoreWhatTheTreeStores) {
  auto& api = FunctionAccessors::api();
  api.registerFunction("twice", [](ScriptThread*, std::span<const ValueRef> args) {
    return ScriptValue::makeFloat(args.empty() || !args[0] ? -1.0f : 2.0f * args[0]->getFloatValue());
  });
  api.registerFunction("echo", [](ScriptThread*, std::span<const ValueRef> args) {
    return args.empty() ? ValueRef() : args[0];
  });
  api.registerFunction("nothing", [](ScriptThread*, std::span<const ValueRef>) { return ValueRef(); });
  // Changes its argument's record in place, as vector and counter built-ins do.
  api.registerFunction("bump", [](ScriptThread*, std::span<const ValueRef> args) {
    if (!args.empty() && args[0]) args[0]->addToValue(1);
    return ScriptValue::makeFloat(7.0f);
  });
  struct Case {
    const char* statements;
    const char* t;
    const char* x;
    const char* functions;
  };
  const Case cases[] = {
      {"t = 1; t += twice(3);", "7", "1", ""},
      {"t = 1; t -= twice(x);", "-1", "1", ""},
      {"t = 2; t *= twice(x + 1);", "8", "1", ""},
      {"t = \"a\"; t += twice(2);", "a4", "1", ""},
      {"t = 5; t += nothing();", "5", "1", ""},
      {"t += twice(1);", "2", "1", ""},
      {"t = 1; t += echo(s);", "1b", "1", ""},
      {"t = echo(s);", "b", "1", ""},
      {"t = twice(1 + 2);", "6", "1", ""},
      {"t = nothing();", "0", "1", ""},
      {"t = bump(x);", "7", "2", ""},
      {"t = 1; t += bump(x);", "8", "2", ""},
      {"t = 1; t += twice(s + 1);", "1", "1", ""},
      {"t = 2; t += nosuch(1);", "2", "1", ""},
      {"t = twice(1);", "100", "1", "void twice(var a) { return 100; }\n"},
      {"t = 1; t += twice(1);", "1", "1", "void twice(var a) { return 100; }\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statements);
    out.clear();
    start(std::string("void MyTest() { x = 1; s = \"b\"; ") + c.statements + " out(t); out(x); }\n" + c.functions);
    runToEnd();
    EXPECT_EQ(out, (std::vector<std::string>{c.t, c.x}));
    manager().cachedFiles.clear();
  }
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "Function nosuch not found!"));
  // A built-in given again under its name is the one called.
  auto f = file("static_var t = 0;\nvoid MyTest() { t = 1; t += twice(3); }\n", "again.txt");
  manager().runScriptFileOn({}, f, "MyTest");
  runToEnd();
  EXPECT_FLOAT_EQ(staticNumber(*f, "t"), 7);
  api.registerFunction("twice", [](ScriptThread*, std::span<const ValueRef> args) {
    return ScriptValue::makeFloat(3.0f * args[0]->getFloatValue());
  });
  manager().runScriptFileOn({}, f, "MyTest");
  runToEnd();
  EXPECT_FLOAT_EQ(staticNumber(*f, "t"), 10);
  // A built-in that starts a wait holds the thread after its statement.
  out.clear();
  start("void MyTest() { t = 1; t += delay_frames(3); out(t); }\n", "MyTest", "wait.txt");
  step();
  step();
  EXPECT_TRUE(out.empty());
  runToEnd();
  EXPECT_EQ(out, (std::vector<std::string>{"1"}));
  for (const char* name : {"twice", "echo", "nothing", "bump"}) api.unregisterFunction(name);
}

TEST_F(ScriptThreadTest, ATypedDeclarationAssignsItsNameAndSaysWhere) {
  start("void MyTest() {\n  int a = 2;\n  var b = a + 1;\n  out(a); out(b); out(int);\n  c == 2;\n}\n", "MyTest", "typed.txt");
  runToEnd();
  EXPECT_EQ(out, (std::vector<std::string>{"2", "3", ""})) << "the type word is no variable";
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning,
                           "Script typed.txt line 2: \"int a = 2\" declares a type the language does not have; "
                           "it is read as \"a = 2\""));
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "Script typed.txt line 3: \"var b = a + 1\""));
  EXPECT_FALSE(log.contains("Script typed.txt line 5")) << "a comparison is no declaration";
}

TEST_F(ScriptThreadTest, AStatementThatCanNotBeReadNamesItsFileAndLine) {
  EXPECT_FALSE(file("void MyTest() {\n  a = 1;\n  b = (2 * ;\n}\n", "broken.txt"));
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "Error while parsing script broken.txt at line 3"));
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "the statement \"b = (2 *\" can't be read"));
}

TEST_F(ScriptThreadTest, MissingValuesLeaveParametersUnsetAndStaticNamedParametersWriteTheStatic) {
  auto f = file("static_var s = 1;\nvoid MyTest() { g(7); }\nvoid g(var s, var b) { out(b); }\n");
  manager().runScriptFileOn({}, f, "MyTest");
  runToEnd();
  EXPECT_EQ(out, (std::vector<std::string>{""}));
  EXPECT_FLOAT_EQ(staticNumber(*f, "s"), 7);
}

TEST_F(ScriptThreadTest, WaitsByFramesAndSecondsOnTheFixedClock) {
  start("void MyTest() { out(\"a\"); delay_frames(1); out(\"b\"); delay_frames(0); out(\"c\"); delay_s(0.5); "
        "out(\"d\"); }\n");
  auto frameOut = [&](float dt) {
    step(dt);
    return out.empty() ? std::string() : out.back();
  };
  EXPECT_EQ(frameOut(0.2f), "a");
  EXPECT_EQ(frameOut(0.2f), "c");  // one frame later, and delay_frames(0) does not wait
  EXPECT_EQ(frameOut(0.2f), "c");
  EXPECT_EQ(frameOut(0.2f), "c");
  EXPECT_EQ(frameOut(0.2f), "d");  // 0.5 s run out in the third update after it
  EXPECT_TRUE(manager().liveThreads().empty());
}

TEST_F(ScriptThreadTest, TheBlockBudgetSplitsALongLoopOverFrames) {
  auto f = file("static_var n = 0;\nvoid MyTest() { while(n < 999) { n += 1; } out(n); }\n");
  manager().runScriptFileOn({}, f, "MyTest");
  step();
  // Each turn of the loop runs a header, a statement and a brace: 1501 blocks
  // stop it part of the way.
  EXPECT_TRUE(out.empty());
  EXPECT_GT(staticNumber(*f, "n"), 300);
  EXPECT_LT(staticNumber(*f, "n"), 999);
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "Interrupting thread because of high loop count. Check t.txt::MyTest"));
  step();
  step();
  EXPECT_EQ(out, (std::vector<std::string>{"999"}));
  EXPECT_TRUE(manager().liveThreads().empty());
}

// Blocks that only move on (a function's header, a "{", a label) are stepped
// over by the loop but still count toward the budget: the first update ends
// at the very block it always ended at.
TEST_F(ScriptThreadTest, TheBlockBudgetCountsBracesHeadersAndLabelsToo) {
  struct Case {
    const char* loop;
    float afterOneUpdate;
  };
  const Case cases[] = {
      {"while (n < 5000) { n += 1; }", 375},
      {"while (n < 5000) { if (n > -1) { n += 1; } }", 214},
      {"while (n < 5000) { here: n += 1; }", 300},
      {"while (n < 5000) { n += 1; here: there: n += 0; }", 214},
      {"while (n < 5000) { r = f(n); n += 1; }", 187},
      {"while (n < 5000) { r = e(); n += 1; }", 187},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loop);
    auto f = file(std::string("static_var n = 0;\nvoid MyTest() { ") + c.loop + " }\n" +
                  "void f(var a) { return a; }\nvoid e() { }\n");
    manager().runScriptFileOn({}, f, "MyTest");
    step();
    EXPECT_FLOAT_EQ(staticNumber(*f, "n"), c.afterOneUpdate);
    manager().threads.clear();
    manager().cachedFiles.clear();
  }
}

TEST_F(ScriptThreadTest, FaultsThatWouldRepeatForeverEndTheFunctionWithALoggedError) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"void MyTest() { x = r(); out(x); }\nvoid r() { return f(); }\nvoid f() { out(\"f\"); return 3; }\n",
       "return of the script function t.txt::f"},
      {"void MyTest() { out(\"a\"); goto nowhere; out(\"b\"); }\n", "Operand_Goto without a target"},
      {"void MyTest() { out(\"a\"); break; out(\"b\"); }\n", "Break without a target"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    out.clear();
    log.clear();
    start(c.text);
    EXPECT_EQ(runToEnd(5), 1);
    EXPECT_TRUE(log.contains(eng::LogLevel::Error, c.message));
    EXPECT_FALSE(log.contains("Interrupting thread"));
    EXPECT_EQ(std::count(out.begin(), out.end(), "b"), 0);
  }
  // The function that returned a call ended with no value; its caller went on.
  EXPECT_EQ(std::count(out.begin(), out.end(), "f"), 0);
}

TEST_F(ScriptThreadTest, AnEventWaitEndsOnlyForItsOwnSource) {
  eng::Object* a = engine.createObject("a");
  eng::Object* b = engine.createObject("b");
  ObjectId aId = idOf(ScriptManager::getSVMObject(a));
  ObjectId bId = idOf(ScriptManager::getSVMObject(b));
  start("void MyTest() { waitForMoveDone($a); out(\"moved\"); }\n");
  step();
  manager().broadcastScriptEvent(EventForThreadToWait::WaitForMoveDone, bId);
  manager().broadcastScriptEvent(EventForThreadToWait::WaitForRotationDone, aId);
  step();
  EXPECT_TRUE(out.empty());
  manager().broadcastScriptEvent_ifThisGameObjectIsScriptObject(EventForThreadToWait::WaitForMoveDone, a);
  step();
  EXPECT_EQ(out, (std::vector<std::string>{"moved"}));
}

TEST_F(ScriptThreadTest, AWaitNobodyRaisesKeepsTheThreadWithoutRunningIt) {
  auto t = start("void MyTest() { out(\"a\"); }\n");
  t->waitForEvent(EventForThreadToWait::WaitForMessageBoxClose, {});
  for (int i = 0; i < 10; ++i) step();
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(manager().liveThreads().size(), 1u);
  EXPECT_EQ(log.count(eng::LogLevel::Error), 0);
  // The game-ready wait clears itself at the next update.
  t->waitForEvent(EventForThreadToWait::WaitForGameReady, {});
  t->processScriptEvent(EventForThreadToWait::WaitForMessageBoxClose, {});
  step();
  EXPECT_EQ(out, (std::vector<std::string>{"a"}));
}

TEST_F(ScriptThreadTest, CallStackAndDescriptionsName) {
  auto t = start("void f()\n{\n  x = 1;\n  g();\n  y = 2;\n}\nvoid g()\n{\n  delay_frames(5);\n}\n", "f");
  step();
  EXPECT_EQ(t->getCallStack(), "t.txt::g(line 10)<-t.txt::f(line 6)");
  EXPECT_NE(t->getFullThreadDesc().find("t.txt::g::block"), std::string::npos);
  EXPECT_EQ(t->getCurrentThreadUniqueIDsString(),
            "ThreadID: " + std::to_string(t->uniqueThreadID) + " (top call file: " +
                std::to_string(manager().files().back()->uniqueFileID) + ")");
}

TEST_F(ScriptThreadTest, AFailingBuiltInStopsItsThreadOnly) {
  start("void MyTest() { fail(); out(\"not reached\"); }\n");
  start("void MyTest() { out(\"other\"); }\n", "MyTest", "u.txt");
  runToEnd(3);
  EXPECT_EQ(out, (std::vector<std::string>{"other"}));
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "broken built-in"));
  EXPECT_TRUE(manager().liveThreads().empty());
}

TEST_F(ScriptThreadTest, UnknownFunctionsAreLoggedAndTheStatementGoesOn) {
  start("void MyTest() { x = missingBuiltin(1); out(x); }\n");
  runToEnd();
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "Function missingBuiltin not found!"));
  EXPECT_EQ(out, (std::vector<std::string>{"0"}));
}

TEST_F(ScriptThreadTest, FramesUsedAgainStartWithoutTheLocalsOfEarlierCalls) {
  // f's second call reads x unset although its first call set x and waited;
  // deep recurses further than the frames a thread keeps for reuse.
  start("void MyTest() { a = f(1); b = f(); out(a); out(b); d = deep(150); out(d); d = deep(3); out(d); }\n"
        "void f(var first) { if (first) { x = 5; } delay_frames(1); if (x) { return x; } return 0; }\n"
        "void deep(var n) { if (n < 1) { return 0; } s = deep(n - 1); return s + n; }\n");
  runToEnd();
  EXPECT_EQ(out, (std::vector<std::string>{"5", "0", "11325", "6"}));
  EXPECT_TRUE(manager().liveThreads().empty());
}

TEST_F(ScriptThreadTest, AnIfOnANameAsksWhetherItHoldsAValueAndAWhileReadsTheValue) {
  struct Case {
    const char* statements;
    const char* expected;
  };
  const Case cases[] = {
      {"x = 0; if (x) { out(\"if\"); }", "if"},
      {"x = \"\"; if (x) { out(\"if\"); }", "if"},
      {"if (x) { out(\"if\"); } else { out(\"else\"); }", "else"},  // x is not set
      {"s = 0; if (s) { out(\"static\"); }", "static"},
      {"x = 0; if (0) { out(\"if\"); } else if (x) { out(\"else if\"); }", "else if"},
      {"x = 0; if (x + 0) { out(\"if\"); } else { out(\"sum\"); }", "sum"},  // a value, not a name
      {"x = 0; while (x) { out(\"loop\"); x = 0; } out(\"while\");", "while"},
      {"x = 0; for (i = 0; x; i += 1) { out(\"loop\"); } out(\"for\");", "for"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statements);
    out.clear();
    start(std::string("static_var s;\nvoid MyTest() { ") + c.statements + " }\n");
    runToEnd();
    EXPECT_EQ(out, (std::vector<std::string>{c.expected}));
    manager().cachedFiles.clear();
  }
}

TEST_F(ScriptThreadTest, EndlessRecursionStopsItsThreadWithOneError) {
  auto errorsNamingDepth = [&] {
    int n = 0;
    for (const auto& e : log.entries()) n += e.message.find("nest deeper than 4000 frames") != std::string::npos;
    return n;
  };
  // The call as a statement, and as the whole right side of "=" (started
  // straight from the block loop).
  for (const char* body : {"down(); out(\"never\");", "r = down(1); out(\"never\");"}) {
    SCOPED_TRACE(body);
    out.clear();
    log.clear();
    start(std::string("void MyTest() { down(1); out(\"after\"); }\nvoid down(var n) { ") + body + " }\n");
    EXPECT_LT(runToEnd(), 20);
    EXPECT_TRUE(manager().liveThreads().empty());
    EXPECT_TRUE(out.empty()) << "the whole thread stops";
    EXPECT_EQ(errorsNamingDepth(), 1);
    EXPECT_TRUE(log.contains(eng::LogLevel::Error, "calls of down nest deeper than 4000 frames in t.txt::down"));
    manager().cachedFiles.clear();
  }
  // Other threads go on.
  start("void MyTest() { deep(); }\nvoid deep() { deep(); }\nvoid Other() { delay_frames(1); out(\"other\"); }\n");
  manager().runScriptFileOn({}, manager().cachedFiles.back(), "Other");
  runToEnd();
  EXPECT_EQ(out, (std::vector<std::string>{"other"}));
}

TEST_F(ScriptThreadTest, ACallFindsTheFunctionOfTheFileItRunsIn) {
  // One call node run in frames of different files, and of a file parsed
  // after the others are gone, reaches the function of the running file.
  ParseAST parser;
  const auto call = parser.parseAST("helper()", nullptr);
  ASSERT_TRUE(call);
  auto calledFrom = [&](const std::shared_ptr<ScriptFile>& f) {
    ScriptThread thread;
    thread.addFunctionCall(*f->findFunction("MyTest"), {});
    call->evaluateAST(thread);
    return thread.getTopCall()->getFQFN();
  };
  const std::string text = "void MyTest() { }\nvoid helper() { }\n";
  auto a = file(text, "a.txt");
  auto b = file(text, "b.txt");
  auto none = file("void MyTest() { }\n", "c.txt");
  EXPECT_EQ(calledFrom(a), "a.txt::helper");
  EXPECT_EQ(calledFrom(b), "b.txt::helper");
  EXPECT_EQ(calledFrom(none), "c.txt::MyTest");
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "Function helper not found!"));
  EXPECT_EQ(calledFrom(a), "a.txt::helper");

  manager().cachedFiles.clear();
  a.reset();
  b.reset();
  none.reset();
  auto later = file(text, "d.txt");
  EXPECT_EQ(calledFrom(later), "d.txt::helper");
}

}  // namespace
}  // namespace script_test
