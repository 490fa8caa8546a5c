/*
 * Pins the engine's math conventions to known numbers: degrees, +Z forward, +X right, +Y up, and
 * roll before pitch before yaw. Vector results go through near3 and angles that may wrap go
 * through sameAngle, while exact comparisons are kept for results that must not carry rounding.
 * The tests share no state, so each can run alone. Later tests build their inputs with
 * quatFromEuler, so a break in the Euler tests can also show up in the rotation and matrix tests;
 * look at the Euler failures first.
 */
#include "engine/math.h"
#include "engine/random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using eng::Quat;
using eng::Vec3;

::testing::AssertionResult near3(Vec3 actual, Vec3 expected, float tolerance = 1e-5f) {
  // The tolerance bounds the length of the difference, not each component. A NaN in the result
  // makes the comparison false, so it fails rather than slipping through.
  if (glm::length(actual - expected) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << actual.x << ", " << actual.y << ", " << actual.z
                                       << ") expected (" << expected.x << ", " << expected.y << ", " << expected.z
                                       << ")";
}

// Same angle modulo 360.
::testing::AssertionResult sameAngle(float actual, float expected, float tolerance = 1e-3f) {
  // Compares along the shortest arc, so 359.9999 matches 0 although the plain difference is almost
  // 360.
  if (std::fabs(eng::deltaAngle(actual, expected)) <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got " << actual << " expected " << expected;
}

// Each row rotates one axis vector and compares where it lands. The rows with two angles fix the
// order: for (90, 90, 0) pitch leaves right alone and yaw then turns it to back, whereas yaw first
// would turn right to back and pitch would then lift it to up.
TEST(MathEuler, AxesAndCompositionOrder) {
  struct Case {
    Vec3 euler;
    Vec3 input;
    Vec3 expected;
  };
  const Case cases[] = {
      {{0, 90, 0}, eng::kForward, eng::kRight},   // positive yaw turns forward to the right
      {{0, -90, 0}, eng::kForward, eng::kLeft},
      {{0, 180, 0}, eng::kForward, eng::kBack},
      {{90, 0, 0}, eng::kForward, eng::kDown},    // positive pitch looks down
      {{-90, 0, 0}, eng::kForward, eng::kUp},
      {{0, 0, 90}, eng::kRight, eng::kUp},        // positive roll lifts the right side
      {{90, 90, 0}, eng::kRight, eng::kBack},     // yaw last: pitch about the object's own right
      {{90, 90, 0}, eng::kForward, eng::kDown},
      {{0, 90, 90}, eng::kRight, eng::kUp},       // roll first
      {{45, 0, 0}, eng::kForward, Vec3(0, -std::sqrt(0.5f), std::sqrt(0.5f))},
  };
  for (const Case& c : cases) {
    // The trace names the row, since a failure inside the loop would otherwise show only the
    // vectors.
    SCOPED_TRACE(testing::Message() << "euler (" << c.euler.x << ", " << c.euler.y << ", " << c.euler.z << ")");
    EXPECT_TRUE(near3(eng::quatFromEuler(c.euler) * c.input, c.expected));
  }
}

// The read-back has to be the same triple modulo 360, with each angle in the half-open range from
// 0 to 360. For example (-30, 400, -30) comes back as (330, 40, 330).
TEST(MathEuler, ReadsBackInZeroTo360) {
  struct Case {
    Vec3 in;
    Vec3 out;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0, 0, 0}},
      {{0, -90, 0}, {0, 270, 0}},
      {{10, 20, 30}, {10, 20, 30}},
      {{-30, 400, -30}, {330, 40, 330}},
      {{45, 135, 300}, {45, 135, 300}},
      {{89, 10, 20}, {89, 10, 20}},
      {{-89, 200, 5}, {271, 200, 5}},
      {{90, 30, 0}, {90, 30, 0}},
      {{0, 359.5f, 0}, {0, 359.5f, 0}},
  };
  for (const Case& c : cases) {
    const Vec3 e = eng::eulerFromQuat(eng::quatFromEuler(c.in));
    SCOPED_TRACE(testing::Message() << "in (" << c.in.x << ", " << c.in.y << ", " << c.in.z << ") read ("
                                    << e.x << ", " << e.y << ", " << e.z << ")");
    for (int i = 0; i < 3; ++i) {
      // The range needs its own checks because sameAngle would also accept -90 where 270 is
      // wanted, or 360 where 0 is.
      EXPECT_GE(e[i], 0.0f);
      EXPECT_LT(e[i], 360.0f);
      EXPECT_TRUE(sameAngle(e[i], c.out[i]));
    }
  }
  // A plain numeric comparison here, so -90 would fail; it also covers the overload that takes
  // three floats.
  EXPECT_NEAR(eng::eulerFromQuat(eng::quatFromEuler(0, -90, 0)).y, 270.0f, 1e-3f);
}

