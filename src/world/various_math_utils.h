#pragma once
// Plane geometry on points given as (x, y) pairs, in double precision.

#include <array>

using Point2D = std::array<double, 2>;

struct MyVariousMathUtils {
  // (B - A) . (C - B)
  static double DotProduct(const Point2D& A, const Point2D& B, const Point2D& C);
  // (B - A) x (C - A), the z of the 3D cross product.
  static double CrossProduct(const Point2D& A, const Point2D& B, const Point2D& C);
  static double Distance(const Point2D& A, const Point2D& B);
  // Distance from C to the line through A and B; with isSegment, to the
  // segment (the nearer end point beyond either end). When A and B coincide
  // the answer is the distance from C to A.
  static double LineToPointDistance2D(const Point2D& A, const Point2D& B, const Point2D& C, bool isSegment);
  static double LineToPointDistance2D(double ax, double ay, double bx, double by, double cx, double cy,
                                      bool isSegment);
};
