// The script API's UI, input and download paths on a headless engine: a
// built-in kept only as a name, making a text in a canvas, anchoring an
// element, reading a held key, and a frame in which a thread waits on a
// pending download.

#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/ui/canvas.h"
#include "script/script_manager.h"
#include "script/script_thread.h"
#include "script/script_value.h"
#include "script/svm_object.h"
#include "script_api/registry.h"

#include "bench_scene.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace SVM;
using script_api_bench::call;
using script_api_bench::Scene;

void BM_StubCall(benchmark::State& state) {
  Scene scene;
  const std::vector<ValueRef> args = {ScriptValue::makeString("Options")};
  for (auto _ : state) benchmark::DoNotOptimize(call("pushMenu", args));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StubCall);

// The new text is destroyed outside the timing.
void BM_CreateTextInCanvas(benchmark::State& state) {
  Scene scene;
  const ValueRef canvas = call("createCanvas", {ScriptValue::makeString("Menu")});
  const std::vector<ValueRef> args = {canvas, ScriptValue::makeString("Label")};
  for (auto _ : state) {
    const ValueRef text = call("createTextInCanvas", args);
    state.PauseTiming();
    scene.engine.destroyImmediate(objectOf(text->getGameObject()));
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CreateTextInCanvas);

void BM_SetAnchor(benchmark::State& state) {
  Scene scene;
  const ValueRef canvas = call("createCanvas", {ScriptValue::makeString("Menu")});
  const ValueRef image = call("createImageInCanvas", {canvas});
  const std::vector<ValueRef> args = {image, ScriptValue::makeString("topleft"), ScriptValue::makeFloat(10),
                                      ScriptValue::makeFloat(-4)};
  for (auto _ : state) benchmark::DoNotOptimize(call("setAnchor", args));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetAnchor);

void BM_GetKeyHold(benchmark::State& state) {
  Scene scene;
  eng::Input::of(scene.engine).injectKeyDown(eng::KeyCode::Space);
  scene.engine.step(1.0f / 60.0f);
  const std::vector<ValueRef> args = {ScriptValue::makeString("space")};
  for (auto _ : state) benchmark::DoNotOptimize(call("getKeyHold", args));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetKeyHold);

// One thread waits on a download that stays pending: the manager's frame
// looks at it and skips the thread.
void BM_PendingDownloadFrame(benchmark::State& state) {
  Scene scene;
  ScriptManager& manager = *ScriptManager::Singleton();
  auto file = manager.createFile("void Wait() { waitframe(); printf(\"done\"); }\n", "bench.txt");
  auto thread = manager.runScriptFileOn({}, file, "Wait");
  auto pending = std::make_shared<ScriptDownload>();
  pending->url = "http://example.invalid/never";
  thread->currentDownload = pending;
  for (auto _ : state) manager.update();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PendingDownloadFrame);

}  // namespace
