#pragma once
// A growable list of points with distance queries on the XZ plane, in single
// precision (y is ignored).

#include <glm/vec3.hpp>

#include <vector>

class Vector3DList {
 public:
  void Add(const glm::vec3& v) { l.push_back(v); }
  int Count() const { return static_cast<int>(l.size()); }
  float DistanceIXZ(int i, float x, float z) const;
  // The smallest DistanceIXZ over all points; +infinity for an empty list.
  float MinDistanceXZ(float x, float z) const;

  std::vector<glm::vec3> l;
};
