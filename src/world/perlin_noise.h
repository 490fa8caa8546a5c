#pragma once
// Seeded gradient (lattice) noise: a fixed permutation hashes the lattice
// point, the seed only chooses the 256 unit gradients. Zero at every lattice
// point; repeats every 256 units on each axis.

#include "world/noise.h"
#include "world/seeded_random.h"

#include <array>
#include <cstdint>

class PerlinNoise : public INoise {
 public:
  explicit PerlinNoise(int32_t seed);
  double Noise(double x, double y, double z) const override;

  SeededRandom _random;
  std::array<double, 768> _gradients{};  // 256 gradients, x y z each
  std::array<uint8_t, 256> _perm{};

 private:
  double lattice(uint32_t ix, uint32_t iy, uint32_t iz, double fx, double fy, double fz) const;
};
