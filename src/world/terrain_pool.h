#pragma once
// The pool of terrain patches (a scene object with terrain data, a terrain
// component and a terrain collider). A patch is costly to make, so cells
// borrow one while they stand and give it back when they go; a new patch is
// made only when none is free. The stitcher links the cells of a finished
// world to their neighbours and copies seam heights so patches meet exactly.

#include "engine/object.h"
#include "engine/physics/terrain.h"

#include <memory>
#include <vector>

class TerrainGridCell;

class TerrainPoolObject {
 public:
  eng::Handle<eng::Object> childTerrainObject;  // "TerrainData"
  std::shared_ptr<eng::TerrainData> terrainData;
  eng::Handle<eng::Terrain> _Terrain2;
  bool isFree = true;

  // Makes the patch object, its data with the generator's settings, the
  // collider and the terrain component.
  void prepareTerrainData();
};

class TerrainPool {
 public:
  // The first free entry (left marked free: the caller claims it), or a new one.
  static std::shared_ptr<TerrainPoolObject> AllocTerrain();
  // Every patch deactivated, moved out of sight and marked free.
  static void MarkAllPoolPatchesAsFree();
  // Destroys every patch and empties the pool.
  static void RemoveAll();

  static std::vector<std::shared_ptr<TerrainPoolObject>>& objs();
};

class TerrainStitcher : public eng::Component {
  ENG_TYPE(TerrainStitcher, eng::Component)
 public:
  void onStart() override;

  void getAllCells();
  void UpdateNeightbours(bool bAllowInEditorStiching);
  void UpdateNeightbours(TerrainGridCell* tgc, bool bAllowInEditorStiching);
  TerrainGridCell* findCell(int x, int z) const;
  eng::Terrain* findCell_Ter(int x, int z) const;

  std::vector<eng::Handle<TerrainGridCell>> cells;
};
