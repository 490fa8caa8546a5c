// Splines: sampling against known points, control-point modes and loops.
#include "world/bezier_spline.h"

#include "engine/engine.h"
#include "engine/log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using V3 = glm::vec3;
using Mode = BezierControlPointMode;

void expectNear(const V3& a, const V3& b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

// Each test gets an engine of its own and makes its spline on a fresh object, whose position
// matters where world space is tested.
class Splines : public testing::Test {
 protected:
  BezierSpline* makeSpline(const V3& at = V3(0)) {
    eng::Object* o = engine.createObject("Spline");
    o->setPosition(at);
    return o->addComponent<BezierSpline>();
  }
  // Declared before the engine and so destroyed after it, which keeps the capture in place while
  // the engine shuts down.
  eng::LogCapture log;
  eng::Engine engine;
};

TEST_F(Splines, BezierSegment) {
  const V3 p0(0, 0, 0), p1(0, 3, 0), p2(3, 3, 0), p3(3, 0, 0);
  struct Case {
    float t;
    V3 point, derivative;
  };
  // At t 0.5 the weights are 1, 3, 3 and 1 eighths: x = (3 * 3 + 3) / 8 = 1.5 and y = (3 * 3 + 3 *
  // 3) / 8 = 2.25. The derivative at an end is three times the step to its handle, here 9. Values
  // of t outside 0 to 1 act as the nearer end.
  for (const Case c : {Case{0, p0, V3(0, 9, 0)}, Case{0.5f, V3(1.5f, 2.25f, 0), V3(4.5f, 0, 0)},
                       Case{1, p3, V3(0, -9, 0)}, Case{-2, p0, V3(0, 9, 0)}, Case{7, p3, V3(0, -9, 0)}}) {
    SCOPED_TRACE(c.t);
    expectNear(Bezier::GetPoint(p0, p1, p2, p3, c.t), c.point);
    expectNear(Bezier::GetFirstDerivative(p0, p1, p2, p3, c.t), c.derivative);
  }
}

TEST_F(Splines, SamplingInWorldSpace) {
  BezierSpline* s = makeSpline(V3(100, 0, 0));
  // The result is plain zero, without the object's offset of 100.
  EXPECT_EQ(s->GetPoint(0.5f), V3(0));  // fewer than four points
  // Seven points make two curves that share point 3. So t 0.25 is the middle of the first curve, z
  // 1.5, and t 0.5 is the joint at z 3.
  s->points = {V3(0), V3(0, 0, 1), V3(0, 0, 2), V3(0, 0, 3), V3(0, 0, 4), V3(0, 0, 5), V3(0, 0, 6)};
  EXPECT_EQ(s->CurveCount(), 2);
  struct Case {
    float t;
    V3 point;
  };
  for (const Case c : {Case{0, V3(100, 0, 0)}, Case{0.25f, V3(100, 0, 1.5f)}, Case{0.5f, V3(100, 0, 3)},
                       Case{1, V3(100, 0, 6)}, Case{2, V3(100, 0, 6)}, Case{-1, V3(100, 0, 0)}}) {
    SCOPED_TRACE(c.t);
    expectNear(s->GetPoint(c.t), c.point);
  }
  // Evenly spaced handles: the velocity is the segment's own, 3 per unit of its local t.
  expectNear(s->GetVelocity(0.3f), V3(0, 0, 3));
  expectNear(s->GetDirection(0.9f), V3(0, 0, 1));

  // The count is one of steps, so 4 gives 5 points with both ends included. In the same way, 3
  // steps on each of 2 curves give 3 * 2 + 1 = 7.
  const auto pts = s->GetSampled_PtsCount(4);
  ASSERT_EQ(pts.size(), 5u);
  expectNear(pts[2], V3(100, 0, 3));
  EXPECT_EQ(s->GetSampled_StepsPerCurve(3).size(), 7u);
  const auto every = s->GetSampled_Interval(1.0f);  // 6 m long: six steps
  ASSERT_EQ(every.size(), 7u);
  expectNear(every[1], V3(100, 0, 1));
  // An interval longer than the curve gives its start alone rather than a division by zero.
  const auto none = s->GetSampled_Interval(50.0f);
  ASSERT_EQ(none.size(), 1u);
  expectNear(none[0], V3(100, 0, 0));

  std::vector<V3> round = {V3(101, 2, 3)};
  s->transformPTSToLocal(round);
  EXPECT_EQ(round[0], V3(1, 2, 3));
  s->transformPTSToWorld(round);
  EXPECT_EQ(round[0], V3(101, 2, 3));
}

TEST_F(Splines, JointsMoveTheirHandles) {
  BezierSpline* s = makeSpline();
  s->Reset();
  s->AddCurve_End();
  ASSERT_EQ(s->ControlPointCount(), 7);
  EXPECT_EQ(s->points[6], V3(140, 0, 0));
  // The joint rises by 5, and the handles on both sides rise with it and keep their offsets.
  s->SetControlPoint(3, V3(80, 5, 0));
  EXPECT_EQ(s->points[2], V3(60, 5, 0));
  EXPECT_EQ(s->points[4], V3(100, 5, 0));

  // There is one mode per joint, so modes[1] governs joint 3 and its handles 2 and 4. Mirrored
  // turns handle 2's offset (-10, 0, 10) into (10, 0, -10) for handle 4.
  s->modes[1] = Mode::Mirrored;
  s->SetControlPoint(2, V3(70, 5, 10));
  EXPECT_EQ(s->points[4], V3(90, 5, -10));
  s->modes[1] = Mode::Aligned;
  // Written directly, so that no mode is applied yet. Aligned then takes only the direction from
  // handle 2 and keeps this handle's own distance of 20: 80 + 20 = 100.
  s->points[4] = V3(80, 5, 20);  // 20 from the joint
  s->SetControlPoint(2, V3(70, 5, 0));
  expectNear(s->points[4], V3(100, 5, 0));
  EXPECT_EQ(s->GetControlPointMode(2), Mode::Aligned);
  // An index out of range yields a default instead of reading past the points.
  EXPECT_EQ(s->GetControlPointMode(99), Mode::Free);
  EXPECT_EQ(s->GetControlPoint(99), V3(0));
}

TEST_F(Splines, Loops) {
  BezierSpline* s = makeSpline();
  s->Reset();
  s->AddCurve_End();
  s->AddCurve_End();
  s->Loop(true);
  EXPECT_EQ(s->points.back(), s->points.front());
  // Moving the last joint of a loop moves point 0 and both handles.
  const V3 before1 = s->points[1], beforeLastHandle = s->points[8];
  // Points 0 and 9 are the same joint in a loop, so its handles are 1 and 8, at opposite ends of
  // the array.
  s->SetControlPoint(9, s->points[9] + V3(0, 0, 5));
  EXPECT_EQ(s->points[0], s->points[9]);
  EXPECT_EQ(s->points[1], before1 + V3(0, 0, 5));
  EXPECT_EQ(s->points[8], beforeLastHandle + V3(0, 0, 5));
  // A mode set at joint 0 is copied to the last joint.
  s->SetControlPointMode(0, Mode::Mirrored);
  EXPECT_EQ(s->modes.back(), Mode::Mirrored);
  // Mirrored across the seam: the way out of point 0 equals the way into point 9.
  expectNear(s->points[1] - s->points[0], s->points[9] - s->points[8]);
}

TEST_F(Splines, AddCurveAtTheStartAndLetters) {
  BezierSpline* s = makeSpline();
  s->Reset();
  s->AddCurve_Start();
  ASSERT_EQ(s->ControlPointCount(), 7);
  // Three points are put in front in steps of 20, which moves the old first point, x 20, to index
  // 3.
  EXPECT_EQ(s->points[0], V3(80, 0, 0));
  EXPECT_EQ(s->points[3], V3(20, 0, 0));
  EXPECT_EQ(s->modes.size(), 3u);
  s->swapXZ();
  EXPECT_EQ(s->points[0], V3(0, 0, 80));
  const std::string c = BezierSpline::randChar();
  // The letter is random, so its length and range are checked, not its value.
  ASSERT_EQ(c.size(), 1u);
  EXPECT_TRUE(c[0] >= 'A' && c[0] <= 'Z');
}

}  // namespace
