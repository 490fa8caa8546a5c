#pragma once
// One streamed square of the generated island, PatchSize metres on a side.
// SetupCell builds it over three frames from the cell's own seeded source:
// heights, layers, grass and splat maps in the first, the final textures in
// the next, the rock, tree and bush scatter in the third. A cell whose
// heights are flat gets a plain collision plane instead of a patch.

#include "engine/nav/nav_types.h"
#include "engine/object.h"
#include "engine/physics/contact.h"
#include "engine/physics/terrain.h"
#include "engine/routine.h"
#include "world/grass_clearing.h"
#include "world/seeded_random.h"
#include "world/terrain_manager.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

class TerrainPoolObject;

class TerrainGridCell : public eng::Component {
  ENG_TYPE(TerrainGridCell, eng::Component)
 public:
  std::shared_ptr<SeededRandom> newRandGen;
  int32_t x = 0, z = 0;
  float oX = 0, oY = 0, oZ = 0;
  bool bNeeded = false;
  eng::Handle<eng::Object> childTerrainObject;
  eng::Handle<eng::Terrain> childTerrain;
  std::shared_ptr<eng::TerrainData> terrainData;
  std::shared_ptr<TerrainPoolObject> tpo;  // kept alive after the pool drops it
  std::vector<eng::Handle<eng::Object>> pooledObjects;
  bool bCoroutineRunning = false;
  TerrainManager::Ray sr;
  eng::RaycastHit rh;
  std::vector<glm::vec3> treePositions, bushPositions;

  // Starts the build; heights, layers and maps are in place when it returns.
  void SetupCell();
  // Gives every placed object and the patch back to their pools and stops the build.
  void prepareToRemove();
  void detachPoolTerrain();
  // Links this cell's terrain to the terrains of its four neighbours.
  void UpdateNeightbours();

  // Height above oY at cell-local metres, from the nearest sample.
  float getLocalHeightAt(float lx, float lz) const;
  // The terrain under a world point, else the cell's own height read as cell-local.
  glm::vec3 getPosAt(float px, float pz);
  glm::vec3 getPosAt_old(float lx, float lz) const;

  void addRandomTreeAt_stepTest(float px, float pz, float scale, float ms, bool bBush);
  void addRandomTreeAt(float px, float pz, float scale, bool bBush);
  void instantiateTreeAt(const glm::vec3& p, const std::vector<eng::Handle<eng::Object>>& templates);
  void doRandomRockWrapper(float pX, float pZ);
  void addStoneAt(float px, float pz, float size);
  glm::quat myRandomRotation();
  int myRandomSign();
  float myRandomRange(float s, float e);

  // Grass clearing for roads and houses on this cell's grass map.
  void clearGrassOnRoad(const std::vector<glm::vec3>& pts, float rad);
  void clearGrassInBounds(const eng::Aabb& bb);

  // The grass colours of a grass variant (healthy, dry).
  static std::pair<glm::vec4, glm::vec4> grassColours(int randomGrassId);

 private:
  eng::Routine SetupCellInternal();
  // The manager, or null (logged, the build marked ended) when it is gone.
  TerrainManager* managerOrEnd(const eng::Handle<TerrainManager>& manager);
  void buildMaps(TerrainManager& tm);
  void scatterObjects(TerrainManager& tm);
  void makeFlatPlane(TerrainManager& tm);
  float draw() { return static_cast<float>(newRandGen->NextDouble()); }
  int drawInt(int a, int b) { return newRandGen->Next(a, b); }

  float real_wl_sandLerpStart = 0, real_wl_sandLerpEnd = 0;
  eng::RoutineHandle build_;
};

// The first live cell of the list with those grid coordinates, and its terrain.
TerrainGridCell* findCellIn(const std::vector<eng::Handle<TerrainGridCell>>& cells, int x, int z);
eng::Terrain* findCellTerrainIn(const std::vector<eng::Handle<TerrainGridCell>>& cells, int x, int z);

// Ground layers as terrain texture layers (textures by name: the map
// scene's pictures first, then the pictures of the map's opened bundles).
std::vector<eng::TerrainLayer> terrainLayersOf(const GroundLayers& layers);

// The picture of that name in the map's opened bundles; the content layer
// installs it. Empty: none, the name stays an empty, named texture.
struct TerrainTextureHooks {
  static inline std::function<std::shared_ptr<eng::Texture>(std::string_view)> bundleTexture;
};
