// The generated-island map scenes. The object templates (trees, bushes,
// rocks, ruins, item boxes, gems and the markers) are plain shapes made once
// per engine; the level, seed and everything else come from the new-game
// settings when the terrain manager starts.
#include "world/island_map_scene.h"

#include "engine/engine.h"
#include "engine/math.h"
#include "engine/physics/collider.h"
#include "engine/render/primitives.h"
#include "engine/scene_data/camera.h"
#include "engine/scene_data/light.h"
#include "engine/scene_data/material.h"
#include "engine/scene_data/renderer.h"
#include "engine/scene_data/shader.h"
#include "engine/scene_data/texture.h"
#include "world/billboards.h"
#include "world/terrain_manager.h"
#include "world/world_preparation.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using Templates = std::vector<eng::Handle<eng::Object>>;

std::shared_ptr<eng::Material> plainMaterial(const char* name, const glm::vec4& color) {
  auto m = std::make_shared<eng::Material>(eng::Shader::standard(), name);
  m->setColor(color);
  return m;
}

// A drawn part of a template: a primitive mesh under parent at a local pose.
eng::Object* addShape(eng::Engine& engine, eng::Object* parent, eng::PrimitiveType type, const char* name,
                      const glm::vec3& position, const glm::vec3& scale, std::shared_ptr<eng::Material> material,
                      const glm::vec3& euler = glm::vec3(0.0f)) {
  eng::Object* part = engine.createTemplate(name, parent);
  part->setLocalPosition(position);
  part->setLocalEulerAngles(euler);
  part->setLocalScale(scale);
  part->addComponent<eng::MeshFilter>()->setSharedMesh(eng::primitiveMesh(type));
  part->addComponent<eng::MeshRenderer>()->setMaterial(std::move(material));
  return part;
}

eng::BoxCollider* addBox(eng::Object* o, const glm::vec3& center, const glm::vec3& size) {
  auto* box = o->addComponent<eng::BoxCollider>();
  box->setCenter(center);
  box->setSize(size);
  return box;
}

// The shapes every island shares, made on the first island of an engine.
struct IslandTemplates {
  Templates trees, bushes, rocks;
  Templates ruinColumns, ruinWalls, ruinStandAlones, itemBoxes, gems;
  eng::Handle<eng::Object> anySpawn, spawnRed, spawnBlue, randomTarget;
  eng::Handle<eng::Object> flatPlane;

