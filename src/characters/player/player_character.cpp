// The local player's controller: creation and start beside the body, the
// per-frame turn of the input controller's moves and looks into the body's
// input record (in a fixed order; a window that blocks play ends it early),
// the water probe, the terrain check and the small operations. The camera is
// player_camera.cpp, aim assist and recoil player_aim.cpp.
#include "characters/player/player_character.h"
#include "characters/service/system_characters.h"

#include "characters/body/character.h"
#include "characters/body/character_hooks.h"
#include "characters/body/character_input.h"
#include "characters/player/player_hooks.h"
#include "characters/weapons/weapon.h"

#include "core/hook_call.h"
#include "core/engine_systems.h"
#include "core/system_main.h"

#include "world/water.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/scene_data/camera.h"
#include "engine/scene_data/remap.h"

#include <cmath>

namespace {

// The controller moves the record before the body reads it.
constexpr int kUpdateOrder = -5;

// A reading that is not a number counts as no input.
float finiteOr0(float v) { return std::isfinite(v) ? v : 0.0f; }

}  // namespace

// Registers the class with the type builder. The quoted names are what the builder receives,
// separate from the C++ names, so renaming a member here does not change the string it is known
// by.
void PlayerCharacter::describe(eng::TypeBuilder<PlayerCharacter>& b) {
  b.updateOrder(kUpdateOrder);
  b.field("maxPitch", &PlayerCharacter::maxPitch);
  b.field("minPitch", &PlayerCharacter::minPitch);
  b.field("camRadius", &PlayerCharacter::camRadius);
  b.field("aim_camRadius", &PlayerCharacter::aim_camRadius);
  b.field("focusOfs", &PlayerCharacter::focusOfs);
  b.field("aim_focusOfs", &PlayerCharacter::aim_focusOfs);
  b.field("bFirstPerson", &PlayerCharacter::bFirstPerson);
  // A static member: one value serves all controllers, and onCreate sets it back to false.
  b.staticField("bCameraHasCollision", &PlayerCharacter::bCameraHasCollision);
  b.method("toggleCam", &PlayerCharacter::toggleCam);
  b.method("toggleAim", &PlayerCharacter::toggleAim);
  b.method("toggleCrouch", &PlayerCharacter::toggleCrouch);
  b.method("onButtonJump", &PlayerCharacter::onButtonJump);
}

// The body's yaw is written as camYaw + 180, so starting at 180 gives 360, the same heading as 0:
// the camera looks along the body's back from the first frame.
PlayerCharacter::PlayerCharacter() { camYaw = 180; }

// The shared handle is typed as the interface. The cast gives null both when the handle is empty
// and when another kind of IPlayerCharacter is registered, so callers must test the result.
PlayerCharacter* PlayerCharacter::Singleton() { return dynamic_cast<PlayerCharacter*>(IPlayerCharacter::Singleton.get()); }

// --- creation and start ----------------------------------------------------------------------

void PlayerCharacter::onCreate() {
  // 1.
  bCameraHasCollision = false;
  // Built from layer names at run time, so the numbers follow the project's layer table.
  playerCamRayMask = eng::Layers::mask({"Default", "Rock", "Buildable"});
  IPlayerCharacter::Singleton = this;
  inp = getComponent<CharacterInput>();
  ch = getComponent<Character>();
  camTarget = object()->engine().createObject("CamTarget");
  // 2.
  if (Character* body = ch.get()) {
    // The back link lets the body reach its controller. It is set before the upgrade levels are
    // cached below, because that step calls into the body.
    body->myPC = this;
    if (PlayerModeHooks::playerTeam) body->team = PlayerModeHooks::playerTeam();
  }
  // 3.
  if (Character* body = ch.get()) addons = body->addons;
  // The current levels are read first and the listener added after, so the controller starts with
  // valid values and later changes arrive through OnUpgradeValueChanged.
  cacheUpgradeValues();
  call(PlayerSurvivalHooks::addUpgradesListener, this);
  // 4. The camera set this game uses.
  camRadius = 2.0f;
  // These assignments replace the header's defaults; for example, the shoulder offset goes from
  // 0.56 to 0.75 and the normal radius from 2.2 to 2. Editing the header alone therefore has no
  // effect on these four values.
  focusOfs = {0.75f, 2.0f, -0.15f};
  aim_focusOfs = {0.8f, 2.0f, -0.38f};
  aim_camRadius = 0.85f;
}

