// Vehicle costs: one physics step of 20 driven jeeps on a 513 x 513
// heightfield, the vehicle physics' own step per car (allocations counted),
// the per-frame work per car, and rigging the built-in jeep.
#include "vehicles/jeep_template.h"
#include "vehicles/vehicle.h"
#include "vehicles/vehicle_manager.h"
#include "vehicles/vehicle_physics.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/scene_data/camera.h"

#include "../allocation_counter.h"
#include "driving_ground.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace {

// Jeeps on the driving ground, already rolling when the constructor returns. With a count of 0 it
// still has the manager and the bound jeep template, which is all that BM_RigTheBuiltInJeep needs.
struct Garage {
  eng::LogCapture quiet;
  eng::Engine engine;
  VehicleManager* manager = nullptr;
  std::vector<Vehicle*> cars;

  explicit Garage(int count) {
    manager = drivingGround(engine);
    manager->bindVehicle(makeJeepTemplate(engine), 0);
    for (int i = 0; i < count; ++i) {
      // Rows of five: car 0 stands at (-16, -20) and car 19 at (16, 10).
      const glm::vec3 at(static_cast<float>(i % 5) * 8 - 16, 0.6f, static_cast<float>(i / 5) * 10 - 20);
      cars.push_back(manager->spawnVehicle("Jeep1", at, {0, 0, 0})->getComponent<Vehicle>());
    }
    for (int i = 0; i < 60; ++i) step();  // settled and rolling
  }
  void drive() {
    for (Vehicle* v : cars) {
      VehiclePhysics* vp = v->getComponent<VehiclePhysics>();
      vp->controlVertical = 1;
      vp->controlHorizontal = 0.3f;
    }
  }
  // The controls are written again before every frame. The frame is as long as the fixed step that
  // drivingGround sets, 0.02 s, so each call carries one physics step.
  void step() {
    drive();
    engine.step(0.02f);
  }
};

void BM_PhysicsStep20DrivenCars(benchmark::State& state) {
  Garage g(20);
  for (auto _ : state) g.step();
  state.SetLabel("one frame with one physics step");
}
BENCHMARK(BM_PhysicsStep20DrivenCars)->Unit(benchmark::kMillisecond);

void BM_VehiclePhysicsStepPerCar(benchmark::State& state) {
  Garage g(1);
  VehiclePhysics* vp = g.cars[0]->getComponent<VehiclePhysics>();
  // The loop calls the vehicle's step directly and not Garage::drive, so these inputs are set once
  // and replace the ones left from settling.
  vp->controlVertical = 1;
  vp->controlHorizontal = 0.5f;
  // Read after the garage is built, so its allocations do not count. The difference is divided by
  // the steps: 500 allocations in 1000 steps would show as 0.5.
  const long before = g_allocations.load();
  long steps = 0;
  for (auto _ : state) {
    vp->step(0.02f);
    ++steps;
  }
  state.counters["allocs/step"] = static_cast<double>(g_allocations.load() - before) / static_cast<double>(steps);
}
BENCHMARK(BM_VehiclePhysicsStepPerCar)->Unit(benchmark::kMicrosecond);

void BM_FrameWorkPerCar(benchmark::State& state) {
  Garage g(1);
  Vehicle* v = g.cars[0];
  VehiclePhysics* vp = v->getComponent<VehiclePhysics>();
  // No physics runs between the passes, so the same car state is processed each time.
  for (auto _ : state) {
    v->update();
    vp->updateWheelVisuals(1.0f / 60.0f);
  }
}
BENCHMARK(BM_FrameWorkPerCar)->Unit(benchmark::kMicrosecond);

void BM_RigTheBuiltInJeep(benchmark::State& state) {
  Garage g(0);
  eng::Object* tmpl = g.manager->findVeheicleDefForName("Jeep1");
  for (auto _ : state) {
    // The timed part covers both the copy and its rigging. Each copy is destroyed untimed, so they
    // do not pile up in the engine.
    eng::Object* copy = g.engine.instantiateInactive(tmpl);
    g.manager->LoadVehicle(copy);
    state.PauseTiming();
    g.engine.destroyImmediate(copy);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RigTheBuiltInJeep)->Unit(benchmark::kMicrosecond);

}  // namespace
