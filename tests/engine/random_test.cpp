/*
 * Checks a seeded random generator from the raw 32-bit draws up to the values built on them:
 * integer and float ranges, points in unit shapes, rotations and HSV colours. Each test makes its
 * own generator from a fixed seed, so even the statistical limits see the same draws on every run
 * and a failure repeats. The order of draws matters wherever exact numbers are expected, which is
 * why those checks reseed first.
 */
#include "engine/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace {

TEST(Random, SeedRepeatsTheSequence) {
  eng::Random a(1234);
  std::vector<std::uint32_t> first;
  for (int i = 0; i < 50; ++i) first.push_back(a.nextUInt());
  a.seed(1234);
  for (int i = 0; i < 50; ++i) ASSERT_EQ(a.nextUInt(), first[i]) << i;
  eng::Random b(1235);
  int same = 0;
  // Adds 1 for each position where the two streams agree. Neighbouring seeds must give unrelated
  // sequences, so a couple of chance matches in 50 are tolerated.
  for (int i = 0; i < 50; ++i) same += b.nextUInt() == first[i];
  EXPECT_LT(same, 3);

  // The shared generator is the same kind of thing and seeds the same way.
  eng::random().seed(1234);
  EXPECT_EQ(eng::random().nextUInt(), first[0]);
}

TEST(Random, SequenceIsFixedAcrossBuilds) {
  // Saved worlds and replays rely on these exact draws for a seed. The values come
  // from an independent implementation of xoshiro128** seeded by SplitMix64.
  eng::Random r(42);
  EXPECT_EQ(r.nextUInt(), 1776835114u);
  EXPECT_EQ(r.nextUInt(), 4165204688u);
  EXPECT_EQ(r.nextUInt(), 17111135u);

  // Reseeding makes the dice use the same first draws as above. They fit scaling rather than a
  // remainder: 1776835114 * 6 / 2^32 is about 2.48, so the first die is 2 + 1 = 3, while
  // 1776835114 % 6 + 1 would be 5.
  r.seed(42);
  const int dice[] = {3, 6, 1, 4, 4, 4, 5, 4};
  for (int expected : dice) EXPECT_EQ(r.rangeIntInclusive(1, 6), expected);

  r.seed(42);
  // The top 24 bits of the first draw, 1776835114 >> 8 = 6940762, over 2^24 - 1. Dividing by 2^24
  // instead would never reach 1.
  EXPECT_EQ(r.value(), static_cast<float>(6940762.0 / 16777215.0));

  eng::Random zero(0);
  // An all-zero xoshiro state yields 0 forever, so the seeding must not leave one.
  EXPECT_NE(zero.nextUInt() | zero.nextUInt(), 0u);  // seed 0 is a working seed
}

TEST(Random, BoundsConventions) {
  eng::Random r(9);
  struct IntCase {
    const char* what;
    int a, b;
    bool inclusive;
    int lo, hi;  // every value in [lo, hi] appears, nothing else
  };
  const IntCase cases[] = {
      {"half-open 2..10", 2, 10, false, 2, 9},
      {"inclusive 2..10", 2, 10, true, 2, 10},
      {"inclusive 0 to 11", 0, 11, true, 0, 11},
      {"half-open -1..10", -1, 10, false, -1, 9},
      {"half-open single", 5, 6, false, 5, 5},
      {"half-open empty", 5, 5, false, 5, 5},
      {"half-open reversed gives a", 7, 3, false, 7, 7},
      {"inclusive equal", 4, 4, true, 4, 4},
      {"inclusive reversed", 10, 8, true, 8, 10},
  };
  for (const IntCase& c : cases) {
    std::set<int> seen;
    // The widest case has 12 values, so 2000 draws practically cannot miss one. Lowest, highest
    // and count together prove there are no gaps: 2 to 9 with 8 distinct values is every integer
    // between.
    for (int i = 0; i < 2000; ++i) seen.insert(c.inclusive ? r.rangeIntInclusive(c.a, c.b) : r.rangeInt(c.a, c.b));
    EXPECT_EQ(*seen.begin(), c.lo) << c.what;
    EXPECT_EQ(*seen.rbegin(), c.hi) << c.what;
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.hi - c.lo + 1)) << c.what;
  }
  // Extreme spans neither overflow nor leave the range.
  for (int i = 0; i < 1000; ++i) {
    // The span of 2^32 - 1 does not fit an int, and the inclusive one of 2^32 wraps to 0 even in
    // 32 unsigned bits. Any int is a valid inclusive result, so that call has no value to compare.
    const int v = r.rangeInt(INT32_MIN, INT32_MAX);
    EXPECT_LT(v, INT32_MAX);
    (void)r.rangeIntInclusive(INT32_MIN, INT32_MAX);
  }
}

