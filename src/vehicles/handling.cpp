// The handling record, its one-time preset import and the eight built-in
// presets. A record the physics cannot use (a value that is not a number, no
// gears, no speed cap, no mass) falls back to the defaults, logged once.
#include "vehicles/handling.h"

#include "vehicles/vehicle_script_members.h"
#include "vehicles/vehicle_physics.h"

#include "engine/log.h"
#include "engine/scene_data/remap.h"

#include <cmath>

// --- IExternalHandling ----------------------------------------------------------------------------

void IExternalHandling::ImportTo(Handling&) {}

// The base class only remembers the record and its ImportTo writes nothing, so a plain
// IExternalHandling leaves the record as it was. An override has to set targetHandling itself, as
// ZORVAHandling does.
void IExternalHandling::Init(Handling& handling) { targetHandling = &handling; }

// --- Handling -------------------------------------------------------------------------------------

void Handling::describe(eng::TypeBuilder<Handling>& b) {
  b.field("bIsTank", &Handling::bIsTank)
      .field("handlingName", &Handling::handlingName)
      .field("mass", &Handling::mass)
      .field("centreOfMass", &Handling::centreOfMass)
      .field("downForce", &Handling::downForce)
      .field("steeringLock", &Handling::steeringLock)
      .field("drag", &Handling::drag)
      .field("driveForce", &Handling::driveForce)
      .field("driveBias", &Handling::driveBias)
      .field("inertiaTensorScale", &Handling::inertiaTensorScale)
      .field("driveInertia", &Handling::driveInertia)
      .field("maxVelocity", &Handling::maxVelocity)
      .field("gears", &Handling::gears)
      .field("gearSwitchPoint", &Handling::gearSwitchPoint)
      .field("brakeForce", &Handling::brakeForce)
      .field("brakeBias", &Handling::brakeBias)
      .field("handlingFlags", &Handling::handlingFlags)
      .field("wheelHeightScale", &Handling::wheelHeightScale)
      .field("wheelWidthScale", &Handling::wheelWidthScale)
      .field("suspensionTargetPosition", &Handling::suspensionTargetPosition)
      .field("suspensionDistance", &Handling::suspensionDistance)
      .field("suspensionSpring", &Handling::suspensionSpring)
      .field("suspensionDamper", &Handling::suspensionDamper)
      .field("suspensionBias", &Handling::suspensionBias)
      .field("wheelDistance", &Handling::wheelDistance)
      .field("wheelMass", &Handling::wheelMass)
      .field("steerForce", &Handling::steerForce)
      .field("tractionMultiplier", &Handling::tractionMultiplier)
      .field("tractionLoss", &Handling::tractionLoss)
      .field("tractionBias", &Handling::tractionBias)
      .field("angularDrag", &Handling::angularDrag)
      .method("UpdatePhysics", &Handling::UpdatePhysics);
  describeScriptMembers(b);
}

// The record is marked as imported even when it has no preset, so a preset assigned after the
// first call is not picked up. Values edited after the import are also kept, because a second call
// returns at once.
void Handling::importExternal() {
  if (imported_) return;
  imported_ = true;
  if (IExternalHandling* ext = externalHandling.get()) {
    // Init comes first because it fills the preset's own columns, which ImportTo then copies. In
    // the other order a fresh ZORVAHandling would write a mass of 0 and no gears.
    ext->Init(*this);
    ext->ImportTo(*this);
  }
}

// Swaps the preset handle for its counterpart under the map. This has to happen before
// importExternal for the swap to matter, since the import follows the handle only once. An empty
// handle stays empty.
void Handling::remapReferences(const std::vector<std::pair<eng::Object*, eng::Object*>>& map) {
  if (IExternalHandling* ext = externalHandling.get()) externalHandling = eng::remapComponent(ext, map);
}

