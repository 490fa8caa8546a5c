// The building grid: what a cell takes, piece damage and the spared last
// floor, the bounds, the static root, the offer list in each kind of game,
// the respawn floor, and placements from saves and the server that are out
// of range.
#include "building_fixture.h"

#include "characters/body/controller_contacts.h"
#include "characters/body/figure.h"
#include "characters/player/player_hooks.h"
#include "world/map_helpers.h"

#include "engine/nav/nav_link.h"
#include "engine/nav/nav_surface.h"

namespace {

using survival_test::BuildingTest;
using B = BuildableType;

// Most tests here call spawnOnGrid directly, or through the fixture's place, and read the result
// back from the manager: placed pieces, bounds, parents, log lines. spawnOnGrid returns true when
// it refuses a piece, so EXPECT_TRUE on it means a refusal and EXPECT_FALSE a success. Destroyed
// pieces go away over a frame, so tests run one before they look for the change. BuildingOffer
// reloads the service after changing the game's settings, because the list of pieces is put
// together at load.
class BuildingGrid : public BuildingTest {};

TEST_F(BuildingGrid, ACellTakesOneFloorOrCatcherAndOneWallKindPerRotation) {
  place(B::Floor, 0, 0, 0);
  EXPECT_TRUE(manager().spawnOnGrid(B::Floor_Catcher, 0, 0, 0, 0, false, -1, false)) << "a catcher over a floor";
  place(B::Floor_Catcher, 1, 0, 0);
  EXPECT_TRUE(manager().spawnOnGrid(B::Floor, 1, 0, 0, 2, false, -1, false)) << "a floor over a catcher, any rotation";
  place(B::Wall, 0, 0, 0, 0);
  place(B::Wall, 0, 0, 0, 1);
  EXPECT_TRUE(manager().spawnOnGrid(B::Wall, 0, 0, 0, 1, false, -1, false)) << "the same wall twice";
  // Seven placements were tried: the floor, the catcher and the walls at rotations 0 and 1 stand,
  // and the three refused ones must leave no entry behind.
  EXPECT_EQ(manager().placedPieces().size(), 4u);

  const Buildable* wall = manager().findBuild(0, 0, 0, B::Wall);
  ASSERT_NE(wall, nullptr);
  EXPECT_EQ(wall->object()->position(), glm::vec3(0, 0, 0));
  const Buildable* turned = place(B::Wall, 3, 2, -1, 3);
  EXPECT_EQ(turned->object()->position(), glm::vec3(6, 8, -2)) << "cells are 2 m across, levels 4 m apart";
  // Rotation 3 is 270 degrees. turnedBy compares the absolute value of the dot product because a
  // quaternion and its negative are the same rotation.
  EXPECT_TRUE(turnedBy(turned->object(), manager().findBuildableForType(B::Wall), 3));
  const Buildable* stair = place(B::Stairs, 0, 0, 5, 1);
  EXPECT_TRUE(turnedBy(stair->object(), manager().findBuildableForType(B::Stairs), 1)) << "pitched like its template";
  EXPECT_EQ(turned->object()->localScale(), glm::vec3(2.0f));
  EXPECT_EQ(turned->netBuildID, -1);
  EXPECT_EQ(turned->health, 100);
}

TEST_F(BuildingGrid, TheLastFloorTakesNoDamageAndFourAxeHitsDestroyAPiece) {
  Buildable* first = place(B::Floor, 0, 0, 0);
  place(B::Wall, 0, 0, 0);
  // 500 is five times the full health, so an unchanged 100 can come only from the last-floor rule.
  // The wall in the same cell does not count as a floor.
  EXPECT_FALSE(first->applyDamage(500));
  EXPECT_EQ(first->health, 100) << "the base's only floor";

  // With a second floor standing neither is the last, so this one can be worn down to nothing.
  Buildable* second = place(B::Floor, 1, 0, 0);
  for (int hit = 1; hit <= 3; ++hit) {
    second->onAxeHit(true);
    EXPECT_EQ(second->health, 100 - 25 * hit);
  }
  // The handle is taken before the fatal hit, since the raw pointer must not be read once the
  // piece is gone.
  eng::Handle<Buildable> gone = second;
  second->onAxeHit(true);
  frame();
  EXPECT_FALSE(gone.alive()) << "100 - 4 x 25 = 0";
  EXPECT_EQ(manager().countBuildablesForType(B::Floor), 1);
  EXPECT_TRUE(log.contains("Building: floor at (1, 0, 0) destroyed"));

  Buildable* wall = manager().findBuild(0, 0, 0, B::Wall);
  // From 2, the first bite leaves 1 and returns false; the second reaches 0 and returns true, the
  // sign that the piece was destroyed.
  wall->health = 2;
  EXPECT_FALSE(wall->applySharkDamage());
  EXPECT_TRUE(wall->applySharkDamage()) << "a shark bite takes 1";
}

TEST_F(BuildingGrid, BoundsOnlyWidenAndQueriesOfAnEmptyBaseAnswerNone) {
  EXPECT_EQ(manager().getRaftRadius(), 0.0f);
  EXPECT_EQ(manager().getRandomBuiltObject(), nullptr);
  EXPECT_EQ(manager().findFloorFarFromEnemies(), nullptr);

  place(B::Floor, 0, 0, 0);
  Buildable* far = place(B::Wall, 5, 0, -3);
  EXPECT_EQ(manager().maxX, 5);
  EXPECT_EQ(manager().minZ, -3);
  // 100 is the wall's whole health, so this one call removes the piece that set both maxX and
  // minZ.
  far->applyDamage(100);
  frame();
  EXPECT_EQ(manager().maxX, 5) << "removals leave the bounds";
  // The one piece left is at the origin, yet the radius is still 5: it follows the stale bounds,
  // not the pieces, until recalcBounds runs.
  EXPECT_EQ(manager().getRaftRadius(), 5.0f);
  manager().recalcBounds();
  EXPECT_EQ(manager().maxX, 0);
  EXPECT_EQ(manager().minZ, 0);
}

TEST_F(BuildingGrid, DoorsStayOutsideTheStaticRootAndSwingOnAFixedHinge) {
  Character* body = player({30, 0, 30});
  const Buildable* floor = place(B::Floor, 0, 0, 0);
  const Buildable* door = place(B::Door, 0, 0, 0, 1);
  const eng::Object* root = manager().staticWorldParent.get();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->name(), "StaticWorldParent");
  EXPECT_EQ(floor->object()->parent(), root);
  EXPECT_NE(door->object()->parent(), root);
  std::vector<eng::HingeJoint*> hinges;
  door->object()->getComponentsInChildren(hinges, true);
  ASSERT_EQ(hinges.size(), 1u);
  EXPECT_EQ(hinges[0]->connectedAnchor(), glm::vec3(0.0f));
  frame();
  EXPECT_EQ(body->object()->getComponents<CharacterPushing>().size(), 1u) << "the player can push the door open";
  // Taking the component off by hand makes the next check show whether the manager puts it back.
  // It must go at once, or the count after the wait could still include the old one.
  engine.destroyImmediate(body->object()->getComponent<CharacterPushing>());
  seconds(5.1f);
  EXPECT_EQ(body->object()->getComponents<CharacterPushing>().size(), 1u) << "made sure of once more after 5 s";
  seconds(5.1f);
  EXPECT_EQ(body->object()->getComponents<CharacterPushing>().size(), 1u) << "never twice";
}

