// Sea raids and the autosave of the sea-survival game: the armed tests and
// the boat limit by the player's guns, the sandbox style (saved, never
// raided), the raid choice and its countdown, the extras shop's pause and
// its three boat calls, the paratrooper raid, and the base saved every
// 300 s into a real data folder even while a boat cannot be placed.
#include "supply_fixture.h"

#include "characters/player/player_extras.h"
#include "survival/build_system.h"
#include "survival/data_system.h"
#include "survival/inventory.h"

#include "engine/files.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace modes_test {
namespace {

using Held = std::vector<std::pair<ItemType, int>>;

// The tests fill the player's inventory and watch what the referee, a GameMode_BR, makes of it.
// The guns held decide whether the player counts as armed and how many boats may be out; these
// gate the choice of a raid, which is left as a pending AttackState for a later frame to carry
// out. Shop calls reach the same state through PlayerExtrasHooks. Random choices are judged by
// drawing many times and allowing a margin, the rest by log lines and the referee's own fields.
class RaidsTest : public SupplyTest {
 protected:
  // The order matters: the inventory service is in place before the player spawns, and the game
  // mode and raft style are set before the referee is created and runs.
  RaidsTest() {
    floor();
    System_Inventory::singleton = &inventory;
    spawn();
    RunningGame::aiGameMode = AIGameMode::OceanSurvival;
    Scene_Play::pref_wantedRaftGameStyle = RaftGameStyle::Survival;
    br = referee();
  }
  ~RaidsTest() override {
    // The engine goes first, while the inventory, a member of this fixture, still exists and the
    // singleton still points to it, so components being destroyed can reach it.
    ownedEngine.reset();
    System_Inventory::singleton = nullptr;
    DataSystem::curMapName.clear();
  }
  void hold(const Held& items) {
    // The given items replace whatever was held before. A pair is type then count, while a slot
    // takes the count first.
    inventory.slots.clear();
    for (auto [t, n] : items) inventory.slots.push_back(std::make_shared<InventorySlot>(InventorySlot{n, t}));
  }
  void armed() { hold({{ItemType::WP_G36, 30}, {ItemType::Ammo_9mm, 300}}); }

