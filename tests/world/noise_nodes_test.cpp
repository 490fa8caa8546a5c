// Node formulas against hand-computed cases, with inputs that return fixed or
// coordinate-dependent values.
#include "world/island_noise.h"
#include "world/noise_nodes.h"
#include "world/river_noise.h"
#include "world/terrain_creator.h"
#include "world/various_math_utils.h"
#include "world/vector3d_list.h"

#include "engine/log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Stands in for an upstream node whose output is known, so a node under test can be checked by
// arithmetic alone. It ignores the sample point, which means it can't show whether a node scales
// or shifts coordinates; Probe does that.
class Fixed : public INoise {
 public:
  explicit Fixed(double v) : v_(v) {}
  double Noise(double, double, double) const override { return v_; }

 private:
  double v_;
};

// Encodes the point it is sampled at.
class Probe : public INoise {
 public:
  double Noise(double x, double y, double z) const override { return x + 10 * y + 100 * z; }
};

// Returns the shared pointer type the nodes take as input, so each table row can build its own
// input inline.
NoisePtr fixed(double v) { return std::make_shared<Fixed>(v); }

// 0.2f widened to double is slightly more than 0.2. The difference is far larger than the few
// units in the last place that EXPECT_DOUBLE_EQ forgives, so expectations at the modulator's
// threshold must use this value rather than the literal 0.2.
constexpr double kF02 = static_cast<double>(0.2f);

struct NodeCase {
  const char* name;
  NoisePtr node;
  double x, y, z;
  double expected;
};

// The modulator rows fix its steps: a first input within 0.2 of zero passes unchanged, beyond that
// the excess is multiplied by 5, the result is clamped to -1..1, and a quarter of the second input
// is added. So 0.3 gives 0.1 * 5 + 0.2 = 0.7, and 0.4 would give 1.2 but stops at 1. The sum isn't
// clamped again: -2 with -1 gives -1 - 0.25 = -1.25.
TEST(NoiseNodes, FormulasMatchHandComputedValues) {
  const NodeCase cases[] = {
      {"base node", std::make_shared<INoise>(), 1, 2, 3, 0.0},
      {"add constant", std::make_shared<AddConstantToNoise>(fixed(0.25), 0.1f), 0, 0, 0, 0.25 + double(0.1f)},
      {"scaled", std::make_shared<ScaledNoise>(std::make_shared<Probe>(), 2.0f, 0.5f), 1, 2, 3, (2 + 40 + 600) * 0.5},
      {"scale and clamp inside", std::make_shared<ScaleAndClamp>(fixed(0.1), 5.0f), 0, 0, 0, 0.5},
      {"scale and clamp high", std::make_shared<ScaleAndClamp>(fixed(0.3), 5.0f), 0, 0, 0, 1.0},
      {"scale and clamp low", std::make_shared<ScaleAndClamp>(fixed(-0.5), 3.0f), 0, 0, 0, -1.0},
      {"modulator untouched", std::make_shared<Modulator1>(fixed(0.1), fixed(0.4)), 0, 0, 0, 0.2},
      {"modulator at the edge", std::make_shared<Modulator1>(fixed(kF02), fixed(0.0)), 0, 0, 0, kF02},
      {"modulator stretched", std::make_shared<Modulator1>(fixed(0.3), fixed(0.0)), 0, 0, 0, (0.3 - kF02) * 5 + kF02},
      {"modulator 0.4 gives 1", std::make_shared<Modulator1>(fixed(0.4), fixed(0.0)), 0, 0, 0, 1.0},
      {"modulator negative", std::make_shared<Modulator1>(fixed(-0.3), fixed(0.8)), 0, 0, 0,
       0.2 + ((-0.3 + kF02) * 5 - kF02)},
      {"modulator clamps low", std::make_shared<Modulator1>(fixed(-2.0), fixed(-1.0)), 0, 0, 0, -1.25},
      {"quantiser high", std::make_shared<TestNoise1>(fixed(0.31)), 0, 0, 0, 1.0},
      {"quantiser at 0.3", std::make_shared<TestNoise1>(fixed(0.3)), 0, 0, 0, 0.0},
      {"quantiser at -0.3", std::make_shared<TestNoise1>(fixed(-0.3)), 0, 0, 0, 0.0},
      {"quantiser low", std::make_shared<TestNoise1>(fixed(-0.31)), 0, 0, 0, -1.0},
  };
  for (const NodeCase& c : cases) EXPECT_DOUBLE_EQ(c.node->Noise(c.x, c.y, c.z), c.expected) << c.name;
}