TEST_F(BuildingGrid, HandlesOfDestroyedPiecesReadAsNoneAndListWalksPruneThem) {
  place(B::Floor, 0, 0, 0);
  Buildable* wall = place(B::Wall, 0, 0, 0);
  // Destroying the object directly goes round the damage path, so the manager is not told and its
  // list keeps a dead handle.
  engine.destroy(wall->object());
  frame();
  EXPECT_EQ(manager().findBuild(0, 0, 0, B::Wall), nullptr);
  EXPECT_EQ(manager().countBuildablesForType(B::Wall), 0);
  EXPECT_EQ(manager().build.size(), 2u) << "the entry waits for a walk that prunes";
  // Asking about a far, empty cell is enough: the walk over the list drops the dead wall, and the
  // size goes from 2 to 1.
  EXPECT_TRUE(manager().canBuildOnSlot(5, 0, 5));
  EXPECT_EQ(manager().build.size(), 1u);
}

TEST_F(BuildingGrid, PlacementsOutOfRangeAreRefusedWithALogLine) {
  // The kind is a plain int so that a row can hold numbers outside the enum, as a save or a
  // message could.
  struct Case {
    int kind, x, y, z, rot;
    const char* logged;
  };
  // Each row breaks one limit and keeps the rest valid: kinds 0 and 11, x one past 10000, y one
  // past -1000, and rotations on either side of 0 to 3.
  const Case cases[] = {
      {11, 0, 0, 0, 0, "a piece of kind 11 at cell (0, 0, 0) is refused"},
      {0, 0, 0, 0, 0, "a piece of kind 0 at cell (0, 0, 0) is refused"},
      {1, 10001, 0, 0, 0, "a Floor at cell (10001, 0, 0) rotation 0 is refused"},
      {3, 0, -1001, 0, 0, "a Wall at cell (0, -1001, 0) rotation 0 is refused"},
      {3, 0, 0, 0, 4, "a Wall at cell (0, 0, 0) rotation 4 is refused"},
      {3, 0, 0, 0, -1, "a Wall at cell (0, 0, 0) rotation -1 is refused"},
  };
  for (const Case& c : cases) {
    // Cleared for each row, so a line logged by an earlier refusal cannot satisfy a later one.
    log.clear();
    EXPECT_TRUE(manager().spawnOnGrid(c.kind, c.x, c.y, c.z, c.rot, false, 7, true)) << c.logged;
    EXPECT_TRUE(log.contains(eng::LogLevel::Warning, c.logged)) << c.logged;
  }
  EXPECT_TRUE(manager().placedPieces().empty());
  // Every coordinate and the rotation sit exactly on their limits here, which shows that the
  // limits themselves are allowed.
  EXPECT_FALSE(manager().spawnOnGrid(3, 10000, 1000, -10000, 3, false, 7, true)) << "the far corner is a cell";
  EXPECT_EQ(manager().placedPieces().at(0)->netBuildID, 7);
}

