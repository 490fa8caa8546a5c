// The handling record: the eight presets as they reach the record, the
// import's one-time run, and records the physics cannot use.
#include "vehicles/handling.h"

#include "engine/engine.h"
#include "engine/log.h"

#include <gtest/gtest.h>

namespace {

// Checks how a preset is copied into a car's handling record and how unusable values in the record
// are replaced. Rig builds one car with a preset component; import selects the preset, links a new
// record to it while the car is inactive, then activates the car so that the copy runs with the
// link in place. The tests compare the resulting fields, ask for a second import, or look at
// records that never had a preset.
struct Rig {
  eng::Engine engine;
  // Members are initialised in the order they are declared, so the engine must stay above the
  // object and the preset made from it.
  eng::Object* o = engine.createObject("Car");
  ZORVAHandling* preset = o->addComponent<ZORVAHandling>();

  Handling& import(ZORVAHandler h) {
    preset->ZORVaHandler = h;
    // On an active car the new record could start before externalHandling is set and miss the
    // preset.
    o->setActive(false);
    auto* handling = o->addComponent<Handling>();
    handling->externalHandling = preset;
    o->setActive(true);  // created now: the import runs
    return *handling;
  }
};

TEST(HandlingImport, EachPresetReachesTheRecordByTheFixedRules) {
  struct Case {
    ZORVAHandler preset;
    float mass;
    glm::vec3 centreOfMass;  // the preset's y and z swapped and scaled
    float wheelMass, driveBias, travel, wheelDistance, maxVelocity, steeringLock, driveForce, steerForce;
  };
  const Case cases[] = {
      {ZORVAHandler::Parvello, 1600, {0, 0, -0.8f}, 980.325f, 0, 0.4f, 0.28f, 200, 35, 22, 150},
      {ZORVAHandler::Caldrex, 1400, {0, -0.75f, 0}, 681.325f, 0.5f, 0.35f, 0.25f, 400, 30, 30, 150},
      {ZORVAHandler::Burrowan, 3000, {0, -0.75f, 0}, 1500, 0.5f, 0.66f, 0.45f, 160, 35, 100, 150},
      {ZORVAHandler::Sleekon, 1500, {0, -0.45f, 0}, 875.075f, 0, 0.3f, 0.2f, 200, 35, 50, 150},
      {ZORVAHandler::A45_RWD, 1500, {0, -0.6f, 0.6f}, 875.075f, 0, 0.3f, 0.2f, 200, 35, 80, 200},
      {ZORVAHandler::A45_AWD, 1500, {0, -0.6f, 0.6f}, 875.075f, 0.5f, 0.3f, 0.2f, 200, 35, 80, 200},
      {ZORVAHandler::A45_FWD, 1500, {0, -0.6f, 0.6f}, 875.075f, 1, 0.3f, 0.2f, 200, 35, 80, 200},
      // A bike's wheels weigh 40 kg, and its wheel collider sits below the node.
      {ZORVAHandler::Bike, 400, {0, 0, -0.02f}, 40, 0, 0.04f, -0.06f, 400, 15, 30, 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.preset));
    // Each preset gets a fresh rig, since a record imports only once and a preset component that
    // has loaded Bike keeps its light wheels.
    Rig rig;
    const Handling& h = rig.import(c.preset);
    EXPECT_FLOAT_EQ(h.mass, c.mass);
    EXPECT_NEAR(h.centreOfMass.x, c.centreOfMass.x, 1e-5f);
    EXPECT_NEAR(h.centreOfMass.y, c.centreOfMass.y, 1e-5f);
    EXPECT_NEAR(h.centreOfMass.z, c.centreOfMass.z, 1e-5f);
    // Floats near 1000 lie about 6e-5 apart, so the 1e-5 used for the small lengths would demand
    // an exact match here.
    EXPECT_NEAR(h.wheelMass, c.wheelMass, 1e-3f);
    EXPECT_FLOAT_EQ(h.driveBias, c.driveBias);
    EXPECT_NEAR(h.suspensionDistance, c.travel, 1e-5f);
    EXPECT_NEAR(h.wheelDistance, c.wheelDistance, 1e-5f);
    EXPECT_FLOAT_EQ(h.maxVelocity, c.maxVelocity);
    EXPECT_FLOAT_EQ(h.steeringLock, c.steeringLock);
    EXPECT_FLOAT_EQ(h.driveForce, c.driveForce);
    EXPECT_FLOAT_EQ(h.steerForce, c.steerForce);
    // The same for every preset.
    EXPECT_EQ(h.gears, 5);
    EXPECT_FLOAT_EQ(h.gearSwitchPoint, 0.5f);
    EXPECT_FLOAT_EQ(h.brakeForce, 1);
    EXPECT_FLOAT_EQ(h.suspensionSpring, 50000);
    EXPECT_FLOAT_EQ(h.suspensionDamper, 5000);
    EXPECT_FLOAT_EQ(h.drag, 1);
    // What the import leaves as the template set it.
    EXPECT_FLOAT_EQ(h.downForce, 200);
    EXPECT_FLOAT_EQ(h.angularDrag, 0.5f);
    EXPECT_FLOAT_EQ(h.wheelWidthScale, 1);
  }
}

