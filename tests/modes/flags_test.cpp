// Capture flags and the tank front line: who captures a flag (the height and
// distance bounds, owners, the dead, the first of two), what a capture
// changes (spawn points, the next flag, the counts), flags online, the
// attack-mode decoration, and the front line's places and timetable.
#include "modes_fixture.h"

#include "modes/flag_one_time_capture.h"
#include "modes/frontline_tanks_spawn.h"
#include "modes/referee_registries.h"

#include "core/running_game.h"
#include "core/scene_play.h"
#include "vehicles/tank_template.h"
#include "vehicles/vehicle.h"
#include "vehicles/vehicle_manager.h"
#include "vehicles/vehicle_services.h"
#include "vehicles/vehicle_spawner.h"

#include <gtest/gtest.h>

#include <set>

namespace modes_test {
namespace {

class FlagsTest : public ModesTest {
 protected:
  ~FlagsTest() override {
    RunningGame::reset();
    Scene_Play::prefs_singleplayer_gamemode_id = AIGameMode::Deathmatch;
    Vehicle::allVehs.clear();
  }

  // A flag of the Blues at p, its area and start state set before it is created.
  FlagOneTimeCapture* flag(const glm::vec3& p, std::vector<SpawnPoint*> area = {}, bool startActive = true,
                           const char* name = "Flag") {
    eng::Object* o = engine.createObject(name);
    o->setActive(false);
    o->setPosition(p);
    auto* f = o->addComponent<FlagOneTimeCapture>();
    f->startOwner = AITeam::Blues;
    f->bStartActive = startActive;
    for (SpawnPoint* s : area) f->areaSpawnpoints.emplace_back(s);
    o->setActive(true);
    return f;
  }
  SpawnPoint* point(const glm::vec3& p, AITeam team) { return SpawnPoint::place(engine, p, team); }
};

TEST_F(FlagsTest, WhoCapturesAFlag) {
  // The character stands at the origin; the flag is put at minus the offset.
  struct Case {
    const char* what;
    glm::vec3 offset;  // character minus flag
    AITeam team;
    bool alive;
    bool captures;
  } cases[] = {
      {"beside it", {3, 0, 4}, AITeam::Reds, true, true},
      {"2 m below: the lower bound is exclusive", {0, -2, 0}, AITeam::Reds, true, false},
      {"just above the lower bound", {0, -1.9f, 0}, AITeam::Reds, true, true},
      {"5 m above: the upper bound is exclusive", {0, 5, 0}, AITeam::Reds, true, false},
      {"just below the upper bound", {0, 4.9f, 0}, AITeam::Reds, true, true},
      {"10 m off: the radius is exclusive", {6, 0, 8}, AITeam::Reds, true, false},
      {"9.9 m off", {0, 0, 9.9f}, AITeam::Reds, true, true},
      {"height does not count in the radius", {0, 4.9f, 9.9f}, AITeam::Reds, true, true},
      {"the owners never capture", {0, 0, 0}, AITeam::Blues, true, false},
      {"the dead never capture", {0, 0, 0}, AITeam::Reds, false, false},
      {"any other side captures", {1, 0, 0}, AITeam::Zombies, true, true},
  };
  Character* ch = bot({0, 0, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ch->team = c.team;
    ch->health = c.alive ? 100.0f : 0.0f;
    ch->object()->setPosition({0, 0, 0});
    FlagOneTimeCapture* f = flag(-c.offset);
    EXPECT_EQ(f->testCapture(), c.captures);
    EXPECT_EQ(f->captured, c.captures);
    EXPECT_EQ(f->object()->activeSelf(), !c.captures);
    engine.destroyImmediate(f->object());
  }
}

TEST_F(FlagsTest, ACaptureHandsTheAreaToTheFirstCapturerAndWakesTheNextFlag) {
  floor(0);
  // Without flags: everything counts as captured, and nothing is there.
  EXPECT_TRUE(RefereeRegistries::flags.allTriggered());
  EXPECT_FALSE(RefereeRegistries::flags.anyTrigger());
  EXPECT_EQ(RefereeRegistries::flags.total(), 0);

  SpawnPoint* redBase = point({-50, 0, 0}, AITeam::Reds);
  SpawnPoint* a1 = point({5, 0, 0}, AITeam::Blues);
  SpawnPoint* a2 = point({-5, 0, 0}, AITeam::Blues);
  SpawnPoint* b1 = point({45, 0, 0}, AITeam::Blues);
  FlagOneTimeCapture* first = flag({0, 0, 0}, {a1, a2}, true, "Flag1");
  FlagOneTimeCapture* second = flag({40, 0, 0}, {b1}, false, "Flag2");
  first->nextFlag = second;
  EXPECT_FALSE(b1->object()->activeSelf());  // the second flag's area sleeps
  EXPECT_TRUE(a1->object()->activeSelf());
  EXPECT_EQ(RefereeRegistries::flags.total(), 2);
  EXPECT_FALSE(RefereeRegistries::flags.allTriggered());

  // Two of other sides reach the first flag in the same second: the first
  // listed takes it; the test runs once a second.
  bot({1, 0.1f, 1}, AITeam::Reds);
  bot({-1, 0.1f, 1}, AITeam::Zombies);
  seconds(0.9f);
  EXPECT_FALSE(first->captured);
  seconds(0.2f);
  ASSERT_TRUE(first->captured);
  EXPECT_FALSE(first->object()->activeSelf());
  EXPECT_EQ(toasts, std::vector<std::string>{FlagOneTimeCapture::kCapturedToast});
  EXPECT_EQ(logLines("flag Flag1 captured by Reds").size(), 1u);
  // The Reds give up their base for the flag's area; the next area wakes.
  EXPECT_EQ(SpawnPoint::dict[AITeam::Reds], (std::vector<SpawnPoint*>{a1, a2}));
  EXPECT_EQ(SpawnPoint::dict[AITeam::Blues], std::vector<SpawnPoint*>{b1});
  EXPECT_EQ(redBase->team, AITeam::Reds);  // the point itself stays, unlisted
  EXPECT_TRUE(b1->object()->activeSelf());
  EXPECT_EQ(RefereeRegistries::flags.triggered(), 1);
  seconds(3);
  EXPECT_TRUE(SpawnPoint::dict[AITeam::Zombies].empty());
  EXPECT_EQ(RefereeRegistries::flags.total(), 2);  // captured flags keep counting

  // The second flag, captured, completes the chain.
  EXPECT_TRUE(second->testCapture() == false);
  Character::chars.front()->object()->setPosition({40, 0.1f, 0});
  EXPECT_TRUE(second->testCapture());
  EXPECT_TRUE(RefereeRegistries::flags.allTriggered());
}

TEST_F(FlagsTest, FlagsAndFrontLinesRemoveThemselvesOnline) {
  RunningGame::netState = 2;
  eng::Handle<FlagOneTimeCapture> f = flag({0, 0, 0});
  eng::Object* far = engine.createObject("Far");
  eng::Handle<FrontlineTanksSpawn> line = engine.createObject("Line")->addComponent<FrontlineTanksSpawn>();
  line->other = far;
  frame();
  EXPECT_FALSE(f);
  EXPECT_FALSE(RefereeRegistries::flags.anyTrigger());
  EXPECT_FALSE(line);
  EXPECT_EQ(engine.find("Far"), nullptr);
}

TEST_F(FlagsTest, AttackModeDecorationShowsOnlyInThatMode) {
  for (const AIGameMode mode : {AIGameMode::DefendBeach, AIGameMode::TankAttack}) {
    Scene_Play::prefs_singleplayer_gamemode_id = mode;
    eng::Object* o = engine.createObject("Decoration");
    o->addComponent<FlagScript>();
    frame();
    EXPECT_EQ(o->activeSelf(), mode == AIGameMode::DefendBeach) << gameModeName(mode);
  }
}

class FrontLineTest : public FlagsTest {
 protected:
  // A line from (0, 0, -len) to this object at the origin, with a tank
  // spawner, started.
  FrontlineTanksSpawn* line(float len) {
    eng::Object* far = engine.createObject("FarEnd");
    far->setPosition({0, 0.5f, -len});
    eng::Object* s = engine.createObject("Spawner");
    s->setActive(false);
    spawner = s->addComponent<VehicleSpawner>();
    spawner->wantedName = "Tank";
    spawner->setEnabled(false);
    s->setActive(true);
    eng::Object* o = engine.createObject("FrontLine");
    o->setPosition({0, 0.5f, 0});
    auto* l = o->addComponent<FrontlineTanksSpawn>();
    l->other = far;
    l->spawner = spawner;
    frame();
    return l;
  }
  VehicleSpawner* spawner = nullptr;
};

TEST_F(FrontLineTest, PlacesLieEvenlyBetweenTheEndsAndAShortLineHasOne) {
  struct Case {
    float len;
    std::vector<float> z;  // the places along the line
  } cases[] = {
      {12, {-12, -8, -4, 0}},
      {60.5f, {}},  // 20 places, checked below
      {5.9f, {0}},  // under 6 m: one place, at the line's own object
      {0, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.len);
    FrontlineTanksSpawn* l = line(c.len);
    if (c.z.empty()) {
      ASSERT_EQ(l->spawnPoints.size(), 20u);
      EXPECT_FLOAT_EQ(l->spawnPoints.front().pt.z, -c.len);
      EXPECT_FLOAT_EQ(l->spawnPoints.back().pt.z, 0);
      EXPECT_GE(l->spawnPoints[1].pt.z - l->spawnPoints[0].pt.z, 3.0f);
    } else {
      ASSERT_EQ(l->spawnPoints.size(), c.z.size());
      for (size_t i = 0; i < c.z.size(); ++i) EXPECT_NEAR(l->spawnPoints[i].pt.z, c.z[i], 1e-4f);
    }
    engine.destroyImmediate(l->object());
  }
}

TEST_F(FrontLineTest, TanksFillEveryPlaceBeforeAnyGetsASecond) {
  declareVehicleServices();
  eng::Object* m = engine.createObject("VehicleManager");
  m->setActive(false);
  auto* manager = m->addComponent<VehicleManager>();
  manager->bindVehicle(makeTankTemplate(engine), 1);
  m->setActive(true);
  FrontlineTanksSpawn* l = line(12);
  ASSERT_EQ(l->spawnPoints.size(), 4u);
  std::vector<int> places;  // the place each tank took
  for (int i = 0; i < 6; ++i) {
    std::vector<int> before;
    for (const TankSpawnPt& p : l->spawnPoints) before.push_back(p.timesUsed);
    l->doSpawn(400);
    for (size_t p = 0; p < 4; ++p)
      if (l->spawnPoints[p].timesUsed != before[p]) places.push_back(static_cast<int>(p));
  }
  ASSERT_EQ(places.size(), 6u);
  EXPECT_EQ(std::set<int>(places.begin(), places.begin() + 4).size(), 4u);
  // The sixth goes to one of the three places still used once.
  EXPECT_NE(places[5], places[4]);
  // Each tank stands at its place with the health it was sent with.
  frame();
  const std::vector<Vehicle*> tanks = engine.findObjectsOfType<Vehicle>();
  ASSERT_EQ(tanks.size(), 6u);
  for (const Vehicle* v : tanks) EXPECT_EQ(v->startHealth, 400);
  EXPECT_TRUE(spawner->hasCustomHealth);
  EXPECT_EQ(logLines("front line: tank 6 at place ").size(), 1u);
}

TEST_F(FrontLineTest, TheTimetableSendsSeventeenTanks) {
  FrontlineTanksSpawn* l = line(60);
  (void)l;
  auto lines = [this] { return logLines("front line: tank "); };
  frame(0.5f);
  EXPECT_TRUE(lines().empty());
  frame(0.6f);
  EXPECT_EQ(lines().size(), 3u);
  for (int i = 0; i < 1700; ++i) frame(0.1f);
  const std::vector<std::string> all = lines();
  ASSERT_EQ(all.size(), 17u);
  const int health[] = {10, 10, 10, 400, 400, 400, 400, 400, 400, 400, 400, 1200, 1200, 1200, 2000, 2000, 2000};
  for (size_t i = 0; i < all.size(); ++i) {
    EXPECT_TRUE(all[i].starts_with("front line: tank " + std::to_string(i + 1) + " at place ")) << all[i];
    EXPECT_TRUE(all[i].ends_with(", health " + std::to_string(health[i]))) << all[i];
  }
}

}  // namespace
}  // namespace modes_test
