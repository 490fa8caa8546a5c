// Tank and autopilot costs: the turret and gun steps, the skid test of one
// wheel, one autopilot's frame work, a look over 64 characters, and a whole
// frame of 20 autopilot tanks among 64 characters on a heightfield.
#include "vehicles/skidtrail.h"
#include "vehicles/tank_template.h"
#include "vehicles/vehicle.h"
#include "vehicles/vehicle_ai.h"
#include "vehicles/vehicle_manager.h"
#include "vehicles/vehicle_physics.h"
#include "vehicles/vehicle_services.h"

#include "characters/body/character.h"
#include "characters/body/figure.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/scene_data/camera.h"

#include "driving_ground.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// The engine owns the tanks and figures; the vector holds plain pointers that are valid only while
// the engine lives. The second argument is the total, tanks included: Field(1, 64) makes 63
// figures and Field(1, 1) makes none.
struct Field {
  eng::LogCapture quiet;
  eng::Engine engine;
  VehicleManager* manager = nullptr;
  std::vector<VehicleAI*> tanks;

  // tankCount autopilot tanks (Reds) and figures (Blues) up to 64 characters.
  Field(int tankCount, int characters) {
    declareVehicleServices();
    manager = drivingGround(engine);
    manager->bindVehicle(makeTankTemplate(engine), 1);
    for (int i = 0; i < tankCount; ++i) {
      // Rows of five, 12 m apart across and 14 m along: tank 0 stands at (-24, -21) and tank 19 at
      // (24, 21).
      const glm::vec3 at(static_cast<float>(i % 5) * 12 - 24, 0.6f, static_cast<float>(i / 5) * 14 - 21);
      eng::Object* o = manager->spawnVehicle("Tank", at, {0, 0, 0});
      auto* ai = o->addComponent<VehicleAI>();
      ai->team = AITeam::Reds;
      tanks.push_back(ai);
    }
    // Each figure nearer than the one before: a look must test every one.
    for (int i = tankCount; i < characters; ++i) {
      // With 20 tanks the radius falls from 80 m at i = 20 to 37 m at i = 63, so the figures stay
      // outside the tanks' grid, whose corners are about 32 m from the centre.
      const float a = static_cast<float>(i) * 0.7f, r = 100 - static_cast<float>(i);
      Character* c = CharacterFigure::assembleFigureBody(engine, {std::sin(a) * r, 0, std::cos(a) * r}, false);
      c->team = AITeam::Blues;
    }
    for (int i = 0; i < 30; ++i) engine.step(0.02f);
  }
};

void BM_TurretStep(benchmark::State& state) {
  Field f(1, 1);
  Vehicle* v = f.tanks[0]->v.get();
  float target = 0;
  for (auto _ : state) {
    // The target moves on each pass, so the turret is not left resting on a fixed angle. It is not
    // wrapped: pass 52 asks for 364.
    target += 7;
    v->targetTurretRot = target;
    v->rotateTurretTowardsTargetInternal(0.5f);
    benchmark::DoNotOptimize(v->lastTurrentDelta);
  }
}
BENCHMARK(BM_TurretStep);

void BM_GunStep(benchmark::State& state) {
  Field f(1, 1);
  Vehicle* v = f.tanks[0]->v.get();
  float y = -50;
  for (auto _ : state) {
    // The test comes before the increment, so the height climbs to 51 before it returns to -50.
    y = y > 50 ? -50 : y + 1;
    v->moveGunPitchTowards({0, y, 100});
  }
}
BENCHMARK(BM_GunStep);

void BM_SkidCheckPerWheel(benchmark::State& state) {
  Field f(1, 1);
  Vehicle* v = f.tanks[0]->v.get();
  eng::Object* wheel = v->GetWheel(0);
  auto* s = wheel->addComponent<Skidtrail>();
  // The trail needs the collider of the same wheel it sits on, so both are taken with index 0.
  s->wc = v->wheels[0].collider;
  for (auto _ : state) s->update();
}
BENCHMARK(BM_SkidCheckPerWheel);

void BM_AutopilotFrameWorkPerTank(benchmark::State& state) {
  Field f(1, 64);
  VehicleAI* ai = f.tanks[0];
  // One look first, so the tank can have a target before the timing starts. The timer is put off
  // after it, so that a value set by the look cannot bring the next one into the loop.
  ai->updateLook();
  ai->timeBeforeNextLook = 1e9f;  // the look is measured on its own
  for (auto _ : state) ai->update();
  state.SetLabel(ai->enemy ? "with a target" : "no target");
}
BENCHMARK(BM_AutopilotFrameWorkPerTank);

void BM_LookOver64Characters(benchmark::State& state) {
  Field f(1, 64);
  VehicleAI* ai = f.tanks[0];
  // The loop calls updateLook alone and never steps the engine, so the tank stays where it is and
  // one eye position holds for the whole run.
  ai->myEyes = ai->object()->position() + glm::vec3(0, 2, 0);
  for (auto _ : state) ai->updateLook();
}
BENCHMARK(BM_LookOver64Characters)->Unit(benchmark::kMicrosecond);

// One pass updates all 20 tanks, so the reported time has to be divided by 20 for the cost of one.
void BM_Autopilots20Among64CharactersPerFrame(benchmark::State& state) {
  Field f(20, 64);
  for (auto _ : state)
    for (VehicleAI* ai : f.tanks) ai->update();
  state.SetLabel("their frame work, looks included (one each 0.5 s)");
}
BENCHMARK(BM_Autopilots20Among64CharactersPerFrame)->Unit(benchmark::kMicrosecond);

void BM_Frame20AutopilotTanksAmong64Characters(benchmark::State& state) {
  Field f(20, 64);
  for (auto _ : state) f.engine.step(0.02f);
  state.SetLabel("whole frame: physics, bodies and autopilots");
}
BENCHMARK(BM_Frame20AutopilotTanksAmong64Characters)->Unit(benchmark::kMillisecond);

}  // namespace