void Handling::sanitize() {
  // A fresh record supplies the fallbacks, so the member initialisers in the header are the one
  // place where defaults are set.
  const Handling defaults;
  bool changed = false;
  // Both tests are needed: an infinite mass passes "> 0" but not isfinite, and a mass of -5 does
  // the opposite. Either one becomes 1400.
  auto fix = [&](float& v, float def, bool ok) {
    if (std::isfinite(v) && ok) return;
    v = def;
    changed = true;
  };
  // One bad component replaces the whole vector, so a centre of mass never mixes a broken record's
  // numbers with default ones.
  auto fixVec = [&](glm::vec3& v, const glm::vec3& def) {
    if (std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) return;
    v = def;
    changed = true;
  };
  fix(mass, defaults.mass, mass > 0);
  fix(maxVelocity, defaults.maxVelocity, maxVelocity > 0);
  // An integer is always finite, so gears needs only the range test: 0 becomes 5.
  if (gears < 1) {
    gears = defaults.gears;
    changed = true;
  }
  fixVec(centreOfMass, defaults.centreOfMass);
  fixVec(inertiaTensorScale, defaults.inertiaTensorScale);
  // The pairs hold pointers, so fix writes into this record and not into a copy. These fields only
  // have to be finite; zero and negative values pass. The first entry spells out std::pair to give
  // the list its element type.
  for (auto [v, def] : {std::pair{&downForce, defaults.downForce}, {&steeringLock, defaults.steeringLock},
                        {&drag, defaults.drag}, {&driveForce, defaults.driveForce}, {&driveBias, defaults.driveBias},
                        {&driveInertia, defaults.driveInertia}, {&gearSwitchPoint, defaults.gearSwitchPoint},
                        {&brakeForce, defaults.brakeForce}, {&brakeBias, defaults.brakeBias},
                        {&wheelHeightScale, defaults.wheelHeightScale}, {&wheelWidthScale, defaults.wheelWidthScale},
                        {&suspensionTargetPosition, defaults.suspensionTargetPosition},
                        {&suspensionDistance, defaults.suspensionDistance},
                        {&suspensionSpring, defaults.suspensionSpring}, {&suspensionDamper, defaults.suspensionDamper},
                        {&suspensionBias, defaults.suspensionBias}, {&wheelDistance, defaults.wheelDistance},
                        {&wheelMass, defaults.wheelMass}, {&steerForce, defaults.steerForce},
                        {&angularDrag, defaults.angularDrag}})
    fix(*v, def, true);
  // A band of zero width would put every speed in the top gear.
  fix(gearSwitchPoint, defaults.gearSwitchPoint, gearSwitchPoint > 0);
  // Repairs are made on every call, but only the first call that changes something is logged, so
  // repeated calls do not flood the log.
  if (changed && !sanitizeLogged_) {
    sanitizeLogged_ = true;
    eng::logError("Handling '{}': values the physics cannot use (not a number, gears below 1, no speed cap or mass) "
                  "were replaced by the defaults",
                  handlingName);
  }
}

// Does nothing when the object carries no VehiclePhysics. It neither imports nor sanitizes the
// record itself.
void Handling::UpdatePhysics() {
  if (VehiclePhysics* vp = object()->getComponent<VehiclePhysics>()) vp->UpdateValues();
}

// --- ZORVAHandling --------------------------------------------------------------------------------

