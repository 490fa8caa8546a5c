// Frame cost of the object model: many trivial updating components, and
// template copies made and destroyed.
#include "engine/engine.h"

#include <benchmark/benchmark.h>

namespace {

// Its update is a single float addition, so the measured frame is nearly all the engine's own cost
// of reaching the components.
class Spinner : public eng::Component {
  ENG_TYPE(Spinner, eng::Component)
 public:
  void update() override { angle += 1.0f; }
  float angle = 0;
};

void BM_FrameWith10kUpdatingComponents(benchmark::State& state) {
  eng::Engine engine;
  for (int i = 0; i < 10000; ++i) engine.createObject("o")->addComponent<Spinner>();
  engine.step(1.0f / 60.0f);  // starts
  for (auto _ : state) engine.step(1.0f / 60.0f);
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_FrameWith10kUpdatingComponents)->Unit(benchmark::kMicrosecond);

void BM_Instantiate50ObjectTemplateAndDestroy(benchmark::State& state) {
  eng::Engine engine;
  eng::Object* tmpl = engine.createTemplate("Rig");
  eng::Object* parent = tmpl;
  for (int i = 0; i < 49; ++i) {
    // Every seventh part hangs from the root, the others from the part before: i = 0 to 6 make one
    // chain seven deep, and 49 parts make seven such chains.
    eng::Object* c = engine.createTemplate("part", i % 7 == 0 ? tmpl : parent);
    c->addComponent<Spinner>();
    parent = c;
  }
  for (auto _ : state) {
    eng::Object* copy = engine.instantiate(tmpl);
    // Destroyed within the same pass, so copies don't pile up from one pass to the next.
    engine.destroyImmediate(copy);
  }
}
BENCHMARK(BM_Instantiate50ObjectTemplateAndDestroy)->Unit(benchmark::kMicrosecond);

}  // namespace
