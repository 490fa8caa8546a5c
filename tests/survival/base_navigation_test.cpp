// Navigation over the base: two shores 10 m apart across the sea, bridged
// by floors the player places with the hammer. Each placement rebuilds the
// base's mesh in its frame and links the floors' edges down to the land, so
// a path crosses the bridge and an agent walks it; losing a middle floor
// breaks the way. Also which edges get links, and links read back from a save.
#include "building_fixture.h"

#include "survival/save_stream.h"

#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_link.h"
#include "engine/nav/nav_surface.h"
#include "engine/nav/nav_world.h"

namespace {

using survival_test::BuildingTest;
using B = BuildableType;
using T = ItemType;

// The shores' tops lie a little below the floors' tops, so a ray down past a
// floor's edge meets the floor before the shore.
constexpr float kShore = -0.1f;
const glm::vec3 kWest{-20, kShore, 0}, kEast{20, kShore, 0};

class BaseNavigation : public BuildingTest {
 protected:
  BaseNavigation() {
    water();
    eng::Object* land = engine.createObject("Land");
    ground(-30, -5, -10, 10, kShore, land);
    ground(5, 30, -10, 10, kShore, land);
    frame();
    EXPECT_TRUE(land->addComponent<eng::NavMeshSurface>()->buildNavMesh());
    playerWith(T::Hammer, {-25, 0, 8});
    giveBuildingStock();
    frames(2);
  }
  eng::NavPathStatus crossing() { return nav().pathStatus(kWest, kEast, eng::kNavAllAreas); }
  eng::NavWorld& nav() { return eng::NavWorld::of(engine); }
  // Places a floor through building mode: aim at the cell, press, wait out the cooldown.
  void buildFloor(int x, int z) {
    aimAt(BuildSystem::gridToReal(x, 0, z));
    frame();
    ASSERT_EQ(glm::ivec3(manager().lX, manager().lY, manager().lZ), glm::ivec3(x, 0, z));
    manager().onPlayerAttackDownAfterInterval();
    ASSERT_NE(manager().findBuild(x, 0, z, B::Floor), nullptr) << x << ", " << z;
    seconds(0.5f);
  }
  // A link's end in the world (links keep their points in the piece's turned, unscaled frame).
  static glm::vec3 worldEnd(const eng::NavMeshLink* l) {
    return l->object()->position() + l->object()->rotation() * l->endPoint();
  }
  int linksOf(int x, int z) {
    const Buildable* floor = manager().findBuild(x, 0, z, B::Floor);
    return floor ? static_cast<int>(floor->links().size()) : -1;
  }
};

TEST_F(BaseNavigation, FloorsPlacedAcrossTheSeaCarryAPathThatAnAgentWalks) {
  EXPECT_EQ(crossing(), eng::NavPathStatus::Partial) << "no way across the water";
  for (int x = -3; x <= 3; ++x) buildFloor(x, 0);
  EXPECT_EQ(crossing(), eng::NavPathStatus::Complete);

  // Only the end floors, over the shores, reach land: three links each (their inner edge meets a floor).
  EXPECT_EQ(linksOf(-3, 0), 3);
  EXPECT_EQ(linksOf(3, 0), 3);
  for (int x = -2; x <= 2; ++x) EXPECT_EQ(linksOf(x, 0), 0) << "at sea, x = " << x;
  const eng::NavMeshLink* outward = manager().findBuild(-3, 0, 0, B::Floor)->links().at(0);
  EXPECT_NEAR(outward->startPoint().x, -0.3f, 1e-4f) << "metres from the piece, its scale taken out";
  EXPECT_NEAR(outward->endPoint().x, -1.5f, 1e-4f);
  EXPECT_NEAR(worldEnd(outward).y, kShore + 0.1f, 1e-4f);
  EXPECT_NEAR(worldEnd(outward).x, -7.5f, 1e-4f);

  eng::Object* bot = engine.createObject("Agent");
  auto* agent = bot->addComponent<eng::NavMeshAgent>();
  agent->setSpeed(6);
  ASSERT_TRUE(agent->warp(kWest));
  ASSERT_TRUE(agent->setDestination(kEast));
  float farthestOut = -100;
  for (int f = 0; f < 60 * 20 && glm::distance(bot->position(), kEast) > 0.5f; ++f) {
    frame();
    if (std::fabs(bot->position().x) < 4) farthestOut = std::max(farthestOut, bot->position().y);
  }
  EXPECT_LT(glm::distance(bot->position(), kEast), 0.5f) << "walked to the east shore";
  EXPECT_GT(farthestOut, -0.2f) << "over the floors, not through the water";

  eng::Handle<Buildable> middle = manager().findBuild(0, 0, 0, B::Floor);
  EXPECT_TRUE(middle->applyDamage(100));
  frame();
  EXPECT_FALSE(middle.alive());
  EXPECT_EQ(crossing(), eng::NavPathStatus::Partial) << "a gap in the bridge";
}

TEST_F(BaseNavigation, GroundTaggedAsBuildingGroundTakesNoLinks) {
  eng::Object* pier = ground(-11, -9, 9, 10, kShore + 0.05f);
  pier->setTag("BuildableGround");
  frame();
  // Cell (-5, 0, 4) lies over the west shore; its +z edge looks down onto the tagged pier.
  Buildable* floor = place(B::Floor, -5, 0, 4);
  floor->addLinks(false);
  EXPECT_EQ(floor->links().size(), 3u) << "-x, +x and -z reach the shore, +z the pier";
  for (const eng::NavMeshLink* l : floor->links()) EXPECT_LT(worldEnd(l).z, 9.0f);
}

TEST_F(BaseNavigation, PlacingAFloorRemakesTheLinksOfTheFloorsAroundIt) {
  Buildable* west = place(B::Floor, -4, 0, 0);
  west->addLinks(false);
  ASSERT_EQ(west->links().size(), 4u) << "alone on the shore: all four edges";
  buildFloor(-3, 0);
  EXPECT_EQ(west->links().size(), 3u) << "its +x edge now meets the new floor";
  EXPECT_EQ(linksOf(-3, 0), 2) << "the new floor: -x meets the old one, +x looks down into the sea";
}

TEST_F(BaseNavigation, LinksWrittenToASaveComeBackAtTheSamePlaces) {
  Buildable* floor = place(B::Floor, 3, 0, 2, 1);
  floor->addLinks(false);
  ASSERT_FALSE(floor->links().empty());
  SaveWriter w;
  floor->writeLinks(w);
  std::vector<std::pair<glm::vec3, glm::vec3>> before;
  for (const eng::NavMeshLink* l : floor->links())
    before.emplace_back(floor->object()->transformPoint(l->startPoint() / 2.0f),
                        floor->object()->transformPoint(l->endPoint() / 2.0f));

  manager().deleteOnGrid(B::Floor, 3, 0, 2, 1);
  frame();
  Buildable* again = place(B::Floor, 3, 0, 2, 1);
  SaveReader r(w.bytes());
  ASSERT_TRUE(again->readLinks(r));
  EXPECT_TRUE(log.contains("Buildable " + again->object()->name() + " reading " + std::to_string(before.size()) +
                           " links!"));
  ASSERT_EQ(again->links().size(), before.size());
  for (size_t i = 0; i < before.size(); ++i) {
    const eng::NavMeshLink* l = again->links()[i];
    EXPECT_LT(glm::distance(again->object()->transformPoint(l->startPoint() / 2.0f), before[i].first), 1e-4f);
    EXPECT_LT(glm::distance(again->object()->transformPoint(l->endPoint() / 2.0f), before[i].second), 1e-4f);
  }

  // A record cut short adds nothing and says why.
  std::vector<uint8_t> cut(w.bytes().begin(), w.bytes().end() - 5);
  SaveReader shortReader(cut);
  Buildable* third = place(B::Floor, 3, 0, 4);
  EXPECT_FALSE(third->readLinks(shortReader));
  EXPECT_TRUE(third->links().empty());
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "its links are not read"));
}

TEST_F(BaseNavigation, OnlineNoLinksAreMadeAndTheMeshIsLeftToTheServer) {
  Buildable* west = place(B::Floor, -3, 0, 0);
  west->addLinks(false);
  ASSERT_FALSE(west->links().empty());
  const uint64_t version = nav().version();
  RunningGame::netState = 1;
  west->addLinks(false);
  EXPECT_TRUE(west->links().empty()) << "old links removed, none made";
  manager().rebuildNav();
  EXPECT_EQ(nav().version(), version) << "no rebuild online";
  RunningGame::netState = 0;
}

}  // namespace
