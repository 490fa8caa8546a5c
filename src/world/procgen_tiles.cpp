// The drop-out floor: box tiles, one scene object each.
#include "world/mesh_object_hooks.h"
#include "world/procedural_generator_library.h"

#include "engine/scene_data/renderer.h"

// Builds box tiles and lays them out as a centred grid of scene objects. CreateTilesBoard calls
// CreateTileObject for each grid cell, which in turn gets its mesh from CreateTile and adds the
// collider and renderer. The board then adds the body and the tile behaviour and sets the
// position.
std::shared_ptr<eng::Mesh> ProceduralGeneratorLibrary::CreateTile(float size, float thickness) {
  // The box is centred on its origin: size 4 and thickness 1 reach from -2 to 2 sideways and from
  // -0.5 to 0.5 in height.
  const float h = size * 0.5f;
  const float t = thickness * 0.5f;
  addQuad({-h, t, h}, {h, t, h}, {h, t, -h}, {-h, t, -h});      // top
  addQuad({-h, -t, -h}, {h, -t, -h}, {h, -t, h}, {-h, -t, h});  // bottom
  addQuad({-h, t, -h}, {h, t, -h}, {h, -t, -h}, {-h, -t, -h});  // z = -h
  addQuad({h, t, -h}, {h, t, h}, {h, -t, h}, {h, -t, -h});      // x = +h
  addQuad({h, t, h}, {-h, t, h}, {-h, -t, h}, {h, -t, h});      // z = +h
  addQuad({-h, t, h}, {-h, t, -h}, {-h, -t, -h}, {-h, -t, h});  // x = -h
  return generateZentaMesh("ScriptedTileMesh");
}

eng::Object* ProceduralGeneratorLibrary::CreateTileObject(float size, float thickness,
                                                          std::shared_ptr<eng::Material> mat) {
  eng::Object* tile = eng::Engine::current().createObject("SingleTile");
  auto* filter = tile->addComponent<eng::MeshFilter>();
  // The mesh has to be set first, because the collider on the next line takes it from the filter.
  filter->setSharedMesh(CreateTile(size, thickness));
  MeshObjectHooks::meshCollider(tile, filter->sharedMesh(), true);
  auto* renderer = tile->addComponent<eng::MeshRenderer>();
  // Without a material the tile gets one of its own in green; a given material is shared between
  // the tiles that use it.
  if (!mat) {
    const glm::vec4 green{0, 1, 0, 1};
    auto own = ownMaterial(renderer);
    own->setMainTexture(colorTexture(green));
    own->setColor(green);
  } else {
    renderer->setSharedMaterial(std::move(mat));
  }
  return tile;
}

std::vector<eng::Object*> ProceduralGeneratorLibrary::CreateTilesBoard(int tilesX, int tilesY, float tileSize,
                                                                       float tileMargin, float thickness,
                                                                       bool /*bDebugDrawWalls*/,
                                                                       std::shared_ptr<eng::Material> mat) {
  const float pitch = tileSize + tileMargin;
  std::vector<eng::Object*> tiles;
  // Both bounds are inclusive, so the counts are gaps between tiles: tilesX = 2 with a pitch of 5
  // gives three positions, -5, 0 and 5. Zero gives one centred tile, and a negative count gives
  // none.
  for (int i = 0; i <= tilesX; ++i) {
    for (int j = 0; j <= tilesY; ++j) {
      eng::Object* tile = CreateTileObject(tileSize, thickness, mat);
      MeshObjectHooks::rigidbody(tile, true);
      MeshObjectHooks::tileThink(tile);
      tile->setPosition({pitch * static_cast<float>(i) - pitch * static_cast<float>(tilesX) * 0.5f, 0.0f,
                         pitch * static_cast<float>(j) - pitch * static_cast<float>(tilesY) * 0.5f});
      tiles.push_back(tile);
    }
  }
  return tiles;
}
