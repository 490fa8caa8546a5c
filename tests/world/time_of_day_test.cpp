// The time-of-day service: the sky and dome registering, the stray lights
// switched off, the setters with and without their targets, the sky colour
// the rest of the game reads, and the release with the scene.
#include "world_services_fixture.h"

using namespace world_test;

// Follows the world services from registration through loading and use to release. A service is
// looked up by its class name, publishes itself through a static singleton and brings in an
// additive scene. For the time of day, the sky and cloud dome in that scene then register with the
// service, and only from then on do its setters have a target. Unloading reverses this, so code
// that reads the sky colour must cope with there being none.
TEST_F(WorldServices, TheWorldsOwnServicesTakeTheStandInsPlaces) {
  for (const char* name : {"System_Water", "System_TimeOfDay", "System_Weather", "System_Clouds"}) {
    SCOPED_TRACE(name);
    const SystemClass* cls = SystemClasses::FindByName(name);
    ASSERT_NE(cls, nullptr);
    EXPECT_FALSE(cls->placeholder);
    EXPECT_EQ(SystemClasses::GroupOf(*cls->type), SystemGroup::Game);
  }
  // typeOf returns a reference to a type record, so comparing addresses asks whether it is the
  // very same class, not merely one of the same name.
  EXPECT_EQ(SystemClasses::FindByName("System_Water")->type, &eng::typeOf<System_Water>());
  EXPECT_EQ(SystemClasses::FindByName("System_TimeOfDay")->type, &eng::typeOf<System_TimeOfDay>());
  EXPECT_EQ(SystemClasses::FindByName("System_Clouds")->type, &eng::typeOf<System_Clouds>());
}

TEST_F(WorldServices, EachServiceLoadsItsSceneAndReleasesItWithItsSingleton) {
  struct Case {
    const char* service;
    const char* scene;
    // A function rather than a stored value, because the singleton is read twice: once after
    // loading and again after the release.
    std::function<bool()> published;
  };
  const Case cases[] = {
      {"System_Water", "Additive_Water", [] { return System_Water::singleton != nullptr; }},
      {"System_TimeOfDay", "Additive_TimeOfDay", [] { return System_TimeOfDay::singleton != nullptr; }},
      {"System_Clouds", "Additive_Clouds", [] { return System_Clouds::singleton != nullptr; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.service);
    load(c.service);
    EXPECT_TRUE(c.published());
    EXPECT_NE(engine.sceneByName(c.scene), nullptr);
    // Only the settings service is kept, so the next case starts without the service tested before
    // it.
    Core::UnloadAllSystemsExcept({&eng::typeOf<System_Settings>()});
    EXPECT_FALSE(c.published());
    EXPECT_EQ(engine.sceneByName(c.scene), nullptr);
  }
}

TEST_F(WorldServices, TheSkyRegistersAndOnlyItsOwnSunLightsTheScene) {
  eng::Object* strayA = engine.createObject("Directional light");
  eng::Object* strayB = engine.createObject("Directional Light");
  eng::Object* other = engine.createObject("Directional lamp");
  // Called directly so the test can act in the gap where the singleton already exists but its
  // scene has not finished loading.
  Core::LoadSystem<System_TimeOfDay>();
  System_TimeOfDay& tod = *System_TimeOfDay::singleton;
  // The scene is still loading: the setters have nothing to set yet.
  tod.SetTime(3);
  tod.SetClouds(false);
  tod.SetCloudsShadow(0.9f);
  tod.SetFogColor(eng::Color::red);
  tod.SetFogDensity(0.2f);
  EXPECT_FALSE(tod.tod.alive());
  EXPECT_FALSE(System_TimeOfDay::ambientSkyColor());
  EXPECT_TRUE(strayA->activeSelf());

  // Gives the scene time to finish and its sky and dome to register. The stray lights go off in
  // this step too: both spellings of "light" match, while "lamp" does not.
  frames(2);
  ASSERT_TRUE(tod.tod.alive());
  ASSERT_TRUE(tod.clouds.alive());
  EXPECT_FALSE(strayA->activeSelf());
  EXPECT_FALSE(strayB->activeSelf());
  EXPECT_TRUE(other->activeSelf());
  EXPECT_NE(tod.tod->hour, 3.0f) << "the early call was dropped";
}

TEST_F(WorldServices, TimeOfDaySettersReachTheSkyAndTheDome) {
  load("System_TimeOfDay");
  System_TimeOfDay& service = *System_TimeOfDay::singleton;
  eng::Sky& sky = *service.tod;
  eng::CloudDome& dome = *service.clouds;
  // Stops the clock, so the hour read back is the one just set.
  sky.timeRuns = false;

  struct Hour {
    float set;
    float read;
  };
  // Hours wrap at 24: 24 reads back as 0, and 25.5 as 25.5 - 24 = 1.5.
  for (const Hour& h : {Hour{6, 6}, Hour{19, 19}, Hour{0, 0}, Hour{24, 0}, Hour{25.5f, 1.5f}}) {
    service.SetTime(h.set);
    EXPECT_FLOAT_EQ(sky.hour, h.read) << h.set;
    // The expected colour comes from the sky's own function at the wrapped hour. This checks that
    // the service and the applier hook pass on that colour, not what the colour is.
    const glm::vec4 c = eng::Sky::ambientSkyColorAt(h.read);
    EXPECT_EQ(System_TimeOfDay::ambientSkyColor(), (eng::Color{c.r, c.g, c.b, c.a}));
    EXPECT_EQ(applierHooks.timeOfDayAmbientColor(), System_TimeOfDay::ambientSkyColor());
  }
  // Holds the colour for 1.5, the last hour set by the loop.
  const auto night = System_TimeOfDay::ambientSkyColor();
  service.SetTime(12);
  EXPECT_NE(System_TimeOfDay::ambientSkyColor(), night) << "night and noon differ";

  service.SetClouds(false);
  EXPECT_FALSE(dome.object()->activeSelf());
  service.SetClouds(true);
  EXPECT_TRUE(dome.object()->activeSelf());
  service.SetCloudsShadow(0.25f);
  EXPECT_FLOAT_EQ(dome.shadowStrength, 0.25f);
  service.SetFogColor(eng::Color{0.1f, 0.2f, 0.3f, 1});
  EXPECT_EQ(sky.fogColor, glm::vec4(0.1f, 0.2f, 0.3f, 1));
  service.SetFogDensity(0.05f);
  EXPECT_FLOAT_EQ(sky.fogDensity, 0.05f);
}

TEST_F(WorldServices, AfterTheUnloadTheSkyIsGoneAndANewSkyTouchesNothing) {
  load("System_TimeOfDay");
  Core::UnloadSystem<System_TimeOfDay>();
  EXPECT_EQ(System_TimeOfDay::singleton, nullptr);
  EXPECT_FALSE(System_TimeOfDay::ambientSkyColor());
  EXPECT_FALSE(applierHooks.timeOfDayAmbientColor());
  // The frame that follows gives this sky its chance to register. With no singleton present it
  // must do so without failing, and the colour must stay empty.
  engine.createObject("LateSky")->addComponent<eng::Sky>();  // no service to register with
  frame();
  EXPECT_FALSE(System_TimeOfDay::ambientSkyColor());
}
