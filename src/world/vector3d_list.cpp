/*
 * Measures horizontal distance from stored points to a position by a plain linear scan, so a query
 * costs time proportional to the list's length.
 */
#include "world/vector3d_list.h"

#include <cmath>
#include <limits>

// The index is not checked: i must lie in 0..Count()-1.
float Vector3DList::DistanceIXZ(int i, float x, float z) const {
  const float dx = l[static_cast<size_t>(i)].x - x;
  const float dz = l[static_cast<size_t>(i)].z - z;
  return std::sqrt(dx * dx + dz * dz);
}

float Vector3DList::MinDistanceXZ(float x, float z) const {
  if (l.empty()) return std::numeric_limits<float>::infinity();
  float best = DistanceIXZ(0, x, z);
  for (int i = 1; i < Count(); ++i) {
    const float d = DistanceIXZ(i, x, z);
    if (d < best) best = d;
  }
  return best;
}
