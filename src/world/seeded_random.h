#pragma once
// The world's seeded random source: Knuth's subtractive generator with seed
// constant 161803398 and modulus 2147483647. Every draw that must repeat for
// a terrain seed (gradients, generation-wide and per-cell draws) comes from
// one of these, in a fixed order, so every device regenerates the same
// island. Cosmetic choices use other sources.

#include <array>
#include <cstdint>

class SeededRandom {
 public:
  explicit SeededRandom(int32_t seed);

  // The next raw draw, 0 to 2147483646.
  int32_t Sample();
  // The next draw divided by 2147483647: a double in [0, 1).
  double NextDouble();
  // s plus the integer part of NextDouble() x (e - s): an integer in [s, e).
  // e == s consumes a draw and gives s; e < s logs and gives s without a draw.
  int32_t Next(int32_t s, int32_t e);

 private:
  std::array<int32_t, 56> state_{};  // state_[1..55]; state_[0] unused
  int first_ = 0;
  int second_ = 21;
};