// Looks up the singleton, record, body and addons again before anything uses them, then announces
// the player and offers the extras. The order matters: onPlayerSpawn and setupExtras both receive
// or use this controller, so its handles must be filled by then.
void PlayerCharacter::onStart() {
  IPlayerCharacter::Singleton = this;
  inp = getComponent<CharacterInput>();
  ch = getComponent<Character>();
  if (Character* body = ch.get()) addons = body->addons;
  System_Characters::onPlayerSpawn(this);
  setupExtras();
  eng::Engine& engine = object()->engine();
  fwi = engine.find("FakeWaterInteraction");
  // An existing spot is reused by name. A new object is made when there is none and the hook is
  // set; if the hook returns false, the bare object is destroyed again so that a later search does
  // not find an empty one.
  if (!fwi && PlayerSurvivalHooks::addWaterInteraction) {
    eng::Object* spot = engine.createObject("FakeWaterInteraction");
    if (PlayerSurvivalHooks::addWaterInteraction(spot)) fwi = spot;
    else engine.destroy(spot);
  }
  // Without a spot fwis stays null, and the water probe then gives up before casting its ray.
  if (eng::Object* spot = fwi.get()) fwis = spot->getComponent<IWaterInteraction>();
}

// The listener list was given a raw pointer to this controller, so it has to be taken out before
// the object goes. CamTarget was created as an object of its own and is destroyed here explicitly.
void PlayerCharacter::onDestroy() {
  call(PlayerSurvivalHooks::removeUpgradesListener, this);
  if (eng::Object* target = camTarget.get()) target->engine().destroy(target);
  camTarget.reset();
}

// Covers the handles to components beside the controller. The camera target and the water spot are
// not included; onCreate and onStart create or find those.
void PlayerCharacter::remapReferences(const std::vector<std::pair<eng::Object*, eng::Object*>>& map) {
  eng::remapHandle(ch, map);
  eng::remapHandle(inp, map);
  eng::remapHandle(addons, map);
}

// Reads all five levels anew and then has the body recompute what depends on them. A missing hook
// or a reading that is not finite gives 0, so a bad value cannot spread into the body's limits.
void PlayerCharacter::cacheUpgradeValues() {
  auto level = [](const char* key) {
    const float v = PlayerSurvivalHooks::upgradeValue ? PlayerSurvivalHooks::upgradeValue(key) : 0.0f;
    return std::isfinite(v) ? v : 0.0f;
  };
  upgrade_health = level("extrahealth");
  upgrade_stamina = level("extrastamina");
  upgrade_healthRegenSpeed = level("extrahealthregenspeed");
  upgrade_jumpForce = level("extrajumpforce");
  upgrade_runSpeed = level("extrarunspeed");
  if (Character* body = ch.get()) {
    // Must follow the assignments above, since the body reads the levels from this controller.
    body->updateMaxSprintTime();
    body->updateMaxUpgradedHealth();
  }
}

// The key and the values are ignored: rereading all five levels gives the same result whichever
// one changed.
void PlayerCharacter::OnUpgradeValueChanged(const std::string&, float, float) { cacheUpgradeValues(); }

// --- the frame ---------------------------------------------------------------------------------

