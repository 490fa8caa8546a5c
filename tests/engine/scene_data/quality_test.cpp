// The engine's quality levels: the project's eight, what a level sets, and
// levels that do not exist.
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_data/display.h"

#include <gtest/gtest.h>

namespace {

// Both tests work on the QualitySettings of a fresh engine. The first walks the table of levels
// and compares each one with its lower neighbour, so that raising the level never lowers a budget.
// The second switches level and compares the live values with the table row they came from, then
// asks for levels outside the table and finally shortens the list of names while a higher level is
// in force.
TEST(QualityLevels, EightLevelsLowestFirstEachSpendingAtLeastWhatTheOneBelowDoes) {
  eng::Engine engine;
  const eng::QualitySettings& q = eng::QualitySettings::of(engine);
  const auto& levels = q.levels();
  ASSERT_EQ(levels.size(), 8u);
  EXPECT_EQ(q.names().front(), "Very Low");
  EXPECT_EQ(q.levelName(), "High") << "where the engine starts until the game chooses";
  EXPECT_EQ(levels[0].shadowDistance, 0) << "no shadows on the lowest level";
  EXPECT_EQ(levels[0].antiAliasing, 0);
  for (size_t i = 1; i < levels.size(); ++i) {
    SCOPED_TRACE(levels[i].name);
    EXPECT_GE(levels[i].shadowDistance, levels[i - 1].shadowDistance);
    EXPECT_GE(levels[i].shadowResolution, levels[i - 1].shadowResolution);
    EXPECT_GE(levels[i].pixelLightCount, levels[i - 1].pixelLightCount);
    // Strictly more, unlike the values around it: neighbours may share a shadow distance but not a
    // particle budget.
    EXPECT_GT(levels[i].particleBudget, levels[i - 1].particleBudget);
    EXPECT_GE(levels[i].lodBias, levels[i - 1].lodBias);
    EXPECT_GE(levels[i].antiAliasing, levels[i - 1].antiAliasing);
  }
}

TEST(QualityLevels, ALevelSetsItsValuesAndAMissingLevelChangesNothing) {
  eng::Engine engine;
  eng::LogCapture log;
  eng::QualitySettings& q = eng::QualitySettings::of(engine);
  // Read before the switch, since only a growing revision is promised here, not a particular
  // number.
  const uint64_t before = q.revision();
  ASSERT_TRUE(q.setLevel(2));
  const eng::QualityLevel& medium = q.levels()[2];
  EXPECT_EQ(q.shadowDistance, medium.shadowDistance);
  EXPECT_EQ(q.shadowResolution, medium.shadowResolution);
  EXPECT_EQ(q.pixelLightCount, medium.pixelLightCount);
  EXPECT_EQ(q.particleBudget, medium.particleBudget);
  EXPECT_EQ(q.lodBias, medium.lodBias);
  EXPECT_EQ(q.antiAliasing, medium.antiAliasing);
  EXPECT_GT(q.revision(), before);
  EXPECT_TRUE(log.contains("Quality level: Medium (2 of 8)"));

  // Valid indices run from 0 to 7, so -1 and 8 are the first ones outside on either side.
  for (int bad : {-1, 8, 1000}) {
    EXPECT_FALSE(q.setLevel(bad));
    EXPECT_EQ(q.level(), 2);
  }
  EXPECT_FALSE(q.setLevel("Potato"));
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "level 8 does not exist"));

  // Two names leave indices 0 and 1, so the current level 2 drops to 1.
  q.setNames({"Fast", "Fancy"});
  EXPECT_EQ(q.level(), 1) << "level 2 went: the highest of the new list";
  EXPECT_EQ(q.levelName(), "Fancy");
  EXPECT_EQ(q.levels()[0].shadowDistance, 0) << "renamed levels keep their values";
}

}  // namespace
