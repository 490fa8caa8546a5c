#pragma once
// The handling record of a vehicle template: the numbers the physics builds
// the body, wheels, gears, brakes and steering from, the lookup name and the
// engine sound. A preset component (IExternalHandling) may overwrite part of
// it once, before the physics reads it (import()).

#include "engine/handle.h"
#include "engine/object.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>

namespace eng {
class AudioClip;
}

class Handling;

enum class HandlingFlag : int { None = 0, USE_MAXSP_LIMIT = 1 };

// A preset that writes itself into a handling record.
class IExternalHandling : public eng::Component {
  ENG_TYPE(IExternalHandling, eng::Component)

 public:
  eng::Handle<Handling> targetHandling;

  virtual void ImportTo(Handling& handling);
  virtual void Init(Handling& handling);
};

class Handling : public eng::Component {
  ENG_TYPE(Handling, eng::Component)

 public:
  static void describe(eng::TypeBuilder<Handling>& b);

  eng::Handle<IExternalHandling> externalHandling;
  std::shared_ptr<eng::AudioClip> engineSound;
  bool bIsTank = false;
  std::string handlingName;
  float mass = 1400;
  glm::vec3 centreOfMass{0, -0.1f, 0};
  float downForce = 200;
  float steeringLock = 32;
  float drag = 1;
  float driveForce = 1;
  float driveBias = 0.5f;
  glm::vec3 inertiaTensorScale{1, 1, 1};
  float driveInertia = 1;
  float maxVelocity = 200;
  int gears = 5;
  float gearSwitchPoint = 0.66f;
  float brakeForce = 1;
  float brakeBias = 0.65f;
  HandlingFlag handlingFlags = HandlingFlag::None;
  float wheelHeightScale = 1;
  float wheelWidthScale = 1;
  float suspensionTargetPosition = 0.5f;
  float suspensionDistance = 0.1f;
  float suspensionSpring = 35000;
  float suspensionDamper = 4500;
  float suspensionBias = 0.5f;
  float wheelDistance = 0.5f;
  float wheelMass = 100;
  float steerForce = 150;
  float tractionMultiplier = 1;
  float tractionLoss = 1;
  float tractionBias = 0.5f;
  float angularDrag = 0.5f;

  // Runs the preset's Init and ImportTo once per record: from onCreate, or
  // earlier from the rig, which reads the record on a copy not yet active.
  void importExternal();
  bool imported() const { return imported_; }
  // Replaces values the physics cannot use (not finite, no gears, no speed
  // cap or mass) by the defaults, logging the record once.
  void sanitize();
  // Re-applies the record through the VehiclePhysics of the same object.
  void UpdatePhysics();

  void onCreate() override { importExternal(); }
  void remapReferences(const std::vector<std::pair<eng::Object*, eng::Object*>>& map) override;

 private:
  bool imported_ = false;
  bool sanitizeLogged_ = false;
};

enum class ZORVAHandler : int { Parvello = 0, Caldrex, Burrowan, Sleekon, A45_RWD, A45_AWD, A45_FWD, Bike };

// The built-in presets, in their own column layout, and how they map onto
// the handling record.
class ZORVAHandling : public IExternalHandling {
  ENG_TYPE(ZORVAHandling, IExternalHandling)

 public:
  static void describe(eng::TypeBuilder<ZORVAHandling>& b);

  ZORVAHandler ZORVaHandler = ZORVAHandler::Parvello;
  float fMass = 0;
  float fTurnMass = 0;
  float fDragMult = 0;
  glm::vec3 CentreOfMass{0.0f};
  int nPercentSubmerged = 0;
  float fTractionMultiplier = 0;
  float fTractionLoss = 0;
  float fTractionBias = 0;
  int nNumberOfGears = 0;
  float fMaxVelocity = 0;
  float fEngineAcceleration = 0;
  float fEngineInertia = 0;
  std::string nDriveType;
  std::string nEngineType;
  float fBrakeDeceleration = 0;
  float fBrakeBias = 0;
  bool bABS = false;
  float fSteeringLock = 0;
  float fSuspensionForceLevel = 0;
  float fSuspensionDampingLevel = 0;
  float fSuspensionHighSpdComDamp = 0;
  float fSuspensionUpperLimit = 0;
  float fSuspensionLowerLimit = 0;
  float fSuspensionBias = 0;
  float fSuspensionAntiDive = 0;
  int nMonetaryValue = 0;
  bool isBike = false;
  float steerForce = 150;

  void Init(Handling& handling) override;
  void ImportTo(Handling& handling) override;
  // Writes the preset's columns; a selector past the last preset leaves them.
  void LoadHandling(ZORVAHandler handler);
};
