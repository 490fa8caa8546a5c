// Which cells the player's piece may take: cell queries over the placed
// pieces, the occupation test that knows a stair's volume, the ground test
// (an axis-aligned box against the default layer) and the rule of each kind.
// Walls, balustrades, windows, doors and stairs turn the ghost until a free
// rotation fits; after four failed turns it is back where it started.
#include "survival/build_blocking_area.h"
#include "survival/build_system.h"

#include "engine/physics/physics.h"

namespace {

using B = BuildableType;

// The direction a stair of rotation r climbs, as a cell step (x, z).
glm::ivec2 climbOf(int r) {
  // Masking with 3 wraps any number into 0..3, so 5 climbs like 1, toward -x, and -1 climbs like
  // 3, toward +x.
  switch (r & 3) {
    case 0: return {0, -1};
    case 1: return {-1, 0};
    case 2: return {0, 1};
    default: return {1, 0};
  }
}

// Compares the cell a piece is filed under and nothing else: the further cells of a stair are
// known only to stairCovers.
bool at(const Buildable& b, int x, int y, int z) { return b.gridX == x && b.gridY == y && b.gridZ == z; }

// The stair's three cells on its own level and the next, and the cell beyond its low end on the next.
bool stairCovers(const Buildable& s, int x, int y, int z) {
  // The step's y member is the z direction. A stair at (5, 0, 3) with rotation 3 steps by +x, so
  // it covers x 5, 6 and 7 at z 3 on levels 0 and 1, and also (4, 1, 3), one step behind its foot
  // on the upper level.
  const glm::ivec2 c = climbOf(s.rotIndex);
  const int dx = x - s.gridX, dz = z - s.gridZ;
  if (y == s.gridY || y == s.gridY + 1)
    for (int i = 0; i <= 2; ++i)
      if (dx == c.x * i && dz == c.y * i) return true;
  return y == s.gridY + 1 && dx == -c.x && dz == -c.y;
}

// Bit 0 alone: a collider on another layer, such as the one placed pieces use, gives no world
// support.
constexpr int kDefaultLayerMask = 1 << 0;

}  // namespace

// --- cell queries -----------------------------------------------------------------------------------

bool BuildSystem::isTileAtSlot(int x, int y, int z) const {
  // With this setting level 0 needs no piece at all, so stairs, walls, pillars and ladders can
  // start anywhere there. Above it only a real Floor counts; a Floor_Catcher does not.
  if (y == 0 && isFloorEverywhere) return true;
  return isBuildableOfTypeAt_anyrot(B::Floor, x, y, z);
}

// The landing is the first cell past the stair's run, three steps along the climb and one level
// up: a stair at (5, 0, 3) with rotation 3 lands at (8, 1, 3). A rotFilter of -1 accepts every
// rotation. The whole list is walked because the per-cell index knows a stair only by its foot.
bool BuildSystem::isAtStairsTop(int x, int y, int z, int rotFilter) const {
  for (const auto& h : build) {
    const Buildable* s = h.get();
    if (!s || s->type != B::Stairs || (rotFilter != -1 && s->rotIndex != rotFilter)) continue;
    const glm::ivec2 c = climbOf(s->rotIndex);
    if (y == s->gridY + 1 && x == s->gridX + 3 * c.x && z == s->gridZ + 3 * c.y) return true;
  }
  return false;
}

bool BuildSystem::isTileOrStairsTopAt(int x, int y, int z) const {
  return isTileAtSlot(x, y, z) || isAtStairsTop(x, y, z, -1);
}

// The rotation must be equal, not merely parallel: a wall at rotation 0 is not found when asking
// for 2. Callers that treat opposite rotations as one ask twice.
bool BuildSystem::isBuildableOfTypeAt(BuildableType type, int x, int y, int z, int rotIndex) const {
  for (const auto& h : piecesAt(x, y, z))
    if (const Buildable* b = h.get(); b && b->type == type && b->rotIndex == rotIndex) return true;
  return false;
}

bool BuildSystem::isBuildableOfTypeAt_anyrot(BuildableType type, int x, int y, int z) const {
  for (const auto& h : piecesAt(x, y, z))
    if (const Buildable* b = h.get(); b && b->type == type) return true;
  return false;
}

