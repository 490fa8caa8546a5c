#pragma once
// The scene component of a generated-island map. It turns a level number and
// a terrain seed into a ready-to-stream generator: the level preset, the
// generation-wide seeded random source and the three noise graphs (height,
// surface type, tree density). The statics are the generation parameters the
// cell build reads; they outlive the component and every set-up rewrites
// each one the cell build reads.

#include "core/settings.h"
#include "engine/engine.h"
#include "engine/nav/nav_types.h"
#include "engine/physics/contact.h"
#include "engine/scene_data/geometry.h"
#include "world/noise.h"
#include "world/seeded_random.h"
#include "world/terrain_generator_state.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class IslandMode : int { ISLAND_SINGLE = 0, ISLAND_MULTI = 1 };

// A texture as the map scene names it (textures are referred to by name until
// the platform layer loads them).
using TextureRef = std::string;

// One ground layer of a cell terrain: a texture with a square tile size in metres.
struct GroundLayer {
  TextureRef texture;
  float tileSize = 0.0f;
  friend bool operator==(const GroundLayer&, const GroundLayer&) = default;
};
// Always four, in the order grass, sand, ground, rock.
using GroundLayers = std::array<GroundLayer, 4>;

namespace eng {
class Camera;
class Material;
class Terrain;
class Texture;
}  // namespace eng
class TerrainGridCell;

// Where the sea stands: the water service installs its level here
// (-99999, no water, until then).
struct TerrainWaterSource {
  static inline std::function<float()> level;
  static float get() { return level ? level() : -99999.0f; }
};

// A sampled point of the island's navigation mesh and how many sampled
// points are reachable from it.
struct TerrainIslandPoint {
  glm::vec3 p{0.0f};
  int connected = 0;
};
struct TerrainQueryRay {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, -1.0f, 0.0f};
};

class TerrainManager : public eng::Component, public IListener_Settings {
  ENG_TYPE(TerrainManager, eng::Component)

 public:
  static void describe(eng::TypeBuilder<TerrainManager>& b);

  void onCreate() override;
  void onEnable() override;
  void onDisable() override;
  void onStart() override;
  void onDestroy() override;

  // Prepares a generation for the level given as decimal text, seeded by
  // extraSeed. Text that is no decimal integer is logged and changes nothing
  // (returns false).
  bool setupGeneration(std::string_view id);
  // Starts streaming the island's cells.
  void startGeneration();
  // Stops streaming and removes every cell.
  void clearTerrainWorld();
  // finalSplats from four textures, with this manager's tile sizes.
  void setupSplats(const TextureRef& grass, const TextureRef& sand, const TextureRef& rock,
                   const TextureRef& ground);

  // The level presets (level numbers 1 to 9 and 10).
  void setupLevel_0();
  void setupLevel_1();
  void setupLevel_2();
  void setupLevel_3();
  void setupLevel_4();
  void setupLevel_5();
  void setupLevel_6();
  void setupLevel_7();
  void setupLevel_8();
  void setupLevel_15();

  // Graph construction: hNoise, sNoise, tNoise.
  void setup_modulatedLandTypes();
  void setup_surfaceType_simple();
  void setup_trees_simple();

  // Switches trees and grass of every active cell terrain to the grass setting.
  static void refreshDrawTreesAndFoliage();
  // Settings listener: reacts to "enable_grass" only.
  void OnSettingsChanged(const std::string& name) override;

  // Draws of the generation-wide generator (newRandGen): Next(s, e) for
  // integers; NextDouble() x (e - s) + s in single precision for floats.
  static int32_t myRandomRange(int32_t s, int32_t e);
  static float myRandomRange(float s, float e);

  static float RampLerp_Linear(float val, float at, float s, float e);
  static float RampLerp_Squared(float val, float at, float s, float e);

  // The texture of the chosen grass entry (empty, with an error logged, when
  // the scene gave none).
  TextureRef grassTexture() const;

  // --- terrain queries ---------------------------------------------------
  using IslandPoint = TerrainIslandPoint;
  using Ray = TerrainQueryRay;

