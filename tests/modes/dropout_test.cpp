// The drop-out board on the headless engine: the map's board with its spawn
// points and its call for everybody's respawn, the tiles' wobble and fall on
// game-scaled time, the one summary when at most one tile is left (none
// without the local player, until the player is there), fallen tiles removed
// below -100, and a whole board played to its finish.
#include "modes_fixture.h"

#include "modes/drop_out_creator.h"
#include "modes/dropout_map.h"
#include "modes/dropout_referee_calls.h"
#include "modes/tile_think.h"

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

#include <algorithm>
#include <set>

namespace {

using modes_test::ModesTest;

class DropOutTest : public ModesTest {
 protected:
  DropOutTest() {
    DropOutRefereeCalls::refereeExists = [this] { ++refereeAsked; return refereePresent; };
    DropOutRefereeCalls::forceEverybodyRespawn = [this](bool fromTerrain) { respawns.push_back(fromTerrain); };
    DropOutRefereeCalls::showSummary = [this](const std::string& title) {
      events.push_back("show " + title);
      return true;
    };
    DropOutRefereeCalls::sendSummaryPlayerList = [this] { events.push_back("table"); };
    DropOutRefereeCalls::startRoundEndTimer = [this](float s) { events.push_back("countdown " + std::to_string(int(s))); };
  }
  ~DropOutTest() override {
    ownedEngine.reset();
    DropOutRefereeCalls::reset();
    EXPECT_TRUE(TileThink::activeTiles.empty());
    TileThink::bShownFinish = false;
  }

  // A kinematic tile at x whose fall comes after fallAt game seconds (wobble 2 s before).
  TileThink* tile(float x, float fallAt) {
    eng::Object* o = engine.createObject("SingleTile");
    o->setPosition({x, 0, 0});
    o->addComponent<eng::BoxCollider>()->setSize({2.25f, 0.5f, 2.25f});
    o->addComponent<eng::Rigidbody>()->setKinematic(true);
    TileThink* t = o->addComponent<TileThink>();
    frame();
    t->timeToFall = fallAt;
    t->timeToDance = fallAt - 2;
    return t;
  }
  std::vector<std::string> summaryOnce() const {
    return {"show DROPOUT MATCH FINISHED", "table", "countdown 10"};
  }

  bool refereePresent = true;
  int refereeAsked = 0;
  std::vector<bool> respawns;
  std::vector<std::string> events;
};

TEST_F(DropOutTest, TheMapBuildsTheBoardWithItsSpawnPointsAndCallsForEverybody) {
  registerDropoutScene(engine);
  refereePresent = false;
  engine.loadScene("Additive_Dropout", eng::LoadMode::Additive);
  frames(2);
  const eng::Object* parent = engine.find("PlatformsParentDropOut");
  ASSERT_NE(parent, nullptr);
  ASSERT_EQ(parent->children().size(), 289u);
  EXPECT_EQ(TileThink::getRemainingTiles(), 289);
  std::set<int> moments;
  float minX = 1e9f, maxX = -1e9f;
  for (const eng::Object* t : parent->children()) {
    const auto* body = t->getComponent<eng::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->isKinematic());
    const auto* think = t->getComponent<TileThink>();
    ASSERT_NE(think, nullptr);
    EXPECT_EQ(think->timeToFall - think->timeToDance, 2);
    moments.insert(static_cast<int>(think->timeToDance) - 2);
    minX = std::min(minX, t->position().x);
    maxX = std::max(maxX, t->position().x);
  }
  // Draws from 0 to 79 s; 17 tiles 2.3 m apart centred on the origin.
  EXPECT_GE(*moments.begin(), 0);
  EXPECT_LE(*moments.rbegin(), 79);
  EXPECT_GT(moments.size(), 60u);
  EXPECT_NEAR(minX, -18.4f, 1e-3f);
  EXPECT_NEAR(maxX, 18.4f, 1e-3f);
  // A point of anybody's over each tile (2 m up, then raised 1 m as every point is).
  ASSERT_EQ(SpawnPoint::dict[AITeam::None].size(), 289u);
  EXPECT_NEAR(SpawnPoint::dict[AITeam::None][0]->object()->position().y, 3, 1e-4f);
  ASSERT_NE(KillBelowThisPlaneY::Singleton.get(), nullptr);
  EXPECT_EQ(KillBelowThisPlaneY::Singleton->object()->position().y, -30);
  EXPECT_NE(eng::Camera::main(engine), nullptr);
  EXPECT_EQ(logLines("DropOut: board of 289 tiles, 289 spawn points").size(), 1u);

