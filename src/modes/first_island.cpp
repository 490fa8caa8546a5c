#include "modes/first_island.h"

#include "modes/items_spawn_box.h"
#include "modes/parachuting_spawn_zone.h"
#include "modes/respawn_zone.h"
#include "modes/spawn_point.h"
#include "modes/stand_in_map.h"

#include "bots/bot_markers.h"

#include "engine/engine.h"
#include "engine/nav/nav_surface.h"
#include "engine/physics/collider.h"
#include "engine/scene_data/renderer.h"

#include <cmath>

namespace {

constexpr const char* kScene = "Additive_FirstIsland";
// The default zone centre; the ground's top.
const glm::vec3 kCentre{657, 20, 485};
constexpr float kSize = 200;

using stand_in::block;
using stand_in::markerBox;
using stand_in::plain;

void buildFirstIsland(eng::Engine& e) {
  eng::Object* root = e.createObject("FirstIsland");
  eng::Object* ground = block(e, root, "Ground", kCentre - glm::vec3(0, 1, 0), {kSize, 1, kSize},
                              plain("FirstIslandGrass", {0.35f, 0.6f, 0.3f, 1}));
  ground->setLayer(0);
  ground->setTag("Terrain");
  const auto stone = plain("FirstIslandStone", {0.55f, 0.55f, 0.5f, 1});
  // Cover: low walls across the middle and four houses' worth of blocks.
  for (int i = -2; i <= 2; ++i)
    block(e, root, "Cover", kCentre + glm::vec3(i * 25.0f, 0, (i % 2) * 12.0f), {6, 1.5f, 1}, stone);
  for (const glm::vec2 at : {glm::vec2(-45, -45), glm::vec2(45, -45), glm::vec2(-45, 45), glm::vec2(45, 45)})
    block(e, root, "House", kCentre + glm::vec3(at.x, 0, at.y), {10, 4, 8}, stone);
  root->addComponent<eng::NavMeshSurface>()->buildNavMesh();

  // Anybody on a ring round the middle, the two sides at the west and east ends.
  for (int i = 0; i < 8; ++i) {
    const float a = static_cast<float>(i) * 0.785398f;
    SpawnPoint::place(e, kCentre + glm::vec3(30 * std::cos(a), 0, 30 * std::sin(a)), AITeam::None);
    SpawnPoint::place(e, kCentre + glm::vec3(-80, 0, -35 + 10.0f * static_cast<float>(i)), AITeam::Reds);
    SpawnPoint::place(e, kCentre + glm::vec3(80, 0, -35 + 10.0f * static_cast<float>(i)), AITeam::Blues);
  }
  // Roaming targets in the streets and at the houses: idle bots walk between
  // them, so a match never stalls with the last ones standing out of sight.
  for (const glm::vec2 at : {glm::vec2(0, 0), glm::vec2(-60, 0), glm::vec2(60, 0), glm::vec2(0, -60), glm::vec2(0, 60),
                             glm::vec2(-35, -35), glm::vec2(35, -35), glm::vec2(-35, 35), glm::vec2(35, 35)})
    e.createObject("RandomTarget", root)->addComponent<AI_RandomTarget>()->object()->setPosition(
        kCentre + glm::vec3(at.x, 0, at.y));
  // Its free spots come out 1 m over the ground (twice the height plus twice the scale).
  markerBox<RespawnZone>(e, "RespawnZone", {kCentre.x, 10.25f, kCentre.z}, {150, 0.25f, 150});
  markerBox<ParachutingSpawnZone>(e, "ParachuteZone", kCentre + glm::vec3(-50, 150, 0), {40, 2, 40});
  markerBox<ParachutingSpawnZone>(e, "ParachuteZone", kCentre + glm::vec3(50, 150, 0), {40, 2, 40});
  markerBox<ItemsSpawnBox>(e, "ItemsSpawnBox", kCentre + glm::vec3(0, 2, 0), {160, 4, 160})
      ->object()
      ->getComponent<eng::MeshRenderer>()
      ->setEnabled(false);

  stand_in::cameraAndSun(e, kCentre + glm::vec3(0, 40, -90), {20, 0, 0});
}

}  // namespace

void registerFirstIslandScene(eng::Engine& engine) {
  if (engine.hasScene(kScene)) return;
  engine.registerScene(kScene, [](eng::Engine& e, eng::Scene&) { buildFirstIsland(e); });
}
