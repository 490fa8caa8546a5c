// The local player's camera, placed once a frame by the body's own update:
// a scope view, a first-person view, or a third-person orbit around a point
// over the player's shoulder whose two collision rays pull the camera in
// front of walls or, when something stands between the eyes and the camera,
// switch to a view over the eyes. Also the first-person weapon holder and its
// sway. Angles are degrees; a positive pitch looks down.
#include "characters/player/player_character.h"

#include "characters/body/character.h"
#include "characters/body/character_input.h"
#include "characters/player/player_hooks.h"
#include "characters/weapons/weapon.h"

#include "core/settings.h"
#include "core/settings_appliers.h"
#include "core/simply_data.h"

#include "engine/engine.h"
#include "engine/input/input.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/scene_data/camera.h"

#include <cmath>

namespace {

constexpr float kDegToRad = 0.017453292f;

// The large hats of the add-on table (category 0) lift the view.
bool isBigHat(int addon) { return addon == 1 || addon == 5 || addon == 6 || addon == 11; }

// A view placed by hand on the player: forward and up from its feet.
void placeView(eng::Camera& camera, const eng::Object& player, float ahead, float height, float pitch, float yaw) {
  eng::Object* cam = camera.object();
  cam->setPosition(player.position() + player.forward() * ahead + eng::kUp * height);
  cam->setEulerAngles({pitch, yaw + 180, 0});
}

struct FppPlacement {
  ItemType type;
  glm::vec3 position;
  glm::vec3 euler;
  float scale;  // 0: the weapon's own
};

// Where each held item sits in front of the first-person camera.
constexpr FppPlacement kFppPlacements[] = {
    {ItemType::WP_Ak47, {0.309f, -0.408f, 0.649f}, {0, 180, 0}, 0},
    {ItemType::WP_Revolver, {0.053f, -0.077f, 0.086f}, {0, 0.897f, 3.188f}, 1},
    {ItemType::WP_Makarov, {0.141f, -0.19f, 0.314f}, {164.205f, 2.743988f, -175.981f}, 0.05f},
    {ItemType::Axe, {0.146f, -0.218f, 0.233f}, {6.431f, 0, 0}, 0},
    {ItemType::Hammer, {0.174f, -0.063f, 0.292f}, {-70, 0, 0}, 0},
    {ItemType::WP_HeavyMachineGun, {0.217f, -0.124f, 0}, {0, 90, 0}, 0},
    {ItemType::WP_G36, {0.152f, -0.176f, 0.145f}, {-90, 0, 0}, 0},
    {ItemType::WP_Bazooka, {0.152f, -0.176f, 0.145f}, {-90, 0, 0}, 0},
    {ItemType::WP_Flamer, {0.152f, -0.176f, 0.145f}, {-90, 0, 0}, 0},
    {ItemType::WP_Shotgun, {0.152f, -0.176f, 0.145f}, {-90, 0, 0}, 0},
    {ItemType::WP_Sniper, {0.152f, -0.176f, 0.145f}, {-90, 0, 0}, 0},
    {ItemType::WP_Enfield, {0.152f, -0.176f, 0.145f}, {-90, 0, 0}, 0},
    {ItemType::WP_Wrench, {0.109f, -0.127f, 0.207f}, {-70.2f, 0, 0}, 0},
    {ItemType::WP_Harpoon, {0.272f, -0.296f, 0.266f}, {0, 78.789f, -26.059f}, 0},
    {ItemType::FishingRod, {0.108f, -0.772f, 0.278f}, {0, 0, 0}, 0},
    {ItemType::Torch, {0.176f, -0.353f, 0.166f}, {-52.541f, 0, 0}, 0},
    {ItemType::Spear, {0.345f, -0.529f, -0.362f}, {-25.864f, -7.288001f, 3.888f}, 0},
};

}  // namespace

eng::Camera* PlayerCharacter::mainCamera() const { return eng::Camera::main(object()->engine()); }

