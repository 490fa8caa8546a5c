// Trails: points laid behind a moving object, each gone after the trail's time.
#include "engine/engine.h"
#include "engine/scene_data/renderer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Moves an object frame by frame and counts the trail points alive after each phase: moving,
// standing still, not emitting, and at a position that is not a number. The phases build on each
// other, since points left by one age during the next.
TEST(TrailRenderer, LaysAPointPerStepOfMovementAndDropsThemAfterItsTime) {
  eng::Engine engine;
  eng::Object* car = engine.createObject("Wheel");
  auto* trail = car->addComponent<eng::TrailRenderer>();
  trail->time = 0.5f;
  trail->minVertexDistance = 0.5f;
  for (int f = 0; f < 60; ++f) {
    car->setPosition({f * 0.25f, 0, 0});  // a point every second frame
    engine.step(1.0f / 60.0f);
  }
  EXPECT_NEAR(trail->positionCount(), 15, 1) << "half a second of points";
  // The newest point may lag one frame, 0.25, behind the object.
  EXPECT_NEAR(trail->points().back().position.x, 59 * 0.25f, 0.3f);
  // Ten frames outlive about five of the fifteen points.
  for (int f = 0; f < 10; ++f) engine.step(1.0f / 60.0f);
  EXPECT_NEAR(trail->positionCount(), 10, 1) << "standing still lays nothing new";

  trail->emitting = false;
  car->setPosition({100, 0, 0});
  // Forty frames are 0.67 s, longer than the 0.5 s a point lives, and the jump to 100 must add
  // none.
  for (int f = 0; f < 40; ++f) engine.step(1.0f / 60.0f);
  EXPECT_EQ(trail->positionCount(), 0);

  trail->emitting = true;
  car->setPosition({std::nanf(""), 0, 0});
  engine.step(1.0f / 60.0f);
  EXPECT_EQ(trail->positionCount(), 0) << "a place that is no number lays no point";
}

}  // namespace
