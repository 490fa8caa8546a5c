#include "modes/arena_map.h"

#include "modes/arena_door.h"
#include "modes/arena_trigger.h"
#include "modes/spawn_point.h"
#include "modes/stand_in_map.h"

#include "bots/bot_markers.h"

#include "engine/engine.h"
#include "engine/math.h"
#include "engine/nav/nav_surface.h"
#include "engine/physics/collider.h"
#include "engine/scene_data/renderer.h"

#include <cmath>

namespace {

constexpr const char* kScene = "Additive_Arena";
// The default zone centre at the ground's top.
const glm::vec3 kCentre{657, 30, 485};
constexpr float kHalf = 30;         // the fighting ground
constexpr float kWallHeight = 4;
constexpr float kGateWidth = 4;
constexpr float kRoomDepth = 10;
constexpr float kRoomHalfWidth = 6;

using stand_in::block;
using stand_in::plain;

// A piece laid out for the north side (+z), turned to its side about the centre.
struct Side {
  glm::quat turn;
  glm::vec3 at(const glm::vec3& local) const { return kCentre + turn * local; }
};

eng::Object* sideBlock(eng::Engine& e, eng::Object* root, const Side& s, const char* name, const glm::vec3& base,
                       const glm::vec3& size, const std::shared_ptr<eng::Material>& m) {
  eng::Object* o = block(e, root, name, glm::vec3(0.0f), size, m);
  o->setPosition(s.at(base + glm::vec3(0, size.y * 0.5f, 0)));
  o->setRotation(s.turn);
  return o;
}

void buildArena(eng::Engine& e) {
  eng::Object* root = e.createObject("Arena");
  const float groundHalf = kHalf + kRoomDepth + 4;
  eng::Object* ground = block(e, root, "Ground", kCentre - glm::vec3(0, 1, 0), {2 * groundHalf, 1, 2 * groundHalf},
                              plain("ArenaSand", {0.76f, 0.7f, 0.5f, 1}));
  ground->setTag("Terrain");
  const auto stone = plain("ArenaStone", {0.5f, 0.48f, 0.45f, 1});
  const auto iron = plain("ArenaGate", {0.3f, 0.3f, 0.35f, 1});

  std::vector<Side> sides;
  for (int i = 0; i < 4; ++i) sides.push_back({eng::quatFromEuler(0, 90.0f * static_cast<float>(i), 0)});
  // The ring wall with a gap for each gate, and each room's three walls.
  const float segment = kHalf - kGateWidth * 0.5f;
  for (const Side& s : sides) {
    for (float sign : {-1.0f, 1.0f})
      sideBlock(e, root, s, "Wall", {sign * (kGateWidth * 0.5f + segment * 0.5f), 0, kHalf}, {segment, kWallHeight, 1},
                stone);
    sideBlock(e, root, s, "RoomWall", {0, 0, kHalf + kRoomDepth + 0.5f}, {2 * kRoomHalfWidth + 2, kWallHeight, 1}, stone);
    for (float sign : {-1.0f, 1.0f})
      sideBlock(e, root, s, "RoomWall", {sign * (kRoomHalfWidth + 0.5f), 0, kHalf + kRoomDepth * 0.5f},
                {1, kWallHeight, kRoomDepth}, stone);
  }
  root->addComponent<eng::NavMeshSurface>()->buildNavMesh();

  // The gates carve their gaps out of the mesh while they stand; each room's
  // box takes in the markers standing in it.
  int id = 1;
  for (const Side& s : sides) {
    const glm::vec3 roomCentre(0, kWallHeight * 0.5f, kHalf + kRoomDepth * 0.5f);
    eng::Object* roomObj = e.createObject("ArenaRoom");
    roomObj->setPosition(s.at(roomCentre));
    roomObj->setRotation(s.turn);
    roomObj->setLocalScale({2 * kRoomHalfWidth - 0.5f, kWallHeight, kRoomDepth - 0.5f});
    roomObj->addComponent<eng::BoxCollider>();
    auto* room = roomObj->addComponent<ArenaTrigger>();
    for (const glm::vec3 m : {glm::vec3(-3, 0.2f, kHalf + 6), glm::vec3(0, 0.2f, kHalf + 8), glm::vec3(3, 0.2f, kHalf + 6)}) {
      eng::Object* marker = e.createObject("AI_ArenaEnemySpawn");
      marker->setPosition(s.at(m));
      // Facing the gate and the ground beyond it.
      marker->setRotation(s.turn * eng::quatFromEuler(0, 180, 0));
      marker->addComponent<AI_ArenaEnemySpawn>();
    }
    eng::Object* gateObj = sideBlock(e, nullptr, s, "ArenaGate", {0, 0, kHalf}, {kGateWidth, kWallHeight, 0.6f}, iron);
    auto* gate = gateObj->addComponent<ArenaDoor>();
    gate->netElementID = id++;
    gate->trigger = room;
  }

  // The player appears on a ring round the middle.
  for (int i = 0; i < 8; ++i) {
    const float a = static_cast<float>(i) * 0.785398f;
    SpawnPoint::place(e, kCentre + glm::vec3(12 * std::cos(a), 0, 12 * std::sin(a)), AITeam::None);
  }
  stand_in::respawnZoneOver(e, kCentre, 2 * kHalf - 8);
  e.createObject("PerArenaConfig")->addComponent<PerArenaConfig>();
  stand_in::cameraAndSun(e, kCentre + glm::vec3(0, 45, -60), {35, 0, 0});
}

}  // namespace

void registerArenaScene(eng::Engine& engine) {
  if (engine.hasScene(kScene)) return;
  engine.registerScene(kScene, [](eng::Engine& e, eng::Scene&) { buildArena(e); });
}