void PlayerCharacter::updatePlayerCam() {
  // 1.
  eng::Engine& engine = object()->engine();
  if (eng::Input::of(engine).keyDown(eng::KeyCode::F8)) toggleCam();
  eng::Camera* camera = mainCamera();
  cameraUsedByPlayer = camera;
  // 2.
  Character* body = ch.get();
  CharacterInput* in = inp.get();
  if (!body || !in || !body->enabled()) return;
  in->bAimScope = false;
  if (isSpectatorModeActive()) {
    if (bPrevBAimScope) {
      onScopeAimChanged();
      bPrevBAimScope = in->bAimScope;
    }
    return;
  }
  // 3. - 4.
  in->bAimScope = heldWeaponHasScope() && in->bAim;
  if (in->bAimScope != bPrevBAimScope) {
    onScopeAimChanged();
    bPrevBAimScope = in->bAimScope;
  }
  if (in->bAimScope) {
    setFirstPersonView(true);
    if (camera) runCameraInternal_scope(*camera);
    return;
  }
  // 5.
  if (holdsWeapon(ItemType::WP_Turret1) || body->isInProp()) bFirstPerson = false;
  if (bFirstPerson) {
    setFirstPersonView(true);
    if (camera) runCameraInternal_fps(*camera);
    return;
  }
  runCameraInternal_orbit(camera);
}

void PlayerCharacter::runCameraInternal_orbit(eng::Camera* camera) {
  Character* body = ch.get();
  CharacterInput* in = inp.get();
  eng::Object* o = object();
  // 6.
  setFirstPersonView(false);
  if (eng::Object* copy = viewWeapon.get()) o->engine().destroy(copy);
  viewWeapon.reset();
  // 7. - 9. Radius and focus offset.
  glm::vec3 ofs;
  float radius;
  if (isInPlane()) {
    ofs = glm::vec3(0.0f);
    radius = 10;
  } else if (isStrafeMode()) {
    if (body->isParachuting()) {
      ofs = focusOfs;
      radius = para_camRadius;
    } else if (in->bAim) {
      ofs = aim_focusOfs;
      radius = aim_camRadius;
    } else {
      ofs = focusOfs;
      radius = camRadius;
    }
  } else {
    ofs = zrv_focusOfs;
    radius = zrv_camRadius;
  }
  if (PlayerLooksHooks::currentAddon && isBigHat(PlayerLooksHooks::currentAddon(*body, 0))) ofs += bigHats_focusOfs;
  if (body->isInVehicle()) radius *= 3.5f;
  if (body->bCrouch) ofs.y *= crouchFocusOfsDelta;
  // 10. The point the camera orbits: a turret's seat, a vehicle, or the player.
  glm::vec3 base = o->position();
  if (ITurret* turret = body->usingTurret.get()) {
    base = turret->object()->position() + eng::kUp * 0.5f;
  } else if (IVehicle* vehicle = body->currentVehicle.get()) {
    if (in->bAttack) vehicle->onAttackHeld();
    if (eng::Object* t = vehicle->turret.get()) {
      base = t->position();
      vehicle->targetTurretRot = camYaw + 180;
    } else {
      base = vehicle->object()->position() + eng::kUp;
    }
    vehicle->targetGunRot = camPitch;
  }
  // 11. - 12. The orbit stays between 45 degrees below and above the point.
  camLookAt = base + o->rotation() * ofs;
  if (body->bCrouch) camLookAt += eng::kUp * crouchCamOfs;
  const float yaw = camYaw * kDegToRad, pitch = camPitch * kDegToRad;
  const glm::vec3 d = eng::normalizeSafe({std::sin(yaw), std::sin(pitch), std::cos(yaw)});
  camOfs = camLookAt + d * radius;
  dirToCam = eng::normalizeSafe(camOfs - camLookAt);
  // 13. - 14. Collision: a wall between the point and the camera brings the
  // camera halfway to it; something between the eyes and the camera gives
  // the view over the eyes.
  eng::PhysicsWorld& world = eng::physics(o->engine());
  eng::RaycastHit hit;
  bool overTheEyes = false;
  const float orbit = glm::length(camOfs - camLookAt);
  if (world.raycast(camLookAt, dirToCam, &hit, 1.25f * orbit, playerCamRayMask)) {
    camOfs = hit.point - dirToCam * (hit.distance * 0.5f);
    if (camera) camera->nearClipPlane = 0.01f;
    bCameraHasCollision = true;
  } else {
    const glm::vec3 eyes = body->lastEyes;
    const glm::vec3 toCam = camOfs - eyes;
    const float dist = glm::length(toCam);
    if (dist > 0.00001f && world.raycast(eyes, toCam / dist, &hit, 1.25f * dist, playerCamRayMask)) {
      camOfs = camLookAt - dirToCam * 1.25f;
      camLookAt -= dirToCam * 2.0f;
      if (camera) {
        camera->nearClipPlane = 0.01f;
        placeView(*camera, *o, 0.5f, body->bCrouch ? 1.1f : 1.6f, camPitch, camYaw);
      }
      bCameraHasCollision = true;
      overTheEyes = true;
    } else {
      if (camera) camera->nearClipPlane = AutoCameraUpdater::defaultNearClipPlane;
      bCameraHasCollision = false;
    }
  }
  // 15.
  if (!overTheEyes) {
    const eng::Quat look = eng::lookRotation(camLookAt - camOfs);
    if (eng::Object* target = camTarget.get()) target->setPositionAndRotation(camOfs, look);
    if (camera) {
      camera->object()->setRotation(look);
      camera->object()->setPosition(camOfs);
    }
  }
  // 16. - 17.
  if (System_SimplyData::GetInt(System_Settings::kAimAssist) == 1 && in->bAim && !body->isSprinting() &&
      body->wpState == CharWeaponState::Idle)
    updateAutoAim();
  in->pitch = camPitch;
  in->camYaw = camYaw;
}