TEST(IslandNodes, RampKeepsSinksAndFloorsAlongTheirDistance) {
  // Input 0.5 lies at 0.75 of the way from -1 to 1.
  const auto circle = std::make_shared<IslandCircular>(fixed(0.5), 100.0f, 200.0f);
  // The factor 2 weights the square of x, so x = 120 counts as sqrt(2 * 120 * 120), about 169.7 m,
  // while distances along z are unchanged.
  const auto ellipse = std::make_shared<IslandElipse>(fixed(0.5), 100.0f, 200.0f, 2.0f);
  // On the x axis the outer radius is reached at 200 / sqrt(2), about 141.4 m, because of that
  // weighting.
  const double outerOnX = 200.0 / std::sqrt(2.0);
  const NodeCase cases[] = {
      {"circle inside", circle, 30, 5, 40, 0.5},
      {"circle at inner radius", circle, 60, 0, 80, 0.5},
      {"circle half way", circle, 0, 0, -150, -0.25},
      {"circle at outer radius", circle, 120, 0, 160, -1.0},
      {"circle beyond", circle, 250, 0, 0, -1.0},
      {"ellipse on z", ellipse, 0, 0, 150, -0.25},
      {"ellipse inner on x", ellipse, 100.0 / std::sqrt(2.0) - 0.01, 0, 0, 0.5},
      {"ellipse outer on x", ellipse, outerOnX, 0, 0, -1.0},
      {"ellipse beyond on x", ellipse, outerOnX + 0.01, 0, 0, -1.0},
      {"ellipse inside on z", ellipse, 0, 0, 199.9, 0.75 * (1 - 99.9 / 100.0) * 2 - 1},
      {"ellipse on x", ellipse, 120, 0, 0, 0.75 * (1 - (std::sqrt(28800.0) - 100) / 100) * 2 - 1},
  };
  // The ramp works on the 0 to 1 scale: 0.5 becomes 0.75, half way between the radii that is
  // halved to 0.375, and mapping back gives -0.25. The tolerance absorbs the rounding of the
  // square roots at the ellipse's edges.
  for (const NodeCase& c : cases) EXPECT_NEAR(c.node->Noise(c.x, c.y, c.z), c.expected, 1e-9) << c.name;
  EXPECT_EQ(BipolarMapping::b2p(-1.0), 0.0);
  EXPECT_EQ(BipolarMapping::p2b(0.75), 0.5);
}

// With radii 10 and 60 the ramp is 50 m long. At 30 m from a centre 20 / 50 of it is used up,
// leaving 0.75 * 0.6 = 0.45, which maps back to -0.1.
TEST(IslandNodes, MultiSphereUsesTheNearestCentreAndRaisesByTheDelta) {
  Vector3DList centres;
  centres.Add({100.0f, 0.0f, 100.0f});
  centres.Add({-100.0f, 80.0f, -40.0f});
  IslandMultiSphere island(fixed(0.5), 10.0f, 60.0f, centres);
  struct Case {
    double x, z, expected;
  };
  const Case cases[] = {
      {-100, -40, 0.5},                // on the second centre, its height ignored
      {100, 130, 0.75 * 0.6 * 2 - 1},  // 30 m from the first centre
      {-100, 20, -1.0},                // exactly at the outer radius
      {0, 0, -1.0},                    // far from both
  };
  for (const Case& c : cases) EXPECT_NEAR(island.Noise(c.x, 7, c.z), c.expected, 1e-6) << c.x << ", " << c.z;
  // The delta is changed after construction and must act on the next call. It is added to the
  // finished value, so even the sea floor rises, from -1 to -0.75.
  island.heightDelta = 0.25f;
  for (const Case& c : cases) EXPECT_NEAR(island.Noise(c.x, 7, c.z), c.expected + 0.25, 1e-6) << c.x << ", " << c.z;
}

TEST(IslandNodes, MultiSphereWithoutCentresIsSeaFloor) {
  // The capture has to exist before the node is built: the warning is checked before the first
  // Noise call, so it must come from construction.
  eng::LogCapture log;
  IslandMultiSphere island(fixed(0.5), 10.0f, 60.0f, Vector3DList{});
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "no island centres"));
  EXPECT_EQ(island.Noise(0, 0, 0), -1.0);
}

