// The building manager's grid, offer list, placed-piece list and queries,
// and its service. Spawns check nothing but the cell's own occupant (the
// placement rules belong to the player's placements) and refuse only what
// could never be a piece: a kind, rotation or cell out of range.
#include "survival/build_system.h"

#include "survival/build_blocking_area.h"
#include "survival/inventory.h"

#include "characters/body/character.h"
#include "characters/body/character_drivers.h"
#include "core/core.h"
#include "core/running_game.h"
#include "core/scene_play.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/joints.h"
#include "engine/random.h"
#include "engine/scene_data/renderer.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

using B = BuildableType;

// The survival-only pieces, in the order they are offered.
constexpr B kRaftPieces[] = {B::WallWithWindow, B::WallBalustrade, B::Door, B::PillarHorizontal, B::Ladder,
                             B::Floor_Catcher};

// Only the start of the name counts, so numbered or suffixed variants of the two maps match as
// well.
bool isIslandMapName(const std::string& name) {
  return name.starts_with("RandomIsland") || name.starts_with("DoubleIsland");
}

}  // namespace

void BuildSystem::describe(eng::TypeBuilder<BuildSystem>& b) {
  b.field("isFloorEverywhere", &BuildSystem::isFloorEverywhere)
      .field("specialFloorLevel", &BuildSystem::specialFloorLevel);
}

// --- the grid ---------------------------------------------------------------------------------

glm::vec3 BuildSystem::gridToReal(int x, int y, int z) {
  // A cell is 1 * 2 = 2 m wide and a level 2 * 2 = 4 m high, so cell (3, 1, -2) stands at (6, 4,
  // -4).
  return {GRIDSIZE * BUILD_SCALE * static_cast<float>(x), GRID_Y * BUILD_SCALE * static_cast<float>(y),
          GRIDSIZE * BUILD_SCALE * static_cast<float>(z)};
}

bool BuildSystem::isCellInRange(int x, int y, int z) {
  // The limits are inclusive: 10000 is accepted and 10001 is not.
  return std::abs(x) <= kMaxCell && std::abs(z) <= kMaxCell && std::abs(y) <= kMaxLevel;
}

// --- start-up and the frame ------------------------------------------------------------------------

void BuildSystem::onStart() {
  Singleton = this;
  eng::Engine& engine = object()->engine();
  // The ghost planes never collide with anything: they only give the aim a level.
  placingPlane = setupPlane("placingPlane");
  placingPlaneTop = setupPlane("placingPlaneTop");
  // The root of the placed pieces, in this manager's scene.
  eng::Object* root = engine.createObject("StaticWorldParent", object());
  root->setParent(nullptr, true);
  staticWorldParent = root;
  // Under the root the ground plane becomes part of what the navigation surface is built from. It
  // also counts as a child, so rebuildNav builds a surface even before the first piece.
  if (eng::Object* ground = engine.find("BuildableWorldGroundPlane")) ground->setParent(root, true);

  // The basic kinds go in first, which fixes their indices in the offer. A kind whose template is
  // missing is left out.
  for (B t : {B::Floor, B::Wall, B::Stairs, B::Pillar})
    if (eng::Object* tmpl = templateForKind(t)) buildables.emplace_back(tmpl);
  const bool island = isIslandMapName(Scene_Play::requestedMapName);
  const bool raftStyle = isAnyRaftGameStyle();
  if (island || raftStyle) addRaftBuildables();
  // Takes the survival kinds out again unless the style is a raft one and the game is offline or
  // on an island map. An island map without raft style therefore adds them above and loses them
  // here; a raft game online keeps them only on an island.
  if ((RunningGame::isNetworkGame() && !island) || !raftStyle)
    for (B t : kRaftPieces) forgetAboutBuildable(t);

  // The layer's number comes from its name; the value in the header is only the default until this
  // line has run.
  layer_buildable = eng::Layers::fromName("Buildable");
  eng::logInfo("Building: {} pieces offered", buildables.size());
  // Comes after the list is final, because forgetting kinds shifts the indices behind them.
  setupBuildable(0);
  rebuildNav();
}

