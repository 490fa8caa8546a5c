// Values as text: Euler rotations in the project's convention, numbers, colours, base64.
#include "engine/scene_file/text_values.h"

#include <gtest/gtest.h>

namespace {

namespace sf = eng::scene_file;

TEST(SceneFileText, EulerFollowsYawPitchRollOrder) {
  struct Case {
    glm::vec3 euler;
    glm::vec3 forward;  // where +z ends up
  };
  // Each row turns +z by the given angles. In the last one, pitch 45 takes +z to (0, -0.707,
  // 0.707), then yaw 90 swings the z part onto x, giving (0.707, -0.707, 0).
  const Case cases[] = {
      {{0, 90, 0}, {1, 0, 0}},    // a +90 turn about +y maps +z to +x
      {{90, 0, 0}, {0, -1, 0}},   // positive pitch looks down
      {{0, 0, 90}, {0, 0, 1}},    // roll keeps the forward axis
      {{45, 90, 0}, {0.70710678f, -0.70710678f, 0}},  // pitch first, then yaw
  };
  for (const Case& c : cases) {
    const glm::vec3 f = sf::quatFromEulerDegrees(c.euler) * glm::vec3(0, 0, 1);
    EXPECT_NEAR(glm::distance(f, c.forward), 0, 1e-5) << c.euler.x << " " << c.euler.y << " " << c.euler.z;
  }
  const glm::vec3 right = sf::quatFromEulerDegrees({0, 0, 90}) * glm::vec3(1, 0, 0);
  EXPECT_NEAR(glm::distance(right, glm::vec3(0, 1, 0)), 0, 1e-5) << "roll turns right into up";

  for (const glm::vec3 e : {glm::vec3(30, 45, 60), glm::vec3(350, 10, 200), glm::vec3(0, 270, 0), glm::vec3(89, 1, 2)}) {
    const glm::vec3 back = sf::eulerDegreesFromQuat(sf::quatFromEulerDegrees(e));
    // The angles may read back as a different triple for the same turn, so the rotations are
    // compared. A quaternion and its negative turn alike, hence the absolute value of the dot
    // product.
    const glm::quat a = sf::quatFromEulerDegrees(e), b = sf::quatFromEulerDegrees(back);
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1, 1e-5);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(back[i] >= 0 && back[i] < 360) << "reads back in [0, 360)";
  }
  // -90 is outside the range that is read back, so it is written as 270.
  EXPECT_EQ(sf::formatEuler(sf::quatFromEulerDegrees({-90, 0, 0})), "270 0 0");
  EXPECT_EQ(sf::formatEuler(sf::quatFromEulerDegrees({10, 20, 0})), "10 20 0");
}

TEST(SceneFileText, NumbersColoursAndBytes) {
  EXPECT_EQ(sf::parseFloat("0.1"), 0.1f);
  EXPECT_EQ(sf::parseFloat("+2"), 2.0f);
  EXPECT_EQ(sf::parseFloat("1,5"), std::nullopt) << "only '.' separates decimals";
  EXPECT_EQ(sf::parseFloat("nan"), std::nullopt);
  EXPECT_EQ(sf::parseInt("12x"), std::nullopt);
  EXPECT_EQ(sf::parseVec3("1 2"), std::nullopt);
  // The last pair is alpha: hex 80 is 128, divided by 255. In the next line three plain numbers
  // leave alpha at 1.
  EXPECT_EQ(sf::parseColor("#FF000080"), glm::vec4(1, 0, 0, 128 / 255.0f));
  EXPECT_EQ(sf::parseColor("0 0.5 1"), glm::vec4(0, 0.5f, 1, 1));
  EXPECT_EQ(sf::formatFloat(0.1f), "0.1");
  EXPECT_EQ(sf::formatFloat(-0.0f), "0");

  // Seven bytes make two full groups of three and one byte over, so the text has 8 + 4 characters
  // and ends in "==". The high values bring in '+' and '/'.
  const std::vector<uint8_t> bytes = {0, 1, 2, 250, 251, 252, 253};
  const std::string b64 = sf::base64Encode(bytes);
  EXPECT_EQ(b64, "AAEC+vv8/Q==");
  EXPECT_EQ(sf::base64Decode(b64), bytes);
  // One character outside the alphabet refuses the whole text; it is not skipped.
  EXPECT_EQ(sf::base64Decode("AA*C"), std::nullopt);
}

}  // namespace
