// Every built-in map file, loaded as the map service loads it, against what
// the modes the menus start on it ask of a map: a navigation mesh under every
// spawn point, camp spot, goal and roaming target, all above the sea of each
// such mode; parachute zones high enough that a paratrooper lowered by up to
// 299 m starts above the ground; each mode's markers (the arena's gates and
// rooms, the attack's target zones and camp spots, the tank battle's chained
// flags, front line and drop areas, the sides' bases); and the referee's
// supply drops of each mode coming down on the ground. Then the co-op
// zombies' spawn points of "Small Town Island", away from where the player lands.
#include "supply_fixture.h"

#include "modes/arena_door.h"
#include "modes/arena_trigger.h"
#include "modes/flag_one_time_capture.h"
#include "modes/frontline_tanks_spawn.h"
#include "modes/game_zone.h"
#include "modes/goal_point.h"
#include "modes/map_files.h"
#include "modes/trigger_target_zone.h"

#include "smoke/menu_pairs.h"
#include "vehicles/vehicle_services.h"
#include "vehicles/vehicle_spawner.h"
#include "world/water.h"

#include "engine/files.h"
#include "engine/nav/nav_world.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace modes_test {
namespace {

struct Marker {
  std::string what;
  glm::vec3 at;
};

class StandInMapsFixture : public SupplyTest {
 protected:
  StandInMapsFixture() {
    declareBotServices();
    declareVehicleServices();
    bots();
    map_files::registerAll(engine);
  }
  // Loaded as the map service loads it: done once the scene's loaded notice
  // (which waits for its navigation mesh) has gone out.
  void load(const std::string& map) {
    Scene_Play::requestedMapName = map;
    engine.loadScene("Additive_" + map, eng::LoadMode::Additive);
    for (int i = 0; i < 600 && (i < 3 || engine.pendingSceneLoads() > 0); ++i) frame();
    EXPECT_EQ(engine.pendingSceneLoads(), 0) << "the map's load never completed";
  }
  // The top of whatever stands under a point; none over the void.
  static std::optional<float> groundUnder(const glm::vec3& p) {
    eng::RaycastHit hit;
    if (!eng::Physics::raycast(glm::vec3(p.x, p.y + 2, p.z), {0, -1, 0}, &hit, 3000)) return std::nullopt;
    return hit.point.y;
  }
  static float waterFor(AIGameMode mode, const std::string& map) {
    return System_Water::forcedLevelFor(map).value_or(System_GameMode_BR::waterLevelFor(mode, map));
  }
  std::vector<Marker> standingMarkers() const {
    std::vector<Marker> out;
    for (const auto& [team, points] : SpawnPoint::dict)
      for (const SpawnPoint* sp : points)
        if (sp) out.push_back({"SpawnPoint " + teamName(team), sp->object()->position()});
    for (const AI_CampSpot* c : engine.findObjectsOfType<AI_CampSpot>(true)) out.push_back({"camp spot", c->object()->position()});
    for (const AI_RandomTarget* t : engine.findObjectsOfType<AI_RandomTarget>(true))
      out.push_back({"roaming target", t->object()->position()});
    for (const GoalPoint* g : engine.findObjectsOfType<GoalPoint>(true)) out.push_back({"goal", g->object()->position()});
    return out;
  }
  static size_t points(AITeam team) {
    auto it = SpawnPoint::dict.find(team);
    return it == SpawnPoint::dict.end() ? 0 : it->second.size();
  }
  // Where the plane of one supply drop the referee launches in the mode flies
  // to; none when no plane comes.
  std::optional<glm::vec2> supplyDrop(GameMode_BR& referee, AIGameMode mode) {
    RunningGame::aiGameMode = mode;
    log.clear();
    referee.timeUntilNextAirDrop = -1;
    referee.updateAirdropTimer();
    const std::vector<std::string> lines = logLines("airdrop: plane from ");
    if (lines.empty()) return std::nullopt;
    glm::vec2 t(0.0f);
    const size_t to = lines.front().find(" to (");
    if (to == std::string::npos || std::sscanf(lines.front().c_str() + to, " to (%f, %f)", &t.x, &t.y) != 2)
      return std::nullopt;
    return t;
  }
  // The safe zone of the map, as the play scene loads it in most modes.
  void loadZone() {
    registerGameZoneScene(engine);
    System_GameZone::singleton = &zoneService;
    engine.loadScene(System_GameZone::kScene, eng::LoadMode::Additive);
    frames(2);
  }
  void unloadZone() {
    engine.unloadScene(System_GameZone::kScene);
    System_GameZone::singleton = nullptr;
    frames(1);
  }
  ~StandInMapsFixture() override { System_GameZone::singleton = nullptr; }

