#pragma once
// Inner nodes of the noise graphs: offset, scale, clamp and combine their
// inputs. Each reads its input at the same point unless it says otherwise.

#include "world/noise.h"

// n + delta.
class AddConstantToNoise : public INoise {
 public:
  AddConstantToNoise(NoisePtr n, float delta) : n(std::move(n)), delta(delta) {}
  double Noise(double x, double y, double z) const override;

  NoisePtr n;
  float delta;
};

// The input sampled at the point times inputScale, times outputScale.
class ScaledNoise : public INoise {
 public:
  ScaledNoise(NoisePtr n, float inputScale, float outputScale)
      : n(std::move(n)), inputScale(inputScale), outputScale(outputScale) {}
  double Noise(double x, double y, double z) const override;

  NoisePtr n;
  float inputScale;
  float outputScale;
};

// n x scale, limited to [-1, 1].
class ScaleAndClamp : public INoise {
 public:
  ScaleAndClamp(NoisePtr n, float scale) : n(std::move(n)), scale(scale) {}
  double Noise(double x, double y, double z) const override;

  NoisePtr n;
  float scale;
};

// Land types: the modulator outside [-0.2, 0.2] is stretched five-fold and
// clamped, then a quarter of the detail noise `use` is added.
class Modulator1 : public INoise {
 public:
  Modulator1(NoisePtr mod, NoisePtr use) : mod(std::move(mod)), use(std::move(use)) {}
  double Noise(double x, double y, double z) const override;

  NoisePtr mod;
  NoisePtr use;
};

// Three-level quantiser: 1 above 0.3, -1 below -0.3, else 0.
class TestNoise1 : public INoise {
 public:
  explicit TestNoise1(NoisePtr n) : n(std::move(n)) {}
  double Noise(double x, double y, double z) const override;

  NoisePtr n;
};
