// Agents on an object: walking to a destination, stopping, re-planning when
// the mesh changes, and the controls the bots use.
#include "nav_island.h"

#include "engine/nav/nav_agent.h"
#include "engine/nav/nav_obstacle.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using navtest::Island;

// Each test gets a fresh engine, and time moves only through frame(). Islands and slabs are locals
// of the test body, so they are destroyed before the engine they refer to.
class AgentTest : public ::testing::Test {
 protected:
  void frame() { engine.step(1.0f / 60.0f); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // The position is set before the component is added, because tests read isOnNavMesh() straight
  // after spawning, with no frame in between.
  eng::NavMeshAgent* spawn(const glm::vec3& at) {
    eng::Object* o = engine.createObject("Agent");
    o->setPosition(at);
    return o->addComponent<eng::NavMeshAgent>();
  }
  // Runs until the agent stands at the end of its path, at most `seconds`.
  bool walk(eng::NavMeshAgent* a, float seconds) {
    for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
      frame();
      // All three conditions are needed: a pending path has no settled distance yet, and a moving
      // agent could still be braking. The end of the path is not necessarily the destination. On a
      // partial path this returns true at the furthest reachable point, so callers check the
      // position themselves.
      if (!a->pathPending() && a->remainingDistance() <= a->stoppingDistance() + 1e-3f &&
          glm::length(a->velocity()) == 0)
        return true;
    }
    return false;
  }
  // Leaves out height, so a small offset between agent and ground does not count as distance from
  // the target.
  static float flatDistance(const glm::vec3& a, const glm::vec3& b) {
    return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z));
  }

  eng::Engine engine;
};

TEST_F(AgentTest, ReachesItsDestinationWithinStoppingDistanceFacingTravel) {
  Island island(engine);
  ASSERT_TRUE(island.surface->buildNavMesh());
  eng::NavMeshAgent* a = spawn(Island::ground(-30, 5));
  ASSERT_TRUE(a->isOnNavMesh());
  a->setStoppingDistance(1.5f);
  const glm::vec3 target = Island::ground(30, -5);
  ASSERT_TRUE(a->setDestination(target));
  EXPECT_TRUE(a->pathPending()) << "the path is found in the next agent step";
  frame();
  EXPECT_FALSE(a->pathPending());
  EXPECT_TRUE(a->hasPath());
  EXPECT_GT(a->remainingDistance(), 60.0f) << "around the house, longer than the 60 m straight line";

  eng::Object* o = a->object();
  int facingChecks = 0;
  glm::vec3 last = o->position();
  // The loop repeats the end condition of walk() instead of calling it, because facing, speed and
  // position are checked on each frame. It gives up after 30 seconds.
  for (int f = 0; f < 60 * 30; ++f) {
    frame();
    const glm::vec3 v = a->velocity();
    if (f > 120 && glm::length(v) > 3.0f) {  // after the first turn, while walking at speed
      EXPECT_GT(glm::dot(o->forward(), glm::normalize(v)), 0.9f) << "frame " << f;
      ++facingChecks;
    }
    EXPECT_FALSE(std::fabs(o->position().x) < 5 && std::fabs(o->position().z) < 5) << "never inside the house";
    // At 60 steps a second one frame covers at most speed / 60; the extra millimetre absorbs
    // rounding. The previous position is updated only after this check.
    EXPECT_LE(flatDistance(o->position(), last), a->speed() / 60.0f + 1e-3f) << "no faster than its speed";
    last = o->position();
    if (a->remainingDistance() <= a->stoppingDistance() + 1e-3f && glm::length(v) == 0) break;
  }
  // Guards against an empty pass: without it the facing check could be skipped on each frame and
  // the test would still succeed. More than 600 frames means over 10 seconds of checked walking.
  EXPECT_GT(facingChecks, 600);
  const float d = flatDistance(o->position(), target);
  // Together the two bounds put the resting place between 1.3 and 1.55 from the target, so both
  // stopping late and stopping far too early fail.
  EXPECT_LE(d, 1.5f + 0.05f) << "within the stopping distance";
  EXPECT_GE(d, 1.5f - 0.2f) << "and it stopped there, not at the target";
  EXPECT_NEAR(o->position().y, target.y, 0.5f) << "on the ground";
  EXPECT_TRUE(a->hasPath()) << "an agent that arrived keeps its path until reset";
  const glm::vec3 rest = o->position();
  frames(30);
  EXPECT_EQ(o->position(), rest) << "and stays put";
}