  // Generated height at a point (valid where no cell stands).
  float SampleHeightAt(float x, float z) const;
  glm::vec3 dropToFloor(const glm::vec3& v) const;
  static float getWaterLevel();
  static bool isUnderWater(const glm::vec3& p);
  static float getSandLerpStart();
  static float getSandLerpEnd();
  bool isOnGround(float x, float z, float waterMargin);
  bool isRiverPoint(float x, float y, float z) const;
  // Ground under a point from the built world (rays straight down).
  glm::vec3 getPosAt(float x, float z) const;
  bool isRockPoint(const glm::vec3& pos) const;
  // Random points (draws of newRandGen).
  bool findRandomGroundPoint(glm::vec3& o, float waterMargin);
  bool findOnGroundPositionAroundPoint(const glm::vec3& c, float radius, glm::vec3& o);
  glm::vec3 findNearEdgePosition();
  bool getRandomPointOnTerrain(const glm::vec3& center, float span, int maxTries, glm::vec3& res);
  // Reachability over the navigation mesh.
  bool isReachable(const glm::vec3& a, const glm::vec3& b);
  bool isMainPointReachable(const glm::vec3& p);
  void detectMainIslandPoints();
  // Turns the streamed bare terrain into a playable map; run once by the streamer.
  void onWorldPrepare();
  // Plane geometry on the XZ projection.
  static float DotProductXZ(const glm::vec3& A, const glm::vec3& B, const glm::vec3& C);
  static float CrossProductXZ(const glm::vec3& A, const glm::vec3& B, const glm::vec3& C);
  static float DistanceXZ(const glm::vec3& A, const glm::vec3& B);
  static float DistanceXZSquare(const glm::vec3& A, const glm::vec3& B);
  static float LineToPointDistance2D(const glm::vec3& A, const glm::vec3& B, const glm::vec3& C, bool isSegment);
  static float LineToPointDistance2DSquare(const glm::vec3& A, const glm::vec3& B, const glm::vec3& C,
                                           bool isSegment);
  static bool isPathWithinDist(const std::vector<glm::vec3>& p, float rad, const glm::vec3& point);

  // --- content placement (draws of newRandGen, in call order) ------------
  // Ruins, item boxes and gems on low ground.
  bool RUIN_FindSuitableLowestPointRadius(float radius, glm::vec3& o);
  eng::Object* RUIN_PlaceSingle(float rad, const eng::Object* pfb, float upOfs);
  void RUIN_CreateColumnCircle();
  void placeItems();
  void placeGems();
  void resetItemsAndGems();
  void resetGems();
  void removeAllGems();
  // Starter items of a survival base scattered around the centre.
  void distributeRandomSurvivalItems(int maxCount);
  // Markers: one on reachable dry land near center (true when placed); count
  // anywhere on the island (returns how many stood); a group walking from
  // start along dir until more than targetCount stand (returns the count).
  bool spawnRandomPointOnTerrain(const eng::Object* pfb, const glm::vec3& center, float span, int maxTries);
  int spawnRandomPointsOnTerrain(const eng::Object* pfb, int count);
  int setupSpawnsGroup(const eng::Object* pfb, const glm::vec3& start, const glm::vec3& dir, int targetCount);
  void setupTeamGameSpawns();
  // Flat ground: the height range within rad of p (also in hspan_min/max),
  // along a path (also in pathSpanMin/Max), and the flattest of maxTries
  // random points around center.
  float getHeightSpan(const glm::vec3& p, float rad);
  float getPathSpan(const glm::vec3& a, const glm::vec3& b, float radius);
  glm::vec3 findBestFlatArea(const glm::vec3& center, float span, float rad, int maxTries);
  // Roads shaped into the terrain along a spline.
  void addRoads() { addTerRoad(); }
  void addTerRoad();
  void addSimpleRoad();
  void removeObjectsAlongPath(const std::vector<glm::vec3>& p, float rad, std::string_view tag);
  void reprojectTrees();
  void clearGrassOnRoad(const std::vector<glm::vec3>& ptsa, float rad);
  void clearGrassInBounds(const eng::Aabb& bb);
  bool isRoadWithinDist(const glm::vec3& p, float dist) const;
  // Houses on flat ground away from roads and other houses.
  void addHouses();
  void addHouse();
  bool isHouseWithinDist(const glm::vec3& p, float d) const;

  // The live cells and their lookups.
  TerrainGridCell* findCell(int x, int z) const;
  // Adds cell (x, z) under staticTerrainParent, named "Cell_<x>_<z>", with its
  // own generator (seed extraSeed + 1000 x + z), starts its build and lists it.
  TerrainGridCell* addCell(int x, int z);
  eng::Terrain* findCell_Ter(int x, int z) const;

  std::vector<IslandPoint> pts;
  std::optional<IslandPoint> mainPoint;
  eng::NavPath nmaPath;
  float lastOnGroundYCheck = 0.0f;
  std::vector<eng::Handle<TerrainGridCell>> ter;
  // Scratch of the ray and navigation queries, overwritten by each.
  static inline Ray r;
  static inline eng::RaycastHit rh;
  static inline eng::NavHit nma;

  // --- what the map scene gives the cell build ----------------------------
  std::shared_ptr<eng::Material> terrainMaterial;
  // Pictures the map scene gives for texture names; a name without one
  // stays an empty, named texture.
  std::map<TextureRef, std::shared_ptr<eng::Texture>, std::less<>> textureAssets;
  eng::Handle<eng::Object> pfb_plane;
  std::vector<eng::Handle<eng::Object>> rocksPrefabs, treePrefabs, bushPrefabs;
  // Content the island is furnished with (copies of these templates).
  std::vector<eng::Handle<eng::Object>> pfb_ruin_wall, pfb_ruin_column, pfb_ruins_standAlones, pfb_itemBoxes,
      pfb_gems;
  eng::Handle<eng::Object> pfb_anySpawn, pfb_spawnRed, pfb_spawnBlue, pfb_randomTarget;

