// Where the player's piece may go: one table over the support rule of every
// kind (with the turns walls and stairs take to find a free rotation), the
// ground test against the default layer, and the map's blocking areas.
#include "building_fixture.h"

namespace {

using survival_test::BuildingTest;
using survival_test::PlacedPiece;
using B = BuildableType;

// Checks where a building piece may go by laying out pieces, ground or a blocking area, picking a
// ghost and asking the building manager whether it fits a cell. The ghost has to be picked before
// the question, since canPlace judges the manager's current piece and may turn it to a rotation
// that fits. The answer is therefore read in two places: the returned bool and the rotation left
// in the manager. Cells are 2 m wide and 4 m high with their origin in the middle of the floor, so
// cell (2, 0, 0) lies at x = 4.
class PlacementRules : public BuildingTest {};

// The base is built first, then the ghost is tried on one cell. A base piece reads as kind, cell
// x, y, z and rotation, so {B::Wall, 0, 0, 0, 2} is a wall in the origin cell with rotation index
// 2.
struct RuleCase {
  const char* name;
  std::vector<PlacedPiece> base;
  B ghost;
  // The rotation index asked for, from 0 to 3. For walls and stairs it is only where the search
  // for a fitting rotation starts.
  int rot;
  glm::ivec3 cell;
  bool fits;
  // The index expected after canPlace. In the refused rows it equals rot: a failed search hands
  // back the rotation that was asked for, such as 2 in "every rotation taken".
  int rotAfter;
};

// No ground is laid here, so support comes from the placed pieces alone. With ground, "stair
// without a row" would pass, as a stair does in the next test.
TEST_F(PlacementRules, EachKindNeedsItsOwnSupport) {
  // A turn traced through "second stair turns away from the first": floors run from z = -2 to 2
  // and the first stair holds rotation 0 over z = -2..0. Rotation 1 would need floors at x =
  // -2..0, which are missing, so the ghost ends at rotation 2 over z = 0..2.
  const RuleCase cases[] = {
      // Catchers: level 0 only, beside any piece or at a stair's top.
      {"catcher on level 1 beside a floor", {{B::Floor, 1, 1, 0, 0}}, B::Floor_Catcher, 0, {0, 1, 0}, false, 0},
      {"catcher beside a wall", {{B::Wall, 1, 0, 0, 0}}, B::Floor_Catcher, 0, {0, 0, 0}, true, 0},
      {"catcher beside nothing", {}, B::Floor_Catcher, 0, {0, 0, 0}, false, 0},
      // Floors beside pieces: balustrades and ladders hold them, walls and pillars do not.
      {"floor beside a balustrade", {{B::WallBalustrade, 1, 0, 0, 0}}, B::Floor, 0, {0, 0, 0}, true, 0},
      {"floor beside a ladder", {{B::Ladder, 0, 0, 1, 0}}, B::Floor, 0, {0, 0, 0}, true, 0},
      {"floor beside a wall and a pillar", {{B::Wall, 1, 0, 0, 0}, {B::Pillar, -1, 0, 0, 0}}, B::Floor, 0, {0, 0, 0},
       false, 0},
      {"floor beside a catcher", {{B::Floor_Catcher, 0, 0, -1, 0}}, B::Floor, 0, {0, 0, 0}, true, 0},
      // Floors on level 1.
      {"floor over a wall", {{B::Wall, 0, 0, 0, 2}}, B::Floor, 0, {0, 1, 0}, true, 0},
      {"floor over a window", {{B::WallWithWindow, 0, 0, 0, 1}}, B::Floor, 0, {0, 1, 0}, true, 0},
      {"floor over a balustrade", {{B::WallBalustrade, 0, 0, 0, 0}}, B::Floor, 0, {0, 1, 0}, false, 0},
      {"floor beside the cell over a ladder", {{B::Ladder, 1, 0, 0, 0}}, B::Floor, 0, {0, 1, 0}, true, 0},
      {"floor two cells from the cell over a ladder", {{B::Ladder, 2, 0, 0, 0}}, B::Floor, 0, {0, 1, 0}, false, 0},
      {"floor over a pillar", {{B::Pillar, 0, 0, 0, 0}}, B::Floor, 0, {0, 1, 0}, true, 0},
      {"floor in the air", {}, B::Floor, 0, {0, 1, 0}, false, 0},
      // A stair at (0, 0, 0) turned 0 climbs towards -z.
      {"floor inside a stair", {{B::Stairs, 0, 0, 0, 0}}, B::Floor, 0, {0, 1, -1}, false, 0},
      {"floor beyond a stair's low end", {{B::Stairs, 0, 0, 0, 0}}, B::Floor, 0, {0, 1, 1}, false, 0},
      {"floor at a stair's top", {{B::Stairs, 0, 0, 0, 0}}, B::Floor, 0, {0, 1, -3}, true, 0},
      {"floor on a floor", {{B::Floor, 0, 0, 0, 0}, {B::Floor, 1, 0, 0, 0}}, B::Floor, 0, {0, 0, 0}, false, 0},
      // Stairs need three floors in a row, and turn to find them.
      {"stair over a z row", {{B::Floor, 0, 0, -2, 0}, {B::Floor, 0, 0, -1, 0}, {B::Floor, 0, 0, 0, 0}}, B::Stairs, 0,
       {0, 0, 0}, true, 0},
      {"stair turns to an x row", {{B::Floor, -2, 0, 0, 0}, {B::Floor, -1, 0, 0, 0}, {B::Floor, 0, 0, 0, 0}},
       B::Stairs, 0, {0, 0, 0}, true, 1},
      {"stair without a row", {{B::Floor, 0, 0, 0, 0}, {B::Floor, 1, 0, 0, 0}}, B::Stairs, 0, {0, 0, 0}, false, 0},
      {"second stair turns away from the first",
       {{B::Floor, 0, 0, -2, 0}, {B::Floor, 0, 0, -1, 0}, {B::Floor, 0, 0, 0, 0}, {B::Floor, 0, 0, 1, 0},
        {B::Floor, 0, 0, 2, 0}, {B::Stairs, 0, 0, 0, 0}},
       B::Stairs, 0, {0, 0, 0}, true, 2},
      // Walls: on a floor or the ground, else on a wall kind of the same rotation.
      {"wall on a wall", {{B::Wall, 0, 0, 0, 0}}, B::Wall, 0, {0, 1, 0}, true, 0},
      {"wall turns to the wall below", {{B::Wall, 0, 0, 0, 1}}, B::Wall, 0, {0, 1, 0}, true, 1},
      {"wall in the air", {}, B::Wall, 0, {0, 1, 0}, false, 0},
      {"wall turns past a taken rotation", {{B::Floor, 0, 0, 0, 0}, {B::Wall, 0, 0, 0, 0}}, B::Wall, 0, {0, 0, 0}, true,
       1},
      {"every rotation taken",
       {{B::Floor, 0, 0, 0, 0}, {B::Wall, 0, 0, 0, 0}, {B::Door, 0, 0, 0, 1}, {B::WallWithWindow, 0, 0, 0, 2},
        {B::Wall, 0, 0, 0, 3}},
       B::Wall, 2, {0, 0, 0}, false, 2},
      {"wall where a balustrade stands", {{B::Floor, 0, 0, 0, 0}, {B::WallBalustrade, 0, 0, 0, 0}}, B::Wall, 0,
       {0, 0, 0}, true, 0},
      {"balustrade where a wall stands", {{B::Floor, 0, 0, 0, 0}, {B::Wall, 0, 0, 0, 0}}, B::WallBalustrade, 0,
       {0, 0, 0}, true, 1},
      // Pillars.
      {"pillar on a floor", {{B::Floor, 0, 0, 0, 0}}, B::Pillar, 0, {0, 0, 0}, true, 0},
      {"pillar on a pillar", {{B::Pillar, 0, 0, 0, 0}}, B::Pillar, 0, {0, 1, 0}, true, 0},
      {"second pillar", {{B::Floor, 0, 0, 0, 0}, {B::Pillar, 0, 0, 0, 0}}, B::Pillar, 0, {0, 0, 0}, false, 0},
      {"horizontal pillar beside nothing", {}, B::PillarHorizontal, 0, {0, 1, 0}, false, 0},
      {"horizontal pillar at a pillar", {{B::Pillar, 0, 1, 0, 0}, {B::PillarHorizontal, 0, 1, 0, 0}},
       B::PillarHorizontal, 1, {0, 1, 0}, true, 1},
      {"horizontal pillar opposite a taken one", {{B::Pillar, 0, 1, 0, 0}, {B::PillarHorizontal, 0, 1, 0, 0}},
       B::PillarHorizontal, 2, {0, 1, 0}, false, 2},
      {"horizontal pillar on the next cell's wall", {{B::Wall, 0, 1, 1, 0}}, B::PillarHorizontal, 0, {0, 1, 0}, true,
       0},
      {"horizontal pillar on the next cell's window", {{B::WallWithWindow, 0, 1, 1, 0}}, B::PillarHorizontal, 0,
       {0, 1, 0}, false, 0},
      {"horizontal pillar along a row", {{B::PillarHorizontal, 1, 1, 0, 3}}, B::PillarHorizontal, 1, {0, 1, 0}, true,
       1},
      // Ladders.
      {"ladder on a floor", {{B::Floor, 0, 0, 0, 0}}, B::Ladder, 0, {0, 0, 0}, true, 0},
      {"ladder over a turned-round ladder", {{B::Ladder, 0, 0, 0, 2}}, B::Ladder, 0, {0, 1, 0}, true, 0},
      {"ladder over a ladder turned aside", {{B::Ladder, 0, 0, 0, 1}}, B::Ladder, 0, {0, 1, 0}, false, 0},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Rows must not lean on each other. The wall at (1, 0, 0) from "catcher beside a wall" would
    // hold up the catcher of the following row, which expects nothing beside it.
    manager().deleteAllBuildings();
    frame();
    place(c.base);
    ghost(c.ghost, c.rot);
    // This call comes before the two checks below because it is what turns the ghost; until then
    // chosenRotIndex is still the rotation asked for.
    EXPECT_EQ(manager().canPlace(c.cell.x, c.cell.y, c.cell.z), c.fits);
    EXPECT_EQ(manager().chosenRotIndex, c.rotAfter);
    // The index alone could change while the visible ghost stays as it was, so the object is also
    // compared with its prefab turned by the same index.
    EXPECT_TRUE(turnedBy(manager().tempObject.get(), manager().tempObjectPfb.get(), c.rotAfter))
        << "the ghost shows the rotation";
  }
}

TEST_F(PlacementRules, TheGroundHoldsPiecesButPlacedPiecesDoNot) {
  // The patch ends at x = 1 and z = 1. Cell (3, 0, 0) spans x = 5..7, so it has nothing below it.
  ground(-1, 1, -1, 1);  // under cell (0, 0, 0) only
  frame();
  ghost(B::Floor);
  EXPECT_TRUE(manager().canPlace(0, 0, 0));
  EXPECT_FALSE(manager().canPlace(3, 0, 0)) << "nothing under it";
  EXPECT_FALSE(manager().canPlace(0, 1, 0)) << "4 m above the ground";
  ghost(B::Pillar);
  EXPECT_TRUE(manager().canPlace(0, 0, 0));
  ghost(B::Stairs);
  EXPECT_TRUE(manager().canPlace(0, 0, 0)) << "on the ground without floors";
  // The plain wall's box stands upright: it reaches 4 m up and 0.2 m deep at the cell's -z edge.
  ghost(B::Wall);
  EXPECT_TRUE(manager().canPlace(0, 0, 0));
  // canPlace can accept a piece for several reasons; asking checkWorldSupport shows that the
  // ground itself holds this wall.
  EXPECT_TRUE(manager().checkWorldSupport(manager().tempObject.get(), 0, 0, 0));
  // Cell (0, 0, 2) is centred on z = 4 and its -z edge lies at z = 3, while the ground stops at z
  // = 1.
  EXPECT_FALSE(manager().checkWorldSupport(manager().tempObject.get(), 0, 0, 2)) << "its edge is 2 m past the box";

  // A placed floor is on the building layer, so it holds up no floor beside it by contact.
  place(B::Floor, 5, 0, 5);
  ghost(B::Floor);
  // Asked directly because canPlace also counts neighbouring pieces. Only contact with the world
  // matters here, both for the floor's own cell and for the one next to it.
  EXPECT_FALSE(manager().checkWorldSupport(manager().tempObject.get(), 5, 0, 5));
  EXPECT_FALSE(manager().checkWorldSupport(manager().tempObject.get(), 6, 0, 5));
}

TEST_F(PlacementRules, BlockingAreasRefuseEveryPointStrictlyInsideTheirBox) {
  eng::Object* o = engine.createObject("SpawnArea");
  o->setPosition({4, 0, 0});
  // The 45 degree turn tells a test in the box's own axes from one against its upright bounds,
  // which would also take in points beyond the slanted faces.
  o->setRotation(glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0)));
  auto* box = o->addComponent<eng::BoxCollider>();
  box->setSize({2, 2, 2});
  auto* area = o->addComponent<BuildablesBlockingArea>();
  area->hintType = BuildingBlockedHintType::Spawn;
  EXPECT_FALSE(box->enabled()) << "the area's box only marks out the area";

  // The box is 2 m wide, so a face lies 1 m from the centre. Along a diagonal that is about 0.707
  // in x and 0.707 in z, and the factors 0.99 and 1.01 below step just inside and just outside it.
  const float face = std::sqrt(2.0f) / 2.0f;  // a face of the turned box, along a diagonal
  EXPECT_TRUE(BuildablesBlockingArea::PointInOABB({4, 0, 0}, box));
  EXPECT_TRUE(BuildablesBlockingArea::PointInOABB({4 + 0.99f * face, 0, 0.99f * face}, box));
  EXPECT_FALSE(BuildablesBlockingArea::PointInOABB({4 + 1.01f * face, 0, 1.01f * face}, box));
  // Along x the corner reaches 1.414 m. A point at 1.2 m has about 0.85 m on each of the box's own
  // axes, under the half width of 1.
  EXPECT_TRUE(BuildablesBlockingArea::PointInOABB({4 + 1.2f, 0, 0}, box)) << "a corner of the turned box";
  EXPECT_FALSE(BuildablesBlockingArea::PointInOABB({4, 1, 0}, box)) << "exactly on the top face";
  // A missing box contains no point, so callers get false instead of a crash.
  EXPECT_FALSE(BuildablesBlockingArea::PointInOABB({4, 0, 0}, nullptr));

  // This floor lies beside cell (1, 0, 0) and gives it support, so that cell can pass once the
  // area does not object.
  place(B::Floor, 1, 0, 1);
  ghost(B::Floor);
  EXPECT_FALSE(manager().canPlace(2, 0, 0)) << "the cell's origin (4, 0, 0) is inside";
  // Names the area as the reason for the refusal; a bare false could also come from missing
  // support.
  EXPECT_EQ(BuildSystem::lastAreaThatBlocked.get(), area);
  EXPECT_TRUE(manager().canPlace(1, 0, 0));
  // A check that no area blocks clears the last blocker, so an old refusal is not reported for a
  // new cell. Cell (1, 0, 0) has its origin at x = 2, outside the box's corner at about 2.59.
  EXPECT_EQ(BuildSystem::lastAreaThatBlocked.get(), nullptr);

  // The area must leave the static list when its object goes, or later placement checks would
  // still meet it.
  engine.destroy(o);
  frame();
  EXPECT_TRUE(BuildablesBlockingArea::allBlockers.empty());
}

}  // namespace
