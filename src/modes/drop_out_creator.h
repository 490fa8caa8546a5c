#pragma once
// DropOutCreator: builds the drop-out board when its map starts: 17 x 17
// tiles of 2.25 m under "PlatformsParentDropOut", a spawn point 2 m above
// each tile, then asks the referee to put everybody onto the board (again
// every 0.5 s until the referee is there).

#include "engine/handle.h"
#include "engine/object.h"
#include "engine/scene_data/material.h"

#include <memory>

class DropOutCreator : public eng::Component {
  ENG_TYPE(DropOutCreator, eng::Component)

 public:
  static void describe(eng::TypeBuilder<DropOutCreator>& b);

  static constexpr int kTiles = 16;
  static constexpr float kTileSize = 2.25f;
  static constexpr float kTileMargin = 0.05f;
  static constexpr float kThickness = 0.5f;
  static constexpr const char* kParentName = "PlatformsParentDropOut";

  std::shared_ptr<eng::Material> tileMat;
  // A spawn point template; copies go above the tiles.
  eng::Handle<eng::Object> tpl_spawnPoint;

  void onStart() override;
  // Run by name: everybody to a fresh spawn point, once the referee exists.
  void doRespawn();
};