void BuildSystem::onDestroy() {
  // A manager that has already been replaced must not clear the pointer of its successor.
  if (Singleton == this) Singleton = nullptr;
}

// Gives null for a kind outside the list and for a template handle that is empty; the callers then
// skip the kind.
eng::Object* BuildSystem::templateForKind(BuildableType t) const {
  switch (t) {
    case B::Floor: return pfb_floor.get();
    case B::Stairs: return pfb_stairs.get();
    case B::Wall: return pfb_wall.get();
    case B::Floor_Catcher: return pfb_catcher.get();
    case B::WallWithWindow: return pfb_wallWithWindow.get();
    case B::WallBalustrade: return pfb_wallBalustrade.get();
    case B::Door: return pfb_door.get();
    case B::Pillar: return pfb_pillar.get();
    case B::PillarHorizontal: return pfb_pillarHorizontal.get();
    case B::Ladder: return pfb_ladder.get();
    default: return nullptr;
  }
}

// --- placing and removing -----------------------------------------------------------------------

bool BuildSystem::spawnOnGrid(const eng::Object* tmpl, int x, int y, int z, int rotIndex, bool /*local*/, int netID,
                              bool doAddLinks) {
  // Every refusal happens before the copy is made, so a true result leaves no object behind. The
  // navigation mesh is not touched here: the caller rebuilds it once after its last spawn.
  const Buildable* def = tmpl ? tmpl->getComponent<Buildable>() : nullptr;
  if (!def) {
    eng::logError("Building: a piece template without a Buildable cannot be placed");
    return true;
  }
  const B t = def->type;
  // Must come before the cell lookups and the bookkeeping, which rely on coordinates that fit the
  // cell key.
  if (!isCellInRange(x, y, z) || rotIndex < 0 || rotIndex > 3) {
    eng::logWarning("Building: a {} at cell ({}, {}, {}) rotation {} is refused: cells reach {} across and {} levels "
                    "up or down, rotations 0..3",
                    buildableTypeName(t), x, y, z, rotIndex, kMaxCell, kMaxLevel);
    return true;
  }
  // Placing the same piece twice is refused without a message, so a repeated request changes
  // nothing. Another rotation of the same kind passes, as four walls around one cell need.
  if (isBuildableOfTypeAt(t, x, y, z, rotIndex)) return true;
  // Floors and catchers exclude each other, and their rotation does not matter: one of either kind
  // fills the cell.
  if ((t == B::Floor || t == B::Floor_Catcher) &&
      (isBuildableOfTypeAt_anyrot(B::Floor, x, y, z) || isBuildableOfTypeAt_anyrot(B::Floor_Catcher, x, y, z)))
    return true;

  eng::Engine& engine = object()->engine();
  // The copy stays inactive until its pose, grid data and hinges are set, so it does not go live
  // half configured.
  eng::Object* copy = engine.instantiateInactive(tmpl, object());
  // Doors swing on their hinge, so they stay out of the static root.
  copy->setParent(t == B::Door ? nullptr : staticWorldParent.get(), true);
  copy->setPosition(gridToReal(x, y, z));
  // Only the yaw comes from the grid, 90 degrees a step, so rotation 3 gives 270. The template's
  // own tilt about x and z is kept.
  const glm::vec3 e = tmpl->localEulerAngles();
  copy->setEulerAngles({e.x, 90.0f * static_cast<float>(rotIndex), e.z});
  copy->setLocalScale(glm::vec3(BUILD_SCALE));
  std::vector<eng::Collider*> colliders;
  copy->getComponentsInChildren(colliders, true);
  for (eng::Collider* c : colliders) c->setEnabled(true);

  Buildable* piece = copy->getComponent<Buildable>();
  lastSpawnedOnGrid = piece;
  piece->netBuildID = netID;
  // These coordinates are also the key under which removeBuildable looks the piece up in byCell_.
  // They must not change while the piece is listed, or its index entry would be missed.
  piece->gridX = x;
  piece->gridY = y;
  piece->gridZ = z;
  piece->rotIndex = rotIndex;
  std::vector<eng::HingeJoint*> hinges;
  copy->getComponentsInChildren(hinges, true);
  for (eng::HingeJoint* h : hinges) {
    // Automatic placement of the anchor is switched off first, so that the zero anchor set next
    // stays in force.
    h->setAutoConfigureConnectedAnchor(false);
    h->setConnectedAnchor(glm::vec3(0.0f));
  }
  copy->setActive(true);
  // Both lists are filled together and in the same order. The list feeds the whole-base walks and
  // the index feeds the cell queries, so adding to one alone would make them disagree.
  build.emplace_back(piece);
  byCell_[cellKey(x, y, z)].emplace_back(piece);
  // Stairs always get their links, floors only on request. A caller laying many floors can pass
  // false and have rebuildAllLinks do them all afterwards.
  if ((t == B::Floor && doAddLinks) || t == B::Stairs) piece->addLinks(true);
  // The bounds only widen here; recalcBounds is what narrows them after removals.
  minX = std::min(minX, x);
  maxX = std::max(maxX, x);
  minZ = std::min(minZ, z);
  maxZ = std::max(maxZ, z);
  return false;
}

