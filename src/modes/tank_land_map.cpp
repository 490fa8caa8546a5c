/*
 * Builds a playable tank map in code, as a scene the engine can load by name. The builder lays the
 * ground and cover and makes the navigation mesh from them, then adds the two bases, a
 * west-to-east chain of flags, the front line with its tank spawner, the supply-drop areas, and
 * last the respawn zone, camera and sun. Positions are offsets from one shared centre, so moving
 * that centre moves the whole layout. Objects whose components need settings first are kept
 * inactive until they are filled in.
 */
#include "modes/tank_land_map.h"

#include "modes/air_drop_areas.h"
#include "modes/flag_one_time_capture.h"
#include "modes/frontline_tanks_spawn.h"
#include "modes/spawn_point.h"
#include "modes/stand_in_map.h"

#include "vehicles/vehicle_spawner.h"

#include "engine/engine.h"
#include "engine/math.h"
#include "engine/nav/nav_surface.h"
#include "engine/physics/collider.h"
#include "engine/scene_data/renderer.h"

namespace {

constexpr const char* kScene = "Additive_TankLand";
// The default zone centre at the ground's top.
const glm::vec3 kCentre{657, 30, 485};
constexpr float kSize = 320;
// Offsets from the centre along x: the flags stand at world x 597, 657 and 717.
constexpr float kFlagX[] = {-60, 0, 60};
// The line stands at world x 767 and runs from z 455 to 515, 30 m in front of the Blues' base at x
// 797.
constexpr float kFrontLineX = 110, kFrontLineHalf = 30;

using stand_in::block;
using stand_in::plain;

void buildTankLand(eng::Engine& e) {
  eng::Object* root = e.createObject("TankLand");
  eng::Object* ground = block(e, root, "Ground", kCentre - glm::vec3(0, 1, 0), {kSize, 1, kSize},
                              plain("TankLandGrass", {0.4f, 0.55f, 0.3f, 1}));
  ground->setTag("Terrain");
  const auto stone = plain("TankLandStone", {0.55f, 0.55f, 0.5f, 1});
  // The remainder keeps its sign in C++, so i from -2 to 2 gives x offsets -30, -60, -30, 0, -30
  // at z offsets -50 to 50: a staggered row, not a straight one.
  for (int i = -2; i <= 2; ++i)
    block(e, root, "Cover", kCentre + glm::vec3(-30 + 30.0f * static_cast<float>(i % 2), 0, 25.0f * static_cast<float>(i)),
          {8, 2, 1.5f}, stone);
  // Called once the ground and cover exist under the root, and before the markers and spawn points
  // are created.
  root->addComponent<eng::NavMeshSurface>()->buildNavMesh();

  // The two bases.
  for (int i = 0; i < 6; ++i) {
    // Six points per side, at z offsets -25, -15, -5, 5, 15 and 25, so each base is centred on the
    // map's axis.
    const float z = -25 + 10.0f * static_cast<float>(i);
    SpawnPoint::place(e, kCentre + glm::vec3(-130, 0, z), AITeam::Reds);
    SpawnPoint::place(e, kCentre + glm::vec3(140, 0, z), AITeam::Blues);
  }
  // The flags, west to east; only the first one's area is awake at start.
  const auto cloth = plain("TankLandFlag", {0.2f, 0.3f, 0.9f, 1});
  FlagOneTimeCapture* previous = nullptr;
  int index = 0;
  for (const float x : kFlagX) {
    // Filled before the flag is made, because the set-up callback copies it into the flag. The
    // callback captures by reference, so it must run within this pass of the loop.
    std::vector<eng::Handle<SpawnPoint>> area;
    for (const glm::vec2 off : {glm::vec2(-12, -8), glm::vec2(-12, 8), glm::vec2(12, -8), glm::vec2(12, 8)})
      area.emplace_back(SpawnPoint::place(e, kCentre + glm::vec3(x + off.x, 0, off.y), AITeam::Blues));
    const bool first = index++ == 0;
    auto* flag = stand_in::marker<FlagOneTimeCapture>(
        e, "Flag", kCentre + glm::vec3(x, 1, 0), {0.3f, 2, 0.3f}, [&](FlagOneTimeCapture& f) {
          f.areaSpawnpoints = area;
          f.startOwner = AITeam::Blues;
          f.bStartActive = first;
        });
    flag->object()->getComponent<eng::MeshRenderer>()->setSharedMaterial(cloth);
    // A flag can be linked only once its successor exists, so each pass completes the one before;
    // the last flag gets no successor here.
    if (previous) previous->nextFlag = flag;
    previous = flag;
  }

  // The front line: the spawner only acts when the line moves and fires it.
  eng::Object* spawnerObj = e.createObject("FrontLineTankSpawner");
  // Inactive while the component is added and filled, so it does not wake with default values.
  spawnerObj->setActive(false);
  spawnerObj->setEulerAngles({0, 270, 0});
  auto* spawner = spawnerObj->addComponent<VehicleSpawner>();
  spawner->wantedName = "Tank";
  spawner->hasAI = true;
  spawner->team = AITeam::Blues;
  // Disabled before the object is activated again, which keeps the spawner from acting on its own
  // when the object wakes.
  spawner->setEnabled(false);
  spawnerObj->setActive(true);
  eng::Object* farEnd = e.createObject("FrontLineEnd");
  farEnd->setPosition(kCentre + glm::vec3(kFrontLineX, 0.5f, -kFrontLineHalf));
  eng::Object* lineObj = e.createObject("FrontLine");
  lineObj->setPosition(kCentre + glm::vec3(kFrontLineX, 0.5f, kFrontLineHalf));
  auto* line = lineObj->addComponent<FrontlineTanksSpawn>();
  line->other = farEnd;
  line->spawner = spawner;

  // Supply drops land ahead of the Reds: before the first flag while none is
  // taken, before the second after the first.
  eng::Object* areas = e.createObject("AirDropSpawnAreaManager");
  areas->setActive(false);
  auto* dropAreas = areas->addComponent<AirDropSpawnAreaManager>();
  // The centres are world x 572 and 632. At 30 m wide, the boxes span 557 to 587 and 617 to 647,
  // each ending 10 m short of its flag.
  for (const float x : {kFlagX[0] - 25, kFlagX[1] - 25}) {
    eng::Object* box = stand_in::cubeObject(e, "AirDropSpawnArea", areas);
    box->setPosition(kCentre + glm::vec3(x, 5, 0));
    box->setLocalScale({30, 10, 60});
    dropAreas->spawnAreas.emplace_back(box->addComponent<eng::BoxCollider>());
    box->getComponent<eng::BoxCollider>()->setTrigger(true);
  }
  areas->setActive(true);

  stand_in::respawnZoneOver(e, kCentre, kSize - 40);
  stand_in::cameraAndSun(e, kCentre + glm::vec3(-160, 50, 0), {20, 90, 0});
}

}  // namespace

// The builder captures nothing from this call, so the engine can run it later, when the scene is
// loaded.
void registerTankLandScene(eng::Engine& engine) {
  if (engine.hasScene(kScene)) return;
  engine.registerScene(kScene, [](eng::Engine& e, eng::Scene&) { buildTankLand(e); });
}
