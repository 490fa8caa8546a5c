// The offline match set-up: the sides and bots of each mode and menu side, the
// counts a map or mode overrides, the start counts and clocks, and the items
// scattered over a small navigation mesh (none on a map that asks for none,
// none where no point was found).
#include "referee_fixture.h"

#include "survival/item_pickup.h"
#include "survival/pickup_templates.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace modes_test {
namespace {

class MatchSetup : public RefereeTest {
 protected:
  MatchSetup() {
    floor();
    navFloor();
    for (AITeam team : {AITeam::Reds, AITeam::Blues, AITeam::Zombies, AITeam::Survivors, AITeam::None})
      SpawnPoint::place(engine, {-20.0f + 5 * static_cast<float>(team), 0, 10}, team);
  }
  // The bots of each team after the set-up of that mode.
  std::map<AITeam, int> setUp(AIGameMode mode, int a, int b, int side, const std::string& map = "TestMap") {
    Scene_Play::prefs_singleplayer_opponents_team_a = a;
    Scene_Play::prefs_singleplayer_opponents_team_b = b;
    Scene_Play::prefs_singleplayer_gamemode_team_id = side;
    GameMode_BR* r = referee(mode, map);
    r->bScriptHasSetRandomItemsState = true;  // items are the scattering test's
    r->setupAIGame();
    std::map<AITeam, int> teams;
    for (Character* ch : Character::chars)
      if (ch->isBot()) ++teams[ch->team];
    return teams;
  }
  int pickups() const { return static_cast<int>(engine.findObjectsOfType<ItemPickup>().size()); }
};

TEST_F(MatchSetup, SidesAndBotsByModeAndMenuSide) {
  struct Case {
    AIGameMode mode;
    int a, b, side;
    const char* map;
    std::map<AITeam, int> bots;
    AITeam player, other;
  };
  const Case cases[] = {
      {AIGameMode::TeamDeathMatch, 2, 3, 0, "TestMap", {{AITeam::Reds, 2}, {AITeam::Blues, 3}}, AITeam::Reds, AITeam::Blues},
      {AIGameMode::TeamDeathMatch, 2, 3, 1, "TestMap", {{AITeam::Reds, 2}, {AITeam::Blues, 3}}, AITeam::Blues, AITeam::Reds},
      // Always 3 set-up bots, all Reds; the second side is the zombies.
      {AIGameMode::CoopZombies, 5, 5, 1, "TestMap", {{AITeam::Reds, 3}}, AITeam::Zombies, AITeam::Reds},
      {AIGameMode::ZombieTDM, 1, 2, 1, "TestMap", {{AITeam::Zombies, 1}, {AITeam::Survivors, 2}}, AITeam::Zombies, AITeam::Survivors},
      // One side label: the second count is dropped, every bot is of the other side.
      {AIGameMode::Zombie1vsAll, 2, 2, 0, "TestMap", {{AITeam::Zombies, 2}}, AITeam::Survivors, AITeam::Zombies},
      // A one-label mode ignores the second count; the player stays on no team.
      {AIGameMode::Deathmatch, 3, 5, 0, "TestMap", {{AITeam::None, 3}}, AITeam::None, AITeam::None},
      {AIGameMode::NextBotChase, 2, 0, 0, "TestMap", {{AITeam::Zombies, 2}}, AITeam::None, AITeam::None},
      {AIGameMode::DropOutGame, 4, 4, 0, "TestMap", {}, AITeam::None, AITeam::None},
      {AIGameMode::TeamDeathMatch, 4, 4, 0, "TankLand2", {}, AITeam::Reds, AITeam::Blues},
      {AIGameMode::OceanSurvival, 4, 4, 0, "TestMap", {}, AITeam::Reds, AITeam::None},
      {AIGameMode::SinglePlayerMode2025, 4, 4, 0, "TestMap", {}, AITeam::Blues, AITeam::None},
      {AIGameMode::Arena, 4, 4, 0, "TestMap", {}, AITeam::None, AITeam::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(gameModeName(c.mode) + " side " + std::to_string(c.side) + " on " + c.map);
    Character::removeAllAIs();
    frame();
    GameMode_Base::otherTeam = AITeam::None;
    EXPECT_EQ(setUp(c.mode, c.a, c.b, c.side, c.map), c.bots);
    EXPECT_EQ(GameMode_Base::playerTeam, c.player);
    EXPECT_EQ(GameMode_Base::otherTeam, c.other);
    EXPECT_EQ(RunningGame::aiGameMode, c.mode);
    EXPECT_EQ(GameMode_BR::startCount_Reds, c.bots.contains(AITeam::Reds) ? c.bots.at(AITeam::Reds) : 0);
  }
  EXPECT_EQ(logLines("SinglePlayerMode2025 - no spawning enemies").size(), 1u);
  EXPECT_EQ(logLines("setuppAIGame: gamemode is TeamDeathMatch").size(), 3u);
}

TEST_F(MatchSetup, TimedModesGetTheirClockAndDefendersTheirCampSpots) {
  Scene_Play::prefs_singleplayer_difficulity = 3;
  eng::Object* spot = engine.createObject("CampSpot");
  spot->setPosition({15, 0, -15});
  spot->addComponent<AI_CampSpot>()->team = AITeam::Blues;
  const auto teams = setUp(AIGameMode::DefendBeach, 2, 1, 1);
  EXPECT_EQ(teams.at(AITeam::Reds), 2);
  EXPECT_EQ(GameMode_BR::timeLeft, 900);
  EXPECT_EQ(GameMode_BR::startCount_Blues, 1);
  EXPECT_EQ(DifficultyManager::difficulty, Difficulty::Hard);
  for (Character* ch : Character::chars) {
    const glm::vec3 p = ch->object()->position();
    if (ch->team == AITeam::Blues) EXPECT_LT(glm::distance(glm::vec2(p.x, p.z), glm::vec2(15, -15)), 1.5f);
    else EXPECT_LT(glm::distance(glm::vec2(p.x, p.z), glm::vec2(-20 + 5 * static_cast<float>(AITeam::Reds), 10)), 1.5f);
  }
  Character::removeAllAIs();
  setUp(AIGameMode::TankAttack, 1, 1, 0);
  EXPECT_EQ(GameMode_BR::timeLeft, 1800);
  GameMode_BR* paras = referee(AIGameMode::ParachutesAttack);
  paras->setupAIGame();
  EXPECT_EQ(paras->arenaRestTimeLeft, 15);
}

TEST_F(MatchSetup, ParachutePlacesAreLoweredInsideTheZones) {
  eng::Object* zone = eng::createPrimitive(engine, eng::PrimitiveType::Cube, "ParaZone");
  zone->setPosition({0, 400, 0});
  zone->setLocalScale({20, 1, 20});
  zone->addComponent<ParachutingSpawnZone>();
  setUp(AIGameMode::Deathmatch, 6, 0, 0);
  int bots = 0;
  for (Character* ch : Character::chars) {
    if (!ch->isBot()) continue;
    ++bots;
    const glm::vec3 p = ch->object()->position();
    EXPECT_TRUE(ch->isParachuting());
    EXPECT_LE(p.y, 401);
    EXPECT_GE(p.y, 400 - 299 - 1);
  }
  EXPECT_EQ(bots, 6);
}

TEST_F(MatchSetup, ItemsScatterOverTheNavigationMesh) {
  buildRaftItemsScene(engine);
  GameZone* z = engine.createObject("GameZone")->addComponent<GameZone>();
  z->radius = 100;
  System_GameZone::gameZone = z;
  GameMode_BR* r = referee(AIGameMode::Deathmatch);
  r->distributeRandomItems(0);
  EXPECT_EQ(pickups(), 0);
  r->distributeRandomItems(20);
  const int dropped = pickups();
  // A heap is a building material half the time and a second item (a gun only
  // with a weapon table, which this test has not).
  EXPECT_GE(dropped, 8);
  EXPECT_LE(dropped, 40);
  const std::set<ItemType> allowed = {ItemType::Scrap,    ItemType::Stone,   ItemType::Leaves,
                                      ItemType::Rope,     ItemType::Ammo_9mm, ItemType::Ammo_Shotgun,
                                      ItemType::Bandage,  ItemType::FirstAidKit, ItemType::Pills};
  for (ItemPickup* p : engine.findObjectsOfType<ItemPickup>()) {
    const glm::vec3 at = p->object()->position();
    EXPECT_LE(std::abs(at.x), 30.5f);
    EXPECT_LE(std::abs(at.z), 30.5f);
    EXPECT_TRUE(allowed.contains(p->itemType)) << itemTypeName(p->itemType);
    if (p->itemType == ItemType::Ammo_9mm || p->itemType == ItemType::Ammo_Shotgun) {
      EXPECT_EQ(p->count % 10, 0);
      EXPECT_GE(p->count, 20);
      EXPECT_LE(p->count, 40);
    }
  }
  // Generated islands scatter their own; the base-building game none.
  Scene_Play::requestedMapName = "RandomIsland";
  r->distributeRandomItems(10);
  r->distributeRandomAmmo(10, 3);
  EXPECT_EQ(pickups(), dropped);
}

TEST_F(MatchSetup, NoItemsWhereTheMapSaysSoOrNoPointWasFound) {
  buildRaftItemsScene(engine);
  engine.createObject("DontSpawnFallingItems");
  GameMode_BR* r = referee(AIGameMode::ZombieTDM);
  r->setupAIGame();
  EXPECT_EQ(pickups(), 0) << "no items and no zombie ammunition";
  // An item spawn box around the origin gives points within 1 m of it: no
  // point found, nothing dropped.
  engine.destroy(engine.find("DontSpawnFallingItems"));
  frame();
  ItemsSpawnBox::Singleton = engine.createObject("ItemsSpawnBox")->addComponent<ItemsSpawnBox>();
  ItemsSpawnBox::worldBounds = eng::Bounds{glm::vec3(0.0f), glm::vec3(2, 2, 2)};
  r->distributeRandomItems(30);
  EXPECT_EQ(pickups(), 0);
  ItemsSpawnBox::worldBounds = eng::Bounds{glm::vec3(10, 0, 10), glm::vec3(2, 2, 2)};
  r->distributeRandomItems(30);
  EXPECT_GE(pickups(), 30);
}

}  // namespace
}  // namespace modes_test