bool BuildSystem::spawnOnGrid(BuildableType typeCode, int x, int y, int z, int rotIndex, bool local, int netID,
                              bool doAddLinks) {
  // The template is looked up in the offer list, so a kind dropped by forgetAboutBuildable cannot
  // be spawned by its code either and the call returns true.
  const eng::Object* tmpl = findBuildableForType(typeCode);
  if (!tmpl) return true;
  return spawnOnGrid(tmpl, x, y, z, rotIndex, local, netID, doAddLinks);
}

bool BuildSystem::spawnOnGrid(int typeCode, int x, int y, int z, int rotIndex, bool local, int netID, bool doAddLinks) {
  // Checked while it is still a plain number, before the cast could make a BuildableType that
  // names no kind.
  if (!isPieceKind(typeCode)) {
    eng::logWarning("Building: a piece of kind {} at cell ({}, {}, {}) is refused: kinds are 1..10", typeCode, x, y, z);
    return true;
  }
  return spawnOnGrid(static_cast<BuildableType>(typeCode), x, y, z, rotIndex, local, netID, doAddLinks);
}

void BuildSystem::spawnStartBlock2x2() {
  // Floors that already stand are refused by spawnOnGrid, so a second call adds nothing. The four
  // share the net id -1.
  for (const auto& [x, z] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{1, 1}, std::pair{0, 1}})
    spawnOnGrid(B::Floor, x, 0, z, 0, false, -1, true);
  eng::logInfo("Building: start block laid ({} floors placed)", countBuildablesForType(B::Floor));
  // One rebuild after the fourth floor instead of one for each.
  rebuildNav();
  rebatchWorld();
}

void BuildSystem::destroyPiece(Buildable* b) {
  eng::Object* go = b->object();
  // Detaching and deactivating come first, so a navigation rebuild in the same frame no longer
  // meets the piece under the root, even if its destruction is still pending.
  go->setParent(nullptr, true);
  go->setActive(false);
  go->engine().destroy(go);
}

void BuildSystem::removeFrom(BuildableType realType, int x, int y, int z, int brot) {
  std::vector<Buildable*> gone;
  for (Buildable* b : placedPieces())
    if (b->type == realType && b->gridX == x && b->gridY == y && b->gridZ == z && b->rotIndex == brot) gone.push_back(b);
  // The piece leaves the lists before it is destroyed, because removeBuildable still reads its
  // coordinates. Navigation is left to the caller, who may be removing several pieces.
  for (Buildable* b : gone) {
    removeBuildable(b);
    destroyPiece(b);
  }
}

void BuildSystem::removeBuildableByNetIndex(int netBuildIndex) {
  std::vector<Buildable*> gone;
  // Takes every piece with this id, not just the first. Pieces spawned locally here share -1, so
  // that value would remove all of them.
  for (Buildable* b : placedPieces())
    if (b->netBuildID == netBuildIndex) gone.push_back(b);
  for (Buildable* b : gone) {
    removeBuildable(b);
    destroyPiece(b);
  }
}

void BuildSystem::deleteOnGrid(BuildableType typeCode, int x, int y, int z, int rotIndex) {
  removeFrom(typeCode, x, y, z, rotIndex);
}

