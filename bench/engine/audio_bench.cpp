// CPU time to mix 10 ms of sound (480 frames at 48 kHz) from 32 playing 3-D
// sources around the listener. The aim: under 0.2 ms.
#include "engine/audio/audio_output.h"
#include "engine/audio/stand_in_sounds.h"
#include "engine/engine.h"
#include "engine/scene_data/audio.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

void BM_Mix10msOf32PlayingSources(benchmark::State& state) {
  eng::Engine engine;
  eng::AudioOutput& output = eng::AudioOutput::of(engine);
  engine.createObject("Ear")->addComponent<eng::AudioListener>();
  const char* clips[] = {"engine_car", "wind", "water", "engine_boat"};
  for (int i = 0; i < 32; ++i) {
    eng::Object* o = engine.createObject("Source");
    // Steps of 0.7 radians spread the sources over a circle of radius 20 about the origin, inside
    // the maxDistance of 50 set below.
    o->setPosition({std::sin(i * 0.7f) * 20, 0, std::cos(i * 0.7f) * 20});
    auto* s = o->addComponent<eng::AudioSource>();
    s->playOnAwake = false;
    s->clip = eng::makeStandInSound(clips[i % 4]);
    s->loop = true;
    s->spatialBlend = 1;
    // Pitch runs from 0.8 (i = 0) to 1.42 (i = 31), so the eight sources that share a clip still
    // differ in pitch.
    s->pitch = 0.8f + 0.02f * i;
    s->rolloffMode = eng::AudioRolloff::Linear;
    s->maxDistance = 50;
    s->play();
  }
  std::vector<float> out(480 * 2);
  for (auto _ : state) {
    // Timed together with the mix, so the figure covers both calls.
    output.mixer().sync(engine);
    output.mixer().mix(out);
    benchmark::DoNotOptimize(out.data());
  }
  // Shows how many voices the mixer held, to compare with the 32 sources.
  state.counters["voices"] = output.mixer().voiceCount();
}
BENCHMARK(BM_Mix10msOf32PlayingSources)->Unit(benchmark::kMicrosecond);

}  // namespace
