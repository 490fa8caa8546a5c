// Costs of the per-frame maths, random draws and number text.
#include "engine/math.h"
#include "engine/random.h"
#include "engine/text.h"

#include <benchmark/benchmark.h>

namespace {

void BM_QuatFromEuler(benchmark::State& state) {
  eng::Vec3 e(10, 20, 30);
  for (auto _ : state) {
    benchmark::DoNotOptimize(eng::quatFromEuler(e));
    // Turns the yaw half a degree a pass, so successive calls get different angles.
    e.y += 0.5f;
  }
}
BENCHMARK(BM_QuatFromEuler);

void BM_EulerFromQuat(benchmark::State& state) {
  // Built once outside the loop, so only the conversion back to angles is timed.
  const eng::Quat q = eng::quatFromEuler(10, 20, 30);
  for (auto _ : state) benchmark::DoNotOptimize(eng::eulerFromQuat(q));
}
BENCHMARK(BM_EulerFromQuat);

void BM_LookRotation(benchmark::State& state) {
  eng::Vec3 d(0.3f, -0.2f, 1.0f);
  for (auto _ : state) {
    benchmark::DoNotOptimize(eng::lookRotation(d));
    // Only x moves; z stays at 1, so the direction never shrinks to zero length.
    d.x += 0.001f;
  }
}
BENCHMARK(BM_LookRotation);

void BM_TrsAndTransformPoint(benchmark::State& state) {
  const eng::Quat r = eng::quatFromEuler(10, 20, 30);
  eng::Vec3 p(1, 2, 3);
  for (auto _ : state) {
    const eng::Mat4 m = eng::trs({1, 2, 3}, r, {2, 2, 2});
    // The result feeds the next pass, which chains the calls. The matrix scales by 2 and the 0.5
    // cancels that; without it p would double each pass and leave the range of a float within
    // about 130 passes.
    p = eng::transformPoint(m, p) * 0.5f;
    benchmark::DoNotOptimize(p);
  }
}
BENCHMARK(BM_TrsAndTransformPoint);

void BM_InverseTransformPoint(benchmark::State& state) {
  const eng::Mat4 m = eng::trs({1, 2, 3}, eng::quatFromEuler(10, 20, 30), {2, 2, 2});
  for (auto _ : state) benchmark::DoNotOptimize(eng::inverseTransformPoint(m, {4, 5, 6}));
}
BENCHMARK(BM_InverseTransformPoint);

void BM_RandomRange(benchmark::State& state) {
  // The fixed seed makes each run draw from the same starting state.
  eng::Random r(1);
  for (auto _ : state) benchmark::DoNotOptimize(r.range(-5.0f, 5.0f));
}
BENCHMARK(BM_RandomRange);

void BM_RandomRangeInt(benchmark::State& state) {
  eng::Random r(1);
  for (auto _ : state) benchmark::DoNotOptimize(r.rangeInt(0, 37));
}
BENCHMARK(BM_RandomRangeInt);

void BM_FormatGeneral(benchmark::State& state) {
  double v = 1234.5678;
  for (auto _ : state) {
    benchmark::DoNotOptimize(eng::formatGeneral(v));
    // Gives each call a new number to format: 1234.5678, then 1234.8178, and so on.
    v += 0.25;
  }
}
BENCHMARK(BM_FormatGeneral);

void BM_FormatFixed(benchmark::State& state) {
  double v = 1234.5678;
  for (auto _ : state) {
    benchmark::DoNotOptimize(eng::formatFixed(v, 2));
    v += 0.125;  // every other value is an exact half
  }
}
BENCHMARK(BM_FormatFixed);

void BM_ParseFloat(benchmark::State& state) {
  float out = 0;
  for (auto _ : state) {
    // The text has spaces at both ends, a sign, a fraction and an exponent; the number it spells
    // is -12.345678. Both the return value and the parsed float are kept alive.
    benchmark::DoNotOptimize(eng::parseFloat(" -1234.5678e-2 ", out));
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_ParseFloat);

}  // namespace
