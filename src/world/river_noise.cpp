/*
 * Pulls another noise down to -1 near a line, with the distance in the x/z plane alone deciding
 * how much of the input is left.
 */
#include "world/river_noise.h"

#include "world/various_math_utils.h"

double TestRiverPostProcess::distanceToRiver(double x, double z) const {
  return MyVariousMathUtils::LineToPointDistance2D(riverStartX, riverStartY, riverEndX, riverEndY, x, z, false);
}

double TestRiverPostProcess::Noise(double x, double y, double z) const {
  const double d = distanceToRiver(x, z);
  if (d < riverInnerRadius) return -1.0;
  if (d > riverOuterRadius) return n->Noise(x, y, z);
  // Halfway across the default bank, at 67.5, an input of 0.6 gives 0.8 * 0.5 * 2 - 1 = -0.2.
  return (n->Noise(x, y, z) * 0.5 + 0.5) * ((d - riverInnerRadius) / (riverOuterRadius - riverInnerRadius)) * 2.0 - 1.0;
}

bool TestRiverPostProcess::IsInsideRiverRange(double x, double, double z) const {
  return !(distanceToRiver(x, z) > riverOuterRadius);
}
