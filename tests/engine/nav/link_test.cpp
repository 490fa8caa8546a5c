// Off-mesh links: a drop from a platform, one-way and two-way use, switching
// them, their cost, and re-registering one after its owner moved.
#include "nav_island.h"

#include "engine/log.h"
#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_link.h"

#include <gtest/gtest.h>

namespace {

using navtest::Island;

// A 6 x 6 m platform on the island, its top 4.5 m high (about 3.4 m above the ground around it).
constexpr float kTop = 4.5f;
// Centre of the platform's top face, which covers x 17 to 23 and z -23 to -17. Link owners stand
// here, so link points are offsets from it.
const glm::vec3 kPlatform(20, kTop, -20);

// Fixture with the island and a raised platform that no slope reaches, so a path between its top
// and the ground is complete only through a link. Tests add links with addDrop and read the result
// through down, up and dropCorner, which query the shared NavWorld directly and need no engine
// step.
class LinkTest : public ::testing::Test {
 protected:
  // The platform has to hang under the island's root before the build, so that its top becomes
  // part of the same surface.
  void SetUp() override {
    eng::Object* p = engine.createObject("Platform", island.root);
    p->setPosition({kPlatform.x, 2, kPlatform.z});
    // Half extents: the centre at y = 2 plus 2.5 gives the top at kTop, and the bottom at -0.5 is
    // sunk into the dome.
    p->addComponent<eng::NavGeometry>()->addBox({0, 0, 0}, {3, 2.5f, 3});
    ASSERT_TRUE(island.surface->buildNavMesh());
  }
  void frame() { engine.step(1.0f / 60.0f); }

  // A link owner on the platform's centre; its points are in the owner's frame.
  eng::NavMeshLink* addDrop(float yawDegrees, bool twoWay) {
    eng::Object* owner = engine.createObject("Stair");
    owner->setPosition(kPlatform);
    owner->setRotation(glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0)));
    // From 0.5 m inside the edge on the owner's +x side to the ground 1.5 m beyond it.
    const glm::vec3 groundEnd = owner->transformPoint({4.5f, 0, 0});
    auto* link = owner->addComponent<eng::NavMeshLink>();
    link->setBidirectional(twoWay);
    // The owner stands at kTop and turns only about y, so subtracting kTop turns a world height
    // into a local one. At yaw 0 the end is at x = 24.5, z = -20, where the ground is about 0.91 m
    // high, giving a local y of about -3.49 with the 0.1 m lift.
    link->setPoints({2.5f, 0.1f, 0}, {4.5f, navtest::islandHeight(groundEnd.x, groundEnd.z) - kTop + 0.1f, 0});
    return link;
  }
  eng::NavPathStatus down() { return nav.pathStatus(kPlatform, Island::ground(30, -20), eng::kNavAllAreas); }
  eng::NavPathStatus up() { return nav.pathStatus(Island::ground(30, -20), kPlatform, eng::kNavAllAreas); }
  // The last corner of a complete path on the platform's top, before the drop.
  glm::vec3 dropCorner(const glm::vec3& to) {
    eng::NavPath path;
    EXPECT_TRUE(nav.calculatePath(kPlatform, to, eng::kNavAllAreas, path));
    EXPECT_EQ(path.status, eng::NavPathStatus::Complete);
    // NaN stays when no corner is high enough, and it fails whichever comparison the caller makes.
    glm::vec3 at(NAN);
    // Later corners overwrite earlier ones, so the last one above 4.2 m remains.
    for (const glm::vec3& c : path.corners)
      if (c.y > kTop - 0.3f) at = c;
    return at;
  }

  // Declared first because the initialisers of nav and island use it; it is also destroyed after
  // them.
  eng::Engine engine;
  eng::NavWorld& nav = eng::NavWorld::of(engine);
  Island island{engine};
};

