/*
 * Shapes a height noise into islands by fading it out with distance. The circular and elliptic
 * nodes differ only in the distance they hand to one shared ramp. The multi-centre node runs the
 * same three cases on its nearest centre and adds its offset in each of them.
 */
#include "world/island_noise.h"

#include "engine/log.h"

#include <cmath>

namespace {

// The radii are single-precision fields, so their difference is taken in
// single precision; the distance and the input stay double.
double islandRamp(const INoise& n, double x, double y, double z, double d, float inner, float outer) {
  if (d < inner) return n.Noise(x, y, z);
  if (d > outer) return -1.0;
  const float span = outer - inner;
  // The noise is moved to 0..1 before scaling so that it fades towards -1, not 0: radii 100 and
  // 200, d 150 and noise 0.5 give 0.75 * 0.5 * 2 - 1 = -0.25.
  return (n.Noise(x, y, z) * 0.5 + 0.5) * (1.0 - (d - inner) / span) * 2.0 - 1.0;
}

}  // namespace

double IslandCircular::Noise(double x, double y, double z) const {
  return islandRamp(*n, x, y, z, std::sqrt(x * x + z * z), innerRadius, outerRadius);
}

double IslandElipse::Noise(double x, double y, double z) const {
  // With x2zratio 4, a point at x = 50, z = 0 counts as 100 away.
  return islandRamp(*n, x, y, z, std::sqrt(z * z + x * x * x2zratio), innerRadius, outerRadius);
}

IslandMultiSphere::IslandMultiSphere(NoisePtr n, float innerRadius, float outerRadius, Vector3DList centersList)
    : n(std::move(n)), innerRadius(innerRadius), outerRadius(outerRadius), centersList(std::move(centersList)) {
  if (this->centersList.Count() == 0) eng::logWarning("IslandMultiSphere: no island centres; the sea floor is everywhere");
}

double IslandMultiSphere::Noise(double x, double y, double z) const {
  // Distance, comparisons and ramp factor in single precision.
  const float d = centersList.MinDistanceXZ(static_cast<float>(x), static_cast<float>(z));
  if (d < innerRadius) return n->Noise(x, y, z) + heightDelta;
  if (d > outerRadius) return -1.0 + heightDelta;
  const float factor = 1.0f - (d - innerRadius) / (outerRadius - innerRadius);
  return (n->Noise(x, y, z) * 0.5 + 0.5) * factor * 2.0 - 1.0 + heightDelta;
}
