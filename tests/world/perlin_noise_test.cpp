// Gradient noise: the fixed permutation, the seeded gradients and the blend,
// against values from an independent re-implementation.
#include "world/perlin_noise.h"

#include "world/gradient_permutation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

TEST(GradientPermutation, BeginsAndEndsAsPublishedAndIsAPermutation) {
  const uint8_t begin[] = {225, 155, 210, 108, 175, 199, 221, 144, 203, 116, 70, 213, 69, 158, 33, 252};
  for (size_t i = 0; i < std::size(begin); ++i) EXPECT_EQ(kGradientPermutation[i], begin[i]) << i;
  EXPECT_EQ(kGradientPermutation[253], 97);
  EXPECT_EQ(kGradientPermutation[254], 204);
  EXPECT_EQ(kGradientPermutation[255], 52);
  std::array<uint8_t, 256> sorted = kGradientPermutation;
  std::sort(sorted.begin(), sorted.end());
  std::array<uint8_t, 256> identity{};
  std::iota(identity.begin(), identity.end(), uint8_t{0});
  EXPECT_EQ(sorted, identity);
  EXPECT_EQ(PerlinNoise(5)._perm, kGradientPermutation);
}

TEST(PerlinNoise, GradientsComeFromTheSeed) {
  const PerlinNoise p(0);
  EXPECT_EQ(p._gradients[0], 0.36608460252480363);
  EXPECT_EQ(p._gradients[1], -0.81316541673332121);
  EXPECT_EQ(p._gradients[2], -0.4524865399359197);
  EXPECT_EQ(p._gradients[765], -0.90469301675733016);
  EXPECT_EQ(p._gradients[766], -0.40965202780438592);
  EXPECT_EQ(p._gradients[767], -0.11711430974170312);
  EXPECT_EQ(p.Noise(0.3, 0.6, 0.9), 0.041841276164569452);
}

struct Sample {
  double x, y, z, expected;
};

TEST(PerlinNoise, ValuesMatchTheReference) {
  const Sample samples[] = {
      {0.5, 0.0, 0.5, -0.14332391055691798},
      {-0.5, 0.0, 0.25, -0.098117424868977732},  // negative coordinates floor into cell -1
      {12.375, 0.0, -7.625, 0.41802521952042454},
      {1.25, 2.5, 3.75, 0.30346192596476962},
      {-300.1, 0.0, 1000.7, -0.16527512341592618},
      {255.5, 0.0, 0.25, -0.098117424868977732},  // the lattice repeats every 256 units
  };
  const PerlinNoise p(251);
  const PerlinNoise twin(251);
  for (const Sample& s : samples) {
    SCOPED_TRACE(testing::Message() << s.x << ", " << s.y << ", " << s.z);
    EXPECT_EQ(p.Noise(s.x, s.y, s.z), s.expected);
    EXPECT_EQ(twin.Noise(s.x, s.y, s.z), s.expected);
  }
}

TEST(PerlinNoise, ZeroOnLatticePointsAndWrapsAtTheIntegerLimit) {
  const PerlinNoise p(251);
  for (double v : {0.0, 1.0, -1.0, 17.0, -256.0, 1000.0})
    EXPECT_EQ(p.Noise(v, 0.0, -v), 0.0) << v;
  // The cell after the largest lattice coordinate wraps round to the smallest,
  // which hashes like the cell at -1.
  EXPECT_EQ(p.Noise(2147483647.5, 0.0, 0.25), p.Noise(-0.5, 0.0, 0.25));
  // Points beyond the lattice range and NaN give some value, never a crash.
  (void)p.Noise(1e300, -1e300, std::nan(""));
}

TEST(PerlinNoise, DifferentSeedsDiffer) {
  EXPECT_NE(PerlinNoise(1).Noise(0.5, 0.0, 0.5), PerlinNoise(2).Noise(0.5, 0.0, 0.5));
}

}  // namespace
