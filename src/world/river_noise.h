#pragma once
// A straight river cut through the terrain: -1 (river bed) within the inner
// radius of the line, the input beyond the outer radius, a linear bank in
// between.

#include "world/noise.h"

class TestRiverPostProcess : public INoise, public BipolarMapping {
 public:
  explicit TestRiverPostProcess(NoisePtr n) : n(std::move(n)) {}
  double Noise(double x, double y, double z) const override;
  bool IsInsideRiverRange(double x, double y, double z) const override;

  NoisePtr n;
  double riverStartX = 0;
  double riverStartY = -1000;
  double riverEndX = 0;
  double riverEndY = 1000;
  double riverInnerRadius = 10;
  double riverOuterRadius = 125;

 private:
  double distanceToRiver(double x, double z) const;
};
