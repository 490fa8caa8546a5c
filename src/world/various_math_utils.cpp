/*
 * Works out distances from a point to a line or segment in the plane, using only dot and cross
 * products and one square root. Both LineToPointDistance2D forms end in the same code; the one
 * taking six doubles just packs them into points.
 */
#include "world/various_math_utils.h"

#include <cmath>

double MyVariousMathUtils::DotProduct(const Point2D& A, const Point2D& B, const Point2D& C) {
  const double abx = B[0] - A[0];
  const double aby = B[1] - A[1];
  const double bcx = C[0] - B[0];
  const double bcy = C[1] - B[1];
  return abx * bcx + aby * bcy;
}

double MyVariousMathUtils::CrossProduct(const Point2D& A, const Point2D& B, const Point2D& C) {
  return (B[0] - A[0]) * (C[1] - A[1]) - (B[1] - A[1]) * (C[0] - A[0]);
}

double MyVariousMathUtils::Distance(const Point2D& A, const Point2D& B) {
  const double dx = A[0] - B[0];
  const double dy = A[1] - B[1];
  return std::sqrt(dx * dx + dy * dy);
}

double MyVariousMathUtils::LineToPointDistance2D(const Point2D& A, const Point2D& B, const Point2D& C,
                                                 bool isSegment) {
  const double length = Distance(A, B);
  // A line through one point is that point; dividing by its zero length
  // would give NaN or infinity.
  if (length == 0.0) return Distance(A, C);
  // A positive dot product means C lies past that end. With A=(0,0), B=(4,0), C=(7,4) the first
  // product is 4*3 = 12, so the segment answers |BC| = 5, while the line answers 16/4 = 4.
  if (isSegment) {
    if (DotProduct(A, B, C) > 0) return Distance(B, C);
    if (DotProduct(B, A, C) > 0) return Distance(A, C);
  }
  return std::fabs(CrossProduct(A, B, C) / length);
}

double MyVariousMathUtils::LineToPointDistance2D(double ax, double ay, double bx, double by, double cx, double cy,
                                                 bool isSegment) {
  return LineToPointDistance2D(Point2D{ax, ay}, Point2D{bx, by}, Point2D{cx, cy}, isSegment);
}