void PlayerCharacter::runCameraInternal_fps(eng::Camera& camera) {
  const Character* body = ch.get();
  placeView(camera, *object(), 0.1f, body && body->bCrouch ? 1.1f : 1.7f, camPitch, camYaw);
}

void PlayerCharacter::runCameraInternal_scope(eng::Camera& camera) {
  placeView(camera, *object(), 0.5f, 1.5f, camPitch, camYaw);
  // The scope view shows no copy of the weapon: a copy left from before goes with the weapon.
  const Character* body = ch.get();
  if (!(body && body->curWeapon.alive()))
    if (eng::Object* copy = viewWeapon.get()) {
      object()->engine().destroy(copy);
      viewWeapon.reset();
    }
}

void PlayerCharacter::setFirstPersonView(bool b) {
  if (b == bPreparedForFPSView) return;
  Character* body = ch.get();
  if (!body) return;
  if (holdsWeapon(ItemType::WP_Turret1) || body->isInVehicleOrTurretOrProp()) {
    bFirstPerson = false;
    body->restoreHiddenThirdPersonMeshes();
    return;
  }
  bPreparedForFPSView = b;
  // The held weapon moves between the hand and the first-person holder.
  body->attachWeapon(body->curWeapon.get());
  if (b) body->hideThirdPersonMeshes(false);
  else body->restoreHiddenThirdPersonMeshes();
}

void PlayerCharacter::onScopeAimChanged() {
  Character* body = ch.get();
  CharacterInput* in = inp.get();
  if (!body || !in) return;
  if (body->isInVehicle()) in->bAimScope = false;
  if (Weapon* w = body->curWeapon.get()) w->object()->setActive(!in->bAimScope);
  if (PlayerHudHooks::setScopeVisibility) PlayerHudHooks::setScopeVisibility(in->bAimScope && heldWeaponHasScope());
}

void PlayerCharacter::attachWeaponFPS(Weapon* go) {
  eng::Camera* camera = mainCamera();
  if (!go || !camera) return;
  eng::Object* cam = camera->object();
  // 1. The holder under the camera.
  eng::Object* tag = cam->findChild("FPPTag");
  if (!tag) {
    tag = cam->engine().createObject("FPPTag", cam);
    tag->setLocalPosition(glm::vec3(0.0f));
    tag->setLocalScale(glm::vec3(1.0f));
    tag->setLocalRotation(eng::identityQuat());
  }
  fppTag = tag;
  // 2. - 3.
  eng::Object* w = go->object();
  w->setParent(tag, false);
  w->setLocalPosition(go->firstPerson_localPosition);
  w->setLocalScale(go->firstPerson_localScale);
  w->setLocalRotation(go->firstPerson_localRotation);
  for (const FppPlacement& p : kFppPlacements) {
    if (p.type != go->itemType) continue;
    w->setLocalPosition(p.position);
    w->setLocalEulerAngles(p.euler);
    if (p.scale > 0) w->setLocalScale(glm::vec3(p.scale));
    break;
  }
}

void PlayerCharacter::fixedUpdate() {
  eng::Object* tag = fppTag.get();
  if (!tag) return;
  const Character* body = ch.get();
  const CharWeaponState s = body ? body->wpState : CharWeaponState::NoWeapon;
  eng::Quat target = eng::identityQuat();
  float k = 0.02f;
  if (s == CharWeaponState::Raise || s == CharWeaponState::Lower || s == CharWeaponState::Reload) {
    target = eng::quatFromEuler(90, 0, 0);
  } else if (fppAttackTimeLeft > 0) {
    fppAttackTimeLeft -= object()->engine().time().fixedDeltaTime;
    target = eng::quatFromEuler(45, 0, 0);
    k = 0.1f;
  }
  tag->setLocalRotation(eng::slerp(tag->localRotation(), target, k));
}