TEST_F(AgentTest, DestinationOffTheMeshIsRefusedAndChangesNothing) {
  Island island(engine);
  ASSERT_TRUE(island.surface->buildNavMesh());
  eng::NavMeshAgent* a = spawn(Island::ground(-30, 5));
  ASSERT_TRUE(a->setDestination(Island::ground(-20, 5)));
  // Lets the first path be found, so that after the refusals an existing path with nothing pending
  // shows that the old one was left alone.
  frame();
  const glm::vec3 before = a->destination();
  EXPECT_FALSE(a->setDestination({300, 0, 0})) << "far out at sea";
  EXPECT_FALSE(a->setDestination({0, 3.9f, 0})) << "inside the house";
  EXPECT_EQ(a->destination(), before);
  EXPECT_TRUE(a->hasPath());
  EXPECT_FALSE(a->pathPending());
  // Nor can an agent that is off the mesh take a destination.
  eng::NavMeshAgent* lost = spawn({300, 0, 0});
  EXPECT_FALSE(lost->isOnNavMesh());
  EXPECT_FALSE(lost->setDestination(Island::ground(-20, 5)));
  EXPECT_FALSE(lost->warp({300, 5, 0}));
  // A warp onto the mesh is how an agent that started off it gets placed, and it counts as on the
  // mesh at once, without a frame.
  EXPECT_TRUE(lost->warp(Island::ground(-20, 5)));
  EXPECT_TRUE(lost->isOnNavMesh());
}

// One agent goes through stop, resume, speed changes and reset in turn, so the order matters: each
// part starts from the motion the previous one left behind.
TEST_F(AgentTest, StopResumeSpeedAndVelocity) {
  Island island(engine);
  ASSERT_TRUE(island.surface->buildNavMesh());
  eng::NavMeshAgent* a = spawn(Island::ground(-30, 20));
  ASSERT_TRUE(a->setDestination(Island::ground(30, 20)));
  frames(60);
  ASSERT_GT(glm::length(a->velocity()), 3.0f);

  a->setStopped(true);
  frames(60);
  EXPECT_EQ(glm::length(a->velocity()), 0.0f) << "stopped agents brake to a stand";
  // Taken after the braking second, since the agent still rolls on for a while after
  // setStopped(true).
  const glm::vec3 held = a->object()->position();
  frames(10);
  EXPECT_EQ(a->object()->position(), held);
  EXPECT_TRUE(a->hasPath()) << "stopping keeps the path";
  a->setStopped(false);
  frames(30);
  EXPECT_GT(a->object()->position().x, held.x + 0.5f) << "resumed";

  // Setting the velocity acts at once, with no braking and no frame in between, unlike
  // setStopped().
  a->setVelocity(glm::vec3(0.0f));
  EXPECT_EQ(glm::length(a->velocity()), 0.0f);
  a->setSpeed(0);
  // These frames pass before the reference position is taken, so the comparison covers only an
  // agent already at speed 0.
  frames(10);
  const glm::vec3 frozen = a->object()->position();
  frames(10);
  EXPECT_EQ(a->object()->position(), frozen) << "speed 0 freezes the agent";
  a->setSpeed(10);
  frames(30);
  EXPECT_GT(glm::length(a->velocity()), 3.6f) << "and a higher speed is taken up";

  a->resetPath();
  EXPECT_FALSE(a->hasPath());
  // The distance reads 0 without a path too, so it does not by itself mean that the agent has
  // arrived; hasPath() tells the two apart.
  EXPECT_EQ(a->remainingDistance(), 0.0f);
  frames(120);
  EXPECT_EQ(glm::length(a->velocity()), 0.0f) << "without a path it comes to rest";
}

// Start and target lie on opposite sides of the wall. The destination is set just once, so both
// changes of path status come from the agent noticing the changed mesh.
TEST_F(AgentTest, ReplansWhenACarvedGapCloses) {
  Island island(engine, /*wall=*/true);
  ASSERT_TRUE(island.surface->buildNavMesh());
  eng::NavMeshAgent* a = spawn(Island::ground(-30, 25));
  const glm::vec3 target = Island::ground(-30, 0);
  ASSERT_TRUE(a->setDestination(target));
  frames(60);
  ASSERT_EQ(a->pathStatus(), eng::NavPathStatus::Complete);

  eng::Object* door = engine.createObject("Door");
  // The door stands in the middle of the gap, and its carved hole has to close the full width or
  // the path would stay complete.
  door->setPosition(Island::ground((navtest::kGapX0 + navtest::kGapX1) * 0.5f, navtest::kWallZ));
  auto* ob = door->addComponent<eng::NavMeshObstacle>();
  ob->setBox({0, 1, 0}, {3.0f, 2.0f, 0.3f});
  ob->setCarving(true);
  frame();
  EXPECT_EQ(a->pathStatus(), eng::NavPathStatus::Partial) << "re-planned as far as it can get";
  // Succeeds at the end of the partial path, so the next check confirms which side of the wall the
  // agent stopped on.
  ASSERT_TRUE(walk(a, 60));
  EXPECT_GT(a->object()->position().z, navtest::kWallZ) << "waits on its side of the wall";

  ob->setCarving(false);
  frame();
  EXPECT_EQ(a->pathStatus(), eng::NavPathStatus::Complete) << "the open gap is taken up at once";
  ASSERT_TRUE(walk(a, 60));
  EXPECT_LT(flatDistance(a->object()->position(), target), 0.05f);
}