void BuildSystem::deleteOnGrid_all(int x, int y, int z) {
  std::vector<Buildable*> gone;
  // Finds pieces by the cell they are filed under: a stair that only reaches into this cell from
  // its foot elsewhere stays.
  for (Buildable* b : placedPieces())
    if (b->gridX == x && b->gridY == y && b->gridZ == z) gone.push_back(b);
  for (Buildable* b : gone) {
    removeBuildable(b);
    destroyPiece(b);
  }
}

void BuildSystem::removeBuildable(const Buildable* b) {
  auto it = std::find_if(build.begin(), build.end(), [b](const eng::Handle<Buildable>& h) { return h.get() == b; });
  // A piece that is not listed ends the call here, so removing it a second time does nothing. The
  // object itself is not destroyed; that is up to the caller.
  if (it == build.end()) return;
  build.erase(it);
  if (auto cell = byCell_.find(cellKey(b->gridX, b->gridY, b->gridZ)); cell != byCell_.end()) {
    // Dead handles of the same cell go out along with the piece, and a cell left empty loses its
    // map entry so that the index holds only used cells.
    std::erase_if(cell->second, [b](const eng::Handle<Buildable>& h) { return h.get() == b || !h.alive(); });
    if (cell->second.empty()) byCell_.erase(cell);
  }
}

void BuildSystem::deleteAllBuildings() {
  for (Buildable* b : placedPieces()) {
    b->setEnabled(false);
    eng::Object* go = b->object();
    go->setStatic(false);
    go->setActive(false);
    go->engine().destroy(go);
  }
  // Goes through the piece list and not the root's children, so doors are removed too while the
  // ground plane stays. Both lists are then emptied together.
  build.clear();
  byCell_.clear();
}

void BuildSystem::dropDeadEntries() {
  // Liveness is tested first because a dead handle must not be followed to ask isDestroyed.
  const auto dead = [](const eng::Handle<Buildable>& h) { return !h.alive() || h->isDestroyed(); };
  std::erase_if(build, dead);
  for (auto it = byCell_.begin(); it != byCell_.end();) {
    std::erase_if(it->second, dead);
    // Erasing gives the next valid position; advancing the erased one would not be allowed.
    it = it->second.empty() ? byCell_.erase(it) : std::next(it);
  }
}

uint64_t BuildSystem::cellKey(int x, int y, int z) {
  // Cells that can hold a piece lie well within 21 bits a coordinate.
  constexpr int64_t kBias = 1 << 20;
  // The bias makes negative cells positive before packing: -1 becomes 1048575. x takes bits 42 to
  // 62, y 21 to 41 and z 0 to 20, so keys are unique for coordinates from -1048576 to 1048575,
  // which also covers the neighbours of cells at the spawn limit.
  const auto part = [](int v) { return static_cast<uint64_t>(static_cast<int64_t>(v) + kBias) & 0x1FFFFF; };
  return part(x) << 42 | part(y) << 21 | part(z);
}

// The result refers into the index itself, or to one shared empty list for an unused cell. Do not
// spawn or remove pieces while walking it: the list may change or vanish. Entries can be dead, so
// readers check each handle.
const std::vector<eng::Handle<Buildable>>& BuildSystem::piecesAt(int x, int y, int z) const {
  static const std::vector<eng::Handle<Buildable>> kNone;
  const auto it = byCell_.find(cellKey(x, y, z));
  return it == byCell_.end() ? kNone : it->second;
}

void BuildSystem::checkForFriedBuildables() { dropDeadEntries(); }

void BuildSystem::onBuildableDestroyed(Buildable* b) {
  // The piece leaves the lists before the mesh is brought up to date.
  removeBuildable(b);
  rebuildNav();
}

void BuildSystem::spawnTestBuilding() {
  for (int i = 0; i <= 17; ++i) {
    spawnOnGrid(B::Wall, i, 0, 0, 0, false, -1, true);
    for (int z = 0; z <= 3; ++z) spawnOnGrid(B::Floor, i, 0, z, 0, false, -1, true);
    spawnOnGrid(B::Wall, i, 0, 4, 0, false, -1, true);
    // Rotation 3 climbs toward +x, so this stair runs over x 5 to 7 and lands at x 8 on level 1,
    // just where the upper row of floors begins.
    if (i == 5) spawnOnGrid(B::Stairs, 5, 0, 3, 3, false, -1, true);
    if (i >= 8) spawnOnGrid(B::Floor, i, 1, 3, 0, false, -1, true);
  }
  rebuildNav();
}

