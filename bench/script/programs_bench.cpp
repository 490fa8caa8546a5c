// The interpreter on four small programs, and the same programs in Lua 5.4
// (run by Debian's lua5.4, timed inside Lua with os.clock) for a ratio:
//   count to 1,000,000; recursive fib(25); a string built from 10,000 pieces;
//   100,000 rounds of the built-ins abs, sqrt and strlen.
// BM_Lua_* are skipped when lua5.4 is not installed.

#include "engine/engine.h"
#include "engine/log.h"
#include "script/script_file.h"
#include "script/script_manager.h"
#include "script/script_thread.h"
#include "script_api/registry.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

using namespace SVM;

// Start-up and one empty run: subtracted from the others' instruction counts.
constexpr const char* kEmpty = "void main() { }\n";
constexpr const char* kCount = "void main() { i = 0; while (i < 1000000) { i += 1; } }\n";
constexpr const char* kFib =
    "void main() { r = fib(25); }\n"
    "void fib(var n) { if (n < 2) { return n; } a = fib(n - 1); b = fib(n - 2); return a + b; }\n";
constexpr const char* kConcat = "void main() { s = \"\"; i = 0; while (i < 10000) { s += \"x\"; i += 1; } }\n";
constexpr const char* kBuiltins =
    "void main() { i = 0; s = \"abc\"; t = 0;\n"
    "  while (i < 100000) { t += abs(i - 50000); t += sqrt(i); t += strlen(s); i += 1; } }\n";

void runScript(benchmark::State& state, const char* text) {
  eng::LogCapture quiet;  // the block budget logs once per update
  eng::Engine engine;
  registerScriptBuiltins();
  ScriptManager* manager = ScriptManager::Singleton();
  const auto file = manager->createFile(text, "bench.txt");
  for (auto _ : state) {
    auto thread = manager->runScriptFileOn({}, file, "main");
    while (!thread->isFinished()) thread->updateThread(0.0f);
    manager->threads.clear();
    quiet.clear();
  }
}

void BM_Script_Empty(benchmark::State& state) { runScript(state, kEmpty); }
void BM_Script_Count(benchmark::State& state) { runScript(state, kCount); }
void BM_Script_Fib25(benchmark::State& state) { runScript(state, kFib); }
void BM_Script_Concat(benchmark::State& state) { runScript(state, kConcat); }
void BM_Script_Builtins(benchmark::State& state) { runScript(state, kBuiltins); }
BENCHMARK(BM_Script_Empty)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Script_Count)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Script_Fib25)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Script_Concat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Script_Builtins)->Unit(benchmark::kMillisecond);

void runLua(benchmark::State& state, const char* file) {
  const std::string path = std::string(BENCH_SCRIPT_DIR) + "/lua/" + file;
  const std::string command = "lua5.4 -e \"local t = os.clock(); dofile('" + path +
                              "'); io.write(string.format('%.9f', os.clock() - t))\" 2>/dev/null";
  for (auto _ : state) {
    FILE* pipe = popen(command.c_str(), "r");
    double seconds = -1;
    if (pipe) {
      if (std::fscanf(pipe, "%lf", &seconds) != 1) seconds = -1;
      pclose(pipe);
    }
    if (seconds < 0) {
      state.SkipWithError("lua5.4 is not installed");
      return;
    }
    state.SetIterationTime(seconds);
  }
}

void BM_Lua_Count(benchmark::State& state) { runLua(state, "count.lua"); }
void BM_Lua_Fib25(benchmark::State& state) { runLua(state, "fib.lua"); }
void BM_Lua_Concat(benchmark::State& state) { runLua(state, "concat.lua"); }
void BM_Lua_Builtins(benchmark::State& state) { runLua(state, "builtins.lua"); }
BENCHMARK(BM_Lua_Count)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lua_Fib25)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lua_Concat)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lua_Builtins)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