TEST_F(BuildingGrid, TheRespawnFloorIsTheOneFarthestFromEnemies) {
  place(B::Floor, 0, 0, 0);
  EXPECT_NE(manager().findFloorFarFromEnemies(), nullptr) << "no enemy: the first of the shuffled floors";
  // The farthest floor is placed between the other two, so picking simply the first or the last
  // entry would not pass.
  place(B::Floor, 20, 0, 0);
  place(B::Floor, 10, 0, 0);
  Character* raider = CharacterFigure::assembleFigureBody(engine, {2, 0, 0}, false);
  raider->team = AITeam::Reds;
  player({80, 0, 0}, AITeam::Blues);
  // The floors are shuffled on each call, so several draws show that the choice depends on
  // distance and not on order. The raider at x = 2 is 2 m, 18 m and 38 m from the floors at cells
  // 0, 10 and 20.
  for (int draw = 0; draw < 5; ++draw) {
    const Buildable* chosen = manager().findFloorFarFromEnemies();
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(chosen->gridX, 20) << "38 m from the raider, farther than the others";
  }
  const std::optional<glm::vec3> respawnFloor = PlayerSurvivalHooks::floorFarFromEnemies();
  ASSERT_TRUE(respawnFloor) << "the player's base-game respawn asks for the same floor";
  EXPECT_EQ(*respawnFloor, manager().findBuild(20, 0, 0, B::Floor)->object()->position());
  // The nearest floor is now 300 m away. Which floor comes back is left open, so the test asks
  // only for one that exists.
  raider->object()->setPosition({-300, 0, 0});
  frame();
  const Buildable* any = manager().findFloorFarFromEnemies();
  ASSERT_NE(any, nullptr) << "every floor is beyond 100 m: the first one found";
}

