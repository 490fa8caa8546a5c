#pragma once
// The --vehicle option: once the world is ready the named vehicle is spawned
// 2 m above the island's main point with the local player at the wheel. A
// headless run drives it by a fixed plan (1 s idle, 5 s throttle, 3 s also
// full right steer, then full reverse until it stops) and logs the result.
// An armed vehicle keeps its turret on the hull's heading meanwhile, then
// turns it 90 degrees right of the hull and, once it is on target, fires
// until three shells are out.

#include "engine/handle.h"
#include "engine/object.h"

#include <string>

class Character;
class VehiclePhysics;

class DrivePlan : public eng::Component {
  ENG_TYPE(DrivePlan, eng::Component)

 public:
  static constexpr float kIdleEnd = 1, kThrottleEnd = 6, kSteerEnd = 9, kGiveUp = 20;
  static constexpr float kStoppedKmh = 1;
  static constexpr float kTurretOffset = 90, kGunGiveUp = 30;
  static constexpr int kShells = 3;

  std::string vehicleName;
  eng::Handle<VehiclePhysics> physics;
  // False with a window: the player drives; the plan only seats the driver.
  bool drives = true;
  // The body to seat once it has started; none once seated.
  eng::Handle<Character> driver;
  // The ground point below the spawn, where the way ahead is judged from.
  glm::vec3 ground{0.0f};

  float elapsed() const { return time_; }
  bool finished() const { return done_; }
  float topSpeedKmh() const { return topKmh_; }
  int topGear() const { return topGear_; }
  float turnedDegrees() const { return turned_; }
  float brakingDistance() const { return brakeDist_; }
  int shellsFired() const { return shells_; }

  // Runs after the driver's controls, so its values reach the next physics step.
  void lateUpdate() override;

 private:
  float time_ = 0;
  bool done_ = false;
  bool headingChosen_ = false;
  bool seated_ = false;  // the driver has been seated
  bool braking_ = false;
  float topKmh_ = 0;
  int topGear_ = 0;
  float turned_ = 0;
  float lastYaw_ = 0;
  bool hasYaw_ = false;
  float brakeDist_ = 0;
  glm::vec3 lastPos_{0.0f};
  // The gun plan of an armed vehicle, after the drive.
  bool gunPlan_ = false;
  bool gunDone_ = false;
  bool gunAligned_ = false;  // the turret is back on the hull's heading: the 90-degree turn may start
  float gunTime_ = 0;
  float turretWanted_ = 0;
  float onTargetAt_ = -1;
  int shells_ = 0;

  void drive(VehiclePhysics* vp);
  void aimAndFire();
};

// What keeps the --vehicle option from working on the map, or "" when it
// can: a name that is none of the built-in vehicles, or a map that is no
// generated island (the vehicle is put on the island's main point). The
// text names the vehicles there are.
std::string vehicleOptionProblem(const std::string& name, const std::string& map);

// Spawns the vehicle facing the most level dry ground and seats the local
// player (a built-in figure body when no player exists yet); with drivePlan
// the plan drives it, otherwise the free camera follows it while the player
// drives it. False, with an error
// logged, when the name is unknown or there is no vehicle manager or island.
bool spawnVehicleForOption(eng::Engine& engine, const std::string& name, bool drivePlan);