namespace {

// Rows are filled by position, so a member added, removed or moved here needs the same change in
// each row of kPresets.
struct Preset {
  float mass, turnMass, dragMult;
  glm::vec3 com;
  int submerged;
  float tractionMult, tractionLoss, tractionBias, maxVelocity, engineAccel, engineInertia;
  const char* drive;
  float brakeDecel, brakeBias, steeringLock, suspForce, suspDamping, suspUpper, suspLower, suspBias, antiDive;
};

// Indexed by the number of the ZORVAHandler value, so the rows must keep the enum's order: A45_RWD
// is 4 and reads the fifth row.
constexpr Preset kPresets[] = {
    // Parvello
    {1600, 3921.3f, 1.8f, {0, -0.4f, 0}, 75, 0.75f, 0.85f, 0.52f, 200, 22, 10, "R", 10, 0.53f, 35, 1.3f, 0.12f, 0.28f,
     -0.12f, 0.38f, 0},
    // Caldrex
    {1400, 2725.3f, 1.5f, {0, 0, -0.25f}, 70, 0.7f, 0.8f, 0.5f, 400, 30, 10, "4", 11, 0.51f, 30, 1.2f, 0.19f, 0.25f,
     -0.1f, 0.5f, 0.4f},
    // Burrowan
    {3000, 6000, 2.5f, {0, 0, -0.25f}, 80, 0.62f, 0.89f, 0.5f, 160, 100, 25, "4", 7, 0.45f, 35, 1.0f, 0.05f, 0.45f,
     -0.21f, 0.45f, 0.3f},
    // Sleekon
    {1500, 3500.3f, 2.2f, {0, 0, -0.15f}, 70, 0.65f, 0.9f, 0.5f, 200, 50, 5, "R", 11, 0.51f, 35, 1.2f, 0.19f, 0.2f,
     -0.1f, 0.5f, 0.4f},
    // A45_RWD
    {1500, 3500.3f, 2.2f, {0, 0.3f, -0.2f}, 70, 0.65f, 0.9f, 0.5f, 200, 80, 5, "R", 11, 0.51f, 35, 1.2f, 0.19f, 0.2f,
     -0.1f, 0.5f, 0.4f},
    // A45_AWD
    {1500, 3500.3f, 2.2f, {0, 0.3f, -0.2f}, 70, 1.0f, 0.9f, 0.5f, 200, 80, 5, "4", 11, 0.51f, 35, 1.2f, 0.19f, 0.2f,
     -0.1f, 0.5f, 0.4f},
    // A45_FWD
    {1500, 3500.3f, 2.2f, {0, 0.3f, -0.2f}, 70, 1.0f, 0.9f, 0.45f, 200, 80, 5, "F", 11, 0.51f, 35, 1.2f, 0.19f, 0.2f,
     -0.1f, 0.5f, 0.4f},
    // Bike
    {400, 2725.3f, 1.5f, {0, -0.01f, 0}, 70, 2.0f, 1.0f, 0.5f, 400, 30, 10, "R", 11, 0.51f, 15, 1.2f, 0.19f, -0.06f,
     -0.1f, 0.5f, 0.4f},
};

}  // namespace

// The names cover only part of the columns. Init loads the chosen preset over most of them, so a
// described fMass or fMaxVelocity does not outlast the import, while steerForce and isBike survive
// unless the preset sets them.
void ZORVAHandling::describe(eng::TypeBuilder<ZORVAHandling>& b) {
  b.field("ZORVaHandler", &ZORVAHandling::ZORVaHandler)
      .field("fMass", &ZORVAHandling::fMass)
      .field("fTurnMass", &ZORVAHandling::fTurnMass)
      .field("CentreOfMass", &ZORVAHandling::CentreOfMass)
      .field("nNumberOfGears", &ZORVAHandling::nNumberOfGears)
      .field("fMaxVelocity", &ZORVAHandling::fMaxVelocity)
      .field("fEngineAcceleration", &ZORVAHandling::fEngineAcceleration)
      .field("nDriveType", &ZORVAHandling::nDriveType)
      .field("fSteeringLock", &ZORVAHandling::fSteeringLock)
      .field("isBike", &ZORVAHandling::isBike)
      .field("steerForce", &ZORVAHandling::steerForce);
}

void ZORVAHandling::Init(Handling& handling) {
  targetHandling = &handling;
  LoadHandling(ZORVaHandler);
}