  System_GameZone zoneService;
  int errors() const {
    int n = 0;
    for (const auto& e : log.entries()) n += e.level == eng::LogLevel::Error ? 1 : 0;
    return n;
  }
};

class StandInMapsTest : public StandInMapsFixture, public testing::WithParamInterface<std::string> {};

std::vector<std::string> mapFiles() {
  std::vector<std::string> out;
  for (const std::string& f : eng::files::list(map_files::folder(), ".xml"))
    if (f.starts_with("Additive_") && f != "Additive_Ocean.xml" && f != "Additive_Dropout.xml")
      out.push_back(f.substr(9, f.size() - 13));
  return out;
}

TEST_P(StandInMapsTest, HoldsWhatItsModesAskOfAMap) {
  const std::string map = GetParam();
  const std::vector<AIGameMode> modes = menu_pairs::modesOn(map);
  load(map);
  ASSERT_EQ(errors(), 0);

  // Standing markers: on the navigation mesh, over ground above every mode's sea.
  const std::vector<Marker> markers = standingMarkers();
  ASSERT_FALSE(markers.empty());
  eng::NavWorld& nav = eng::NavWorld::of(engine);
  for (const Marker& m : markers) {
    SCOPED_TRACE(m.what + " at " + std::to_string(m.at.x) + ", " + std::to_string(m.at.y) + ", " + std::to_string(m.at.z));
    eng::NavHit hit;
    EXPECT_TRUE(nav.samplePosition(m.at, 2.0f, eng::kNavAllAreas, hit)) << "off the navigation mesh";
    const std::optional<float> ground = groundUnder(m.at);
    ASSERT_TRUE(ground.has_value()) << "nothing under it";
    for (AIGameMode mode : modes) EXPECT_GT(*ground, waterFor(mode, map)) << "under the sea of " << gameModeName(mode);
  }
  // Parachute zones: the lowest start of a paratrooper is above the ground.
  for (const ParachutingSpawnZone* z : ParachutingSpawnZone::zones) {
    const float top = z->bb.center.y + z->bb.extents.y;
    for (int c = 0; c < 5; ++c) {
      const glm::vec3 p = z->bb.center + glm::vec3(c == 1 ? 1 : c == 2 ? -1 : 0, 0, c == 3 ? 1 : c == 4 ? -1 : 0) * z->bb.extents;
      const std::optional<float> ground = groundUnder(glm::vec3(p.x, top, p.z));
      ASSERT_TRUE(ground.has_value()) << "a parachute zone over the void";
      EXPECT_GT(top - 299, *ground) << "a lowered paratrooper would start under the ground";
    }
  }

  for (AIGameMode mode : modes) {
    SCOPED_TRACE(gameModeName(mode));
    switch (mode) {
      case AIGameMode::Arena: {
        EXPECT_GE(ArenaDoor::arenaDoors.size(), 4u);
        for (const ArenaDoor* gate : ArenaDoor::arenaDoors) {
          ASSERT_NE(gate->trigger.get(), nullptr);
          EXPECT_GE(gate->trigger->spawns.size(), 3u);
        }
        EXPECT_GE(points(AITeam::None), 4u);
        EXPECT_FALSE(AI_RandomTarget::all.empty()) << "the arena's supply drops land on roaming targets";
        break;
      }
      case AIGameMode::DefendBeach: {
        EXPECT_EQ(TriggerTargetZone::getTotalCounter(), 3);
        int blues = 0, reds = 0;
        for (const auto& h : AI_CampSpot::allCampSpots)
          if (const AI_CampSpot* c = h.get()) (c->team == AITeam::Blues ? blues : reds) += c->bTeamSpecific;
        EXPECT_GE(blues, 4) << "the defenders' camp spots";
        EXPECT_GE(reds, 1) << "the attacking player's first spot";
        EXPECT_GE(points(AITeam::Reds), 4u);
        EXPECT_GE(points(AITeam::Blues), 4u);
        break;
      }
      case AIGameMode::TankAttack: {
        const auto& flags = FlagOneTimeCapture::allFlags;
        ASSERT_GE(flags.size(), 2u);
        for (size_t i = 0; i + 1 < flags.size(); ++i) EXPECT_EQ(flags[i]->nextFlag.get(), flags[i + 1]);
        EXPECT_TRUE(flags.front()->bStartActive);
        EXPECT_GE(RefereeRegistries::dropAreas(), 1);
        const FrontlineTanksSpawn* line = engine.findObjectOfType<FrontlineTanksSpawn>();
        ASSERT_NE(line, nullptr);
        ASSERT_NE(line->spawner.get(), nullptr);
        EXPECT_GE(line->spawnPoints.size(), 2u);
        EXPECT_GE(points(AITeam::Reds), 4u);
        break;
      }
      case AIGameMode::TeamDeathMatch:
        EXPECT_GE(points(AITeam::Reds), 4u);
        EXPECT_GE(points(AITeam::Blues), 4u);
        break;
      default:
        EXPECT_GE(points(AITeam::None), 4u) << "anybody's spawn points";
        break;
    }
  }

  // The referee's supply drops of every mode come down on the ground, with
  // the safe zone and without it (some modes play without one).
  spawn(standingMarkers().front().at + glm::vec3(0, 1, 0));
  loadAirDrops();
  GameMode_BR* r = referee();
  for (bool zone : {true, false}) {
    if (zone) loadZone();
    for (AIGameMode mode : modes) {
      SCOPED_TRACE(gameModeName(mode) + (zone ? " in the safe zone" : " without a safe zone"));
      for (int i = 0; i < 8; ++i) {
        const std::optional<glm::vec2> drop = supplyDrop(*r, mode);
        if (!drop) break;  // no supply plane in this mode on this map
        const std::optional<float> ground = groundUnder(glm::vec3(drop->x, 500, drop->y));
        ASSERT_TRUE(ground.has_value()) << "a drop at " << drop->x << ", " << drop->y << " falls beside the map";
        EXPECT_GT(*ground, waterFor(mode, map)) << "a drop into the sea";
      }
    }
    if (zone) unloadZone();
  }
}

INSTANTIATE_TEST_SUITE_P(BuiltIn, StandInMapsTest, testing::ValuesIn(mapFiles()),
                         [](const testing::TestParamInfo<std::string>& p) { return p.param; });

using FirstIslandTest = StandInMapsFixture;

TEST_F(FirstIslandTest, TheCoopZombiesComeFromFarFromWhereThePlayerLands) {
  load("FirstIsland");
  ASSERT_FALSE(ParachutingSpawnZone::zones.empty());
  for (int i = 0; i < 40; ++i) {
    const glm::vec3 drop = ParachutingSpawnZone::getRandomSpawnInAnyZone();
    const std::optional<float> ground = groundUnder(drop);
    ASSERT_TRUE(ground.has_value());
    const glm::vec3 landed(drop.x, *ground, drop.z);
    EXPECT_NE(SpawnPoint::GetRandomAnySpawnPointFarFrom(landed, 100, 25), nullptr)
        << "no zombie spawn point 100 m from " << landed.x << ", " << landed.z;
  }
}

}  // namespace
}  // namespace modes_test
