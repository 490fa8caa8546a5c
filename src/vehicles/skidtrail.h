#pragma once
// A skid mark behind a wheel: while the wheel slips past the physics' slip
// limit a copy of the "SkidTrail" resource lies flat under it (one per spell
// of slipping) and tyre smoke rises; the finished mark stays on the ground
// for 10 s. The built-in "SkidTrail" resource is a dark flat strip.

#include "engine/handle.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace eng {
class Engine;
class ParticleSystem;
class WheelCollider;
}  // namespace eng

class Skidtrail : public eng::Component {
  ENG_TYPE(Skidtrail, eng::Component)

 public:
  static constexpr const char* kResource = "SkidTrail";
  static constexpr float kMarkLifetime = 10;

  eng::Handle<eng::ParticleSystem> skidParticles;
  eng::Handle<eng::WheelCollider> wc;
  eng::Handle<eng::Object> m_SkidTrail;
  bool isSkiding = false;

  bool skidding() const { return skidding_; }

  void onStart() override;
  void update() override;
  eng::Routine StartSkidTrail();
  void EndSkidTrail();
  void EmitTyreSmoke();

 private:
  bool skidding_ = false;
  bool warnedNoResource_ = false;
};

// The built-in "SkidTrail" resource: a template (in no scene) of a dark strip
// 0.3 m wide and 1 m long lying in its own x-z plane.
eng::Object* makeSkidTrailTemplate(eng::Engine& engine);
// A template with no parent of that name; none when there is no such resource.
eng::Object* findVehicleResource(eng::Engine& engine, std::string_view name);