TEST_F(BuildingGrid, AMapsStartFloorBlockIsLaidOnceTheServiceIsUp) {
  ground(-20, 20, -20, 20, -0.1f);
  eng::Object* marker = engine.createObject("StartBlock");
  eng::Handle<Spawn4x4FloorBlock> block = marker->addComponent<Spawn4x4FloorBlock>();
  frames(2);
  EXPECT_FALSE(block.alive()) << "done, and gone";
  for (const auto& [x, z] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{1, 1}, std::pair{0, 1}})
    EXPECT_NE(manager().findBuild(x, 0, z, B::Floor), nullptr) << x << ", " << z;
  EXPECT_EQ(manager().placedPieces().size(), 4u);
  EXPECT_TRUE(log.contains("Building: start block laid (4 floors placed)"));
  const auto* surface = manager().staticWorldParent->getComponent<eng::NavMeshSurface>();
  ASSERT_NE(surface, nullptr);
  EXPECT_TRUE(surface->hasData());
  // Each floor's two outer edges look down onto the ground.
  for (const Buildable* f : manager().placedPieces()) EXPECT_EQ(f->links().size(), 2u);
  EXPECT_TRUE(manager().placedPieces()[0]->object()->isStatic()) << "batched with the root";
}

class BuildingOffer : public BuildingTest {
 protected:
  // Starts outside a survival game; the tests then change the style, map name and net state
  // themselves.
  BuildingOffer() : BuildingTest(RaftGameStyle::None) {}
  std::vector<std::string> offered() {
    std::vector<std::string> out;
    for (const auto& t : manager().buildables) out.emplace_back(buildableTypeName(t->getComponent<Buildable>()->type));
    return out;
  }
  // Unloads and loads the service so that its offer is built again from the current settings. The
  // frames after each step let the change take effect.
  void restartManager() {
    Core::UnloadSystem<System_Building>();
    frames(2);
    Core::LoadSystem<System_Building>();
    frames(2);
  }
};

TEST_F(BuildingOffer, SurvivalPiecesAreOfferedInASurvivalGameOfflineOrOnAGeneratedIsland) {
  using Names = std::vector<std::string>;
  const Names plain{"Floor", "Wall", "Stairs", "Pillar"};
  const Names all{"Floor", "Wall", "Stairs", "Pillar", "WallWithWindow", "WallBalustrade",
                  "Door", "PillarHorizontal", "Ladder", "Floor_Catcher"};
  EXPECT_EQ(offered(), plain) << "no survival game";

  Scene_Play::pref_wantedRaftGameStyle = RaftGameStyle::Sandbox;
  Scene_Play::requestedMapName = "Beach";
  restartManager();
  EXPECT_EQ(offered(), all) << "offline";

  RunningGame::netState = 1;
  restartManager();
  EXPECT_EQ(offered(), plain) << "online, not a generated island";
  // Adds the six survival pieces behind the four plain ones without a reload, and the order must
  // match the list built at load.
  manager().addRaftBuildables();
  EXPECT_EQ(offered(), all) << "the server's settings add them";

  Scene_Play::requestedMapName = "RandomIsland-77";
  restartManager();
  EXPECT_EQ(offered(), all) << "online on a generated island";
  // The BuildingTest destructor clears the style and the map name but not this value.
  RunningGame::netState = 0;
}

}  // namespace

TEST_F(BuildingGrid, TheLocalPlayerClimbsALadderHeBuilt) {
  ground(-20, 20, -20, 20);
  const Buildable* ladder = place(B::Ladder, 0, 0, 0, 0);
  ASSERT_NE(ladder, nullptr);
  // The start position is taken from the ladder's own collider, so the player begins 1.5 m in
  // front of it wherever the template puts the box.
  const eng::Bounds rungs = ladder->object()->getComponent<eng::BoxCollider>()->bounds();
  // The player walks up to it from the open side, in the real spawner's body.
  Character* me = player({rungs.center.x, 0.1f, rungs.center.z - 1.5f});
  me->object()->setLocalEulerAngles({0, 0, 0});
  frames(3);
  CharacterInput* in = me->inp.get();
  in->forwardMove = 1;
  in->yaw = 0;
  // Walks until the trigger reports the ladder, but for 60 frames at most, so a ladder that is
  // never reached fails the next check instead of looping for ever.
  for (int i = 0; i < 60 && me->ladders.empty(); ++i) frame();
  ASSERT_EQ(me->ladders.size(), 1u) << "the ladder is in the body's trigger";
  // Measured only after contact, so the walk does not count. Half a second at 4 m/s gives 2 m, and
  // the limit of 1.5 leaves room for the start of the climb.
  const float y0 = me->object()->position().y;
  seconds(0.5f);
  EXPECT_GT(me->object()->position().y - y0, 1.5f) << "climbing at 4 m/s";
  EXPECT_EQ(me->activeLadder.get(), ladder->object());
}
