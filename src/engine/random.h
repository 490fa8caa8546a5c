#pragma once
// The engine-wide random numbers: one seedable generator (xoshiro128**), with its
// own mapping from raw bits to values so a seed gives the same draws on every
// platform and compiler. The world generator keeps its own, separate generator.
//
// Range conventions:
// - value() and range(a, b) for floats include both ends.
// - rangeInt(a, b) is half-open [a, b); rangeIntInclusive(a, b) includes b.

#include "engine/math.h"

#include <cstdint>

namespace eng {

class Random {
 public:
  Random() { seed(0); }
  explicit Random(std::uint32_t s) { seed(s); }

  // Restarts the sequence: the same seed gives the same draws.
  void seed(std::uint32_t s);

  // 32 raw bits.
  std::uint32_t nextUInt();
  // Uniform in [0, 1], both ends reachable (24-bit steps).
  float value();
  // Uniform between a and b, both included; a > b is allowed.
  float range(float a, float b);
  // Uniform whole number in [a, b); a when b <= a.
  int rangeInt(int a, int b);
  // Uniform whole number in [a, b]; the ends may come in either order.
  int rangeIntInclusive(int a, int b);

  // Uniform point in the ball / disc of radius 1 (surface included).
  Vec3 insideUnitSphere();
  Vec2 insideUnitCircle();
  // Uniform unit vector.
  Vec3 onUnitSphere();
  // Uniform random rotation.
  Quat rotation();
  // Hue, saturation, value and alpha each drawn between their limits (in that order),
  // all in [0, 1].
  Color colorHSV(float hueMin = 0.0f, float hueMax = 1.0f, float saturationMin = 0.0f,
                 float saturationMax = 1.0f, float valueMin = 0.0f, float valueMax = 1.0f,
                 float alphaMin = 1.0f, float alphaMax = 1.0f);

 private:
  // Uniform in [0, n) for n > 0, without modulo bias.
  std::uint32_t below(std::uint32_t n);

  std::uint32_t s_[4];
};

// The process's shared generator, seeded from the system at first use. Main thread
// only; tests call random().seed(n) to fix the draws.
Random& random();

}  // namespace eng
