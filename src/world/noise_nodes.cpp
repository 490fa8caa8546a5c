/*
 * Evaluates nodes by pulling samples from their inputs and reshaping the results, keeping nothing
 * between calls.
 */
#include "world/noise_nodes.h"

double AddConstantToNoise::Noise(double x, double y, double z) const { return n->Noise(x, y, z) + delta; }

double ScaledNoise::Noise(double x, double y, double z) const {
  const double s = inputScale;
  return n->Noise(x * s, y * s, z * s) * outputScale;
}

double ScaleAndClamp::Noise(double x, double y, double z) const { return clampUnit(n->Noise(x, y, z) * scale); }

double Modulator1::Noise(double x, double y, double z) const {
  // The threshold is the single-precision 0.2 widened, as the island data
  // was tuned with it.
  constexpr double kEdge = static_cast<double>(0.2f);
  double a = mod->Noise(x, y, z);
  const double b = use->Noise(x, y, z);
  // Stretching starts from the edge, so the curve has no jump: 0.3 becomes about 0.7, and 0.36
  // reaches 1.
  if (a > kEdge)
    a = (a - kEdge) * 5.0 + kEdge;
  else if (a < -kEdge)
    a = (a + kEdge) * 5.0 - kEdge;
  // Not clamped again: inputs within [-1, 1] can give up to 1.25 either way.
  return b * 0.25 + clampUnit(a);
}

double TestNoise1::Noise(double x, double y, double z) const {
  const double v = n->Noise(x, y, z);
  if (v > 0.3) return 1.0;
  if (v < -0.3) return -1.0;
  return 0.0;
}