void PlayerCharacter::update() {
  // 1.
  if (!PlayerControlsHooks::inputControllerExists || !PlayerControlsHooks::inputControllerExists()) return;
  Character* body = ch.get();
  CharacterInput* in = inp.get();
  if (!body || !in) return;
  const float dt = object()->engine().time().deltaTime;
  // 2. A zombie fights with its hands.
  if (body->isZombie()) {
    if (body->usingTurret) body->removeFromTurret();
    if (body->isInVehicle()) body->removeFromVehicle();
  }
  // 3. - 5.
  if (in->bAttack || in->bSprint) afkTime = 0;
  // Zero or less means no respawn is pending. The countdown crosses zero once, so the respawn is
  // asked for once per time it is set.
  if (timeUntilAutoNetRespawn > 0) {
    timeUntilAutoNetRespawn -= dt;
    if (timeUntilAutoNetRespawn <= 0) call(PlayerModeHooks::respawnPlayer);
  }
  call(PlayerHudHooks::updateExitVehTouchButtonVis);
  // 6. The building systems hear one press per new press, not one per frame.
  if (in->bAttack) {
    // The timer starts at 1000, so the very first press counts. Later, a gap of 0.05 s or less is
    // treated as the same press: at 60 frames a second a two-frame gap (0.033 s) is ignored and a
    // four-frame gap (0.067 s) counts as new. The test must come before the reset below.
    if (timeSinceAttackReleased > 0.05f) call(PlayerSurvivalHooks::onPlayerAttackDownAfterInterval);
    timeSinceAttackReleased = 0;
  } else {
    timeSinceAttackReleased += dt;
  }
  // 7.
  updateCrosshair();
  // 8. A window that blocks play stops the player where it stands.
  if (PlayerControlsHooks::isAnyGUIBlockingInput && PlayerControlsHooks::isAnyGUIBlockingInput()) {
    // The record keeps its values between frames, so returning without clearing these would leave
    // the body walking or firing on the last input. Yaw and bAim are left alone. The return also
    // skips updateAfk, so the away time does not grow meanwhile.
    in->forwardMove = in->sideMove = 0;
    in->bAttack = in->bSprint = false;
    return;
  }
  if (!body->enabled()) return;
  // 9. - 15.
  updateZoneWarning(dt);
  updateLookAndMove();
  updateWaterInteractions();
  updateAfk(dt);
}

// Shows the crosshair on a turret in any case; otherwise not through a scope, and then in an armed
// vehicle or on foot with the weapon state Idle. The hook is called on a change of state, not
// every frame. It relies on update having checked ch and inp for null.
void PlayerCharacter::updateCrosshair() {
  const Character* body = ch.get();
  const CharacterInput* in = inp.get();
  const bool state = body->usingTurret.alive() ||
                     (!in->bAimScope && (body->isInArmedVehicle() ||
                                         (body->wpState == CharWeaponState::Idle && !body->isInVehicle())));
  if (state == lastCrossState) return;
  lastCrossState = state;
  call(PlayerHudHooks::toggleCrosshair, state);
}

void PlayerCharacter::updateZoneWarning(float dt) {
  if (timeUntilNextLeftZoneWarning > 0) {
    // Scaled by the game speed, so the pause between two warnings stretches or shrinks in real
    // time with it: at half speed the 5 seconds last 10.
    timeUntilNextLeftZoneWarning -= dt * System_Main::gameSpeed;
    return;
  }
  if (!CharacterModeHooks::gameZoneExists || !CharacterModeHooks::gameZoneExists()) return;
  // If the zone exists but this second hook is unset, the player counts as outside.
  const bool inside =
      CharacterModeHooks::isWithinGameZone && CharacterModeHooks::isWithinGameZone(object()->position());
  if (inside) return;
  System_UINotification::SafeShow(kZoneWarning);
  timeUntilNextLeftZoneWarning = 5;
}