  // --- per-object fields ---------------------------------------------------
  bool bDoubleIsland = false;  // set in the scenes of the double-island maps
  float PatchSize = 256.0f;
  float viewDistance = -1.0f;  // set by the streamer
  NoisePtr hNoise, sNoise, tNoise;
  int randomGrassId = 0;  // grass colour variant 0 to 10, drawn at creation
  std::vector<TextureRef> tex_grassB;
  std::vector<TextureRef> tex_grass;
  int tex_grassB_index = 0;
  int tex_grass_index = 0;
  float tex_size_grass = 15.0f;
  float tex_size_sand = 15.0f;
  float tex_size_rock = 15.0f;
  float tex_size_ground = 15.0f;
  TextureRef tex_sand, tex_rock, tex_ground;
  int heightmapResolution = 128;
  float waterLevel_ofs_sandLerpStart = 10.0f;
  float waterLevel_ofs_sandLerpEnd = 5.0f;
  std::vector<NoisePtr> riverMods;
  float basemapDistance = 512.0f;
  float heightmapPixelError = 10.0f;
  eng::Handle<eng::Object> staticTerrainParent;
  eng::Handle<eng::Camera> cam;          // the camera the disk is laid out around
  eng::Handle<eng::Object> waterObject;  // follows the camera cell when set
  // Frames the streamer waits at most for unfinished cell builds before it
  // prepares the world anyway (with an error logged).
  int maxCellBuildWaitFrames = 1800;
  float testScale = 0.5f;  // global factor on island radii, hill frequency and streaming radius
  float lvl_islandSizeScale = 1.0f;
  float lvl_modulatorHillScale = 1.0f;
  int lvl_seed = 10;
  int lvl_itemBoxesCount = 10;
  float extraHeightOffset = 0.0f;
  int extraSeed = 0;  // the terrain seed
  int mask_defaultAndRock = 0;
  float maxRoadH = 30.0f;
  float hspan_min = 0.0f, hspan_max = 0.0f;        // of the latest getHeightSpan
  float pathSpanMin = 0.0f, pathSpanMax = 0.0f;    // of the latest getPathSpan
  std::vector<std::vector<glm::vec3>> savedRoads;  // every built road's points
  std::vector<eng::Handle<eng::Object>> houses;

  // --- generation parameters (statics) -----------------------------------
  static inline eng::Handle<TerrainManager> instance;
  static inline std::shared_ptr<SeededRandom> newRandGen;
  static inline bool bLoadWithoutCoroutines = true;
  // Wall time a frame spends building the island's navigation tiles ahead of
  // preparation (tests that count frames set it high: all in one frame).
  static inline double navPrebuildFrameMillis = 25.0;
  static inline bool bDoingGenerationReset = false;
  static inline IslandMode islandMode = IslandMode::ISLAND_SINGLE;
  static inline float terrainMaxHeight = 128.0f;
  static inline float terrainYOfs = -32.0f;
  static inline float trees_hillDensity = 0.008f;
  static inline float treeChanceStart = 0.0f;
  static inline float rockInsteadTreeChance = 0.0f;
  static inline float treeMaxRandomLocalOffset = 3.0f;
  static inline float deltaBetweenSmallObjects = 8.0f;
  static inline int forcedRocksPerPatch = 0;
  static inline bool bForceTrees = false;
  static inline bool bAllowTreesOnSand = false;
  static inline bool bAllowTreesOnGround = false;
  static inline bool bSkipRocks = false;
  static inline bool bSkipRocksInWater = true;
  static inline int lvl_gemsCount = 10;
  static inline GroundLayers finalSplats{};
  static inline GroundLayers onlyGrassSplats{};

 private:
  // The seeded part of setupGeneration once the level number is known.
  // The random dry-land search behind getRandomPointOnTerrain; accept, when
  // given, must also hold at the navigation position for a try to succeed.
  bool searchPointOnTerrain(const glm::vec3& center, float span, int maxTries, glm::vec3& res,
                            const std::function<bool(const glm::vec3&)>& accept);
  void setupGenerationForLevel(int level);
  void applyLevelPreset(int level);

  // Hooks into subsystems that are built later (see the seams list).
  struct NewGameTerrain {
    int levelValue = 0;  // preset number minus one
    int seed = 0;
  };
  static NewGameTerrain readNewGameTerrain();
  static void showLoadScreen();
  static void showWorldLoadingToast();
  // The loading toast goes once the world is ready, before its own time is up.
  static void hideWorldLoadingToast();
  void addSettingsListener();
  void removeSettingsListener();
  eng::Routine worldUpdater();
  void releaseCellsAndPool();
  static void removeAllPoolTerrains();
};
