#pragma once
// The building manager of "Additive_BuildingSystem": the grid of 2 x 2 m
// cells on levels 4 m apart, one template per piece kind and the offer
// list, the placed pieces under the root "StaticWorldParent" (doors stay
// outside it), the placement rules of the player's own placements, the
// building mode with its ghost, and the navigation mesh over the base.
// Saves and server events place pieces without the rules.

#include "survival/buildable.h"

#include "core/system.h"

#include "engine/handle.h"
#include "engine/math.h"
#include "engine/object.h"

#include <glm/glm.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace eng {
class Material;
class Renderer;
}  // namespace eng
class BuildablesBlockingArea;
class Constructable;

class BuildSystem : public eng::Component {
  ENG_TYPE(BuildSystem, eng::Component)

 public:
  static void describe(eng::TypeBuilder<BuildSystem>& b);

  // Metres per grid unit (every piece and ghost is scaled by it), cell size
  // in grid units, level height in grid units.
  static constexpr float BUILD_SCALE = 2.0f;
  static constexpr float GRIDSIZE = 1.0f;
  static constexpr float GRID_Y = 2.0f;
  // Cells a spawn accepts: x and z within +-10000, levels within +-1000.
  static constexpr int kMaxCell = 10000;
  static constexpr int kMaxLevel = 1000;
  static constexpr float kPlaceCooldown = 0.5f;
  // Where a ghost waits while it has no cell to stand in.
  static constexpr glm::vec3 kParkedGhost{9999.0f, -9999.0f, 99999.0f};
  static inline const eng::Color kGreen{0, 1, 0, 1};
  static inline const eng::Color kRed{1, 0, 0, 1};
  static inline const eng::Color kHighlightGrey{0.5f, 0.5f, 0.5f, 1};

  static inline BuildSystem* Singleton = nullptr;
  // The layer of placed pieces ("Buildable"); the firing code compares hits with it.
  static inline int layer_buildable = 22;
  static inline eng::Handle<Buildable> lastSpawnedOnGrid;
  static inline eng::Handle<BuildablesBlockingArea> lastAreaThatBlocked;

  // Scene settings: every level-0 cell counts as floored; the level on which
  // a floor needs no support.
  bool isFloorEverywhere = false;
  int specialFloorLevel = -9999;

  std::vector<eng::Handle<Buildable>> build;
  // One template per kind.
  eng::Handle<eng::Object> pfb_floor, pfb_stairs, pfb_wall, pfb_catcher, pfb_wallWithWindow, pfb_wallBalustrade,
      pfb_door, pfb_pillar, pfb_pillarHorizontal, pfb_ladder;
  eng::Handle<eng::Object> tempObject, tempObjectPfb;
  eng::Handle<eng::Object> placingPlane, placingPlaneTop;
  eng::Handle<eng::Object> staticWorldParent;
  std::vector<eng::Handle<eng::Object>> buildables;
  int maxX = 0, minX = 0, maxZ = 0, minZ = 0;
  float cooldownLeft = 0;
  int curBi = 0;
  int lX = 0, lY = 0, lZ = 0;
  int preferredRotIndex = 0, chosenRotIndex = 0;
  int pX = 0, pY = 0, pZ = 0;

  // --- the grid ----------------------------------------------------------------------
  static glm::vec3 gridToReal(int x, int y, int z);
  static glm::vec3 swapYZ(const glm::vec3& v) { return {v.x, v.z, v.y}; }
  // Within the cells a spawn accepts.
  static bool isCellInRange(int x, int y, int z);