// Compares rotations instead of angles, because different Euler triples can describe one rotation.
// The constant passed to the generator is fixed, and the failure message names the draw that went
// wrong.
TEST(MathEuler, AnyRotationSurvivesTheRoundTrip) {
  eng::Random rng(7);
  for (int i = 0; i < 2000; ++i) {
    const Quat q = rng.rotation();
    const Quat back = eng::quatFromEuler(eng::eulerFromQuat(q));
    ASSERT_LT(eng::angleBetween(q, back), 0.05f) << "draw " << i;
  }
  // Straight down with a roll: the turn reads as yaw and the rotation is kept.
  const Quat down = eng::quatFromEuler(90, 30, 20);
  // At pitch 90 yaw and roll turn about the same vertical line and only their combination matters:
  // yaw 30 with roll 20 is the same rotation as yaw 10 with roll 0. The angles may therefore
  // differ from the input, but the rotation may not.
  EXPECT_LT(eng::angleBetween(down, eng::quatFromEuler(eng::eulerFromQuat(down))), 0.05f);
}

TEST(MathDirections, YawAndLookRotation) {
  // Yaw is measured from +Z towards +X and is signed, unlike the 0 to 360 range of eulerFromQuat.
  // Straight back reads as +180, and height is ignored, so (1, 5, 1) gives 45.
  EXPECT_NEAR(eng::yawOf({1, 0, 0}), 90.0f, 1e-4f);
  EXPECT_NEAR(eng::yawOf({0, 0, 1}), 0.0f, 1e-4f);
  EXPECT_NEAR(eng::yawOf({-1, 0, 0}), -90.0f, 1e-4f);
  EXPECT_NEAR(eng::yawOf({0, 0, -1}), 180.0f, 1e-4f);
  EXPECT_NEAR(eng::yawOf({1, 5, 1}), 45.0f, 1e-4f);

  const Vec3 e = eng::eulerFromQuat(eng::lookRotation({1, 0, 0}));
  // An angle of zero may read back as slightly under 360 after rounding, so these go through
  // sameAngle.
  EXPECT_TRUE(sameAngle(e.x, 0));
  EXPECT_TRUE(sameAngle(e.y, 90));
  EXPECT_TRUE(sameAngle(e.z, 0));

  // The directions are not unit length, and the last two are parallel to the world up, where a
  // cross product with up is zero and gives no right axis. They must still give a complete frame.
  const Vec3 dirs[] = {{3, 1, -2}, {0, 0, -1}, {0.2f, -0.9f, 0.1f}, {0, -1, 0}, {0, 5, 0}};
  for (const Vec3& d : dirs) {
    const Quat q = eng::lookRotation(d);
    EXPECT_TRUE(near3(eng::forwardOf(q), glm::normalize(d)));
    EXPECT_TRUE(near3(glm::cross(eng::upOf(q), eng::forwardOf(q)), eng::rightOf(q)));  // stays left-handed
  }
  // Level forward keeps the world up; up is at right angles to forward otherwise.
  EXPECT_TRUE(near3(eng::upOf(eng::lookRotation({3, 0, 4})), eng::kUp));
  EXPECT_NEAR(eng::eulerFromQuat(eng::lookRotation({0, -1, 0})).x, 90.0f, 1e-3f);
  // A zero direction has no heading; the result is the identity instead of NaN.
  EXPECT_LT(eng::angleBetween(eng::lookRotation(Vec3(0)), eng::identityQuat()), 1e-4f);
  // The second argument replaces the world up: looking along +Z with +X as up puts the object's
  // top at world right.
  EXPECT_TRUE(near3(eng::upOf(eng::lookRotation({0, 0, 1}, {1, 0, 0})), eng::kRight));
}

