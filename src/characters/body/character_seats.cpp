// Seats and disguise: a body in a vehicle seat, on a turret or hidden in a
// prop gives up its own movement (the movement controller is disabled, so the
// frame update ends early), the seat's `owner` points back at it, and leaving
// gives the controller back. The list of hidden meshes serves the disguise
// and the player's first-person view.
#include "characters/body/character.h"

#include "characters/body/character_hooks.h"
#include "characters/body/character_input.h"

#include "core/running_game.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/character_controller.h"
#include "engine/scene_data/renderer.h"

namespace {

void setControllerEnabled(Character& ch, bool on) {
  if (eng::CharacterController* cc = ch.controller.get()) cc->setEnabled(on);
}

// A handle that was set but whose target went away.
template <class T>
bool vanished(const eng::Handle<T>& h) {
  // A handle that was never set has generation 0, which tells an empty seat apart from one whose
  // target was destroyed.
  return h.rawGeneration() != 0 && !h;
}

}  // namespace

// --- vehicles ----------------------------------------------------------------------------------

void Character::warpToVehicle(IVehicle* v, int seat) {
  // The old seat is left before the null check, so passing null simply makes the body stand up. It
  // also gives back the old vehicle's driver place before a new one is taken.
  if (isInVehicle()) removeFromVehicle();
  if (!v) return;
  if (IPlayerCharacter* pc = myPC.get()) pc->setFirstPersonView(false);
  currentVehicle = v;
  lastUsedVehicle = v;
  currentVehicleSeat = seat;
  // The driver's seat makes the body the vehicle's owner; a passenger only
  // takes a vehicle that has no driver.
  if (seat == 0 || !v->owner) v->owner = this;
  setControllerEnabled(*this, false);
  eng::Object* o = object();
  // A vehicle with a turret seats the body on the turret whatever the seat number, so the body
  // turns with it. Otherwise it hangs on the vehicle itself, half a unit above the seat position.
  if (eng::Object* turret = v->turret.get()) {
    o->setParent(turret, false);
    o->setLocalPosition(v->GetTankTurretCommanderLocalPos());
  } else {
    o->setParent(v->object(), false);
    o->setLocalPosition(v->GetSeatLocalPosition(seat) + glm::vec3(0, 0.5f, 0));
  }
  // This is the identity rotation (w first), so the body faces the way its new parent does.
  o->setLocalRotation(glm::quat(1, 0, 0, 0));
  if (ICharacterAnimator* a = ca.get()) a->forceState(CharacterState::SittingIdle);
  onHealthChange();
  if (bLocalPlayer) {
    if (IPlayerCharacter* pc = myPC.get()) {
      pc->updatePlayerCam();
      // The scope is released before onScopeAimChanged() is called, so that call already finds the
      // aim off.
      if (CharacterInput* in = inp.get()) in->bAimScope = false;
      pc->onScopeAimChanged();
    }
  }
  recalcEyes();
  eng::logInfo("Character {} sits in {} (seat {})", logName(), v->object()->name(), seat);
}

// Undoes warpToVehicle and does nothing for a body that is not seated. lastUsedVehicle is kept on
// purpose of the repair call, which still has to find the vehicle after the body got out.
void Character::removeFromVehicle() {
  IVehicle* v = currentVehicle.get();
  if (!v) return;
  eng::Object* o = object();
  o->setParent(nullptr);
  // Leaving clears the driver only when it is this body.
  if (v->owner.get() == this) v->owner.reset();
  // The parent was cleared first, so this world position is not tied to the vehicle any more. It
  // depends on currentVehicleSeat, which must still hold the seat being left.
  o->setPosition(v->GetNearVehiclePositionForSeat(currentVehicleSeat));
  // Only the heading is kept; a body leaving a tilted vehicle would otherwise stay tilted.
  o->setEulerAngles({0, angles.y, 0});
  currentVehicle.reset();
  // The controller comes back only after the body has been placed beside the vehicle.
  setControllerEnabled(*this, true);
  if (ICharacterAnimator* a = ca.get()) a->forceState(CharacterState::UnarmedIdle);
  onHealthChange();
  recalcEyes();
  eng::logInfo("Character {} leaves {}", logName(), v->object()->name());
}