  // --- placing and removing ------------------------------------------------------------
  // True means nothing was placed.
  bool spawnOnGrid(const eng::Object* tmpl, int x, int y, int z, int rotIndex, bool bSpawnedByLocalPlayer, int netID,
                   bool doAddLinks);
  bool spawnOnGrid(BuildableType typeCode, int x, int y, int z, int rotIndex, bool bSpawnedByLocalPlayer, int netID,
                   bool doAddLinks);
  // The kind by its stored number (saves, the server); a number outside 1..10 is refused.
  bool spawnOnGrid(int typeCode, int x, int y, int z, int rotIndex, bool bSpawnedByLocalPlayer, int netID,
                   bool doAddLinks);
  void spawnStartBlock2x2();
  void removeFrom(BuildableType realType, int x, int y, int z, int brot);
  void removeBuildableByNetIndex(int netBuildIndex);
  void deleteOnGrid(BuildableType typeCode, int x, int y, int z, int rotIndex);
  void deleteOnGrid_all(int x, int y, int z);
  void removeBuildable(const Buildable* b);
  void deleteAllBuildings();
  void checkForFriedBuildables();
  void onBuildableDestroyed(Buildable* b);
  void spawnTestBuilding();

  // --- queries --------------------------------------------------------------------------
  int countBuildablesForType(BuildableType t) const;
  Buildable* findBuild(int x, int y, int z, BuildableType t) const;
  Buildable* getFirstBuildable(BuildableType t) const;
  Buildable* getNearestBuildable(const glm::vec3& p, BuildableType t) const;
  Buildable* getNearestBuildableOnLevel(const glm::vec3& p, BuildableType t, int lvl) const;
  Buildable* getRandomBuiltObject() const;
  std::vector<Buildable*> findBuildablesOfType(BuildableType floor) const;
  Buildable* findFloorFarFromEnemies() const;
  float getRaftRadius() const;
  void recalcBounds();
  eng::Object* findBuildableForType(BuildableType t) const;
  Buildable* findBuildableDefForType(BuildableType t) const;
  int getAvailableBuildables() const { return static_cast<int>(buildables.size()); }
  int getCurrentBuildableIndex() const { return curBi; }
  // The living placed pieces, in placement order (entries of destroyed pieces skipped).
  std::vector<Buildable*> placedPieces() const;

  // --- the offer list ---------------------------------------------------------------------
  void forgetAboutBuildable(BuildableType t);
  void addRaftBuildables();

  // --- placement rules ------------------------------------------------------------------------
  bool isTileAtSlot(int x, int y, int z) const;
  bool isAtStairsTop(int x, int y, int z, int rotFilter) const;
  bool isTileOrStairsTopAt(int x, int y, int z) const;
  bool isBuildableOfTypeAt(BuildableType type, int x, int y, int z, int rotIndex) const;
  bool isTypeAtSlot(int x, int y, int z, BuildableType type, int rot) const {
    return isBuildableOfTypeAt(type, x, y, z, rot);
  }
  bool isBuildableOfTypeAt_anyrot(BuildableType type, int x, int y, int z) const;
  bool isWallAtSlot(int x, int y, int z) const;
  bool isWallAtSlot(int x, int y, int z, int ri) const;
  bool isLadderAtSlot(int x, int y, int z) const;
  bool isPillarAtSlot(int x, int y, int z) const;
  bool isWallUnder(int x, int y, int z) const;
  bool isLadderUnder(int x, int y, int z) const;
  bool isSlotFree(int x, int y, int z) const;
  bool isSlotFree_ignoreWalls(int x, int y, int z) const;
  bool isSlotFree_ignoreWallsAndPillars(int x, int y, int z) const;
  // Prunes entries of destroyed pieces on the way.
  bool canBuildOnSlot(int x, int y, int z);
  bool checkWorldSupport(const eng::Object* piece, int x, int gy, int z) const;
  // Whether the ghost's piece fits; may turn the ghost (walls and stairs).
  bool canPlace(int x, int gy, int z);