TEST_F(LinkTest, AgentDropsFromThePlatformOverALink) {
  addDrop(0, /*twoWay=*/false);
  eng::Object* bot = engine.createObject("Agent");
  auto* agent = bot->addComponent<eng::NavMeshAgent>();
  ASSERT_FALSE(agent->isOnNavMesh()) << "made at the origin, inside the house";
  ASSERT_TRUE(agent->warp(kPlatform));
  EXPECT_TRUE(agent->isOnNavMesh());
  const glm::vec3 target = Island::ground(30, -20);
  ASSERT_TRUE(agent->setDestination(target));
  int linkFrames = 0, leftEdges = 0;
  // Kept outside the loop so that the check after it sees the value from the final step.
  bool leftOnThisFrame = false;
  // At most 600 steps, ten seconds of simulated time. The distance is read only while there is a
  // path.
  for (int f = 0; f < 60 * 10 && !(agent->hasPath() && agent->remainingDistance() < 0.01f); ++f) {
    frame();
    if (agent->isOnOffMeshLink()) {
      ++linkFrames;
      // The link starts at x = 22.5 and ends at 24.5, so the whole crossing stays beyond 22.
      EXPECT_GT(bot->position().x, kPlatform.x + 2.0f) << "the crossing happens at the link";
    }
    leftOnThisFrame = agent->justLeftLink();
    if (leftOnThisFrame) {
      ++leftEdges;
      EXPECT_FALSE(agent->isOnOffMeshLink());
      EXPECT_LT(bot->position().y, kTop - 2.0f) << "landed on the ground";
    }
  }
  EXPECT_GT(linkFrames, 3);
  EXPECT_EQ(leftEdges, 1) << "one edge per crossing";
  EXPECT_FALSE(leftOnThisFrame) << "the edge lasts one step";
  // Height is left out: the mesh only approximates the dome, while the target lies exactly on its
  // formula.
  EXPECT_LT(glm::distance(glm::vec2(bot->position().x, bot->position().z), glm::vec2(target.x, target.z)), 0.05f);
  EXPECT_EQ(agent->pathStatus(), eng::NavPathStatus::Complete);
}

// No step runs between a switch and the next query, so each change must reach the mesh at once.
TEST_F(LinkTest, DirectionAndSwitching) {
  EXPECT_EQ(down(), eng::NavPathStatus::Partial) << "no way down without a link";
  eng::NavMeshLink* link = addDrop(0, /*twoWay=*/false);
  EXPECT_EQ(down(), eng::NavPathStatus::Complete);
  EXPECT_EQ(up(), eng::NavPathStatus::Partial) << "a one-way link is not walked back";
  link->setBidirectional(true);
  EXPECT_EQ(up(), eng::NavPathStatus::Complete);
  link->setEnabled(false);
  EXPECT_EQ(down(), eng::NavPathStatus::Partial) << "disabled";
  link->setEnabled(true);
  EXPECT_EQ(down(), eng::NavPathStatus::Complete) << "enabled again";
  engine.destroyImmediate(link);
  EXPECT_EQ(down(), eng::NavPathStatus::Partial) << "destroyed";
}

TEST_F(LinkTest, ALinkReachingPastTheNeighbouringTilesIsLoggedAndLeftOut) {
  // The capture must exist before the end point moves, or the warning would be missed.
  eng::LogCapture log;
  eng::NavMeshLink* link = addDrop(0, /*twoWay=*/true);
  ASSERT_TRUE(link->registered());
  const float far = 2.5f * nav.settings().tileWorldSize();
  // With the owner at yaw 0, a local x offset adds straight to the world x, so the ground height
  // can be looked up there.
  link->setEndPoint({far, Island::ground(kPlatform.x + far, kPlatform.z).y - kTop + 0.1f, 0});
  EXPECT_FALSE(link->registered());
  EXPECT_TRUE(log.contains(eng::LogLevel::Warning, "ends beyond the tiles next to its start"));
  EXPECT_EQ(down(), eng::NavPathStatus::Partial);
  // The same end that addDrop chose at yaw 0.
  link->setEndPoint({4.5f, navtest::islandHeight(kPlatform.x + 4.5f, kPlatform.z) - kTop + 0.1f, 0});
  EXPECT_TRUE(link->registered()) << "brought back within reach";
  EXPECT_EQ(down(), eng::NavPathStatus::Complete);
}

