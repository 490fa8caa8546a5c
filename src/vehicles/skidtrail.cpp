// The skid mark's frame test on the wheel's ground contact, the routine that
// lays a new mark under the wheel, the end of a mark, and the tyre smoke.
#include "vehicles/skidtrail.h"

#include "vehicles/template_parts.h"
#include "vehicles/vehicle_physics.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/render/primitives.h"
#include "engine/scene_data/particles.h"
#include "engine/scene_data/renderer.h"

#include <cmath>

// Lays marks and tyre smoke for one wheel, driven by the slip that update reads each frame. The
// first slipping frame starts the StartSkidTrail routine, which finds the template by name and
// hangs a copy under the wheel; the first frame without slip calls EndSkidTrail, which leaves that
// copy on the ground. Two flags carry the state: isSkiding follows the slip test, skidding_ says
// that the routine has begun a mark that is not yet ended.
eng::Object* makeSkidTrailTemplate(eng::Engine& engine) {
  eng::Object* t = engine.createTemplate(Skidtrail::kResource);
  eng::Object* strip = vehicle_parts::box(engine, "strip", t, {0, 0, 0.5f}, {0.3f, 0.01f, 1.0f},
                                          vehicle_parts::colour("SkidMark", {0.05f, 0.05f, 0.05f, 1}));
  (void)strip;
  return t;
}

eng::Object* findVehicleResource(eng::Engine& engine, std::string_view name) {
  eng::Object* found = nullptr;
  engine.forEachObjectIncludingTemplates([&](eng::Object* o) {
    // The walk is not cut short, so the null test is what keeps the first match when several
    // templates share the name.
    if (!found && o->isTemplate() && !o->parent() && o->name() == name) found = o;
  });
  return found;
}

void Skidtrail::onStart() {
  if (eng::ParticleSystem* smoke = skidParticles.get()) smoke->stop();
  else eng::logWarning("{}: no particle system found on car to generate smoke particles", object()->name());
}

void Skidtrail::update() {
  const eng::WheelCollider* wheel = wc.get();
  if (!wheel) return;
  eng::WheelHit hit;
  // A wheel in the air keeps both slips at 0, so losing the ground ends the mark like regained
  // grip does.
  float forward = 0, side = 0;
  if (wheel->getGroundHit(hit)) {
    forward = hit.forwardSlip;
    side = hit.sidewaysSlip;
  }
  if (std::fabs(forward) >= VehiclePhysics::SlipLimit || std::fabs(side) >= VehiclePhysics::SlipLimit) {
    if (!isSkiding) {
      startRoutine(StartSkidTrail(), "StartSkidTrail");
      isSkiding = true;
    }
    EmitTyreSmoke();
  } else {
    if (isSkiding) EndSkidTrail();
    isSkiding = false;
  }
}

eng::Routine Skidtrail::StartSkidTrail() {
  if (!wc) co_await eng::nextFrame();
  // Set before the lookup, so with no resource EmitTyreSmoke does not start the routine again on
  // each slipping frame.
  skidding_ = true;
  eng::Engine& engine = object()->engine();
  const eng::Object* resource = findVehicleResource(engine, kResource);
  if (!resource) {
    if (!warnedNoResource_) eng::logWarning("{}: no resource \"{}\"; no skid marks", object()->name(), kResource);
    warnedNoResource_ = true;
    co_return;
  }
  m_SkidTrail = engine.instantiate(resource, object());
  while (!m_SkidTrail) co_await eng::nextFrame();
  const eng::WheelCollider* wheel = wc.get();
  eng::Object* mark = m_SkidTrail.get();
  mark->setLocalPosition({0, wheel ? -wheel->radius : 0.0f, 0});
  mark->setLocalScale({1, 1, 1});
  // The half turn about x sends z to -z: the strip spanning 0 to 1 in the template spans 0 to -1
  // here.
  mark->setRotation(glm::angleAxis(glm::radians(180.0f), glm::vec3(1, 0, 0)));
}

void Skidtrail::EndSkidTrail() {
  if (!wc || !skidding_) return;
  skidding_ = false;
  if (eng::Object* mark = m_SkidTrail.get()) {
    // Detached first, or the finished mark would go on moving with the wheel until it is
    // destroyed.
    mark->setParent(nullptr, true);
    object()->engine().destroy(mark, kMarkLifetime);
  }
  m_SkidTrail.reset();
}

void Skidtrail::EmitTyreSmoke() {
  eng::ParticleSystem* smoke = skidParticles.get();
  if (!smoke) return;
  const eng::WheelCollider* wheel = wc.get();
  smoke->object()->setPosition(object()->position() + object()->up() * (wheel ? wheel->radius : 0.0f));
  smoke->emit(1);
  if (!skidding_) startRoutine(StartSkidTrail(), "StartSkidTrail");
}