TEST_F(AgentTest, WalksOverAFloorAddedByARebuild) {
  navtest::GapSlabs slabs(engine);
  eng::NavMeshSurface* surface = slabs.surface;
  ASSERT_TRUE(surface->buildNavMesh());
  eng::NavMeshAgent* a = spawn({-15, 0, 0});
  const glm::vec3 target(15, 0, 0);
  ASSERT_TRUE(a->setDestination(target));
  // Arrival here means the end of the partial path at the edge of the gap; the target itself is on
  // the other slab.
  ASSERT_TRUE(walk(a, 30));
  EXPECT_LT(a->object()->position().x, -1.5f) << "stuck at the edge of the gap";
  EXPECT_EQ(a->pathStatus(), eng::NavPathStatus::Partial);

  slabs.addFloor(engine);
  int notices = 0;
  // The listener captures a local by reference, so it is removed before that local goes out of
  // scope. No frame runs between the update and the count, so the one notice must arrive within
  // updateNavMesh() itself.
  const int id = eng::NavWorld::of(engine).addRebuildListener([&] { ++notices; });
  ASSERT_TRUE(surface->updateNavMesh());
  eng::NavWorld::of(engine).removeRebuildListener(id);
  EXPECT_EQ(notices, 1);
  // No new destination is given: the agent has to remember the original target and carry on from
  // the edge.
  ASSERT_TRUE(walk(a, 30));
  EXPECT_LT(flatDistance(a->object()->position(), target), 0.05f);
}

// A destination asked for again and again (as a chasing bot does each frame)
// follows the mesh: refused while nothing walkable lies there, taken as soon
// as a rebuild has put a floor under it.
TEST_F(AgentTest, TheSameDestinationAskedAgainFollowsARebuiltMesh) {
  navtest::GapSlabs slabs(engine);
  ASSERT_TRUE(slabs.surface->buildNavMesh());
  eng::NavMeshAgent* a = spawn({-15, 0, 0});
  frame();
  ASSERT_TRUE(a->isOnNavMesh());
  const glm::vec3 gap(0, 0, 0);
  // Several refusals in a row, with frames between them, make sure that a remembered refusal would
  // be caught once the floor exists.
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(a->setDestination(gap)) << "nothing walkable in the gap";
    frame();
  }
  slabs.addFloor(engine);
  ASSERT_TRUE(slabs.surface->updateNavMesh());
  // Accepted straight after the update, before the next frame, so a refusal kept from the old mesh
  // must already be void.
  EXPECT_TRUE(a->setDestination(gap));
  EXPECT_LT(flatDistance(a->destination(), gap), 0.1f);
  ASSERT_TRUE(walk(a, 30));
  EXPECT_LT(flatDistance(a->object()->position(), gap), 0.05f);
}