// Turns the axes into camera angles and then into the record. The look comes first because the
// body's yaw below is derived from the new camYaw; the other way round the body would trail the
// camera by a frame. Needs ch and inp checked by update.
void PlayerCharacter::updateLookAndMove() {
  Character* body = ch.get();
  CharacterInput* in = inp.get();
  const PlayerAxes a = PlayerControlsHooks::axes ? PlayerControlsHooks::axes() : PlayerAxes{};
  // 10. Look; a positive "LookY" looks up, and a positive pitch looks down.
  smootherInputX = finiteOr0(a.lookX);
  smootherInputY = -finiteOr0(a.lookY);
  // Look speed: a tenth through a scope, half while aiming, else full. The scope is tested first,
  // so it wins when both flags are set; a look of 10 then turns the view by 1 degree, against 5
  // for aiming.
  const float s = in->bAimScope ? 0.1f : in->bAim ? 0.5f : 1.0f;
  camYaw += s * smootherInputX;
  // The clamp needs minPitch <= maxPitch. Just under 90 degrees by default, it keeps the view from
  // tipping over the vertical. camYaw is not wrapped and may grow past 360.
  camPitch = std::clamp(camPitch + s * smootherInputY, minPitch, maxPitch);
  if (camRadius < 0.5f) camRadius = 0.5f;
  // 11.
  const float side = finiteOr0(a.moveX), forward = finiteOr0(a.moveY);
  // Any axis past 0.01 ends the away time. This is finer than the threshold for running below, so
  // a stick at 0.05 counts as presence without moving the body in free mode.
  for (float v : {side, forward, smootherInputX, smootherInputY})
    if (std::abs(v) > 0.01f) afkTime = 0;
  // 12. Strafing faces the camera's way; free mode runs where the stick points.
  if (isStrafeMode() || body->isParachuting()) {
    in->forwardMove = forward;
    in->sideMove = side;
    in->yaw = camYaw + 180;
  } else {
    in->forwardMove = in->sideMove = 0;
    // The third component carries forward and the first side, as on the ground plane; dir.y is
    // kept as it was.
    dir = {side, dir.y, forward};
    // Compares squared length, so with dir.y at 0 the stick must pass 0.1. Below that the yaw is
    // not written and the body keeps its last heading instead of snapping to the camera's.
    if (side * side + forward * forward + dir.y * dir.y > 0.01f) {
      in->forwardMove = 1;
      // The angle is measured from forward toward the side. With the stick fully right, atan2(1,
      // 0) is 90 degrees; at camYaw 180 the yaw becomes 90 + 180 + 180 = 450, the same as 90.
      in->yaw = std::atan2(side, forward) * eng::kRadToDeg + camYaw + 180;
    }
  }
  // 13.
  if (body->isSprinting()) {
    in->forwardMove = 1;
    in->sideMove = 0;
  }
}

// Reports a level when it changes, in both directions: about 60 when the minute is reached, then a
// value near 0 on the first frame after the player touches the controls and afkTime has been
// reset.
void PlayerCharacter::updateAfk(float dt) {
  afkTime += dt;
  const AFKLevel level = selectAFKLevel(afkTime);
  if (level == afkLevel) return;
  afkLevel = level;
  call(PlayerNetHooks::onAFKTimeReached, static_cast<int>(afkTime));
}

AFKLevel PlayerCharacter::selectAFKLevel(float t) { return t >= 60 ? AFKLevel::OneMinute : AFKLevel::None; }

// --- the water probe ---------------------------------------------------------------------------

void PlayerCharacter::updateWaterInteractions() {
  timeUntilNextWaterInteractionCheck -= object()->engine().time().deltaTime;
  if (timeUntilNextWaterInteractionCheck > 0) return;
  timeUntilNextWaterInteractionCheck = 0.15f;
  const float level = System_Water::getWaterLevel();
  const eng::Object* o = object();
  // Too high to matter: the ray starts 1 above the player and is 3 long, so even straight down it
  // would end 2 above the water.
  if (o->position().y > level + 4) return;
  IWaterInteraction* spot = fwis.get();
  if (!spot) return;
  if (!PlayerSurvivalHooks::hasItem || !PlayerSurvivalHooks::hasItem(ItemType::EmptyMug, 1)) {
    spot->accessible = false;
    return;
  }
  // 45 degrees down ahead, from at least just above the water.
  glm::vec3 origin = o->position() + eng::kUp;
  // A wading or swimming player may have the origin under the surface; a ray starting there could
  // miss the water surface from below.
  origin.y = std::max(origin.y, level + 0.25f);
  // For a level forward vector this is the 45 degree diagonal, so a ray of length 3 reaches about
  // 2.1 ahead and 2.1 down.
  const glm::vec3 down = eng::normalizeSafe(o->forward() - eng::kUp);
  eng::RaycastHit hit;
  if (!eng::physics(o->engine()).raycast(origin, down, &hit, 3, kWaterProbeMask)) {
    spot->accessible = false;
    return;
  }
  const eng::Object* what = hit.object();
  // The mask also holds ground and built pieces so that they block the ray; layer 4 is the water
  // surface itself.
  if (!what || what->layer() != 4) return;
  // The spot jumps to the hit point when it becomes accessible. While it stays accessible just
  // targetPos is updated, so the object itself is not moved here.
  if (!spot->accessible) spot->object()->setPosition(hit.point);
  spot->targetPos = hit.point;
  spot->accessible = true;
}