  // --- building mode -------------------------------------------------------------------------
  void selectedNextBuildable();
  void selectedPrevBuildable();
  void selectedNextRotation();
  void setupBuildable(int bi);
  void setupPlacingObject(const eng::Object* tmpl);
  void onPlayerAttackDownAfterInterval() { placeCurrentBuildable(); }
  void placeCurrentBuildable();
  void updateRotIndex();
  void updatePlacingObjectColor();
  void updateBuilding();
  static void refreshBuildingHUD();
  Buildable* getActiveBuildable() const;
  BuildableType getActiveBuildableType() const;
  BuildableType getCurrentBuildableType() const { return getActiveBuildableType(); }
  bool canAffordCurrentBuildable() const;
  bool isBuilding() const { return tempObject.alive(); }
  // The ghost stands in a cell (it is hidden until the aim finds one).
  bool isGhostShown() const;

  // --- materials, tints and the aim highlight ---------------------------------------------------
  static std::shared_ptr<eng::Material> convertMaterialToSelected(const std::shared_ptr<eng::Material>& m);
  static void convertMaterialsToSelected(eng::Object* go);
  static void convertMaterialsToSelected(eng::Renderer* renderer);
  static void setMaterialColors(eng::Object* go, const eng::Color& color);
  static void setObjectColor(eng::Object* go, const eng::Color& color);
  static void restoreObjectColor(eng::Object* go);
  // A hidden copy of the template that collides with nothing and moves by
  // nothing, on "BuildableDisabled", in "SELECTED" material copies (both
  // managers' ghosts), and its removal.
  static eng::Object* makeGhostCopy(eng::Object* owner, const eng::Object* tmpl);
  static void destroyGhostCopy(eng::Handle<eng::Object>& ghost);
  // The template of a placed piece or construction; none otherwise.
  static const eng::Object* findTemplateForObject(const eng::Object* go);

  // --- navigation over the base (offline only) ------------------------------------------------
  void rebuildNav();
  void resetNav();
  void rebatchWorld();
  void rebuildAllLinks();
  void refreshAllLinks();

  void onStart() override;
  void update() override;
  void onDestroy() override;

 private:
  eng::Object* templateForKind(BuildableType t) const;
  // Strictly nearer replaces, so the first wins ties; any level when none is given.
  Buildable* nearestPiece(const glm::vec3& p, BuildableType t, std::optional<int> level) const;
  eng::Object* setupPlane(const char* name);
  void destroyGhost();
  bool turnUntil(const std::function<bool()>& fits);
  bool canPlaceWallKind(BuildableType t, int x, int gy, int z);
  bool canPlaceStairs(int x, int gy, int z);
  bool canPlacePillarHorizontal(int x, int gy, int z) const;
  bool canPlaceFloor(int x, int gy, int z);
  void dropDeadEntries();
  // Detaches, deactivates and destroys a piece (the list is the caller's).
  void destroyPiece(Buildable* b);
  // The placed pieces of each cell, in placement order: the cell queries look
  // there instead of walking the whole list, so placing n pieces (a base
  // read from a save) costs n, not n squared. It holds what `build` holds.
  std::unordered_map<uint64_t, std::vector<eng::Handle<Buildable>>> byCell_;
  static uint64_t cellKey(int x, int y, int z);
  const std::vector<eng::Handle<Buildable>>& piecesAt(int x, int y, int z) const;
};

// The building service: loads the manager's additive scene.
class System_Building : public ISystem {
  ENG_TYPE(System_Building, ISystem)

 public:
  static constexpr SystemGroup group = SystemGroup::Game;
  static void describe(eng::TypeBuilder<System_Building>& b) { b.staticField("__group", &group); }
  static inline System_Building* singleton = nullptr;
  static inline const char* sceneName = "Additive_BuildingSystem";

  void Load() override;
  void Unload() override;
};

// The local player's body holds the tool and no weapon change is under way
// (the hammer for grid building, the wrench for constructions).
bool isBuildingModeActive();
bool isConstructingModeActive();
// The inventory holds the cost; false without an inventory.
bool canBuy(const std::vector<ItemType>& reqTypes, const std::vector<int>& reqCnts);