// A chasing bot sets its destination every frame, the same point or one that
// slides a little: the remaining distance it reads must follow both its own
// steps and the slid end, frame after frame (on a flat slab with nothing in
// the way it is the straight distance to the destination).
TEST_F(AgentTest, TheRemainingDistanceFollowsADestinationSetEveryFrame) {
  struct Case {
    const char* name;
    float slidePerFrame;  // metres along x, towards the agent when negative
  };
  const Case cases[] = {{"the same point", 0.0f}, {"a point sliding away", 0.05f}, {"a point sliding closer", -0.05f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A separate engine for each case keeps the agent and slabs of one from affecting the next.
    eng::Engine e;
    navtest::GapSlabs slabs(e);
    ASSERT_TRUE(slabs.surface->buildNavMesh());
    eng::Object* o = e.createObject("Agent");
    o->setPosition({-19, 0, 0});
    auto* a = o->addComponent<eng::NavMeshAgent>();
    glm::vec3 target(-12, 0, 0);
    ASSERT_TRUE(a->setDestination(target));
    // The first path is found in this step. From then on a pending path would mean that a small
    // slide caused a full new search.
    e.step(1.0f / 60.0f);
    ASSERT_TRUE(a->hasPath());
    bool arrived = false;
    for (int f = 0; f < 60 * 10 && !arrived; ++f) {
      // The clamp ends the slide so the agent can arrive. Moving away at 0.05 a frame takes 160
      // frames from -12 to -4, and moving closer takes 120 frames to -18. Both limits also keep
      // the target on the slab where the agent walks.
      target.x = std::clamp(target.x + c.slidePerFrame, -18.0f, -4.0f);
      ASSERT_TRUE(a->setDestination(target));
      ASSERT_FALSE(a->pathPending()) << "a small move slides the corridor's end, frame " << f;
      // Checked before and after the step, because setting the destination moves the end of the
      // path and the step moves the agent, and the distance has to follow both.
      EXPECT_NEAR(a->remainingDistance(), glm::distance(o->position(), a->destination()), 0.021f)
          << "after the destination was set, frame " << f;
      e.step(1.0f / 60.0f);
      EXPECT_NEAR(a->remainingDistance(), glm::distance(o->position(), a->destination()), 0.021f)
          << "after the step, frame " << f;
      arrived = glm::length(a->velocity()) == 0 && a->remainingDistance() <= 0.021f;
    }
    EXPECT_TRUE(arrived);
    EXPECT_LT(flatDistance(o->position(), target), 0.05f);
  }
}

TEST_F(AgentTest, DisabledAgentsAreInertAndRemovedMeshTakesAgentsOff) {
  Island island(engine);
  ASSERT_TRUE(island.surface->buildNavMesh());
  eng::NavMeshAgent* a = spawn(Island::ground(-30, 20));
  ASSERT_TRUE(a->setDestination(Island::ground(30, 20)));
  frames(30);
  a->setEnabled(false);
  // Disabling acts at once: the agent leaves the mesh, loses its path and refuses destinations
  // before another frame runs.
  EXPECT_FALSE(a->isOnNavMesh());
  EXPECT_FALSE(a->hasPath());
  EXPECT_FALSE(a->setDestination(Island::ground(30, 20)));
  const glm::vec3 held = a->object()->position();
  frames(30);
  EXPECT_EQ(a->object()->position(), held);
  a->setEnabled(true);
  EXPECT_TRUE(a->isOnNavMesh()) << "placed again where it stands";
  // Enabling places the agent again but does not bring the old path back, so the caller has to set
  // the destination anew.
  EXPECT_FALSE(a->hasPath());

  island.surface->removeData();
  // Agents notice a removed mesh in the next step, and the same goes for a rebuilt one below, so a
  // frame comes before each check.
  frame();
  EXPECT_FALSE(a->isOnNavMesh());
  EXPECT_FALSE(a->setDestination(Island::ground(30, 20)));
  ASSERT_TRUE(island.surface->buildNavMesh());
  frame();
  EXPECT_TRUE(a->isOnNavMesh()) << "back on the mesh once it is built again";
}

// Each run builds its own engine and island, so nothing carries over. Four agents start on one
// side of the wall and aim for the other, and they have to share its gap, which brings in any
// effect they have on each other.
TEST_F(AgentTest, SameStepsGiveTheSameWalk) {
  auto run = [](std::vector<glm::vec3>& trace) {
    eng::Engine e;
    Island island(e, /*wall=*/true);
    island.surface->buildNavMesh();
    std::vector<eng::NavMeshAgent*> agents;
    for (int i = 0; i < 4; ++i) {
      eng::Object* o = e.createObject("Agent");
      o->setPosition(Island::ground(-30.0f + 4.0f * i, 25));
      agents.push_back(o->addComponent<eng::NavMeshAgent>());
      agents.back()->setDestination(Island::ground(30.0f - 5.0f * i, -20));
    }
    for (int f = 0; f < 600; ++f) {
      e.step(1.0f / 60.0f);
      // Four positions for each of 600 frames give 2400 samples, always in agent order, so equal
      // indices in the two traces mean the same agent and frame.
      for (auto* a : agents) trace.push_back(a->object()->position());
    }
  };
  std::vector<glm::vec3> first, second;
  run(first);
  run(second);
  ASSERT_EQ(first.size(), second.size());
  // The comparison is exact, without a tolerance, so even a last-bit difference between the runs
  // fails. The size check above keeps the index valid for both traces.
  for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "sample " << i;
}

}  // namespace
