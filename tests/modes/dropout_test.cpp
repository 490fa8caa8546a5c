// The drop-out board on the headless engine: the map's board with its spawn
// points and its call for everybody's respawn, the tiles' wobble and fall on
// game-scaled time, the one summary when at most one tile is left (none
// without the local player, until the player is there), fallen tiles removed
// below -100, and a whole board played to its finish.
#include "modes_fixture.h"

#include "modes/drop_out_creator.h"
#include "modes/map_files.h"
#include "modes/referee_registries.h"
#include "modes/system_game_summary.h"
#include "modes/ui_game_summary.h"
#include "modes/tile_think.h"

#include "core/fast_timer.h"

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/text.h"

#include <algorithm>
#include <set>

namespace {

using modes_test::ModesTest;

class DropOutTest : public ModesTest {
 protected:
  DropOutTest() {
    RunningGame::aiGameMode = AIGameMode::DropOutGame;
    registerGameSummaryScene(engine);
    System_GameSummary::singleton = &summaries;
    engine.loadScene(System_GameSummary::kScene, eng::LoadMode::Additive);
    frame();
  }
  ~DropOutTest() override {
    ownedEngine.reset();
    System_GameSummary::singleton = nullptr;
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
  // The referee, as "Additive_GameMode_BR" holds it.
  GameMode_BR* referee() {
    GameMode_BR* r = engine.createObject("GameMode_BR")->addComponent<GameMode_BR>();
    frame();
    return r;
  }
  UI_GameSummary& window() { return *System_GameSummary::gameSummary(); }
  // The summary opened once, under the drop-out title, with its 10 s countdown.
  void expectOneSummary(size_t rows) {
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(window().usedTitle, "DROPOUT MATCH FINISHED");
    EXPECT_EQ(window().txt_title->text(), "DROPOUT MATCH FINISHED");
    EXPECT_EQ(window().txt_exp->text(), "") << "a drop-out game grants no experience";
    EXPECT_EQ(window().playerListItems.size(), rows);
    ASSERT_NE(window().roundEndTimer, nullptr);
    EXPECT_EQ(window().roundEndTimer->intervalSecs, 10);
    EXPECT_EQ(logLines("Match finished: \"DROPOUT MATCH FINISHED\"").size(), 1u);
  }
  bool summaryShown() { return window().isVisible(); }

  System_GameSummary summaries;
  Module_FastTimer timers;
};

TEST_F(DropOutTest, TheMapBuildsTheBoardWithItsSpawnPointsAndPutsThePlayerOnIt) {
  map_files::registerAll(engine);
  floor(-5);
  PlayerCharacter* pc = spawn({60, -4.9f, 0});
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

  // No referee yet: the board asks again every 0.5 s, and once it is there
  // everybody goes onto the board.
  seconds(1.2f);
  EXPECT_TRUE(logLines("respawnPlayer: LocalPlayer at").empty());
  referee();
  seconds(0.5f);
  EXPECT_EQ(logLines("respawnPlayer: LocalPlayer at").size(), 1u);
  const glm::vec3 at = pc->object()->position();
  EXPECT_LE(std::abs(at.x), 18.4f + 1.2f);
  EXPECT_GT(at.y, -1);
  seconds(2);
  EXPECT_EQ(logLines("respawnPlayer: LocalPlayer at").size(), 1u);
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
  referee();
  spawn();
  tile(0, 1);
  tile(3, 2);
  tile(6, 3);
  tile(9, 40);
  seconds(2.5f);
  EXPECT_FALSE(summaryShown());
  EXPECT_FALSE(TileThink::bShownFinish);
  seconds(1);
  EXPECT_TRUE(TileThink::bShownFinish);
  // The header and the player's row.
  expectOneSummary(2);
  // The fallen tiles keep testing and the last one falls: still the one summary.
  seconds(38);
  EXPECT_EQ(TileThink::getRemainingTiles(), 0);
  expectOneSummary(2);
  // A new board clears the finish with its first end test.
  tile(12, 1);
  tile(15, 50);
  tile(18, 60);
  seconds(2);
  EXPECT_FALSE(TileThink::bShownFinish);
}

TEST_F(DropOutTest, WithoutThePlayerNoSummaryUntilThePlayerIsThere) {
  referee();
  tile(0, 1);
  tile(3, 2);
  seconds(8);
  EXPECT_FALSE(summaryShown());
  // Far below: the other fallen tile is gone, the last one waits, parked, to test again.
  seconds(5);
  EXPECT_EQ(engine.findObjectsOfType<TileThink>().size(), 1u);
  spawn();
  frame();
  expectOneSummary(2);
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
  referee();
  spawn({100, 0.1f, 0});
  eng::Object* c = engine.createObject("DropOutCreator");
  c->addComponent<DropOutCreator>();
  frame();
  EXPECT_EQ(TileThink::getRemainingTiles(), 289);
  EXPECT_EQ(logLines("DropOutCreator: no spawn point template").size(), 1u);
  const double start = engine.time().time;
  for (int i = 0; i < 830 && !summaryShown(); ++i) frame(0.1f);
  EXPECT_LE(TileThink::getRemainingTiles(), 1);
  EXPECT_LE(engine.time().time - start, 84);
  frames(60);
  expectOneSummary(2);
  // The referee's own end test stands still once the board has finished.
  EXPECT_TRUE(TileThink::bShownFinish);
}

}  // namespace