bool Character::isInArmedVehicle() const {
  const IVehicle* v = currentVehicle.get();
  return v && v->isArmed();
}

eng::Object* Character::getVehicleObject() const {
  const IVehicle* v = currentVehicle.get();
  return v ? v->object() : nullptr;
}

// True means there was no vehicle left to repair, false that repairTank() was called.
bool Character::repairLastUsedVehicle() {
  IVehicle* v = lastUsedVehicle.get();
  if (!v) return true;
  v->repairTank();
  return false;
}

// --- turrets -------------------------------------------------------------------------------------

void Character::mountToGun(ITurret* turret) {
  if (!turret) {
    eng::logWarning("Character {}: no turret to man", logName());
    return;
  }
  immediatelyRemoveNextOrCurWeapon();
  IPlayerCharacter* pc = myPC.get();
  if (pc && CharacterPlayerHooks::clearActiveItem) CharacterPlayerHooks::clearActiveItem();
  usingTurret = turret;
  turret->owner = this;
  setControllerEnabled(*this, false);
  if (pc) {
    const glm::vec3 f = turret->getFacinggDir();
    // Points the camera along the gun so that the first updateTurretSeat does not swing it away. A
    // gun facing +x gives atan2(1, 0) = 90 degrees and camYaw 270; the seat update adds 90 and
    // sets yaw 360, a full turn.
    pc->camYaw = glm::degrees(std::atan2(f.x, f.z)) + 180.0f;
  }
  eng::logInfo("Character {} mans the turret {}", logName(), turret->object()->name());
}

// Needs a living turret: the pointer is used without a check, so update() calls dropVanishedSeats
// first and comes here only with usingTurret set.
void Character::updateTurretSeat(float dt) {
  ITurret* turret = usingTurret.get();
  if (timeUntilNextAttack >= 0) timeUntilNextAttack -= dt;
  // Repeated every frame, so a controller switched on elsewhere in the meantime is off again
  // before update() looks for an active one.
  setControllerEnabled(*this, false);
  eng::Object* o = object();
  o->setPosition(turret->getGunnerPosition());
  glm::vec3 f = turret->getFacinggDir();
  f.y = 0;
  const float len = glm::length(f);
  // The body turns with the gun but stays upright, since the height was dropped. A gun pointing
  // straight up or down leaves no horizontal direction, and then the last rotation stays.
  if (len > 0.00001f) o->setRotation(eng::lookRotation(f / len));
  IPlayerCharacter* pc = myPC.get();
  if (bLocalPlayer && pc) pc->updatePlayerCam();
  if (pc) {
    turret->setYaw(pc->camYaw + 90);
    turret->setPitch(-pc->camPitch);
  } else if (const INetPlayer* np = myNetPlayer.get()) {
    // A network gunner's turret follows at 45 degrees per second at most, 0.9 degrees in a frame
    // of 0.02 s, while a local camera sets it at once. The offset is -90 instead of +90 because
    // camYaw is half a turn from the facing: facing 90 is camYaw 270 and tgYaw 90, giving 360 and
    // 0, the same direction.
    turret->moveYawTo(np->tgYaw - 90, 45 * dt);
    turret->movePitchTo(-np->tgPitch, 45 * dt);
  }
  if (const CharacterInput* in = inp.get(); in && in->bAttack) turret->onAttackHeld();
}

void Character::removeFromTurret() {
  ITurret* turret = usingTurret.get();
  if (!turret) return;
  // Set before the player part is told, so that it already reads NoWeapon.
  wpState = CharWeaponState::NoWeapon;
  if (IPlayerCharacter* pc = myPC.get()) pc->onActiveWeaponStateChange();
  // The turret's weapon stays with the turret.
  curWeapon.reset();
  nextWeapon.reset();
  turret->owner.reset();
  usingTurret.reset();
  setControllerEnabled(*this, true);
  eng::logInfo("Character {} leaves the turret {}", logName(), turret->object()->name());
}

// --- props ---------------------------------------------------------------------------------------