bool BuildSystem::isWallAtSlot(int x, int y, int z) const {
  for (const auto& h : piecesAt(x, y, z))
    if (const Buildable* b = h.get(); b && isWallKind(b->type)) return true;
  return false;
}

bool BuildSystem::isWallAtSlot(int x, int y, int z, int ri) const {
  for (const auto& h : piecesAt(x, y, z))
    if (const Buildable* b = h.get(); b && isWallKind(b->type) && b->rotIndex == ri) return true;
  return false;
}

bool BuildSystem::isLadderAtSlot(int x, int y, int z) const { return isBuildableOfTypeAt_anyrot(B::Ladder, x, y, z); }

bool BuildSystem::isPillarAtSlot(int x, int y, int z) const { return isBuildableOfTypeAt_anyrot(B::Pillar, x, y, z); }

// Level 0 answers false without a lookup, so a wall on level -1 never counts as being under it.
bool BuildSystem::isWallUnder(int x, int y, int z) const { return y != 0 && isWallAtSlot(x, y - 1, z); }

bool BuildSystem::isLadderUnder(int x, int y, int z) const { return y != 0 && isLadderAtSlot(x, y - 1, z); }

// A stair takes only its foot cell here, unlike in canBuildOnSlot. As a neighbour test this asks
// whether a piece is filed in that cell, not whether something reaches into it.
bool BuildSystem::isSlotFree(int x, int y, int z) const {
  for (const auto& h : build)
    if (const Buildable* b = h.get(); b && at(*b, x, y, z)) return false;
  return true;
}

bool BuildSystem::isSlotFree_ignoreWalls(int x, int y, int z) const {
  for (const auto& h : build)
    if (const Buildable* b = h.get(); b && !isWallKind(b->type) && at(*b, x, y, z)) return false;
  return true;
}

// Serves the neighbour test of floors: a wall or pillar standing in the next cell gives a floor
// nothing to join on to, while another floor or a stair's foot does.
bool BuildSystem::isSlotFree_ignoreWallsAndPillars(int x, int y, int z) const {
  for (const auto& h : build)
    if (const Buildable* b = h.get(); b && !isWallKind(b->type) && b->type != B::Pillar &&
                                      b->type != B::PillarHorizontal && at(*b, x, y, z))
      return false;
  return true;
}

bool BuildSystem::canBuildOnSlot(int x, int y, int z) {
  // The loop goes on after the cell is found taken, so that every dead entry of the list is still
  // pruned in this pass.
  bool free = true;
  for (auto it = build.begin(); it != build.end();) {
    const Buildable* b = it->get();
    if (!b || b->isDestroyed()) {
      it = build.erase(it);
      continue;
    }
    ++it;
    if (!free) continue;
    const B t = b->type;
    // These kinds may share a cell with the new piece. The numeric range depends on the order of
    // the BuildableType values, so renumbering them changes which kinds block.
    if (t == B::Wall || (static_cast<int>(t) >= 5 && static_cast<int>(t) <= 10)) continue;
    // A stair blocks its whole volume, so a floor cannot be laid across its run or over its foot
    // on the level above.
    if (at(*b, x, y, z) || (t == B::Stairs && stairCovers(*b, x, y, z))) free = false;
  }
  return free;
}

bool BuildSystem::checkWorldSupport(const eng::Object* piece, int x, int gy, int z) const {
  // Without a piece or a box collider the test falls back to half extents of 1 around the cell's
  // origin, a cube 2 m wide.
  glm::vec3 c = gridToReal(x, gy, z);
  glm::vec3 h(1.0f);
  const Buildable* kind = piece ? piece->getComponent<Buildable>() : nullptr;
  if (const auto* box = piece ? piece->getComponent<eng::BoxCollider>() : nullptr) {
    const glm::vec3 b = box->center(), s = box->size();
    // The size serves as the half extent because pieces stand at twice their template's size.
    if (kind && kind->type == B::Wall) {
      c += b;
      h = s;
    } else {
      // Every kind but the plain wall has its box's y and z exchanged: a size of (1, 1, 0.1)
      // becomes half extents (1, 0.1, 1), a flat slab.
      c += swapYZ(b);
      h = swapYZ(s);
    }
  }
  // The box is never turned with the ghost, so the answer for a cell is the same at all four
  // rotations. One overlapping collider is enough.
  return !eng::physics(object()->engine()).overlapBox(c, h, glm::quat(1, 0, 0, 0), kDefaultLayerMask).empty();
}