TEST(MathVectors, NormalizeAnglesAndMoves) {
  // Vectors up to and including length 1e-5 become exactly zero, and 2e-5 is already normalized.
  // Callers can thus compare the result with zero to detect a missing direction.
  EXPECT_EQ(eng::normalizeSafe(Vec3(1e-6f, 0, 0)), Vec3(0));
  EXPECT_EQ(eng::normalizeSafe(Vec3(1e-5f, 0, 0)), Vec3(0));
  EXPECT_TRUE(near3(eng::normalizeSafe(Vec3(2e-5f, 0, 0)), {1, 0, 0}));
  EXPECT_TRUE(near3(eng::normalizeSafe(Vec3(3, 4, 0)), {0.6f, 0.8f, 0}));
  EXPECT_EQ(eng::normalizeSafe(eng::Vec2(0)), eng::Vec2(0));

  EXPECT_NEAR(eng::angleBetween(Vec3(1, 0, 0), Vec3(0, 1, 0)), 90.0f, 1e-4f);
  EXPECT_NEAR(eng::angleBetween(Vec3(1, 0, 0), Vec3(2, 0, 0)), 0.0f, 1e-4f);
  EXPECT_NEAR(eng::angleBetween(Vec3(1, 0, 0), Vec3(-1, 0, 0)), 180.0f, 1e-4f);
  // With a zero vector there is no angle to measure, and exactly 0 is returned rather than NaN.
  EXPECT_EQ(eng::angleBetween(Vec3(0), Vec3(1, 0, 0)), 0.0f);
  // The sign follows the axis: forward cross right points along up, so turning right about up is
  // positive.
  EXPECT_NEAR(eng::signedAngle(eng::kForward, eng::kRight, eng::kUp), 90.0f, 1e-4f);
  EXPECT_NEAR(eng::signedAngle(eng::kForward, eng::kLeft, eng::kUp), -90.0f, 1e-4f);

  EXPECT_TRUE(near3(eng::moveTowards(Vec3(0), Vec3(10, 0, 0), 3), {3, 0, 0}));
  // The step of 3 is longer than the 1 left to go, so the move ends on the target instead of
  // passing it.
  EXPECT_TRUE(near3(eng::moveTowards(Vec3(0), Vec3(1, 0, 0), 3), {1, 0, 0}));
  // The normal has length 5 on purpose. The part along it is (10 / 25) * (0, 5, 0) = (0, 2, 0),
  // which leaves (1, 0, 3); without dividing by the squared length the y would be far off.
  EXPECT_TRUE(near3(eng::projectOnPlane({1, 2, 3}, {0, 5, 0}), {1, 0, 3}));
}