TEST(RiverNode, CutsAlongTheLineAndReportsItsRange) {
  // Default river: the line x = 0, bed 10 m, banks to 125 m.
  TestRiverPostProcess river(fixed(0.5));
  struct Case {
    double x, z, expected;
    bool inside;
  };
  // Between bed and bank the cut grows linearly over 115 m: at 67.5 m from the line the factor is
  // 57.5 / 115 = 0.5, so 0.75 becomes 0.375, or -0.25. The bank edge at 125 m still counts as
  // inside although its factor of 1 leaves the input unchanged.
  const Case cases[] = {
      {5, 0, -1.0, true},
      {-67.5, 300, 0.75 * (57.5 / 115.0) * 2 - 1, true},
      {125, 0, 0.75 * 1.0 * 2 - 1, true},
      {125.5, 0, 0.5, false},
      {50, 5000, 0.75 * (40.0 / 115.0) * 2 - 1, true},  // the line goes on past its end points
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(river.Noise(c.x, 3, c.z), c.expected, 1e-12) << c.x;
    EXPECT_EQ(river.IsInsideRiverRange(c.x, 3, c.z), c.inside) << c.x;
  }
  // Only the river node itself answers the range question.
  const ScaledNoise over(std::make_shared<TestRiverPostProcess>(fixed(0.5)), 1.0f, 1.0f);
  // The point lies on the river line, yet the wrapper answers false, so callers must keep the
  // river node itself to ask about its range.
  EXPECT_FALSE(over.IsInsideRiverRange(0, 0, 0));
}

TEST(PlaneGeometry, LineAndSegmentDistances) {
  struct Case {
    Point2D a, b, c;
    bool segment;
    double expected;
  };
  const Case cases[] = {
      {{0, 0}, {10, 0}, {5, 3}, false, 3.0},
      {{0, 0}, {10, 0}, {5, -3}, true, 3.0},
      {{0, 0}, {10, 0}, {15, 4}, false, 4.0},
      {{0, 0}, {10, 0}, {15, 4}, true, std::sqrt(41.0)},  // beyond B: to B
      {{0, 0}, {10, 0}, {-3, 4}, true, 5.0},              // before A: to A
      {{0, 0}, {10, 0}, {-3, 4}, false, 4.0},
      {{1, 1}, {4, 5}, {4, 1}, false, 12.0 / 5.0},
      {{2, 2}, {2, 2}, {5, 6}, false, 5.0},  // a line through one point
      {{2, 2}, {2, 2}, {5, 6}, true, 5.0},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(MyVariousMathUtils::LineToPointDistance2D(c.a, c.b, c.c, c.segment), c.expected);
    // The overload taking separate coordinates must agree with the one taking points.
    EXPECT_DOUBLE_EQ(
        MyVariousMathUtils::LineToPointDistance2D(c.a[0], c.a[1], c.b[0], c.b[1], c.c[0], c.c[1], c.segment),
        c.expected);
  }
  // The second vector starts at the second point, not the first: (1, 2) with (4 - 1, 6 - 2) = (3,
  // 4) gives 11.
  EXPECT_EQ(MyVariousMathUtils::DotProduct({0, 0}, {1, 2}, {4, 6}), 3.0 + 8.0);
  EXPECT_EQ(MyVariousMathUtils::CrossProduct({0, 0}, {1, 0}, {0, 1}), 1.0);
}

TEST(PointList, DistancesIgnoreHeight) {
  Vector3DList list;
  // Infinity for an empty list makes a test for being nearer than some radius fail without a
  // special case.
  EXPECT_EQ(list.MinDistanceXZ(0, 0), std::numeric_limits<float>::infinity());
  list.Add({0.0f, 100.0f, 0.0f});
  list.Add({10.0f, -5.0f, 0.0f});
  list.Add({10.0f, 0.0f, 1.5f});
  EXPECT_EQ(list.Count(), 3);
  EXPECT_FLOAT_EQ(list.DistanceIXZ(1, 10.0f, 2.0f), 2.0f);
  EXPECT_FLOAT_EQ(list.MinDistanceXZ(3.0f, 4.0f), 5.0f);
  EXPECT_FLOAT_EQ(list.MinDistanceXZ(9.0f, 0.0f), 1.0f);
  EXPECT_FLOAT_EQ(list.MinDistanceXZ(10.0f, 1.0f), 0.5f);  // the last point can be the nearest
}

TEST(Ramps, LinearAndSquaredFallOffBetweenStartAndEnd) {
  struct Case {
    float at, linear, squared;
  };
  // The ramp runs from 2 to 6. At 5 a quarter of it is left, so the linear form gives 10 * 0.25
  // and the squared one 10 * 0.0625; before the start the full value holds, past the end 0.
  const Case cases[] = {{1, 10, 10}, {2, 10, 10}, {4, 5, 2.5f}, {5, 2.5f, 0.625f}, {6, 0, 0}, {7, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(TerrainCreator::RampLerp_Linear(10, c.at, 2, 6), c.linear) << c.at;
    EXPECT_FLOAT_EQ(TerrainCreator::RampLerp_Squared(10, c.at, 2, 6), c.squared) << c.at;
  }
}

}  // namespace