// --- the rules of each kind ----------------------------------------------------------------------

bool BuildSystem::turnUntil(const std::function<bool()>& fits) {
  // The test must read chosenRotIndex afresh on each call, since it changes between tries. From
  // rotation 2 the order is 2, 3, 0, 1, and the fourth turn returns to 2. On success the ghost
  // keeps the rotation that fitted.
  for (int i = 0; i < 4; ++i) {
    if (fits()) return true;
    chosenRotIndex = (chosenRotIndex + 1) % 4;
    updateRotIndex();
  }
  return false;
}

bool BuildSystem::canPlaceStairs(int x, int gy, int z) {
  return turnUntil([&] {
    // Only a stair of the same rotation is refused here; one turned another way in the same cell
    // does not stop it.
    if (isBuildableOfTypeAt(B::Stairs, x, gy, z, chosenRotIndex)) return false;
    // Ground under the cell is enough by itself; the floors along the run matter only without it.
    if (checkWorldSupport(tempObject.get(), x, gy, z)) return true;
    const glm::ivec2 c = climbOf(chosenRotIndex);
    // All three cells of the run need a floor on the stair's own level: from (5, 0, 5) at rotation
    // 0 these are z 5, 4 and 3.
    for (int i = 0; i <= 2; ++i)
      if (!isTileAtSlot(x + c.x * i, gy, z + c.y * i)) return false;
    return true;
  });
}

bool BuildSystem::canPlaceWallKind(BuildableType t, int x, int gy, int z) {
  // Worked out once, outside the turning, because neither the ground box nor the cell's floor
  // depends on the rotation.
  const bool supported = checkWorldSupport(tempObject.get(), x, gy, z) || isTileAtSlot(x, gy, z);
  return turnUntil([&] {
    const int r = chosenRotIndex;
    // One side of a cell holds one wall kind, so a window cannot join a wall of the same rotation,
    // but other rotations in the cell stay open.
    if (isBuildableOfTypeAt(t, x, gy, z, r) || isWallAtSlot(x, gy, z, r)) return false;
    // Without ground or floor the piece must continue a wall of the same rotation one level down.
    // With that wall at rotation 2 and the ghost at 0, two turns bring the ghost into line.
    return supported || isWallAtSlot(x, gy - 1, z, r);
  });
}

bool BuildSystem::canPlacePillarHorizontal(int x, int gy, int z) const {
  const int r = chosenRotIndex;
  auto beamAt = [this](int bx, int bz, int y, int r1, int r2) {
    return isBuildableOfTypeAt(B::PillarHorizontal, bx, y, bz, r1) ||
           isBuildableOfTypeAt(B::PillarHorizontal, bx, y, bz, r2);
  };
  // A beam looks the same to these rules when turned by half, so r and its opposite are both
  // refused: for r = 3 the other is (3 + 2) % 4 = 1.
  if (beamAt(x, z, gy, r, (r + 2) % 4)) return false;
  if (isPillarAtSlot(x, gy, z)) return true;
  auto wall = [this, gy](int wx, int wz, int rot) { return isBuildableOfTypeAt(B::Wall, wx, gy, wz, rot); };
  // Beams of rotation 0 or 2 look along z for support, the others along x. A wall in the next cell
  // counts only in one rotation: for a beam at x 4 with rotation 1, a wall at x 5 needs rotation 1
  // and one at x 3 needs rotation 3. Neighbouring beams count in either parallel rotation.
  if (r == 0 || r == 2)
    return wall(x, z, 0) || wall(x, z, 2) || wall(x, z + 1, 0) || wall(x, z - 1, 2) || beamAt(x, z + 1, gy, 0, 2) ||
           beamAt(x, z - 1, gy, 0, 2);
  return wall(x, z, 1) || wall(x, z, 3) || wall(x + 1, z, 1) || wall(x - 1, z, 3) || beamAt(x + 1, z, gy, 1, 3) ||
         beamAt(x - 1, z, gy, 1, 3);
}