// The calls run while the table is being built, and the loop only compares. Some rows fix choices
// that are easy to change by accident: deltaAngle gives +180 for both half turns, lerpAngle
// returns 360 unwrapped (350 + 20 * 0.5), and moveTowardsAngle returns the target 10 itself on
// arrival, not 370. inverseLerp with equal ends gives 0, not 0 / 0.
TEST(MathScalars, TableOfKnownValues) {
  struct Case {
    const char* what;
    float got;
    float expected;
  };
  const Case cases[] = {
      {"roundHalfEven 0.5", eng::roundHalfEven(0.5f), 0},
      {"roundHalfEven 1.5", eng::roundHalfEven(1.5f), 2},
      {"roundHalfEven 2.5", eng::roundHalfEven(2.5f), 2},
      {"roundHalfEven 3.5", eng::roundHalfEven(3.5f), 4},
      {"roundHalfEven -0.5", eng::roundHalfEven(-0.5f), 0},
      {"roundHalfEven -1.5", eng::roundHalfEven(-1.5f), -2},
      {"roundHalfEven -2.5", eng::roundHalfEven(-2.5f), -2},
      {"roundHalfEven 2.51", eng::roundHalfEven(2.51f), 3},
      {"roundHalfEven 2.49", eng::roundHalfEven(2.49f), 2},
      {"roundHalfEven 1e9", eng::roundHalfEven(1e9f), 1e9f},
      {"deltaAngle 10->350", eng::deltaAngle(10, 350), -20},
      {"deltaAngle 350->10", eng::deltaAngle(350, 10), 20},
      {"deltaAngle 0->180", eng::deltaAngle(0, 180), 180},
      {"deltaAngle 0->-180", eng::deltaAngle(0, -180), 180},
      {"deltaAngle 720->-90", eng::deltaAngle(720, -90), -90},
      {"moveTowardsAngle short way", eng::moveTowardsAngle(350, 10, 5), 355},
      {"moveTowardsAngle arrives", eng::moveTowardsAngle(350, 10, 30), 10},
      {"lerpAngle across 0", eng::lerpAngle(350, 10, 0.5f), 360},
      {"normalizeAngle -90", eng::normalizeAngle(-90), 270},
      {"normalizeAngle 720", eng::normalizeAngle(720), 0},
      {"repeat -1 in 360", eng::repeat(-1, 360), 359},
      {"repeat 7 in 3", eng::repeat(7, 3), 1},
      {"pingPong 3 in 2", eng::pingPong(3, 2), 1},
      {"pingPong 5 in 2", eng::pingPong(5, 2), 1},
      {"inverseLerp", eng::inverseLerp(10, 20, 15), 0.5f},
      {"inverseLerp clamps", eng::inverseLerp(10, 20, 30), 1},
      {"inverseLerp equal ends", eng::inverseLerp(5, 5, 5), 0},
      {"lerp clamps", eng::lerp(0, 10, 2), 10},
      {"clamp01", eng::clamp01(-3), 0},
      {"moveTowards", eng::moveTowards(5, 0, 2), 3},
      {"moveTowards arrives", eng::moveTowards(5, 0, 9), 0},
  };
  // Neighbouring floats near 1e9 are 64 apart, so this tolerance makes that row an exact
  // comparison.
  for (const Case& c : cases) EXPECT_NEAR(c.got, c.expected, 1e-4f) << c.what;
  EXPECT_EQ(eng::roundHalfEvenToInt(2.5f), 2);
  EXPECT_EQ(eng::roundHalfEvenToInt(-3.5f), -4);
  // Converting an out-of-range float to int is undefined in C++, so the function must clamp to the
  // largest int before it casts.
  EXPECT_EQ(eng::roundHalfEvenToInt(1e20f), 2147483647);
  // Negative zero compares equal to zero, so only the sign bit can show that it was turned into
  // plain zero.
  EXPECT_FALSE(std::signbit(eng::normalizeAngle(-0.0f)));
}

