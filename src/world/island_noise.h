#pragma once
// Top nodes of the height graph: they keep the input inside the inner radius,
// sink it linearly to -1 (deep sea floor) at the outer radius and give -1
// beyond. They differ in the distance they ramp over.

#include "world/noise.h"
#include "world/vector3d_list.h"

// Distance from the origin on the XZ plane.
class IslandCircular : public INoise, public BipolarMapping {
 public:
  IslandCircular(NoisePtr n, float innerRadius, float outerRadius)
      : n(std::move(n)), innerRadius(innerRadius), outerRadius(outerRadius) {}
  double Noise(double x, double y, double z) const override;

  NoisePtr n;
  float innerRadius;
  float outerRadius;
};

// Elliptic distance sqrt(z^2 + x^2 x x2zratio): the island is narrower along X.
class IslandElipse : public INoise, public BipolarMapping {
 public:
  IslandElipse(NoisePtr n, float innerRadius, float outerRadius, float x2zratio)
      : n(std::move(n)), innerRadius(innerRadius), outerRadius(outerRadius), x2zratio(x2zratio) {}
  double Noise(double x, double y, double z) const override;

  NoisePtr n;
  float innerRadius;
  float outerRadius;
  float x2zratio;
};

// Distance to the nearest of several centres, in single precision; the
// result is raised by heightDelta.
class IslandMultiSphere : public INoise, public BipolarMapping {
 public:
  IslandMultiSphere(NoisePtr n, float innerRadius, float outerRadius, Vector3DList centersList);
  double Noise(double x, double y, double z) const override;

  NoisePtr n;
  float innerRadius;
  float outerRadius;
  Vector3DList centersList;
  float heightDelta = 0.0f;
};