  System_Inventory inventory;
  GameMode_BR* br = nullptr;
};

TEST_F(RaidsTest, ThePlayersGunsDecideWhetherAndHowHardTheBaseIsRaided) {
  using T = ItemType;
  struct Case {
    const char* what;
    Held items;
    int special;
    int maxBoats;
    bool unarmed;
  };
  // Being armed takes a better gun than a pistol and at least 20 rounds in the ammunition slots,
  // added over all kinds: 10 + 10 shells pass, 19 do not. The number in a gun's own slot is not
  // added, and 11 rounds shared by two guns stay 11, not 22. The two assault rifles count as one
  // special type, and a flamer without fuel or rockets without a launcher as none. Types map to
  // boats as 0 or 1 to 1, 3 to 2, 4 to 3 and 6 to 4.
  const Case cases[] = {
      {"fists only", {}, 0, 1, true},
      {"a pistol with ammunition", {{T::WP_Makarov, 8}, {T::Ammo_9mm, 300}}, 0, 1, true},
      {"a rifle and a pistol with 11 rounds", {{T::WP_G36, 30}, {T::WP_Revolver, 8}, {T::Ammo_9mm, 11}}, 1, 1, true},
      {"a rifle and a pistol with 10 rounds and shells",
       {{T::WP_G36, 30}, {T::WP_Revolver, 8}, {T::Ammo_9mm, 10}, {T::Ammo_Shotgun, 10}}, 1, 1, false},
      {"a rifle with little ammunition", {{T::WP_Ak47, 30}, {T::Ammo_9mm, 19}}, 1, 1, true},
      {"a rifle", {{T::WP_Ak47, 30}, {T::Ammo_9mm, 20}}, 1, 1, false},
      {"a flamer without fuel and rockets without a launcher",
       {{T::WP_Flamer, 100}, {T::Ammo_Rocket, 50}}, 0, 1, false},
      {"both assault rifles, a sniper rifle, a machine gun",
       {{T::WP_G36, 30}, {T::WP_Ak47, 30}, {T::WP_Sniper, 1}, {T::WP_HeavyMachineGun, 100}, {T::Ammo_9mm, 300}}, 3,
       2, false},
      {"four special guns",
       {{T::WP_G36, 30}, {T::WP_Sniper, 1}, {T::WP_HeavyMachineGun, 100}, {T::WP_Shotgun, 8}, {T::Ammo_9mm, 300}}, 4, 3,
       false},
      {"every special gun",
       {{T::WP_HeavyMachineGun, 100}, {T::WP_Flamer, 100}, {T::Ammo_Flamer, 1000}, {T::WP_Ak47, 30}, {T::WP_Sniper, 1},
        {T::WP_Shotgun, 8}, {T::WP_Bazooka, 1}, {T::Ammo_Rocket, 50}, {T::Ammo_9mm, 300}},
       6, 4, false},
  };
  for (const Case& c : cases) {
    hold(c.items);
    EXPECT_EQ(br->countPlayerSpecialGunTypes(), c.special) << c.what;
    EXPECT_EQ(br->getMaxActiveBoats(), c.maxBoats) << c.what;
    EXPECT_EQ(br->isPlayerUnarmed(), c.unarmed) << c.what;
  }
  // Raiders of a player with no better gun than a pistol mostly carry pistols.
  hold({{ItemType::WP_Makarov, 8}});
  int pistols = 0;
  for (int i = 0; i < 400; ++i) pistols += br->determineOnlyPistols() ? 1 : 0;
  // The chance is 74 in 100, so 296 of 400 are expected; a margin of 40 is more than four standard
  // deviations.
  EXPECT_NEAR(pistols, 400 * 74 / 100, 40);
  armed();
  for (int i = 0; i < 50; ++i) EXPECT_FALSE(br->determineOnlyPistols());
}

TEST_F(RaidsTest, AnUnarmedOrSandboxBaseIsNeverRaidedAndItsCountdownHolds) {
  hold({{ItemType::WP_Makarov, 8}, {ItemType::Ammo_9mm, 300}});
  seconds(5);
  // After five seconds the countdown still reads its initial 2: it is held, not run down and then
  // ignored.
  EXPECT_FLOAT_EQ(br->timeUntilNextAttack, 2);
  EXPECT_EQ(br->nextAttackState, GameMode_BR::AttackState::None);
  // The player is armed now, so the sandbox style alone must hold the raids back.
  armed();
  Scene_Play::pref_wantedRaftGameStyle = RaftGameStyle::Sandbox;
  seconds(5);
  EXPECT_FLOAT_EQ(br->timeUntilNextAttack, 2);
  EXPECT_TRUE(logLines("sea raid: ").empty());
}

TEST_F(RaidsTest, AnArmedPlayerIsRaidedTwoSecondsInAndThenEveryMinuteOrTwo) {
  bots();
  armed();
  // Two defenders lengthen the wait by 10 s each.
  System_AI::aiMgr->spawnAI({20, 0, 0}, AITeam::Blues, ItemType::WP_Ak47, CharacterType::BopBop, false);
  System_AI::aiMgr->spawnAI({-20, 0, 0}, AITeam::Zombies, ItemType::None, CharacterType::BopBop, false);
  frames(2);
  const int blues = Character::countTeamAlive(AITeam::Blues) + Character::countTeamAlive(AITeam::Zombies);
  // Two seconds are 120 frames, plus one to spare. The loop stops on the very frame of the choice,
  // before a later frame can carry the raid out, so no raid or boat may have been logged yet.
  for (int i = 0; i < 121 && br->nextAttackState == GameMode_BR::AttackState::None; ++i) frame();
  EXPECT_EQ(logLines("sea raid: ").size() + logLines("enemy boats: ").size(), 0u);
  EXPECT_NE(br->nextAttackState, GameMode_BR::AttackState::None);
  // The new wait is 60 to 119 s plus 10 s for each living Blues or Zombies body: with two of them,
  // 80 to 139 s.
  EXPECT_GE(br->timeUntilNextAttack, 60 + 10 * blues);
  EXPECT_LE(br->timeUntilNextAttack, 119 + 10 * blues);
  // The choice: boats about two times in three, paratroopers otherwise.
  int boats = 0;
  for (int i = 0; i < 300; ++i) {
    // The state is cleared before each draw so that every one starts with nothing pending. False
    // from the call means that the raid was not refused; two thirds of 300 gives the 200 boats
    // expected.
    br->nextAttackState = GameMode_BR::AttackState::None;
    EXPECT_FALSE(br->doNextAttackOnRaft());
    boats += br->nextAttackState == GameMode_BR::AttackState::WantToDoBoatAttack ? 1 : 0;
  }
  EXPECT_NEAR(boats, 200, 30);
}

TEST_F(RaidsTest, WithAsManyBoatsOutAsTheGunsAllowNoBoatRaidIsChosen) {
  // Four special gun types allow three boats, exactly the number placed below.
  hold({{ItemType::WP_G36, 30}, {ItemType::WP_Sniper, 1}, {ItemType::WP_HeavyMachineGun, 100},
        {ItemType::WP_Shotgun, 8}, {ItemType::Ammo_9mm, 300}});
  for (int i = 0; i < 3; ++i) engine.createObject("Boat")->addComponent<EnemyBoat>()->maxEnemies = 0;
  frame();
  ASSERT_EQ(EnemyBoat::countBoats(), 3);
  int refused = 0, paras = 0;
  for (int i = 0; i < 200; ++i) {
    br->nextAttackState = GameMode_BR::AttackState::None;
    // True means that a boat raid was drawn but the limit is reached. Nothing is then left
    // pending, and no paratroopers are sent in its stead.
    const bool full = br->doNextAttackOnRaft();
    refused += full ? 1 : 0;
    paras += br->nextAttackState == GameMode_BR::AttackState::WantToDoParaAttack ? 1 : 0;
    EXPECT_NE(br->nextAttackState, GameMode_BR::AttackState::WantToDoBoatAttack);
    EXPECT_EQ(full, br->nextAttackState == GameMode_BR::AttackState::None);
  }
  EXPECT_EQ(refused + paras, 200);
  // Boats are drawn about twice as often as paratroopers, so roughly 133 refusals stand against 67
  // paratrooper raids.
  EXPECT_GT(refused, paras);
}

TEST_F(RaidsTest, ThreeShopCallsQueueThreeBoatsOnConsecutiveFramesAndThePauseHoldsTheRaids) {
  bots();
  loadBoats();
  armed();
  ASSERT_TRUE(PlayerExtrasHooks::forceNextAttackBoat);
  // The first call makes a boat attack pending and the other two are counted as repeats, hence 2
  // for three boats.
  for (int i = 0; i < 3; ++i) PlayerExtrasHooks::forceNextAttackBoat();
  EXPECT_EQ(br->boatRepeatCounter, 2);
  // Each frame places one boat and no more, so both log counts must grow in step with the frames.
  for (size_t placed = 1; placed <= 3; ++placed) {
    frame();
    EXPECT_EQ(logLines("Pending boat attack - success!").size(), placed);
    EXPECT_EQ(logLines("enemy boat: from (").size(), placed);
  }
  EXPECT_EQ(br->nextAttackState, GameMode_BR::AttackState::None);
  frame();
  EXPECT_EQ(EnemyBoat::countBoats(), 3);
  for (EnemyBoat* b : EnemyBoat::allBoats) {
    // The crew limit lies between 2 and 4 for this player, who holds a single special gun.
    EXPECT_GE(b->maxEnemies, 1 + 1);
    EXPECT_LE(b->maxEnemies, 3 + 1);
  }
  // A paid pause: the countdown stands still until it is over.
  ASSERT_TRUE(PlayerExtrasHooks::disableAttacksForSeconds);
  PlayerExtrasHooks::disableAttacksForSeconds(60);
  const float before = br->timeUntilNextAttack;
  seconds(30);
  // The countdown must not move at all during the pause, while the pause itself has run from 60
  // down to 30.
  EXPECT_FLOAT_EQ(br->timeUntilNextAttack, before);
  EXPECT_NEAR(br->extraRaftAttacksDisableTime, 30, 0.1f);
}

TEST_F(RaidsTest, AnEnemyParatrooperComesDownFarAboveThePlayer) {
  bots();
  ASSERT_TRUE(PlayerExtrasHooks::enemyParaAttackNow);
  PlayerExtrasHooks::enemyParaAttackNow();
  frame();
  const std::vector<Character*> blues = botsOf(AITeam::Blues);
  // No other Blues body exists in this test, so a count of one means one paratrooper for each
  // call.
  ASSERT_EQ(blues.size(), 1u);
  const glm::vec3 p = blues[0]->object()->position();
  const glm::vec3 player = PlayerCharacter::Singleton()->object()->position();
  // The drop height is given relative to the player, with room for the first frame's fall, and the
  // sideways offset stays within about 100 m.
  EXPECT_GE(p.y - player.y, 890);
  EXPECT_LE(p.y - player.y, 1100);
  EXPECT_LE(std::abs(p.x - player.x), 101);
  EXPECT_TRUE(blues[0]->parachute.alive());
  EXPECT_EQ(logLines("sea raid: a paratrooper with ").size(), 1u);
}

// Adds what a real save needs: a temporary data folder, the build system and the data system. The
// map name becomes the file name, so "sea1" is saved as sea1.sv2.
class AutosaveTest : public RaidsTest {
 protected:
  AutosaveTest() {
    eng::files::setDataFolder(dataDir.path());
    engine.createObject("BuildSystem")->addComponent<BuildSystem>();
    engine.createObject("DataSystem")->addComponent<DataSystem>();
    frames(2);
    DataSystem::curMapName = "sea1";
  }
  testing_support::TempDir dataDir;
};

TEST_F(AutosaveTest, TheBaseIsSavedEvery300SecondsEvenWhileABoatCannotBePlaced) {
  Scene_Play::pref_wantedRaftGameStyle = RaftGameStyle::Sandbox;
  // Despite its name the value counts up towards 300. From 298 one second gives 299 and no save;
  // another 1.5 s pass 300, the base is saved and the count starts again near zero.
  GameMode_BR::currentDelayUntilNextSave = 298;
  seconds(1);
  EXPECT_FALSE(std::filesystem::exists(dataDir.path() / "sea1.sv2"));
  seconds(1.5f);
  EXPECT_TRUE(std::filesystem::exists(dataDir.path() / "sea1.sv2"));
  const std::vector<std::string> saves = logLines("autosave: sea1 after ");
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_EQ(saves[0], "autosave: sea1 after 300.0 s");
  EXPECT_LT(GameMode_BR::currentDelayUntilNextSave, 1);
  // A boat raid that finds no boat to send stays pending, and the saves go on.
  std::filesystem::remove(dataDir.path() / "sea1.sv2");
  // No boats were loaded in this test, so the attack cannot be carried out and has to remain
  // pending while the save timer passes 300 once more.
  br->nextAttackState = GameMode_BR::AttackState::WantToDoBoatAttack;
  GameMode_BR::currentDelayUntilNextSave = 299.5f;
  seconds(1);
  EXPECT_EQ(br->nextAttackState, GameMode_BR::AttackState::WantToDoBoatAttack);
  EXPECT_TRUE(std::filesystem::exists(dataDir.path() / "sea1.sv2"));
  EXPECT_EQ(logLines("autosave: sea1 after ").size(), 2u);
}

}  // namespace
}  // namespace modes_test