void Character::warpToProp(IPropCamo* v) {
  // The worn prop comes off in any case; a different v is then put on, the same v or null ends it
  // there.
  if (IPropCamo* worn = curProp.get()) {
    removeFromProp();
    if (worn == v) return;  // a second call takes the disguise off
  }
  if (!v) return;
  curProp = v;
  // The other wearer must let go before owner and parent are set below, because removeFromProp
  // clears both on the prop and would undo them.
  if (Character* other = v->owner.get(); other && other != this) other->removeFromProp();
  v->owner = this;
  eng::Object* prop = v->object();
  prop->setParent(object(), false);
  prop->setLocalPosition(glm::vec3(0.0f));
  prop->setLocalRotation(glm::quat(1, 0, 0, 0));
  immediatelyRemoveNextOrCurWeapon();
  // Runs after curProp is set and the prop is parented: the prop's renderers are now among the
  // body's children and are recognised through curProp, so only the body disappears.
  hideThirdPersonMeshes(true);
  eng::logInfo("Character {} hides in {}", logName(), prop->name());
}

void Character::removeFromProp() {
  IPropCamo* prop = curProp.get();
  if (!prop) return;
  prop->owner.reset();
  prop->object()->setParent(nullptr);
  curProp.reset();
  restoreHiddenThirdPersonMeshes();
  eng::logInfo("Character {} leaves {}", logName(), prop->object()->name());
}

void Character::onButtonExitVehicle() {
  // The network hook is called before removeFromProp, since the prop's id is read through curProp;
  // without an id hook it is -1. The three removals below each do nothing when that seat is not
  // taken, so no test for the kind of seat is needed.
  if (RunningGame::isNetworkGame())
    if (IPropCamo* prop = curProp.get(); prop && CharacterNetHooks::onLocalPlayerLeavesHisProp) {
      const int id = CharacterNetHooks::netElementIdOf ? CharacterNetHooks::netElementIdOf(prop->object()) : -1;
      CharacterNetHooks::onLocalPlayerLeavesHisProp(id);
    }
  removeFromProp();
  removeFromVehicle();
  removeFromTurret();
}

// The ordinary leave methods return early when their handle yields no object, so they cannot free
// a body whose seat was destroyed. This does the body's half of the work and resets each handle,
// which also keeps the warning from coming back every frame.
void Character::dropVanishedSeats() {
  if (vanished(currentVehicle)) {
    eng::logWarning("Character {}: its vehicle is gone; it stands up where it is", logName());
    object()->setParent(nullptr);
    currentVehicle.reset();
    setControllerEnabled(*this, true);
  }
  if (vanished(usingTurret)) {
    eng::logWarning("Character {}: its turret is gone", logName());
    usingTurret.reset();
    curWeapon.reset();
    nextWeapon.reset();
    wpState = CharWeaponState::NoWeapon;
    setControllerEnabled(*this, true);
  }
  if (vanished(curProp)) {
    eng::logWarning("Character {}: its prop is gone; it shows itself again", logName());
    curProp.reset();
    restoreHiddenThirdPersonMeshes();
  }
}

// --- hidden meshes ---------------------------------------------------------------------------------

void Character::hideThirdPersonMeshes(bool bSkipProp) {
  // The list starts empty at each call, so a restore belongs between two hides: renderers already
  // off are skipped below and would not be listed again.
  disablesForFPSView.clear();
  std::vector<eng::Renderer*> renderers;
  object()->getComponentsInChildren(renderers);
  for (eng::Renderer* r : renderers) {
    // Meshes that were off for another reason stay out of the list, so restoring does not switch
    // them on.
    if (!r->enabled()) continue;
    if (bSkipProp && isAttachedToCurProp(r->object())) continue;
    disablesForFPSView.emplace_back(r);
    r->setEnabled(false);
  }
}

void Character::restoreHiddenThirdPersonMeshes() {
  // The list holds handles because a renderer may be destroyed while hidden; such entries are
  // skipped.
  for (const auto& h : disablesForFPSView)
    if (eng::Renderer* r = h.get()) r->setEnabled(true);
  disablesForFPSView.clear();
}

bool Character::isAttachedToCurProp(eng::Object* go) const {
  const IPropCamo* prop = curProp.get();
  if (!prop || !go) return false;
  const eng::Object* p = prop->object();
  return go == p || go->isChildOf(p);
}

// A body without a player part counts as seen from outside, so this is true for it.
bool Character::isUsingTPPView() const {
  const IPlayerCharacter* pc = myPC.get();
  return !pc || !pc->bPreparedForFPSView;
}
