#include "world/perlin_noise.h"

#include "world/gradient_permutation.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace {

// Floor as a 32-bit lattice coordinate. Values outside the 32-bit range (and
// NaN) give the most negative integer instead of undefined behaviour.
uint32_t floorToLattice(double v) {
  const double f = std::floor(v);
  if (!(f >= -2147483648.0 && f < 2147483648.0)) return static_cast<uint32_t>(std::numeric_limits<int32_t>::min());
  return static_cast<uint32_t>(static_cast<int32_t>(f));
}

double fade(double t) { return t * t * (3.0 - 2.0 * t); }
double blend(double w, double a, double b) { return a + w * (b - a); }

}  // namespace

PerlinNoise::PerlinNoise(int32_t seed) : _random(seed), _perm(kGradientPermutation) {
  for (int i = 0; i < 256; ++i) {
    const double u1 = _random.NextDouble();
    const double u2 = _random.NextDouble();
    const double z = 1.0 - 2.0 * u1;
    const double r = std::sqrt(1.0 - z * z);
    const double t = 2.0 * std::numbers::pi * u2;
    _gradients[i * 3 + 0] = r * std::cos(t);
    _gradients[i * 3 + 1] = r * std::sin(t);
    _gradients[i * 3 + 2] = z;
  }
}

// Lattice coordinates are 32-bit two's complement; the index sums wrap the
// same way and only their low 8 bits are used, so negative points hash too.
double PerlinNoise::lattice(uint32_t ix, uint32_t iy, uint32_t iz, double fx, double fy, double fz) const {
  const uint32_t index = _perm[(ix + _perm[(iy + _perm[iz & 255u]) & 255u]) & 255u];
  const double* g = &_gradients[index * 3];
  return g[0] * fx + g[1] * fy + g[2] * fz;
}

double PerlinNoise::Noise(double x, double y, double z) const {
  const uint32_t ix = floorToLattice(x);
  const uint32_t iy = floorToLattice(y);
  const uint32_t iz = floorToLattice(z);
  const double fx0 = x - static_cast<double>(static_cast<int32_t>(ix));
  const double fy0 = y - static_cast<double>(static_cast<int32_t>(iy));
  const double fz0 = z - static_cast<double>(static_cast<int32_t>(iz));
  const double fx1 = fx0 - 1.0;
  const double fy1 = fy0 - 1.0;
  const double fz1 = fz0 - 1.0;
  const double wx = fade(fx0);
  const double wy = fade(fy0);
  const double wz = fade(fz0);

  auto face = [&](uint32_t cz, double fz) {
    const double y0 = blend(wx, lattice(ix, iy, cz, fx0, fy0, fz), lattice(ix + 1, iy, cz, fx1, fy0, fz));
    const double y1 = blend(wx, lattice(ix, iy + 1, cz, fx0, fy1, fz), lattice(ix + 1, iy + 1, cz, fx1, fy1, fz));
    return blend(wy, y0, y1);
  };
  return blend(wz, face(iz, fz0), face(iz + 1, fz1));
}
