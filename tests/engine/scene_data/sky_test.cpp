// Sky: the hour runs and wraps, the ambient colour reaches the render settings, creation is announced.
#include "engine/engine.h"
#include "engine/scene_data/display.h"
#include "engine/scene_data/light.h"
#include "engine/scene_data/sky.h"

#include <gtest/gtest.h>

namespace {

// Runs a sky's clock through engine steps and reads the results back from the sky, the render
// settings and the sun object. The listeners are set before any component is added, because the
// announcement comes at creation and a later listener would miss it.
TEST(SkyTest, HourRunsWrapsAndDrivesAmbientAndSun) {
  eng::Engine engine;
  eng::Sky* registered = nullptr;
  eng::CloudDome* dome = nullptr;
  eng::SkyListeners::of(engine).skyCreated = [&](eng::Sky& s) { registered = &s; };
  eng::SkyListeners::of(engine).domeCreated = [&](eng::CloudDome& d) { dome = &d; };

  eng::Object* o = engine.createObject("Sky");
  eng::Object* sun = engine.createObject("Sun", o);
  sun->addComponent<eng::Light>()->type = eng::LightType::Directional;
  auto* sky = o->addComponent<eng::Sky>();
  auto* clouds = engine.createObject("Clouds", o)->addComponent<eng::CloudDome>();
  EXPECT_EQ(registered, sky) << "announced when created";
  EXPECT_EQ(dome, clouds);

  sky->sunLight = sun;
  sky->setHour(23.5f);
  sky->dayLengthMinutes = 24;  // one game hour per real minute
  // 3600 steps of 1/60 s make one real minute, so one game hour: 23.5 + 1 = 24.5, which wraps to
  // 0.5. The tolerance takes up the rounding of many small additions.
  for (int i = 0; i < 60 * 60; ++i) engine.step(1.0f / 60);
  EXPECT_NEAR(sky->hour, 0.5f, 1e-2) << "wraps past 24";
  EXPECT_FALSE(sky->isDay());

  sky->timeRuns = false;
  sky->setHour(12);
  // With the clock stopped a step leaves the hour at exactly 12, yet the render settings must hold
  // the noon colour afterwards.
  engine.step(1.0f / 60);
  EXPECT_EQ(sky->hour, 12.0f);
  EXPECT_EQ(eng::RenderSettings::of(engine).ambientSkyColor, sky->ambientSkyColor());
  EXPECT_GT(sky->ambientSkyColor().b, eng::Sky::ambientSkyColorAt(0).b) << "day is brighter than night";
  EXPECT_NEAR(sun->forward().y, -1, 1e-4) << "the noon sun shines straight down";
  sky->setHour(-1);
  EXPECT_EQ(sky->hour, 23.0f);
}

}  // namespace
