// The seeded source must give the same draws on every device: these values
// come from an independent re-implementation of the subtractive generator.
#include "world/seeded_random.h"

#include "engine/log.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

namespace {

struct DrawCase {
  int32_t seed;
  std::array<int32_t, 5> samples;
  std::array<double, 3> doubles;
  std::array<int32_t, 5> next0to13;
};

const DrawCase kDrawCases[] = {
    {0,
     {1559595546, 1755192844, 1649316166, 1198642031, 442452829},
     {0.72624326996795985, 0.81732535959096875, 0.76802268939466345},
     {9, 10, 9, 7, 2}},
    {1,
     {534011718, 237820880, 1002897798, 1657007234, 1412011072},
     {0.24866858415709278, 0.11074397718102856, 0.46701067987224587},
     {3, 1, 6, 10, 8}},
    {1234,
     {857019877, 1923929452, 685483091, 2033103372, 728933312},
     {0.39908097935797693, 0.89589946572477908, 0.31920293873138861},
     {5, 11, 4, 12, 4}},
    {std::numeric_limits<int32_t>::min(),
     {1559595546, 1755192844, 1649316172, 1198642031, 442452829},
     {0.72624326996795985, 0.81732535959096875, 0.76802269218863117},
     {9, 10, 9, 7, 2}},
};

TEST(SeededRandom, FirstDrawsMatchTheReferenceForEachSeed) {
  for (const DrawCase& c : kDrawCases) {
    SCOPED_TRACE(c.seed);
    SeededRandom samples(c.seed);
    for (int32_t expected : c.samples) EXPECT_EQ(samples.Sample(), expected);
    SeededRandom doubles(c.seed);
    for (double expected : c.doubles) EXPECT_EQ(doubles.NextDouble(), expected);
    SeededRandom ints(c.seed);
    // Next(0, 13) is the integer part of 13 x NextDouble().
    for (int32_t expected : c.next0to13) EXPECT_EQ(ints.Next(0, 13), expected);
  }
}

TEST(SeededRandom, LargeSeedsWrapLikeTheReference) {
  // Seeds above the seed constant start from a negative state; the most
  // negative seed counts as the largest magnitude.
  SeededRandom maxSeed(std::numeric_limits<int32_t>::max());
  SeededRandom minSeed(std::numeric_limits<int32_t>::min());
  for (int i = 0; i < 200; ++i) EXPECT_EQ(maxSeed.Sample(), minSeed.Sample());
  SeededRandom justAbove(161803399);
  EXPECT_EQ(justAbove.Sample(), 613510103);
  EXPECT_EQ(justAbove.Sample(), 1016357251);
  // A negative seed draws as its magnitude.
  SeededRandom minusOne(-1);
  EXPECT_EQ(minusOne.Sample(), 534011718);
}

TEST(SeededRandom, RangesStayHalfOpen) {
  SeededRandom r(99);
  bool sawLow = false, sawHigh = false;
  for (int i = 0; i < 100000; ++i) {
    const int32_t v = r.Next(0, 13);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 13);
    sawLow |= v == 0;
    sawHigh |= v == 12;
    const double d = r.NextDouble();
    ASSERT_GE(d, 0.0);
    ASSERT_LT(d, 1.0);
    const int32_t w = r.Next(-2000, 2000);
    ASSERT_GE(w, -2000);
    ASSERT_LT(w, 2000);
  }
  EXPECT_TRUE(sawLow);
  EXPECT_TRUE(sawHigh);
}

TEST(SeededRandom, EmptyAndReversedRanges) {
  SeededRandom a(7), b(7);
  b.Sample();
  // An empty range still uses up a draw, so later draws keep their order.
  EXPECT_EQ(a.Next(5, 5), 5);
  EXPECT_EQ(a.Sample(), b.Sample());

  eng::LogCapture log;
  EXPECT_EQ(a.Next(5, 3), 5);
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "empty range"));
  EXPECT_EQ(a.Sample(), b.Sample());
}

}  // namespace