  explicit IslandTemplates(eng::Engine& engine) {
    auto bark = plainMaterial("Bark", {0.42f, 0.3f, 0.18f, 1.0f});
    auto leaves = plainMaterial("Leaves", {0.18f, 0.45f, 0.16f, 1.0f});
    auto darkLeaves = plainMaterial("DarkLeaves", {0.12f, 0.34f, 0.12f, 1.0f});
    auto stone = plainMaterial("Stone", {0.5f, 0.5f, 0.48f, 1.0f});
    auto ruinStone = plainMaterial("RuinStone", {0.66f, 0.62f, 0.55f, 1.0f});
    auto crate = plainMaterial("Crate", {0.6f, 0.42f, 0.2f, 1.0f});
    auto gem = plainMaterial("Gem", {0.2f, 0.8f, 0.95f, 1.0f});
    using P = eng::PrimitiveType;

    // A tree is its trunk collider and a level-of-detail switch between the
    // full model (near) and a camera-facing picture (far).
    auto picture = plainMaterial("TreePicture", {0.16f, 0.4f, 0.15f, 1.0f});
    for (const float height : {7.0f, 10.0f}) {
      const bool small = height < 8.0f;
      eng::Object* model = engine.createTemplate(small ? "PineSmall_Model" : "PineTall_Model");
      addShape(engine, model, P::Cylinder, "Trunk", {0, height * 0.25f, 0}, {0.5f, height * 0.25f, 0.5f}, bark);
      addShape(engine, model, P::Cylinder, "Crown", {0, height * 0.65f, 0}, {3.0f, height * 0.3f, 3.0f},
               small ? leaves : darkLeaves);
      // The picture stands upright, facing its object's +Z.
      eng::Object* far = engine.createTemplate(small ? "PineSmall_Billboard" : "PineTall_Billboard");
      far->addComponent<BillboardYOriented>();
      addShape(engine, far, P::Plane, "Picture", {0, height * 0.5f, 0}, {0.6f, 1.0f, height * 0.1f}, picture,
               {90.0f, 0.0f, 0.0f});

      eng::Object* tree = engine.createTemplate(small ? "PineSmall" : "PineTall");
      tree->setTag("Tree");
      auto* trunk = tree->addComponent<eng::CapsuleCollider>();
      trunk->setCenter({0, height * 0.5f, 0});
      trunk->setRadius(0.35f);
      trunk->setHeight(height);
      auto* lod = tree->addComponent<SmartTree>();
      lod->detailVersion = model;
      lod->farVersion = far;
      trees.emplace_back(tree);
    }
    eng::Object* bush = engine.createTemplate("Bush");
    addShape(engine, bush, P::Sphere, "Leaves", {0, 0.5f, 0}, {1.6f, 1.0f, 1.6f}, leaves);
    bushes.emplace_back(bush);

    // Rocks are scaled by their size when scattered: one unit across here.
    eng::Object* rock = engine.createTemplate("Rock");
    rock->setTag("Rock");
    rock->setLayer(eng::Layers::fromName("Rock"));
    addShape(engine, rock, P::Sphere, "Boulder", {0, 0, 0}, {1.0f, 0.7f, 0.9f}, stone);
    addBox(rock, {0, 0, 0}, {0.9f, 0.6f, 0.8f});
    rocks.emplace_back(rock);

    // Columns are modelled along +Z and stood up by their placement.
    for (const float height : {4.0f, 6.0f}) {
      eng::Object* column = engine.createTemplate("RuinColumn");
      addShape(engine, column, P::Cylinder, "Shaft", {0, 0, height * 0.5f}, {0.8f, height * 0.5f, 0.8f}, ruinStone,
               {90.0f, 0.0f, 0.0f});
      ruinColumns.emplace_back(column);
    }
    eng::Object* wall = engine.createTemplate("RuinWall");
    addShape(engine, wall, P::Cube, "Wall", {0, 1.5f, 0}, {6.0f, 3.0f, 0.8f}, ruinStone);
    ruinWalls.emplace_back(wall);
    eng::Object* arch = engine.createTemplate("RuinArch");
    addShape(engine, arch, P::Cube, "Left", {-2.5f, 2.5f, 0}, {1.0f, 5.0f, 1.0f}, ruinStone);
    addShape(engine, arch, P::Cube, "Right", {2.5f, 2.5f, 0}, {1.0f, 5.0f, 1.0f}, ruinStone);
    addShape(engine, arch, P::Cube, "Top", {0, 5.5f, 0}, {6.0f, 1.0f, 1.0f}, ruinStone);
    ruinStandAlones.emplace_back(arch);

    eng::Object* box = engine.createTemplate("ItemBox");
    box->setTag("Items");
    addShape(engine, box, P::Cube, "Crate", {0, 0.4f, 0}, {0.8f, 0.8f, 0.8f}, crate);
    addBox(box, {0, 0.4f, 0}, {0.8f, 0.8f, 0.8f});
    itemBoxes.emplace_back(box);
    eng::Object* crystal = engine.createTemplate("Gem");
    addShape(engine, crystal, P::Sphere, "Crystal", {0, 0.3f, 0}, {0.4f, 0.6f, 0.4f}, gem);
    gems.emplace_back(crystal);

    // The ground of a flat cell, scaled to the cell: its top at the cell's height.
    eng::Object* plane = engine.createTemplate("FlatPlane");
    addBox(plane, {0.0f, -0.25f, 0.0f}, {1.0f, 0.5f, 1.0f});
    flatPlane = plane;

    anySpawn = engine.createTemplate("SpawnPoint");
    spawnRed = engine.createTemplate("SpawnPoint_Red");
    spawnBlue = engine.createTemplate("SpawnPoint_Blue");
    if (IslandMapHooks::addSpawnPoint) {
      IslandMapHooks::addSpawnPoint(anySpawn.get(), AITeam::None);
      IslandMapHooks::addSpawnPoint(spawnRed.get(), AITeam::Reds);
      IslandMapHooks::addSpawnPoint(spawnBlue.get(), AITeam::Blues);
    }
    randomTarget = engine.createTemplate("RandomTarget");
  }
};