bool BuildSystem::canPlaceFloor(int x, int gy, int z) {
  // Occupation comes first, so none of the grounds for support below can put a floor into a taken
  // cell.
  if (!canBuildOnSlot(x, gy, z)) return false;
  // The default specialFloorLevel of -9999 lies outside the levels a spawn accepts, so it frees no
  // level until the scene sets one.
  if (checkWorldSupport(tempObject.get(), x, gy, z) || gy == specialFloorLevel || isFloorEverywhere) return true;
  if (gy != 0) {
    if (isWallAtSlot(x, gy - 1, z)) return true;
    // A ladder on the level below carries a floor above its own cell and above the four cells
    // beside it, not diagonally.
    if (isLadderAtSlot(x, gy - 1, z) || isLadderAtSlot(x + 1, gy - 1, z) || isLadderAtSlot(x - 1, gy - 1, z) ||
        isLadderAtSlot(x, gy - 1, z + 1) || isLadderAtSlot(x, gy - 1, z - 1))
      return true;
  }
  if (isPillarAtSlot(x, gy - 1, z)) return true;
  if (!isSlotFree_ignoreWallsAndPillars(x + 1, gy, z) || !isSlotFree_ignoreWallsAndPillars(x - 1, gy, z) ||
      !isSlotFree_ignoreWallsAndPillars(x, gy, z + 1) || !isSlotFree_ignoreWallsAndPillars(x, gy, z - 1))
    return true;
  // The landing lies three cells from the stair's foot, so the neighbour test above cannot find
  // that stair.
  return isAtStairsTop(x, gy, z, -1);
}

bool BuildSystem::canPlace(int x, int gy, int z) {
  const Buildable* piece = getActiveBuildable();
  // With no active piece the kind is Bad, which takes the default rule below.
  const B t = piece ? piece->type : B::Bad;
  // Cleared on each call, so a set value always belongs to the latest test and not to an earlier
  // cell.
  lastAreaThatBlocked = nullptr;
  if (t == B::Floor_Catcher && gy != 0) return false;
  if (BuildablesBlockingArea* area = BuildablesBlockingArea::findAreaForPoint(gridToReal(x, gy, z))) {
    lastAreaThatBlocked = area;
    return false;
  }
  switch (t) {
    case B::Stairs: return canPlaceStairs(x, gy, z);
    case B::Wall:
    case B::WallBalustrade:
    case B::WallWithWindow:
    case B::Door: return canPlaceWallKind(t, x, gy, z);
    case B::Pillar:
      // One pillar a cell, whatever its rotation. It stands on ground, on a floor or on the pillar
      // below.
      if (isPillarAtSlot(x, gy, z)) return false;
      return checkWorldSupport(tempObject.get(), x, gy, z) || isTileAtSlot(x, gy, z) || isPillarAtSlot(x, gy - 1, z);
    case B::PillarHorizontal: return canPlacePillarHorizontal(x, gy, z);
    case B::Ladder: {
      if (isLadderAtSlot(x, gy, z)) return false;
      const int r = chosenRotIndex;
      // A ladder may continue one below that has the same or the opposite rotation: at r = 1 that
      // is 1 or 3. World support is not asked for, so the lowest ladder needs a floor in its cell.
      return isTileAtSlot(x, gy, z) || isBuildableOfTypeAt(B::Ladder, x, gy - 1, z, r) ||
             isBuildableOfTypeAt(B::Ladder, x, gy - 1, z, (r + 2) % 4);
    }
    case B::Floor: return canPlaceFloor(x, gy, z);
    default:
      if (!canBuildOnSlot(x, gy, z)) return false;
      // Other kinds, the catcher among them, must touch a piece of any kind in one of the four
      // side cells or lie at a stair's landing. Ground alone does not hold them.
      return !isSlotFree(x + 1, gy, z) || !isSlotFree(x - 1, gy, z) || !isSlotFree(x, gy, z + 1) ||
             !isSlotFree(x, gy, z - 1) || isAtStairsTop(x, gy, z, -1);
  }
}