TEST(Random, FloatRangesIncludeBothEnds) {
  eng::Random r(3);
  bool sawZero = false, sawOne = false;
  // 2^24 steps: both ends turn up within a few times that many draws.
  for (int i = 0; i < (1 << 28) && !(sawZero && sawOne); ++i) {
    const float v = r.value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    sawZero |= v == 0.0f;
    sawOne |= v == 1.0f;
  }
  EXPECT_TRUE(sawZero);
  EXPECT_TRUE(sawOne);

  struct Case {
    float a, b;
  };
  // Covers reversed and equal bounds. Near 1e6 floats lie 0.0625 apart, so rounding could easily
  // step past an end there.
  const Case cases[] = {{0.1f, 0.7f}, {-5, 5}, {3, -2}, {1e6f, 1e6f + 1}, {2, 2}};
  for (const Case& c : cases) {
    const float lo = std::min(c.a, c.b), hi = std::max(c.a, c.b);
    double sum = 0;
    for (int i = 0; i < 20000; ++i) {
      const float v = r.range(c.a, c.b);
      ASSERT_GE(v, lo);
      ASSERT_LE(v, hi);
      sum += v;
    }
    // The tolerance is 2% of the span, about ten standard errors for 20000 even draws; the added
    // 1e-6 keeps it above zero for equal bounds.
    EXPECT_NEAR(sum / 20000, (static_cast<double>(lo) + hi) / 2, (hi - lo) * 0.02 + 1e-6);
  }
}

TEST(Random, ShapesStayInsideAndSpread) {
  eng::Random r(11);
  eng::Vec3 sumSphere(0), sumOn(0);
  eng::Vec2 sumCircle(0);
  for (int i = 0; i < 20000; ++i) {
    const eng::Vec3 in = r.insideUnitSphere();
    ASSERT_LE(glm::length(in), 1.0f + 1e-6f);
    sumSphere += in;
    const eng::Vec2 c = r.insideUnitCircle();
    ASSERT_LE(glm::length(c), 1.0f + 1e-6f);
    sumCircle += c;
    const eng::Vec3 on = r.onUnitSphere();
    ASSERT_NEAR(glm::length(on), 1.0f, 1e-5f);
    sumOn += on;
    const eng::Quat q = r.rotation();
    ASSERT_NEAR(glm::length(q), 1.0f, 1e-5f);
  }
  // Centred: no side preferred.
  EXPECT_LT(glm::length(sumSphere / 20000.0f), 0.03f);
  // Opposite directions cancel in the mean. Points from only one half of the sphere's surface
  // would average about 0.5 in length, far over the limit.
  EXPECT_LT(glm::length(sumCircle / 20000.0f), 0.03f);
  EXPECT_LT(glm::length(sumOn / 20000.0f), 0.03f);

  // Random rotations point forward evenly over the sphere.
  eng::Vec3 sumForward(0);
  for (int i = 0; i < 20000; ++i) sumForward += eng::forwardOf(r.rotation());
  EXPECT_LT(glm::length(sumForward / 20000.0f), 0.03f);
}

TEST(Random, HsvColoursStayInTheirLimits) {
  eng::Random r(5);
  for (int i = 0; i < 2000; ++i) {
    const eng::Color c = r.colorHSV(0, 1, 0.5f, 1, 0.25f, 0.75f);
    const float mx = std::max({c.r, c.g, c.b});
    const float mn = std::min({c.r, c.g, c.b});
    ASSERT_GE(mx, 0.25f - 1e-5f);  // value is the largest channel
    ASSERT_LE(mx, 0.75f + 1e-5f);
    // The value check above keeps this divisor well away from zero.
    ASSERT_GE((mx - mn) / mx, 0.5f - 1e-4f);  // saturation
    ASSERT_EQ(c.a, 1.0f);
  }
  // Equal bounds pin hue, saturation and value, so the result must be exactly red, without
  // rounding error.
  const eng::Color red = r.colorHSV(0, 0, 1, 1, 1, 1);
  EXPECT_EQ(red, eng::Color::red);
  const eng::Color faded = r.colorHSV(0, 1, 0, 1, 0, 1, 0.2f, 0.4f);
  EXPECT_GE(faded.a, 0.2f);
  EXPECT_LE(faded.a, 0.4f);
}

}  // namespace