  // 0.1 s after the start, then every 0.5 s until the referee is there.
  seconds(0.1f);
  EXPECT_EQ(refereeAsked, 1);
  seconds(1.0f);
  EXPECT_EQ(refereeAsked, 3);
  EXPECT_TRUE(respawns.empty());
  refereePresent = true;
  seconds(0.5f);
  EXPECT_EQ(respawns, std::vector<bool>{false});
  seconds(2);
  EXPECT_EQ(respawns.size(), 1u);
}

TEST_F(DropOutTest, TilesWobbleThenFallOnGameScaledTime) {
  TileThink* a = tile(0, 4);
  TileThink* b = tile(3, 4);  // the same draw: falls in the same frame
  TileThink* c = tile(6, 30);
  for (TileThink* t : {a, b, c}) t->timeCur = 0;
  System_Main::gameSpeed = 0;
  seconds(10);
  EXPECT_FALSE(a->bStartedDancing);
  EXPECT_EQ(a->object()->rotation(), glm::quat(1, 0, 0, 0));
  EXPECT_EQ(TileThink::getRemainingTiles(), 3);
  System_Main::gameSpeed = 0.5f;
  seconds(4.1f);  // 2.05 game seconds
  EXPECT_TRUE(a->bStartedDancing);
  EXPECT_NE(a->object()->rotation(), glm::quat(1, 0, 0, 0));
  EXPECT_FALSE(c->bStartedDancing);
  EXPECT_TRUE(a->rb->isKinematic());
  seconds(3.8f);  // 3.95
  EXPECT_TRUE(a->rb->isKinematic());
  frames(8);
  EXPECT_FALSE(a->rb->isKinematic());
  EXPECT_FALSE(b->rb->isKinematic());
  EXPECT_EQ(TileThink::activeTiles, std::vector<TileThink*>{c});
  // A falling tile drops under gravity.
  const float y = a->object()->position().y;
  seconds(0.5f);
  EXPECT_LT(a->object()->position().y, y - 0.2f);
}

TEST_F(DropOutTest, TheSummaryOpensOnceWhenOneTileIsLeft) {
  spawn();
  tile(0, 1);
  tile(3, 2);
  tile(6, 3);
  tile(9, 40);
  seconds(2.5f);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(TileThink::bShownFinish);
  seconds(1);
  EXPECT_EQ(events, summaryOnce());
  EXPECT_TRUE(TileThink::bShownFinish);
  EXPECT_EQ(logLines("DropOut: 1 tile(s) left, the match is over").size(), 1u);
  // The fallen tiles keep testing and the last one falls: still only the one summary.
  seconds(38);
  EXPECT_EQ(TileThink::getRemainingTiles(), 0);
  EXPECT_EQ(events, summaryOnce());
  // A new board clears the finish with its first end test.
  tile(12, 1);
  tile(15, 50);
  tile(18, 60);
  seconds(2);
  EXPECT_FALSE(TileThink::bShownFinish);
}

TEST_F(DropOutTest, WithoutThePlayerNoSummaryUntilThePlayerIsThere) {
  tile(0, 1);
  tile(3, 2);
  seconds(8);
  EXPECT_TRUE(events.empty());
  // Far below: the other fallen tile is gone, the last one waits, parked, to test again.
  seconds(5);
  EXPECT_EQ(engine.findObjectsOfType<TileThink>().size(), 1u);
  spawn();
  frame();
  EXPECT_EQ(events, summaryOnce());
  frames(2);
  EXPECT_TRUE(engine.findObjectsOfType<TileThink>().empty());
}

TEST_F(DropOutTest, FallenTilesAreRemovedBelowMinus100) {
  spawn();
  TileThink* t = tile(0, 1);
  tile(3, 100);
  tile(6, 100);
  eng::Handle<eng::Object> o = t->object();
  seconds(1.1f);
  ASSERT_TRUE(o.alive());
  // Free fall from 0 passes -100 after about 4.5 s.
  seconds(4);
  EXPECT_TRUE(o.alive());
  seconds(1.5f);
  EXPECT_FALSE(o.alive());
}

TEST_F(DropOutTest, AWholeBoardFallsToItsFinishWithinEightyThreeSeconds) {
  spawn({100, 0.1f, 0});
  eng::Object* c = engine.createObject("DropOutCreator");
  c->addComponent<DropOutCreator>();
  frame();
  EXPECT_EQ(TileThink::getRemainingTiles(), 289);
  EXPECT_EQ(logLines("DropOutCreator: no spawn point template").size(), 1u);
  for (int i = 0; i < 830 && events.empty(); ++i) frame(0.1f);
  EXPECT_EQ(events, summaryOnce());
  EXPECT_LE(TileThink::getRemainingTiles(), 1);
  EXPECT_LE(engine.time().time, 84);
  frames(60);
  EXPECT_EQ(events, summaryOnce());
}

}  // namespace