// 1 + 1e-7 rounds to the next float after 1 and counts as equal, while 1.0001 does not. Around
// zero the allowance is tiny: the smallest denormal passes and 1e-30 is already different.
TEST(MathScalars, Approximately) {
  EXPECT_TRUE(eng::approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(eng::approximately(1.0f, 1.0001f));
  EXPECT_TRUE(eng::approximately(0.0f, 0.0f));
  EXPECT_TRUE(eng::approximately(0.0f, 1e-45f));
  EXPECT_FALSE(eng::approximately(0.0f, 1e-30f));
  EXPECT_TRUE(eng::approximately(1e6f, 1e6f + 0.5f));  // scaled with the size
}

// Each smoothed value needs a velocity of its own that lives from call to call, because smoothDamp
// reads and updates it by reference. The 300 steps cover 5 seconds against a smoothing time of
// 0.3, ample time to settle.
TEST(MathScalars, SmoothDampSettlesWithoutOvershoot) {
  float v = 0, velocity = 0;
  for (int i = 0; i < 300; ++i) {
    v = eng::smoothDamp(v, 10, velocity, 0.3f, 1.0f / 60.0f);
    ASSERT_LE(v, 10.0f);
  }
  EXPECT_NEAR(v, 10.0f, 1e-3f);
  Vec3 p(0), pv(0);
  for (int i = 0; i < 300; ++i) p = eng::smoothDamp(p, Vec3(0, 0, 5), pv, 0.3f, 1.0f / 60.0f);
  EXPECT_TRUE(near3(p, {0, 0, 5}, 1e-3f));
  EXPECT_EQ(eng::smoothDamp(3.0f, 10.0f, velocity, 0.3f, 0.0f), 3.0f);  // no time, no move
}

TEST(MathRotations, SlerpAndRotateTowardsTakeTheShortWay) {
  const Quat a = eng::quatFromEuler(0, 10, 0);
  const Quat b = eng::quatFromEuler(0, 350, 0);
  // The rotations at 10 and 350 degrees are 20 apart across zero, so halfway is 0; the long way
  // round would give 180.
  EXPECT_TRUE(sameAngle(eng::eulerFromQuat(eng::slerp(a, b, 0.5f)).y, 0));
  EXPECT_TRUE(sameAngle(eng::eulerFromQuat(eng::slerp(eng::identityQuat(), eng::quatFromEuler(0, 90, 0), 0.5f)).y, 45));
  EXPECT_TRUE(sameAngle(eng::eulerFromQuat(eng::slerp(a, b, 7.0f)).y, 350));  // clamped
  EXPECT_NEAR(eng::angleBetween(a, b), 20.0f, 1e-3f);
  EXPECT_TRUE(sameAngle(eng::eulerFromQuat(eng::rotateTowards(a, b, 5)).y, 5));
  // The axis has length 2, so angleAxis has to normalize it for the turn to be a pure rotation.
  EXPECT_TRUE(near3(eng::rotate(eng::angleAxis(90, {0, 2, 0}), eng::kForward), eng::kRight));
  // Opposite vectors leave the turning axis open, as their cross product is zero. Only the place
  // where forward lands is checked, not which axis was picked.
  EXPECT_TRUE(near3(eng::fromToRotation(eng::kForward, eng::kBack) * eng::kForward, eng::kBack));
  EXPECT_TRUE(near3(eng::fromToRotation({1, 1, 0}, {0, 0, 3}) * glm::normalize(Vec3(1, 1, 0)), eng::kForward));
}

TEST(MathMatrices, TrsBuildsDecomposesAndTransforms) {
  const Vec3 t(1, 2, 3);
  const Quat r = eng::quatFromEuler(20, 70, -15);
  const Vec3 s(2, 3, 0.5f);
  const eng::Mat4 m = eng::trs(t, r, s);
  const Vec3 p(0.5f, -1, 4);

  // Scale applies first, then rotation, then translation. The unequal scales and the three-angle
  // rotation make a swapped order visible.
  EXPECT_TRUE(near3(eng::transformPoint(m, p), r * (s * p) + t, 1e-4f));
  EXPECT_TRUE(near3(eng::inverseTransformPoint(m, eng::transformPoint(m, p)), p, 1e-4f));
  // Vectors take scale and rotation but no translation, which is what sets them apart from points.
  EXPECT_TRUE(near3(eng::transformVector(m, p), r * (s * p), 1e-4f));
  EXPECT_TRUE(near3(eng::transformDirection(m, p), r * p, 1e-4f));  // scale ignored
  EXPECT_TRUE(near3(eng::inverseTransformDirection(m, r * p), p, 1e-4f));
  EXPECT_TRUE(near3(eng::inverseTransformVector(m, eng::transformVector(m, p)), p, 1e-4f));

  const eng::Trs parts = eng::decomposeTrs(m);
  EXPECT_TRUE(near3(parts.translation, t));
  EXPECT_TRUE(near3(parts.scale, s, 1e-4f));
  EXPECT_LT(eng::angleBetween(parts.rotation, r), 0.01f);

  // A mirror reads as a negative x scale and rebuilds the same matrix.
  const eng::Mat4 mirrored = eng::trs(t, r, {-1, 2, 3});
  const eng::Trs mp = eng::decomposeTrs(mirrored);
  EXPECT_TRUE(near3(mp.scale, {-1, 2, 3}, 1e-4f));
  EXPECT_TRUE(near3(eng::transformPoint(eng::trs(mp.translation, mp.rotation, mp.scale), p),
                    eng::transformPoint(mirrored, p), 1e-4f));
  // A flattened axis still gives a rotation.
  EXPECT_LT(eng::angleBetween(eng::decomposeTrs(eng::trs(t, r, {1, 0, 1})).rotation, r), 0.01f);
  EXPECT_TRUE(near3(eng::transformPoint(eng::translate({5, 0, -1}), p), p + Vec3(5, 0, -1)));
}

TEST(MathMatrices, CameraLooksDownPlusZ) {
  const eng::Mat4 o = eng::ortho(-4, 4, -3, 3, 1, 101);
  // This corner of the box, x = 4, y = 3 at the far plane, has to land on (1, 1, 1), and the
  // opposite corner at the near plane on (-1, -1, -1). Depth therefore runs from -1 to 1 and grows
  // with +Z.
  const eng::Vec4 far = o * eng::Vec4(4, 3, 101, 1);
  const eng::Vec4 near = o * eng::Vec4(-4, -3, 1, 1);
  EXPECT_TRUE(near3(Vec3(far), {1, 1, 1}));
  EXPECT_TRUE(near3(Vec3(near), {-1, -1, -1}));

  // A camera 10 m behind the origin sees it 10 m ahead; turned right it sees +X ahead.
  EXPECT_TRUE(near3(eng::transformPoint(eng::worldToCamera({0, 0, -10}, eng::identityQuat()), Vec3(0)), {0, 0, 10}));
  const eng::Mat4 view = eng::worldToCamera(Vec3(0), eng::quatFromEuler(0, 90, 0));
  EXPECT_TRUE(near3(eng::transformPoint(view, {5, 0, 0}), {0, 0, 5}, 1e-4f));

  const eng::Vec4 clip = eng::perspective(60, 16.0f / 9.0f, 0.1f, 100) * eng::Vec4(0, 0, 5, 1);
  // A positive w means the point is in front of the camera, and the division below relies on it.
  // Depth 5 lies between the planes at 0.1 and 100, so the quotient stays strictly inside the
  // range.
  EXPECT_GT(clip.w, 0.0f);
  EXPECT_GT(clip.z / clip.w, -1.0f);
  EXPECT_LT(clip.z / clip.w, 1.0f);
}

TEST(MathShapes, BoundsRectAndColor) {
  eng::Bounds b = eng::Bounds::fromMinMax({0, 0, 0}, {2, 2, 2});
  EXPECT_TRUE(near3(b.center, {1, 1, 1}));
  EXPECT_TRUE(near3(b.size(), {2, 2, 2}));
  EXPECT_TRUE(b.contains({2, 2, 2}));  // faces count
  EXPECT_FALSE(b.contains({2.01f, 1, 1}));
  b.encapsulate(Vec3(-1, 5, 1));
  EXPECT_TRUE(near3(b.min(), {-1, 0, 0}));
  EXPECT_TRUE(near3(b.max(), {2, 5, 2}));
  // The second member holds half sizes, so this box spans 9 to 11 in x and -1 to 1 in y and z.
  // That moves the max x to 11 and pulls min y and min z down to -1.
  b.encapsulate(eng::Bounds{{10, 0, 0}, {1, 1, 1}});
  EXPECT_TRUE(near3(b.max(), {11, 5, 2}));
  EXPECT_TRUE(near3(b.min(), {-1, -1, -1}));
  const eng::Bounds unit{{0, 0, 0}, {1, 1, 1}};
  EXPECT_TRUE(unit.intersects({{2, 0, 0}, {1, 1, 1}}));  // touching
  EXPECT_FALSE(unit.intersects({{2.1f, 0, 0}, {1, 1, 1}}));

  // A Rect holds corner and size, and its far edges are excluded: 10 + 100 = 110 is outside, and a
  // rect that starts at 110 does not overlap. Bounds differs, since touching boxes do intersect.
  const eng::Rect r{10, 20, 100, 50};
  EXPECT_EQ(r.center(), eng::Vec2(60, 45));
  EXPECT_EQ(r.max(), eng::Vec2(110, 70));
  EXPECT_TRUE(r.contains({10, 20}));
  EXPECT_FALSE(r.contains({110, 45}));
  EXPECT_TRUE(r.overlaps({100, 60, 50, 50}));
  EXPECT_FALSE(r.overlaps({110, 20, 5, 5}));
  EXPECT_EQ(eng::Rect::fromMinMax({1, 2}, {4, 6}), (eng::Rect{1, 2, 3, 4}));

  EXPECT_EQ(eng::Color::lerp(eng::Color::black, eng::Color::white, 0.5f), (eng::Color{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_EQ(eng::Color::lerp(eng::Color::clear, eng::Color::red, 3.0f), eng::Color::red);
  // Hue is a fraction of a full turn: 0 is red, one third green, two thirds blue. With zero
  // saturation the hue drops out and the value alone gives the grey.
  EXPECT_EQ(eng::Color::fromHsv(0, 1, 1), eng::Color::red);
  EXPECT_EQ(eng::Color::fromHsv(2.0f / 3.0f, 1, 1), eng::Color::blue);
  EXPECT_EQ(eng::Color::fromHsv(0.3f, 0, 0.25f), (eng::Color{0.25f, 0.25f, 0.25f, 1}));
  const eng::Color g = eng::Color::fromHsv(1.0f / 3.0f, 1, 1);
  EXPECT_NEAR(g.g, 1.0f, 1e-5f);
  EXPECT_NEAR(g.r, 0.0f, 1e-5f);
}

}  // namespace