void ZORVAHandling::LoadHandling(ZORVAHandler handler) {
  const int i = static_cast<int>(handler);
  // The bound is the last index of kPresets and must grow with the table. A selector outside it
  // leaves the columns alone, which on a fresh component means zeros.
  if (i < 0 || i > 7) return;
  const Preset& p = kPresets[i];
  fMass = p.mass;
  fTurnMass = p.turnMass;
  fDragMult = p.dragMult;
  CentreOfMass = p.com;
  nPercentSubmerged = p.submerged;
  fTractionMultiplier = p.tractionMult;
  fTractionLoss = p.tractionLoss;
  fTractionBias = p.tractionBias;
  // Not a table column: each preset gets five gears.
  nNumberOfGears = 5;
  fMaxVelocity = p.maxVelocity;
  fEngineAcceleration = p.engineAccel;
  fEngineInertia = p.engineInertia;
  nDriveType = p.drive;
  nEngineType = "P";
  fBrakeDeceleration = p.brakeDecel;
  fBrakeBias = p.brakeBias;
  bABS = false;
  fSteeringLock = p.steeringLock;
  fSuspensionForceLevel = p.suspForce;
  fSuspensionDampingLevel = p.suspDamping;
  fSuspensionHighSpdComDamp = 0;
  fSuspensionUpperLimit = p.suspUpper;
  fSuspensionLowerLimit = p.suspLower;
  fSuspensionBias = p.suspBias;
  fSuspensionAntiDive = p.antiDive;
  // Other presets keep the component's own steerForce, 150 unless it was set.
  if (handler == ZORVAHandler::A45_RWD || handler == ZORVAHandler::A45_AWD || handler == ZORVAHandler::A45_FWD)
    steerForce = 200;
  // Only ever switched on here; loading another preset afterwards does not clear it.
  if (handler == ZORVAHandler::Bike) isBike = true;
}

// Writes only part of the record: downForce, angularDrag, wheelWidthScale, the flags, the name and
// the sound keep their values. The centre of mass is scaled as well as swapped: Caldrex's {0, 0,
// -0.25} becomes {0, -0.75, 0}.
void ZORVAHandling::ImportTo(Handling& h) {
  h.mass = fMass;
  // The preset's up and forward axes are the other way round.
  h.centreOfMass = {CentreOfMass.x * 2, CentreOfMass.z * 3, CentreOfMass.y * 2};
  h.drag = 1;
  h.steeringLock = fSteeringLock;
  h.driveForce = fEngineAcceleration;
  // The bias runs from 0 for "R" to 1 for "F", with "4" halfway. Any other text leaves the
  // record's bias unchanged.
  if (nDriveType == "R") h.driveBias = 0;
  else if (nDriveType == "F") h.driveBias = 1;
  else if (nDriveType == "4") h.driveBias = 0.5f;
  h.inertiaTensorScale = {1, 1, 1};
  h.driveInertia = 1;
  // A quarter of the turn mass per wheel: Parvello's 3921.3 gives about 980. A bike takes a flat
  // 40, where the same formula would give about 681.
  h.wheelMass = isBike ? 40 : fTurnMass * 0.25f;
  h.maxVelocity = fMaxVelocity;
  h.gears = nNumberOfGears;
  h.wheelHeightScale = 1;
  h.brakeBias = fBrakeBias;
  h.suspensionBias = fSuspensionBias;
  h.tractionMultiplier = fTractionMultiplier;
  h.tractionLoss = fTractionLoss;
  h.tractionBias = fTractionBias;
  // Must stay above zero, or sanitize puts the default 0.66 back.
  h.gearSwitchPoint = 0.5f;
  h.brakeForce = 1;
  h.wheelDistance = fSuspensionUpperLimit;
  h.suspensionTargetPosition = 0.5f;
  // The lower limit is negative in the presets, so subtracting it adds to the travel: Parvello
  // gets 0.28 + 0.12 = 0.4, Bike only -0.06 + 0.1 = 0.04.
  h.suspensionDistance = fSuspensionUpperLimit - fSuspensionLowerLimit;
  h.suspensionSpring = 50000;
  h.suspensionDamper = 5000;
  h.steerForce = steerForce;
}