// Plain pictures for the ground layers, so the island shows grass, sand,
// bare ground and rock where the cells mix them.
std::shared_ptr<eng::Texture2D> plainPicture(const char* name, const glm::vec4& color) {
  auto t = std::make_shared<eng::Texture2D>(4, 4, eng::TextureFormat::RGBA32, false);
  t->name = name;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) t->setPixel(x, y, color);
  t->apply();
  return t;
}

void giveTemplates(TerrainManager& tm, const IslandTemplates& t) {
  tm.treePrefabs = t.trees;
  tm.bushPrefabs = t.bushes;
  tm.rocksPrefabs = t.rocks;
  tm.pfb_plane = t.flatPlane;
  tm.pfb_ruin_column = t.ruinColumns;
  tm.pfb_ruin_wall = t.ruinWalls;
  tm.pfb_ruins_standAlones = t.ruinStandAlones;
  tm.pfb_itemBoxes = t.itemBoxes;
  tm.pfb_gems = t.gems;
  tm.pfb_anySpawn = t.anySpawn;
  tm.pfb_spawnRed = t.spawnRed;
  tm.pfb_spawnBlue = t.spawnBlue;
  tm.pfb_randomTarget = t.randomTarget;
}

}  // namespace

eng::Object* buildIslandMapScene(eng::Engine& engine, bool doubleIsland) {
  const IslandTemplates& templates = engine.subsystem<IslandTemplates>();

  // The main camera the cells stream around: above the island's centre,
  // looking out over it, until the local player's controller drives it.
  eng::Object* camera = engine.createObject("Main Camera");
  camera->setTag("MainCamera");
  camera->setPosition({0.0f, 90.0f, -60.0f});
  camera->setEulerAngles({25.0f, 0.0f, 0.0f});
  camera->addComponent<eng::Camera>()->farClipPlane = 3000.0f;

  // The island's sun, high in the south-west.
  eng::Object* sun = engine.createObject("Sun");
  sun->setEulerAngles({50.0f, 30.0f, 0.0f});
  auto* light = sun->addComponent<eng::Light>();
  light->type = eng::LightType::Directional;
  light->intensity = 1.1f;
  light->color = {1.0f, 0.96f, 0.88f, 1.0f};
  light->shadows = eng::LightShadows::Soft;

  engine.createObject("NavBlocker");
  engine.createObject("Billboards")->addComponent<BillboardsManager>();
  engine.createObject("TerrainEvents")->addComponent<TerrainEventsHandler>();

  eng::Object* terrain = engine.createObject("Terrain");
  auto* tm = terrain->addComponent<TerrainManager>();
  tm->bDoubleIsland = doubleIsland;
  tm->tex_grass = {"Grass"};
  tm->tex_grassB = {"GrassBlade"};
  tm->tex_sand = "Sand";
  tm->tex_ground = "Ground";
  tm->tex_rock = "Rock";
  giveTemplates(*tm, templates);
  tm->textureAssets = {{"Grass", plainPicture("Grass", {0.34f, 0.52f, 0.22f, 1.0f})},
                       {"Sand", plainPicture("Sand", {0.78f, 0.72f, 0.52f, 1.0f})},
                       {"Ground", plainPicture("Ground", {0.45f, 0.37f, 0.26f, 1.0f})},
                       {"Rock", plainPicture("Rock", {0.5f, 0.5f, 0.49f, 1.0f})}};
  return terrain;
}

void registerIslandMapScenes(eng::Engine& engine) {
  const eng::SceneBuilder random = [](eng::Engine& e, eng::Scene&) { buildIslandMapScene(e, false); };
  const eng::SceneBuilder twin = [](eng::Engine& e, eng::Scene&) { buildIslandMapScene(e, true); };
  engine.registerSceneFamily("Additive_RandomIsland", random);
  engine.registerSceneFamily("Additive_DoubleIsland", twin);
  // The map table's own rows of generated islands (the island of the preferred
  // seed) are scenes of the build, so the known-map test finds them by name.
  for (const char* name : {"Additive_RandomIsland", "Additive_RandomIsland_Q3M"}) engine.registerScene(name, random);
  engine.registerScene("Additive_DoubleIsland", twin);
}