TEST(HandlingImport, ASelectorPastTheLastPresetCopiesTheColumnsAsTheyAre) {
  Rig rig;
  rig.preset->fMass = 777;
  rig.preset->nNumberOfGears = 3;
  rig.preset->nDriveType = "X";  // an unknown letter leaves the drive bias
  // The value 8 selects none of the eight presets, so no preset overwrites the columns set above
  // and they reach the record unchanged.
  const Handling& h = rig.import(static_cast<ZORVAHandler>(8));
  EXPECT_FLOAT_EQ(h.mass, 777);
  EXPECT_EQ(h.gears, 3);
  EXPECT_FLOAT_EQ(h.driveBias, 0.5f);
}

// Loading Bike leaves a mark in the preset component that loading another preset does not clear.
// Parvello then brings its own mass of 1600, but the wheels stay at 40 instead of 980.325.
TEST(HandlingImport, ABikeChosenOnceKeepsItsLightWheelsUnderAnotherPreset) {
  Rig rig;
  rig.preset->LoadHandling(ZORVAHandler::Bike);
  const Handling& h = rig.import(ZORVAHandler::Parvello);
  EXPECT_FLOAT_EQ(h.mass, 1600);
  EXPECT_FLOAT_EQ(h.wheelMass, 40);
}

TEST(HandlingImport, RunsOnceAndARecordWithoutPresetKeepsItsValues) {
  Rig rig;
  Handling& h = rig.import(ZORVAHandler::Parvello);
  EXPECT_TRUE(h.imported());
  // A value unlike the preset's 1600 shows whether the second call copies again.
  h.mass = 1234;
  h.importExternal();  // the rig asks again: nothing changes
  EXPECT_FLOAT_EQ(h.mass, 1234);

  eng::Object* plain = rig.engine.createObject("Plain");
  auto* own = plain->addComponent<Handling>();
  // These are the defaults of a record without a preset. The spring of 35000 differs from the
  // 50000 an import writes, so a stray import would show.
  EXPECT_FLOAT_EQ(own->mass, 1400);
  EXPECT_FLOAT_EQ(own->wheelMass, 100);
  EXPECT_FLOAT_EQ(own->suspensionSpring, 35000);
}

TEST(HandlingSanitize, ValuesThePhysicsCannotUseFallBackToTheDefaultsLoggedOnce) {
  eng::LogCapture log;
  eng::Engine engine;
  auto* h = engine.createObject("Bad")->addComponent<Handling>();
  h->handlingName = "Bad";
  h->mass = -5;
  h->gears = 0;
  h->maxVelocity = 0;
  // NaN compares false with everything and infinity passes a check for being positive, so both
  // need a test for finite values. The centre of mass may be negative, so its sign alone does not
  // make it unusable.
  h->steerForce = std::numeric_limits<float>::quiet_NaN();
  h->centreOfMass.y = std::numeric_limits<float>::infinity();
  // Differs from the default of 35000, so resetting every field would be noticed.
  h->suspensionSpring = 42000;  // a usable value stays
  h->sanitize();
  EXPECT_FLOAT_EQ(h->mass, 1400);
  EXPECT_EQ(h->gears, 5);
  EXPECT_FLOAT_EQ(h->maxVelocity, 200);
  EXPECT_FLOAT_EQ(h->steerForce, 150);
  EXPECT_FLOAT_EQ(h->centreOfMass.y, -0.1f);
  EXPECT_FLOAT_EQ(h->suspensionSpring, 42000);
  // A second bad value is repaired as before but adds no log line: the single error covers five
  // bad fields in the first call and this one.
  h->mass = 0;
  h->sanitize();
  EXPECT_FLOAT_EQ(h->mass, 1400);
  EXPECT_EQ(log.count(eng::LogLevel::Error), 1);
  EXPECT_TRUE(log.contains(eng::LogLevel::Error, "Handling 'Bad'"));
}

}  // namespace