// --- queries --------------------------------------------------------------------------------------

std::vector<Buildable*> BuildSystem::placedPieces() const {
  // A separate copy of the list, so callers may remove pieces while they walk it.
  std::vector<Buildable*> out;
  out.reserve(build.size());
  for (const auto& h : build)
    if (Buildable* b = h.get(); b && !b->isDestroyed()) out.push_back(b);
  return out;
}

int BuildSystem::countBuildablesForType(BuildableType t) const {
  int n = 0;
  for (const auto& h : build)
    if (const Buildable* b = h.get(); b && b->type == t) ++n;
  return n;
}

Buildable* BuildSystem::findBuild(int x, int y, int z, BuildableType t) const {
  // A cell can hold several pieces of one kind, such as walls on different sides; the one placed
  // first is returned.
  for (const auto& h : piecesAt(x, y, z))
    if (Buildable* b = h.get(); b && b->type == t) return b;
  return nullptr;
}

Buildable* BuildSystem::getFirstBuildable(BuildableType t) const {
  for (const auto& h : build)
    if (Buildable* b = h.get(); b && b->type == t) return b;
  return nullptr;
}

Buildable* BuildSystem::nearestPiece(const glm::vec3& p, BuildableType t, std::optional<int> level) const {
  Buildable* best = nullptr;
  float bestD = FLT_MAX;
  for (Buildable* b : placedPieces()) {
    if (b->type != t || (level && b->gridY != *level)) continue;
    // Squared distances order the pieces just as true ones would and save the root. They run to
    // the piece's own position, not to its nearest edge, and no match gives null.
    const glm::vec3 d = b->object()->position() - p;
    const float d2 = glm::dot(d, d);
    if (!best || d2 < bestD) {
      best = b;
      bestD = d2;
    }
  }
  return best;
}

Buildable* BuildSystem::getNearestBuildable(const glm::vec3& p, BuildableType t) const {
  return nearestPiece(p, t, std::nullopt);
}

Buildable* BuildSystem::getNearestBuildableOnLevel(const glm::vec3& p, BuildableType t, int lvl) const {
  return nearestPiece(p, t, lvl);
}

Buildable* BuildSystem::getRandomBuiltObject() const {
  const std::vector<Buildable*> all = placedPieces();
  // An empty base must leave here, since the range below would otherwise run from 0 to -1.
  if (all.empty()) return nullptr;
  return all[static_cast<size_t>(eng::random().rangeIntInclusive(0, static_cast<int>(all.size()) - 1))];
}

std::vector<Buildable*> BuildSystem::findBuildablesOfType(BuildableType /*floor*/) const {
  std::vector<Buildable*> out;
  for (Buildable* b : placedPieces())
    if (b->type == B::Floor) out.push_back(b);
  return out;
}

Buildable* BuildSystem::findFloorFarFromEnemies() const {
  std::vector<Buildable*> floors = findBuildablesOfType(B::Floor);
  // Shuffles the floors so that the early return below does not always favour the oldest one. With
  // three floors the last place is drawn from indices 0 to 2, then the middle one from 0 to 1.
  for (int n = static_cast<int>(floors.size()); n >= 2; --n) {
    const int k = eng::random().rangeIntInclusive(0, n - 1);
    std::swap(floors[static_cast<size_t>(k)], floors[static_cast<size_t>(n - 1)]);
  }
  if (floors.empty()) return nullptr;
  const IPlayerCharacter* pc = IPlayerCharacter::Singleton.get();
  const Character* player = pc ? pc->getComponent<Character>() : nullptr;
  // Without a player body the search leaves out team None.
  const AITeam team = player ? player->team : AITeam::None;
  constexpr float kFarEnough = 100.0f * 100.0f;
  Buildable* best = nullptr;
  float bestD = 0;
  for (Buildable* f : floors) {
    const float d = Character::findMinDistSQUAREToAnyCharAliveExceptTeam(f->object()->position(), team);
    if (d > bestD) {
      // The first floor more than 100 m from the nearest such character wins at once; both sides
      // are squared, so the limit is 10000. If none is that far, the farthest is kept. The start
      // value of 0 means a floor at distance 0 is never chosen, so null is possible even with
      // floors.
      if (d > kFarEnough) return f;
      best = f;
      bestD = d;
    }
  }
  return best;
}

