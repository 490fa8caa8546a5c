// The spawn marker: the chance draw over seeded map starts, the retry while
// the vehicle scene is not loaded, custom health and the autopilot the new
// vehicle finds at its start, unknown names, and the network rule.
#include "vehicle_fixture.h"

#include "vehicles/drive_plan.h"
#include "vehicles/vehicle_ai.h"
#include "vehicles/vehicle_spawner.h"

#include "core/running_game.h"

#include "engine/random.h"
#include "engine/render/primitives.h"
#include "engine/scene_data/renderer.h"

namespace {

using vehicle_test::VehicleTest;

// Builds on the shared vehicle fixture: a test places markers with marker(), lets time pass with
// frame(), frames() or seconds(), then counts the result with vehicles().
class VehicleSpawnerTest : public VehicleTest {
 protected:
  // netState is static and outlives the test, so it is put back here, where an ASSERT that leaves
  // a test early cannot skip it.
  ~VehicleSpawnerTest() override { RunningGame::netState = 0; }

  // A marker set up in the scene the way a map has it, then created.
  VehicleSpawner* marker(const glm::vec3& at, const std::function<void(VehicleSpawner&)>& setUp = {}) {
    eng::Object* o = engine.createObject("VehicleSpawner");
    // The object stays inactive until setUp has run, so the marker finds its fields filled in when
    // activation starts it. Activating first would let it start with default values.
    o->setActive(false);
    o->setPosition(at);
    // The spawned vehicle is expected to take over this yaw of 45 degrees.
    o->setEulerAngles({0, 45, 0});
    o->addComponent<eng::MeshFilter>()->setSharedMesh(eng::primitiveMesh(eng::PrimitiveType::Sphere));
    o->addComponent<eng::MeshRenderer>();
    o->addComponent<eng::SphereCollider>();
    auto* s = o->addComponent<VehicleSpawner>();
    if (setUp) setUp(*s);
    o->setActive(true);
    return s;
  }
  size_t vehicles() const { return engine.findObjectsOfType<Vehicle>().size(); }
};

TEST_F(VehicleSpawnerTest, AChanceOfThreeTenthsSpawnsInAboutThreeStartsOfTenAndNoChanceAlways) {
  for (const bool chance : {true, false}) {
    SCOPED_TRACE(chance ? "chance on" : "chance off");
    int spawned = 0;
    // At a chance of 0.3, 200 starts give 60 spawns on average with a standard deviation of about
    // 6.5, so the open range 40 to 80 leaves roughly three deviations each way. With the switch
    // off, chanceToSpawn is still 0.3 and must be ignored.
    for (uint32_t seed = 1; seed <= 200; ++seed) {
      eng::random().seed(seed);
      marker({0, 50, 0}, [&](VehicleSpawner& s) {
        s.wantedName = "Jeep1";
        s.hasChanceToSpawn = chance;
        s.chanceToSpawn = 0.3f;
      });
      frames(8);
      spawned += static_cast<int>(vehicles());
      // The marker survives its own spawn, so both are destroyed, and the extra frame lets the
      // removals take effect. Leftovers would be counted again under the next seed.
      for (Vehicle* v : engine.findObjectsOfType<Vehicle>()) engine.destroy(v->object());
      for (VehicleSpawner* m : engine.findObjectsOfType<VehicleSpawner>()) engine.destroy(m->object());
      frame();
    }
    if (chance) {
      EXPECT_GT(spawned, 40);
      EXPECT_LT(spawned, 80);
    } else {
      EXPECT_EQ(spawned, 200);
    }
  }
}

TEST_F(VehicleSpawnerTest, SpawnsAfterATenthOfASecondAtTheMarkerWhichLosesItsMeshAndCollider) {
  VehicleSpawner* s = marker({5, 50, 7}, [](VehicleSpawner& m) { m.networkedSpawnID = 12; });
  // One frame is enough to strip the marker but shorter than the spawn delay; the 0.15 seconds
  // that follow carry it past the tenth of a second.
  frame();
  EXPECT_EQ(s->object()->getComponent<eng::MeshRenderer>(), nullptr);
  EXPECT_EQ(s->object()->getComponent<eng::Collider>(), nullptr);
  EXPECT_EQ(vehicles(), 0u);
  seconds(0.15f);
  ASSERT_EQ(vehicles(), 1u);
  Vehicle* v = engine.findObjectOfType<Vehicle>();
  // No wantedName was set, so this also pins the default vehicle.
  EXPECT_EQ(v->object()->getComponent<Handling>()->handlingName, "Tank");
  EXPECT_EQ(v->networkedID, 12);
  EXPECT_NEAR(v->object()->eulerAngles().y, 45, 0.01f);
  EXPECT_FLOAT_EQ(v->curHealth, Vehicle::TANK_HEALTH);
  EXPECT_EQ(v->vehAI, nullptr);
  EXPECT_TRUE(s->object()->activeInHierarchy()) << "the marker stays for later waves";
}

TEST_F(VehicleSpawnerTest, ACustomHealthAndAnAutopilotAreInPlaceWhenTheTankStarts) {
  marker({0, 50, 0}, [](VehicleSpawner& m) {
    m.hasCustomHealth = true;
    m.customHealth = 600;
    m.hasAI = true;
    m.team = AITeam::Reds;
    m.forcedBeh = TankBehaviour::TankForceForwarDRive;
  });
  seconds(0.2f);
  Vehicle* v = engine.findObjectOfType<Vehicle>();
  ASSERT_NE(v, nullptr);
  EXPECT_FLOAT_EQ(v->curHealth, 600);
  ASSERT_NE(v->vehAI, nullptr);
  EXPECT_EQ(v->vehAI, v->object()->getComponent<VehicleAI>());
  EXPECT_EQ(v->vehAI->team, AITeam::Reds);
  EXPECT_EQ(v->vehAI->forcedBeh, TankBehaviour::TankForceForwarDRive);
  // The list is static, so a size of 1 shows that the autopilot registered once and that no
  // earlier test left an entry.
  EXPECT_EQ(VehicleAI::vehicleAIs.size(), 1u);
}

TEST_F(VehicleSpawnerTest, WithoutAManagerItRetriesEveryQuarterSecondAndSpawnsOnce) {
  // Removed at once rather than at the end of a frame, because the marker must find no manager on
  // its first try.
  engine.destroyImmediate(manager->object());
  ASSERT_EQ(VehicleManager::Singleton, nullptr);
  marker({0, 50, 0}, [](VehicleSpawner& m) { m.wantedName = "Jeep1"; });
  seconds(1);
  EXPECT_EQ(vehicles(), 0u);
  eng::Object* m = engine.createObject("VehicleManager");
  m->setActive(false);
  m->addComponent<VehicleManager>()->bindVehicle(makeJeepTemplate(engine), 0);
  m->setActive(true);
  // Longer than one retry interval of 0.25 seconds, so a retry falls inside it wherever the cycle
  // stood. The further second shows that the retries end after a success.
  seconds(0.3f);
  EXPECT_EQ(vehicles(), 1u);
  seconds(1);
  EXPECT_EQ(vehicles(), 1u);
}

TEST_F(VehicleSpawnerTest, AnUnknownNameSpawnsNothingAndLogsNothing) {
  marker({0, 50, 0}, [](VehicleSpawner& m) { m.wantedName = "Hovercraft"; });
  log.clear();
  seconds(0.5f);
  EXPECT_EQ(vehicles(), 0u);
  for (const auto& e : log.entries()) EXPECT_EQ(e.message.find("Hovercraft"), std::string::npos) << e.message;
}

TEST_F(VehicleSpawnerTest, InANetworkGameOnlyMarkersMeantForItSpawn) {
  RunningGame::netState = 2;
  VehicleSpawner* offline = marker({0, 50, 0}, [](VehicleSpawner& m) { m.wantedName = "Jeep1"; });
  // The marker's object is expected to be destroyed, so a handle is kept: it can still be asked
  // whether the object lives, while the raw pointer would dangle.
  const eng::Handle<eng::Object> offlineObject(offline->object());
  marker({20, 50, 0}, [](VehicleSpawner& m) {
    m.wantedName = "Jeep1";
    m.bAlsoForMultiplayer = true;
  });
  seconds(0.3f);
  EXPECT_FALSE(offlineObject.alive());
  ASSERT_EQ(vehicles(), 1u);
  // The markers stand at x 0 and x 20, so the position tells which of them spawned.
  EXPECT_NEAR(engine.findObjectOfType<Vehicle>()->object()->position().x, 20, 0.5f);
}

TEST(VehicleOption, OnlyTheBuiltInVehiclesGoOnlyOnAGeneratedIsland) {
  struct Case {
    const char* name;
    const char* map;
    const char* problem;  // a part of the text, "" for none
  };
  for (const Case& c : {Case{"Jeep1", "RandomIsland-1234", ""}, Case{"Tank", "DoubleIsland-7", ""},
                        Case{"NoSuchCar", "RandomIsland-1234", "no vehicle is called 'NoSuchCar'; the vehicles: Jeep1, Tank"},
                        Case{"jeep1", "RandomIsland-1234", "no vehicle is called"},  // names match exactly
                        Case{"Jeep1", "FirstIsland", "'FirstIsland' is no generated island"}}) {
    const std::string problem = vehicleOptionProblem(c.name, c.map);
    // A valid pair is compared as a whole, because a search for an empty part would succeed in any
    // text.
    if (*c.problem == '\0') EXPECT_EQ(problem, "") << c.name << " on " << c.map;
    else EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
  }
}

}  // namespace
