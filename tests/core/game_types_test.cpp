// The game-wide enumerations are stored by number in saves and packets and
// named in logs, scripts and scene data, so a few of both are pinned here.
#include "core/game_types.h"

#include <gtest/gtest.h>

namespace {

TEST(GameTypes, StoredNumbersAndNamesStayFixed) {
  struct Case {
    int value;
    std::string name;
  };
  const Case items[] = {{0, "None"},          {1, "WP_Ak47"},  {32, "Fists"}, {46, "WP_Harpoon"},
                        {63, "Cn_Chest"},     {73, "Stone"},   {94, "Oilcan"}, {95, "TotalItemsCount"}};
  for (const Case& c : items) {
    EXPECT_EQ(itemTypeName(static_cast<ItemType>(c.value)), c.name);
    EXPECT_EQ(parseItemType(c.name), static_cast<ItemType>(c.value)) << c.name;
  }
  EXPECT_EQ(kItemTypeCount, 96);
  EXPECT_FALSE(isValidItemType(-1));
  EXPECT_FALSE(isValidItemType(96));
  EXPECT_EQ(itemTypeName(static_cast<ItemType>(200)), "200") << "an unknown number is written as itself";

  EXPECT_EQ(parseItemType("wp_ak47"), ItemType::WP_Ak47) << "names are read ignoring case";
  EXPECT_EQ(parseItemType("Rifle"), std::nullopt) << "display names are not code names";
  EXPECT_EQ(slotTypeName(SlotType::Weapon4), "Weapon4");
  EXPECT_EQ(static_cast<int>(SlotType::Weapon4), 10);
  EXPECT_EQ(multiGameTypeName(MultiGameType::CUSTOM_GAME), "CUSTOM_GAME");
  EXPECT_EQ(parseGameMode("teamdeathmatch"), AIGameMode::TeamDeathMatch);
  EXPECT_EQ(parseTeam("Reds"), AITeam::Reds);
  EXPECT_EQ(teamName(AITeam::SkipTeam), "SkipTeam");
}

}  // namespace