float BuildSystem::getRaftRadius() const {
  // Measured in cells from cell 0, not in metres: bounds of -3 and 2 across x and less along z
  // give 3.
  return static_cast<float>(std::max({std::abs(maxX), std::abs(minX), std::abs(maxZ), std::abs(minZ)}));
}

void BuildSystem::recalcBounds() {
  // Starting from 0 keeps cell 0 inside the bounds even when every piece stands to one side of it.
  minX = maxX = minZ = maxZ = 0;
  for (const Buildable* b : placedPieces()) {
    minX = std::min(minX, b->gridX);
    maxX = std::max(maxX, b->gridX);
    minZ = std::min(minZ, b->gridZ);
    maxZ = std::max(maxZ, b->gridZ);
  }
}

// Searches the offered templates, not the placed pieces, so the result depends on what has been
// added and forgotten.
eng::Object* BuildSystem::findBuildableForType(BuildableType t) const {
  for (const auto& h : buildables)
    if (eng::Object* o = h.get())
      if (const Buildable* b = o->getComponent<Buildable>(); b && b->type == t) return o;
  return nullptr;
}

Buildable* BuildSystem::findBuildableDefForType(BuildableType t) const {
  eng::Object* o = findBuildableForType(t);
  return o ? o->getComponent<Buildable>() : nullptr;
}

// --- the offer list -------------------------------------------------------------------------------------

void BuildSystem::forgetAboutBuildable(BuildableType t) {
  std::erase_if(buildables, [t](const eng::Handle<eng::Object>& h) {
    const eng::Object* o = h.get();
    const Buildable* b = o ? o->getComponent<Buildable>() : nullptr;
    // An entry whose object is gone has no kind to compare and stays in the list.
    return b && b->type == t;
  });
  // A shorter list can leave the selection past its end; it then returns to the first piece. A
  // selection still in range keeps its number, though another kind may have moved into that place.
  if (curBi >= static_cast<int>(buildables.size())) curBi = 0;
}

void BuildSystem::addRaftBuildables() {
  for (B t : kRaftPieces)
    if (eng::Object* tmpl = templateForKind(t)) buildables.emplace_back(tmpl);
}

// --- the service ------------------------------------------------------------------------------------------

void System_Building::Load() {
  ISystem::Load();
  singleton = this;
  // Additive loading leaves the scenes already open in place.
  Core::LoadScene(sceneName, eng::LoadMode::Additive);
}

void System_Building::Unload() {
  ISystem::Unload();
  Core::UnloadScene(sceneName);
  singleton = nullptr;
}

// --- the local player's tools ----------------------------------------------------------------------------

namespace {

bool localPlayerHoldsTool(ItemType tool) {
  const IPlayerCharacter* pc = IPlayerCharacter::Singleton.get();
  const Character* body = pc ? pc->getComponent<Character>() : nullptr;
  if (!body) return false;
  const Weapon* held = body->curWeapon.get();
  // A queued weapon counts as a change, as do the raise and the lowering, so the mode starts only
  // once the tool is fully up and ends as soon as another is chosen.
  const bool switching = body->nextWeapon.alive() || body->wpState == CharWeaponState::Raise ||
                         body->wpState == CharWeaponState::Lower;
  return held && held->itemType == tool && !switching;
}

}  // namespace

bool isBuildingModeActive() { return localPlayerHoldsTool(ItemType::Hammer); }

bool isConstructingModeActive() { return localPlayerHoldsTool(ItemType::WP_Wrench); }

bool canBuy(const std::vector<ItemType>& reqTypes, const std::vector<int>& reqCnts) {
  const System_Inventory* inv = System_Inventory::singleton;
  return inv && inv->canBuy(reqTypes, reqCnts);
}
