// Spawn points, the respawn zone, checkpoints and parachute zones on a small
// navigation mesh: registration, the team queries and their scans, the
// far-from-others choice, a checkpoint that waits for the Blues to leave,
// and the parachute spawns.
#include "modes_fixture.h"

#include <gtest/gtest.h>

#include <glm/gtx/norm.hpp>

#include <set>

namespace modes_test {
namespace {

class SpawnPointsTest : public ModesTest {
 protected:
  SpawnPoint* point(const glm::vec3& p, AITeam team = AITeam::None) { return SpawnPoint::place(engine, p, team); }
  static glm::vec3 pos(const SpawnPoint* p) { return p->object()->position(); }
};

TEST_F(SpawnPointsTest, APointIsRaisedListedAndMovedOntoTheNavigationMesh) {
  // Without a mesh it only rises by 1 m.
  SpawnPoint* floating = point({50, 3, 50}, AITeam::Reds);
  EXPECT_EQ(pos(floating), glm::vec3(50, 4, 50));
  navFloor();
  SpawnPoint* p = point({5, 7, 5}, AITeam::Reds);
  EXPECT_NEAR(pos(p).y, 0, 0.3f);
  EXPECT_NEAR(pos(p).x, 5, 0.3f);
  ASSERT_EQ(SpawnPoint::dict[AITeam::Reds].size(), 2u);
  EXPECT_EQ(SpawnPoint::dict[AITeam::Reds][0], floating);
  // Its collider goes when it starts; it leaves its list when destroyed.
  p->object()->addComponent<eng::BoxCollider>();
  frame();
  EXPECT_EQ(p->object()->getComponent<eng::BoxCollider>(), nullptr);
  engine.destroy(floating->object());
  frame();
  EXPECT_EQ(SpawnPoint::dict[AITeam::Reds], std::vector<SpawnPoint*>{p});
}

TEST_F(SpawnPointsTest, ATeamWhosePointsAreAllInactive) {
  navFloor();
  std::vector<SpawnPoint*> reds;
  for (int i = 0; i < 4; ++i) reds.push_back(point({-20.0f + 10 * i, 0, 0}, AITeam::Reds));
  for (SpawnPoint* p : reds) p->object()->setActive(false);
  EXPECT_EQ(SpawnPoint::GetRandomSpawnPointForTeam(AITeam::Reds), glm::vec3(0.0f));
  EXPECT_EQ(SpawnPoint::GetNearestSpawnPointForTeam({20, 0, 0}, AITeam::Reds), pos(reds[0]));
  EXPECT_NE(SpawnPoint::GetRandomSpawnPointObjForTeam(AITeam::Reds), nullptr);
  // One active again: it is the answer of both.
  reds[2]->object()->setActive(true);
  EXPECT_EQ(SpawnPoint::GetRandomSpawnPointForTeam(AITeam::Reds), pos(reds[2]));
  EXPECT_EQ(SpawnPoint::GetNearestSpawnPointForTeam({-20, 0, 0}, AITeam::Reds), pos(reds[2]));
}

TEST_F(SpawnPointsTest, QueriesForATeamWithoutPoints) {
  EXPECT_EQ(SpawnPoint::GetRandomSpawnPointForTeam(AITeam::Blues), glm::vec3(0.0f));
  EXPECT_EQ(SpawnPoint::GetNearestSpawnPointForTeam({1, 2, 3}, AITeam::Blues), glm::vec3(0.0f));
  EXPECT_EQ(SpawnPoint::GetRandomSpawnPointObjForTeam(AITeam::Blues), nullptr);
  EXPECT_EQ(SpawnPoint::GetRandomAnySpawnPointFarFrom({0, 0, 0}, 1, 10), nullptr);
  EXPECT_EQ(logLines("Failed to find spawn for Blues").size(), 2u);
  EXPECT_EQ(logLines("Failed to find spawn for None").size(), 1u);
  SpawnPoint::removeAllSpawnpointsOfTeam(AITeam::Zombies);
  EXPECT_EQ(logLines("Failed to find spawn for Zombies").size(), 1u);
}

TEST_F(SpawnPointsTest, FarFromLooksAtMostMaxTriesConsecutivePoints) {
  navFloor(80);
  std::vector<SpawnPoint*> all;
  for (int i = 0; i < 100; ++i) all.push_back(point(i == 77 ? glm::vec3(40, 0, 0) : glm::vec3(-2, 0, 0)));
  // Only the point at index 77 lies farther than 20 m from the origin; 25
  // tries from a random start find it only when the start lies within the
  // 25 entries up to it.
  int found = 0;
  for (int run = 0; run < 200; ++run) {
    SpawnPoint* p = SpawnPoint::GetRandomAnySpawnPointFarFrom({0, 0, 0}, 20, 25);
    if (p) {
      EXPECT_EQ(p, all[77]);
      ++found;
    }
  }
  // About a quarter of the runs.
  EXPECT_GT(found, 20);
  EXPECT_LT(found, 90);
  EXPECT_EQ(SpawnPoint::GetRandomAnySpawnPointFarFrom({0, 0, 0}, 20, 0), nullptr);
  EXPECT_EQ(SpawnPoint::GetRandomAnySpawnPointFarFrom({0, 0, 0}, 20, 100), all[77]);
}

TEST_F(SpawnPointsTest, NearestMovingAndRemovingPoints) {
  navFloor();
  SpawnPoint* a = point({-20, 0, 0}, AITeam::Reds);
  SpawnPoint* b = point({10, 0, 0}, AITeam::Reds);
  EXPECT_EQ(SpawnPoint::GetNearestSpawnPointForTeam({12, 0, 0}, AITeam::Reds), pos(b));
  EXPECT_EQ(SpawnPoint::GetNearestSpawnPointForTeam({-12, 0, 0}, AITeam::Reds), pos(a));
  b->setSpawnpointTeam(AITeam::Blues);
  EXPECT_EQ(SpawnPoint::GetNearestSpawnPointForTeam({12, 0, 0}, AITeam::Reds), pos(a));
  EXPECT_EQ(SpawnPoint::GetRandomSpawnPointForTeam(AITeam::Blues), pos(b));
  SpawnPoint::removeAllSpawnpointsOfTeam(AITeam::Reds);
  EXPECT_TRUE(SpawnPoint::dict[AITeam::Reds].empty());
  EXPECT_EQ(SpawnPoint::GetRandomSpawnPointForTeam(AITeam::Reds), glm::vec3(0.0f));
  // An unlisted point that goes away leaves nothing behind.
  engine.destroy(a->object());
  frame();
  EXPECT_TRUE(SpawnPoint::dict[AITeam::Reds].empty());
}

TEST_F(SpawnPointsTest, RespawnZoneSpotsWithAndWithoutAZone) {
  for (int i = 0; i < 50; ++i) {
    const glm::vec3 p = RespawnZone::getRandomSpawnPoint_Any();
    EXPECT_GE(p.x, 490);
    EXPECT_LE(p.x, 510);
    EXPECT_EQ(p.y, 200);
    EXPECT_GE(p.z, 490);
    EXPECT_LE(p.z, 510);
  }
  eng::Object* zone = engine.createObject("RespawnZone");
  zone->setPosition({100, 5, -40});
  zone->setLocalScale({20, 3, 10});
  zone->addComponent<RespawnZone>();
  for (int i = 0; i < 50; ++i) {
    const glm::vec3 p = RespawnZone::getRandomSpawnPoint_Any();
    EXPECT_LE(std::abs(p.x - 100), 10.0f);
    EXPECT_EQ(p.y, 2 * 3 + 2 * 5);
    EXPECT_LE(std::abs(p.z + 40), 5.0f);
  }
}

TEST_F(SpawnPointsTest, FarFromOthersWithoutPointsOrZoneSamplesAroundTheDefaultSpot) {
  // Open ground under the sampling square, a bot at one of its corners.
  eng::Object* ground = floor(0, 0, "Terrain");
  ground->setPosition({505, -0.5f, 500});
  bot({490, 0, 490});
  for (int i = 0; i < 20; ++i) {
    const glm::vec3 p = RespawnZone::getRandomSpawnPoint_FarFromOthers(AITeam::Reds);
    EXPECT_GE(p.x, 490);
    EXPECT_LE(p.x, 510);
    EXPECT_EQ(p.y, 200);
    EXPECT_GE(p.z, 490);
    EXPECT_LE(p.z, 510);
    // The best of 100 draws lies towards the far corner.
    EXPECT_GT(glm::distance(glm::vec2(p.x, p.z), glm::vec2(490, 490)), 18.0f);
  }
}

TEST_F(SpawnPointsTest, FarFromOthersPicksTheTeamsPointFarthestFromEveryone) {
  navFloor();
  SpawnPoint* nearBot = point({-20, 0, 0}, AITeam::Reds);
  SpawnPoint* farAway = point({20, 0, 0}, AITeam::Reds);
  point({0, 0, 25}, AITeam::None);
  bot({-22, 0, 0});
  for (int i = 0; i < 5; ++i) EXPECT_EQ(RespawnZone::getRandomSpawnPoint_FarFromOthers(AITeam::Reds), pos(farAway));
  EXPECT_NE(pos(nearBot), pos(farAway));
  // A team without points takes the None points.
  EXPECT_LT(glm::distance(RespawnZone::getRandomSpawnPoint_FarFromOthers(AITeam::Blues), glm::vec3(0, 0, 25)), 0.5f);
}

TEST_F(SpawnPointsTest, WithNoCharactersTheFirstDrawWins) {
  navFloor();
  std::set<float> xs;
  for (int i = 0; i < 10; ++i) point({-25.0f + 5 * i, 0, 0});
  for (int i = 0; i < 30; ++i) xs.insert(RespawnZone::getRandomSpawnPoint_FarFromOthers(AITeam::None).x);
  // Every draw scores the largest float, so each call keeps its first, random draw.
  EXPECT_GT(xs.size(), 3u);
}

TEST_F(SpawnPointsTest, ACheckpointWaitsUntilTheBluesAreGone) {
  floor();
  eng::Object* o = engine.createObject("Checkpoint");
  o->setPosition({0, 0, 40});
  auto* checkpoint = o->addComponent<SmartPlayerRespawnPoint>();
  PlayerCharacter* pc = spawn({0, 0.1f, 0});
  pc->ch->team = AITeam::Reds;
  Character* blue = bot({0, 0, 100});
  seconds(2);
  EXPECT_FALSE(checkpoint->reachedByPlayer);
  // The player passes by while a Blue stands 60 m away, then walks off.
  pc->setPlayerPosition({0, 0.1f, 30});
  seconds(1);
  EXPECT_TRUE(checkpoint->reachedByPlayer);
  EXPECT_EQ(SmartPlayerRespawnPoint::currentlyActive.get(), nullptr);
  pc->setPlayerPosition({0, 0.1f, -60});
  seconds(3);
  EXPECT_EQ(SmartPlayerRespawnPoint::currentlyActive.get(), nullptr);
  // The Blue dies: the checkpoint takes over within half a second.
  blue->setHealth(0);
  seconds(0.6f);
  EXPECT_EQ(SmartPlayerRespawnPoint::currentlyActive.get(), checkpoint);
  EXPECT_EQ(toasts, std::vector<std::string>{"Checkpoint reached! New spawnpoint set!"});
  EXPECT_FALSE(checkpoint->enabled());
  engine.destroy(o);
  frame();
  EXPECT_EQ(SmartPlayerRespawnPoint::currentlyActive.get(), nullptr);
}

TEST_F(SpawnPointsTest, ParachuteZones) {
  for (int i = 0; i < 50; ++i) {
    const glm::vec3 p = ParachutingSpawnZone::getRandomSpawnInAnyZone();
    EXPECT_EQ(p.y, 500);
    EXPECT_GE(p.x, -100);
    EXPECT_LE(p.x, 99);
    EXPECT_EQ(p.x, std::floor(p.x));
  }
  EXPECT_FALSE(ParachutingSpawnZone::hasParaZones());
  eng::Object* box = eng::createPrimitive(engine, eng::PrimitiveType::Cube, "ParaZone");
  box->setPosition({10, 100, 20});
  box->setLocalScale({8, 2, 4});
  box->addComponent<eng::BoxCollider>();
  auto* zone = box->addComponent<ParachutingSpawnZone>();
  EXPECT_TRUE(ParachutingSpawnZone::hasParaZones());
  EXPECT_FALSE(box->getComponent<eng::MeshRenderer>()->enabled());
  EXPECT_FALSE(box->getComponent<eng::BoxCollider>()->enabled());
  for (int i = 0; i < 50; ++i) {
    const glm::vec3 p = ParachutingSpawnZone::getRandomSpawnInAnyZone();
    EXPECT_FLOAT_EQ(p.y, 101);
    EXPECT_LE(std::abs(p.x - 10), 4.0f);
    EXPECT_LE(std::abs(p.z - 20), 2.0f);
  }
  engine.destroy(zone->object());
  frame();
  EXPECT_FALSE(ParachutingSpawnZone::hasParaZones());
}

}  // namespace
}  // namespace modes_test