// --- controls and small queries ---------------------------------------------------------------

void PlayerCharacter::toggleCam() {
  const Character* body = ch.get();
  if (body && body->isInProp()) return;
  bFirstPerson = !bFirstPerson;
  eng::logInfo("Player camera: {}", bFirstPerson ? "first person" : "third person");
}

void PlayerCharacter::toggleAim() {
  if (CharacterInput* in = inp.get()) in->bAim = !in->bAim;
}

void PlayerCharacter::onButtonJump() {
  if (Character* body = ch.get()) body->onButtonJump();
}

void PlayerCharacter::toggleCrouch() {
  if (Character* body = ch.get()) body->toggleCrouch();
}

// A customAnimIndex of 0 means strafing, and so does a missing body; updateLookAndMove picks its
// way of steering by this.
bool PlayerCharacter::isStrafeMode() const {
  const Character* body = ch.get();
  return !body || body->customAnimIndex == 0;
}

bool PlayerCharacter::isInPlane() const {
  const Character* body = ch.get();
  const IVehicle* v = body ? body->currentVehicle.get() : nullptr;
  return v && PlayerModeHooks::isAirDropPlane && PlayerModeHooks::isAirDropPlane(*v);
}

bool PlayerCharacter::isUsingAimInFPPMode() const {
  const CharacterInput* in = inp.get();
  return bFirstPerson && !(in && in->bAim);
}

bool PlayerCharacter::holdsWeapon(ItemType t) const {
  const Character* body = ch.get();
  const Weapon* w = body ? body->curWeapon.get() : nullptr;
  return w && w->itemType == t;
}

bool PlayerCharacter::heldWeaponHasScope() const {
  const Character* body = ch.get();
  const Weapon* w = body ? body->curWeapon.get() : nullptr;
  return w && w->bHasScope;
}

// --- position --------------------------------------------------------------------------------------

void PlayerCharacter::setPlayerPosition(const glm::vec3& np) {
  // One test for three numbers: a NaN or an infinity in any of them makes the sum not finite.
  // Opposite infinities give NaN, so they are caught as well.
  if (!std::isfinite(np.x + np.y + np.z)) {
    eng::logWarning("PlayerCharacter: refused to move the player to ({}, {}, {})", np.x, np.y, np.z);
    return;
  }
  object()->setPosition(np);
}

void PlayerCharacter::clearVelocity() {
  if (Character* body = ch.get()) body->clearVelocity();
}

// Casts down from 5000 above the player, 6000 long, so it finds ground up to 1000 below. The first
// hit is the topmost surface of the two layers; Buildable is left out, so pieces on that layer do
// not count as terrain. With no hit the player stays put.
void PlayerCharacter::makeSureThatPlayerIsOverTerrain() {
  eng::Object* o = object();
  const glm::vec3 p = o->position();
  eng::RaycastHit hit;
  const uint32_t mask = eng::Layers::mask({"Default", "Rock"});
  if (!eng::physics(o->engine()).raycast(p + glm::vec3(0, 5000, 0), eng::kDown, &hit, 6000, mask)) return;
  // A body standing on the ground rests with its origin a little inside it.
  if (p.y + Character::kFeetProbeLift >= hit.point.y) return;
  // One unit above the surface, clear of the ground: a player at height -3 under terrain at 2 is
  // put at 3.
  const glm::vec3 up = hit.point + eng::kUp;
  eng::logInfo("PlayerCharacter: the player was below the terrain at ({:.2f}, {:.2f}, {:.2f}); lifted to {:.2f}", p.x,
               p.y, p.z, up.y);
  o->setPosition(up);
}