TEST_F(LinkTest, CostSteersTheChoiceOfLink) {
  addDrop(0, false);                      // down on the east side
  // Half a turn mirrors the link: it starts at x = 17.5 and lands at 15.5.
  eng::NavMeshLink* west = addDrop(180, false);  // down on the west side
  const glm::vec3 east = Island::ground(26, -26);
  EXPECT_GT(dropCorner(east).x, kPlatform.x) << "the east link is the short way";
  // The links are 2.5 m to 4.5 m long; a high cost makes the other one cheaper.
  west->setCostModifier(0.1f);
  // Both owners are named Stair, so the test relies on the lookup returning the one made first,
  // the east one.
  eng::Object* eastOwner = engine.find("Stair");
  ASSERT_NE(eastOwner, nullptr);
  eastOwner->getComponent<eng::NavMeshLink>()->setCostModifier(50.0f);
  EXPECT_LT(dropCorner(east).x, kPlatform.x) << "the dear east link is avoided";
}

TEST_F(LinkTest, ALinkJoinsABaseSurfaceToTheIsland) {
  // A deck on its own root, 2.5 m above the island's ground, built as a second surface.
  const glm::vec3 ground = Island::ground(-25, -15);
  eng::Object* base = engine.createObject("StaticWorldParent");
  base->setPosition(ground + glm::vec3(0, 2.0f, 0));
  // The box's top is 0.5 m above the base, which is the 2.5 m used for the deck point below.
  engine.createObject("Deck", base)->addComponent<eng::NavGeometry>()->addBox({0, 0, 0}, {2, 0.5f, 2});
  auto* baseSurface = base->addComponent<eng::NavMeshSurface>();
  ASSERT_TRUE(baseSurface->buildNavMesh());
  const glm::vec3 deck = ground + glm::vec3(0, 2.5f, 0);
  const glm::vec3 far = Island::ground(25, 25);
  EXPECT_EQ(nav.pathStatus(deck, far, eng::kNavAllAreas), eng::NavPathStatus::Partial);

  eng::Object* floor = engine.createObject("Floor", base);
  floor->setPosition(deck);
  // The deck ends 2 m from its centre, so this lands 1.5 m past the edge, while the link starts
  // 0.8 m inside it.
  const glm::vec3 end = Island::ground(-25 + 3.5f, -15);
  // The floor object is neither turned nor scaled, so a plain difference of world points gives the
  // local end point.
  floor->addComponent<eng::NavMeshLink>()->setPoints({1.2f, 0.1f, 0}, end - deck + glm::vec3(0, 0.1f, 0));
  EXPECT_EQ(nav.pathStatus(deck, far, eng::kNavAllAreas), eng::NavPathStatus::Complete);
  EXPECT_EQ(nav.pathStatus(far, deck, eng::kNavAllAreas), eng::NavPathStatus::Complete) << "two-way by default";
  // Rebuilding either surface keeps the link.
  ASSERT_TRUE(island.surface->buildNavMesh());
  EXPECT_EQ(nav.pathStatus(deck, far, eng::kNavAllAreas), eng::NavPathStatus::Complete);
  ASSERT_TRUE(baseSurface->buildNavMesh());
  EXPECT_EQ(nav.pathStatus(deck, far, eng::kNavAllAreas), eng::NavPathStatus::Complete);
}

TEST_F(LinkTest, LinksJoinLaterMeshesAndMoveWhenUpdated) {
  // Drops the mesh that SetUp built, so the link is added with nothing to attach to.
  island.surface->removeData();
  eng::NavMeshLink* link = addDrop(0, false);  // registered while there is no mesh
  ASSERT_TRUE(island.surface->buildNavMesh());
  EXPECT_EQ(down(), eng::NavPathStatus::Complete) << "baked into the tiles built later";
  ASSERT_TRUE(island.surface->updateNavMesh());
  EXPECT_EQ(down(), eng::NavPathStatus::Complete) << "and into every rebuild";
  const glm::vec3 target = Island::ground(30, -20);
  EXPECT_NEAR(dropCorner(target).z, -20, 0.1f);
  // The shift of 1.5 m along z keeps the link's start on the platform, whose top reaches 3 m from
  // its centre.
  link->object()->setPosition(kPlatform + glm::vec3(0, 0, 1.5f));
  EXPECT_NEAR(dropCorner(target).z, -20, 0.1f) << "moving the owner alone does not move the link";
  // The points are stored in the owner's frame; this call places them again from its current
  // position, so the drop moves from z = -20 to -18.5.
  link->updateLink();
  EXPECT_NEAR(dropCorner(target).z, -18.5f, 0.1f) << "re-registered where the owner is now";
}

}  // namespace
