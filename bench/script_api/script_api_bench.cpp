// The script API's hot paths on a headless engine: property reads and
// writes of object values as a statement evaluates them, a name search over
// a large scene, copying a template tree and a reflective method call.

#include "engine/engine.h"
#include "engine/log.h"
#include "script/frame_scope.h"
#include "script/parse_ast.h"
#include "script/script_manager.h"
#include "script/script_value.h"
#include "script/svm_object.h"
#include "script_api/registry.h"

#include "bench_scene.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace SVM;
using script_api_bench::call;
using script_api_bench::Scene;

class BenchTurret : public eng::Component {
  ENG_TYPE(BenchTurret, eng::Component)
 public:
  static void describe(eng::TypeBuilder<BenchTurret>& b) { b.scriptMethod("fire", &BenchTurret::fire); }
  void fire(int shots) { rounds += shots; }
  int rounds = 0;
};

// Evaluates the statement with `a` bound to an object value on a scene object.
void evaluateOnObject(benchmark::State& state, const char* statement) {
  Scene scene;
  eng::Object* object = scene.engine.createObject("Crate");
  object->setPosition({1, 2, 3});
  FrameContext context;
  context.frame.vars.setVariableInternal("a", ScriptValue::makeEngineObject(idOf(object)));
  ParseAST parser;
  const auto tree = parser.parseAST(statement, nullptr);
  for (auto _ : state) benchmark::DoNotOptimize(tree->evaluateAST(context));
  state.SetItemsProcessed(state.iterations());
}

void BM_PositionRead(benchmark::State& state) { evaluateOnObject(state, "p = a.position"); }
BENCHMARK(BM_PositionRead);

void BM_PositionXWrite(benchmark::State& state) { evaluateOnObject(state, "a.position.x = 5"); }
BENCHMARK(BM_PositionXWrite);

// 10,000 objects: 100 roots of 99 children each; the one searched for is the last.
void BM_FindGameObjectByName(benchmark::State& state) {
  Scene scene;
  for (int r = 0; r < 100; ++r) {
    eng::Object* root = scene.engine.createObject("Root" + std::to_string(r));
    for (int c = 0; c < 99; ++c) scene.engine.createObject("Item" + std::to_string(r * 100 + c), root);
  }
  const std::vector<ValueRef> args = {ScriptValue::makeString("Item9998")};
  for (auto _ : state) benchmark::DoNotOptimize(call("findGameObjectByName", args));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindGameObjectByName)->Unit(benchmark::kMicrosecond);

// A tree of 50 objects copied; the copy is destroyed outside the timing.
void BM_Instantiate50(benchmark::State& state) {
  Scene scene;
  eng::Object* root = scene.engine.createObject("Tree");
  for (int i = 0; i < 49; ++i) scene.engine.createObject("Branch" + std::to_string(i), root);
  const std::vector<ValueRef> args = {ScriptValue::makeEngineObject(idOf(root))};
  for (auto _ : state) {
    const ValueRef copy = call("instantiate", args);
    state.PauseTiming();
    scene.engine.destroyImmediate(objectOf(copy->getGameObject()));
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Instantiate50)->Unit(benchmark::kMicrosecond);

void BM_CallStrings(benchmark::State& state) {
  Scene scene;
  eng::Object* object = scene.engine.createObject("Turret");
  object->addComponent<BenchTurret>();
  const std::vector<ValueRef> args = {ScriptValue::makeEngineObject(idOf(object)),
                                      ScriptValue::makeString("BenchTurret"), ScriptValue::makeString("fire"),
                                      ScriptValue::makeString("1")};
  for (auto _ : state) benchmark::DoNotOptimize(call("callStrings", args));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CallStrings);

}  // namespace
