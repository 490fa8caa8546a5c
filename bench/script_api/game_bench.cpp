// The game-side built-ins' hot paths: a check-only call whose arguments pass,
// a preference read from the SQLite store, an event posted to ten script
// handlers (the threads they start run outside the timing) and the local
// player's object value.

#include "characters/player/player_character.h"
#include "engine/prefs.h"
#include "script/generic_events.h"
#include "script/svm_object.h"

#include "bench_scene.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace SVM;
using script_api_bench::call;
using script_api_bench::Scene;

// One object fills both arguments, and the vector is built before the loop, so the timing covers
// the call by name and not the making of its values.
void BM_CheckOnlyCall(benchmark::State& state) {
  Scene scene;
  eng::Object* object = scene.engine.createObject("Seat");
  const std::vector<ValueRef> args = {ScriptValue::makeEngineObject(idOf(object)), ScriptValue::makeEngineObject(idOf(object))};
  for (auto _ : state) benchmark::DoNotOptimize(call("setupBehaviourSitting", args));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CheckOnlyCall);

void BM_GetPlayerPrefsInt(benchmark::State& state) {
  Scene scene;
  char folder[] = "/tmp/prefs-bench-XXXXXX";
  // mkdtemp replaces the X's in place, so the path has to be a writable array; from here on it
  // names the new folder.
  if (!mkdtemp(folder)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  eng::openPrefs(folder);
  eng::prefs().setInt("best_score", 42);
  const std::vector<ValueRef> args = {ScriptValue::makeString("best_score"), ScriptValue::makeFloat(7)};
  for (auto _ : state) benchmark::DoNotOptimize(call("getPlayerPrefsInt", args));
  state.SetItemsProcessed(state.iterations());
  // The store is closed before its folder is removed, so the database isn't deleted while still
  // open.
  eng::prefs().close();
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_GetPlayerPrefsInt);

void BM_PostEventTo10Handlers(benchmark::State& state) {
  Scene scene;
  ScriptManager& manager = *ScriptManager::Singleton();
  // The script must exist under this name first, since the handlers below refer to it as
  // "handlers.txt::heard".
  if (!manager.createFile("void heard(var a) { x = a; }\n", "handlers.txt")) {
    state.SkipWithError("the handlers did not parse");
    return;
  }
  for (int i = 0; i < 10; ++i) GenericEvents::addGenericEventHandler("onBench", "handlers.txt::heard");
  const std::vector<ValueRef> args = {ScriptValue::makeString("onBench"), ScriptValue::makeFloat(1)};
  for (auto _ : state) {
    call("postGenericEvent", args);
    state.PauseTiming();
    // Stepping on each pass lets the threads of one post run before the next post, so they don't
    // pile up over the iterations.
    scene.engine.step(1.0f / 60.0f);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations());
  // The benchmark library may call this function several times while choosing an iteration count;
  // clearing the handlers keeps each run at ten.
  GenericEvents::resetEventHandlers();
}
BENCHMARK(BM_PostEventTo10Handlers)->Unit(benchmark::kMicrosecond);

void BM_GetLocalPlayer(benchmark::State& state) {
  Scene scene;
  scene.engine.createObject("Player")->addComponent<PlayerCharacter>();
  const std::vector<ValueRef> none;
  for (auto _ : state) benchmark::DoNotOptimize(call("getLocalPlayer", none));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetLocalPlayer);

}  // namespace
