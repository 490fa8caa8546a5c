// The stand-in maps "Arena" and "TankLand" loaded as the map service loads
// them: their ground above the water level of their modes, the arena's four
// gates before rooms of three markers each, and TankLand's chained flags,
// front line, idle spawner and drop areas.
#include "modes_fixture.h"

#include "modes/air_drop_areas.h"
#include "modes/arena_door.h"
#include "modes/arena_map.h"
#include "modes/arena_trigger.h"
#include "modes/flag_one_time_capture.h"
#include "modes/frontline_tanks_spawn.h"
#include "modes/referee_registries.h"
#include "modes/tank_land_map.h"

#include "bots/ai_manager.h"
#include "characters/body/figure.h"
#include "vehicles/vehicle_spawner.h"

#include "engine/physics/physics.h"

#include <gtest/gtest.h>

namespace modes_test {
namespace {

class StandInMapsTest : public ModesTest {
 protected:
  void load(const std::string& map, void (*registerScene)(eng::Engine&)) {
    registerScene(engine);
    engine.loadScene("Additive_" + map, eng::LoadMode::Additive);
    frames(3);
  }
  // The top of the ground under a point of the map, by a ray from high above.
  static float groundAt(const glm::vec3& p) {
    eng::RaycastHit hit;
    EXPECT_TRUE(eng::Physics::raycast(p + glm::vec3(0, 200, 0), {0, -1, 0}, &hit, 400));
    return hit.point.y;
  }
};

TEST_F(StandInMapsTest, ArenaHasFourGatesBeforeRoomsOfThreeMarkers) {
  load("Arena", registerArenaScene);
  const float water = System_GameMode_BR::waterLevelFor(AIGameMode::Arena, "Arena");
  ASSERT_EQ(ArenaDoor::arenaDoors.size(), 4u);
  for (const ArenaDoor* gate : ArenaDoor::arenaDoors) {
    const ArenaTrigger* room = gate->trigger.get();
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->spawns.size(), 3u);
    EXPECT_FLOAT_EQ(gate->moveDistance, 4);
    EXPECT_GT(groundAt(room->spawns[0]->object()->position()), water);
  }
  // Every gate has its own room and network id.
  EXPECT_NE(ArenaDoor::arenaDoors[0]->trigger, ArenaDoor::arenaDoors[1]->trigger);
  EXPECT_NE(ArenaDoor::arenaDoors[0]->netElementID, ArenaDoor::arenaDoors[3]->netElementID);
  EXPECT_EQ(RefereeRegistries::getClosedArenaDoors().size(), 4u);
  EXPECT_EQ(RefereeRegistries::arenaStartEnemyCount(), 1);
  EXPECT_EQ(SpawnPoint::dict[AITeam::None].size(), 8u);
  EXPECT_TRUE(logLines("ARENA DOOR").empty());
}

TEST_F(StandInMapsTest, TheRefereesReleaseFillsARoomAndOpensItsGate) {
  load("Arena", registerArenaScene);
  engine.createObject("AIManager")->addComponent<AIManager>();
  CharacterFigure::figureTemplate(engine);
  frame();
  const std::vector<eng::Object*> closed = RefereeRegistries::getClosedArenaDoors();
  ASSERT_EQ(closed.size(), 4u);
  const ArenaDoor* gate = closed[0]->getComponent<ArenaDoor>();
  const float top = closed[0]->position().y;
  RefereeRegistries::startArenaSpawn(closed[0], AITeam::Reds, 3, WeaponClass::Rifle);
  int inRoom = 0;
  for (const Character* ch : Character::chars) inRoom += gate->trigger->containsWorld(ch->object()->position()) ? 1 : 0;
  EXPECT_EQ(inRoom, 3);
  seconds(1);
  EXPECT_EQ(gate->state, DoorState::Open);
  EXPECT_NEAR(closed[0]->position().y, top - 4, 1e-3f);
  EXPECT_EQ(RefereeRegistries::getClosedArenaDoors().size(), 3u);
}

TEST_F(StandInMapsTest, TankLandHasChainedFlagsAFrontLineAndTwoDropAreas) {
  load("TankLand", registerTankLandScene);
  const float water = System_GameMode_BR::waterLevelFor(AIGameMode::TankAttack, "TankLand");
  ASSERT_EQ(FlagOneTimeCapture::allFlags.size(), 3u);
  const auto& flags = FlagOneTimeCapture::allFlags;
  EXPECT_EQ(flags[0]->nextFlag.get(), flags[1]);
  EXPECT_EQ(flags[1]->nextFlag.get(), flags[2]);
  EXPECT_FALSE(flags[2]->nextFlag);
  for (const FlagOneTimeCapture* f : flags) {
    EXPECT_EQ(f->startOwner, AITeam::Blues);
    ASSERT_EQ(f->areaSpawnpoints.size(), 4u);
    EXPECT_EQ(f->areaSpawnpoints[0]->object()->activeSelf(), f == flags[0]);
    EXPECT_GT(groundAt(f->object()->position()), water);
  }
  // The Reds start in the west, the Blues' base and their flags' areas east of them.
  EXPECT_EQ(SpawnPoint::dict[AITeam::Reds].size(), 6u);
  EXPECT_EQ(SpawnPoint::dict[AITeam::Blues].size(), 6u + 12u);

  const FrontlineTanksSpawn* line = engine.findObjectOfType<FrontlineTanksSpawn>();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->spawnPoints.size(), 20u);
  const VehicleSpawner* spawner = line->spawner.get();
  ASSERT_NE(spawner, nullptr);
  EXPECT_FALSE(spawner->enabled());  // it sends nothing of its own
  EXPECT_TRUE(spawner->hasAI);
  EXPECT_EQ(spawner->team, AITeam::Blues);
  EXPECT_EQ(spawner->wantedName, "Tank");
  EXPECT_EQ(RefereeRegistries::dropAreas(), 2);
}

}  // namespace
}  // namespace modes_test
