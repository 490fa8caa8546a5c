// Baselines for the script language: parsing a large file, and evaluating
// expression trees the way a thread runs a statement.

#include "script/frame_scope.h"
#include "script/parse_ast.h"
#include "script/parser_diagnostics.h"
#include "script/script_parser.h"
#include "script/script_value.h"

#include "engine/log.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace SVM;

// About 2,000 lines: statics, an enum and functions with loops and branches.
std::string bigScript() {
  std::string s = "enum Stage { S_ZERO, S_ONE, S_TWO, S_THREE, }\n";
  for (int i = 0; i < 50; ++i) s += "static_var g_v" + std::to_string(i) + " = " + std::to_string(i) + " * 2 + 1;\n";
  int f = 0;
  // Whole functions are added, so the text overshoots a little: 51 lines of enum and statics plus
  // 98 functions of 20 lines give 2011. Recounting the newlines each round is slow but happens
  // outside the timed loop.
  while (std::count(s.begin(), s.end(), '\n') < 2000) {
    s += "void Func" + std::to_string(f++) + "(var a, var b)\n{\n";
    s += "\tx = a * 2 + b / 4 - 1.5;\n";
    s += "\tfor(i = 0; i < 10; i += 1)\n\t{\n\t\tx += i * S_TWO;\n\t\tif(x > 100 && b != 3)\n\t\t{\n\t\t\tbreak;\n\t\t}\n\t}\n";
    // Takes in continue, a goto out of the loop to the label below, and a string joined to a
    // number.
    s += "\twhile(x > 0)\n\t{\n\t\tx -= 7;\n\t\tif(x == 3) { continue; } else if(x == 4) { goto done; } else { y = \"t\" + x; }\n\t}\n";
    s += "\tdone:\n\t$Player.health = g_v3 + x;\n\treturn x + y;\n}\n";
  }
  return s;
}

void BM_ParseLargeScript(benchmark::State& state) {
  const std::string text = bigScript();
  eng::LogCapture quiet;
  setParserDiagnosticsMuted(true);
  for (auto _ : state) {
    ScriptParser parser;
    auto file = parser.parseText(text, "big.txt");
    benchmark::DoNotOptimize(file);
  }
  state.counters["lines"] = static_cast<double>(std::count(text.begin(), text.end(), '\n'));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseLargeScript)->Unit(benchmark::kMillisecond);

// The expression is parsed once, so only the evaluation is timed. The context lives through all
// passes, so an assignment made in one pass is seen by the next.
void evaluateInLoop(benchmark::State& state, const char* expression) {
  FrameContext context;
  for (const char* name : {"a", "b", "c", "d", "x", "y"}) {
    context.frame.vars.setVariableInternal(name, ScriptValue::makeFloat(3.0f));
  }
  ParseAST parser;
  const auto tree = parser.parseAST(expression, nullptr);
  for (auto _ : state) benchmark::DoNotOptimize(tree->evaluateAST(context));
  state.SetItemsProcessed(state.iterations());
}

// With every variable at 3 this gives 5 * 3 - 0.75 + 4.5 = 18.75; r is not among the preset names.
void BM_EvaluateArithmetic(benchmark::State& state) { evaluateInLoop(state, "r = (a + 2) * b - c / 4 + 1.5 * d"); }
BENCHMARK(BM_EvaluateArithmetic);

// 3 < 10 holds, so the right side has to be evaluated as well, and 3 != 3 makes the whole false.
void BM_EvaluateCondition(benchmark::State& state) { evaluateInLoop(state, "x < 10 && y != 3"); }
BENCHMARK(BM_EvaluateCondition);

// x is not reset: 3 becomes 4, then 5, and so on.
void BM_EvaluateCompound(benchmark::State& state) { evaluateInLoop(state, "x += 1"); }
BENCHMARK(BM_EvaluateCompound);

// An array of eight numbers made and released, as built-ins make them (every
// array handle is listed for the cycle collection while it lives).
void BM_ArrayMakeAndRelease(benchmark::State& state) {
  for (auto _ : state) {
    // Declared inside the loop, like the array, so that the release at the end of each pass is
    // timed too.
    std::vector<ValueRef> elements;
    for (int i = 0; i < 8; ++i) elements.push_back(ScriptValue::makeFloat(static_cast<float>(i)));
    ValueRef array = ScriptValue::makeArray(std::move(elements));
    benchmark::DoNotOptimize(array.get());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ArrayMakeAndRelease);

}  // namespace
