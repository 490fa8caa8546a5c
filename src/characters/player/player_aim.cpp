// Aim assist and recoil of the local player's view. Offline, while the player
// aims in the third-person view, the view is pulled toward the body nearest
// the view's centre that it may shoot and can see; the pull slows down within
// 15 degrees of the target, so it is gentle near it.
#include "characters/player/player_character.h"

#include "characters/body/character.h"
#include "characters/body/character_input.h"
#include "characters/weapons/weapon.h"

#include "core/running_game.h"

#include "engine/engine.h"
#include "engine/physics/physics.h"
#include "engine/scene_data/camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr float kRadToDeg = 57.29578f;

// Bodies of the player's team are never picked in these modes.
bool sparesTeamMates(AIGameMode mode) {
  return mode == AIGameMode::TankAttack || mode == AIGameMode::TeamDeathMatch || mode == AIGameMode::CoopZombies ||
         mode == AIGameMode::DefendBeach || RunningGame::isZombieGame();
}

}  // namespace

float PlayerCharacter::calcMult(float a) { return std::min(std::abs(a) / 15.0f, 1.0f); }

void PlayerCharacter::updateAutoAim() {
  if (RunningGame::isNetworkGame()) return;
  Character* me = ch.get();
  eng::Camera* camera = mainCamera();
  if (!me || !camera) return;
  const eng::Object* eye = camera->object();
  const glm::vec3 from = eye->position(), forward = eye->forward();
  const bool spareTeam = sparesTeamMates(RunningGame::aiGameMode);
  // The pick is the body nearest the view's centre that is in plain sight
  // (nothing on the default layer in between), the earlier one on a tie. Only
  // a pick within about 37 degrees pulls, so the sight rays go to those
  // candidates alone, nearest the centre first, until one is in sight.
  std::vector<AimCandidate>& candidates = aimCandidates_;
  candidates.clear();
  for (Character* other : Character::chars) {
    if (other == me || !other->isAlive()) continue;
    if (const ICharacterAI* ai = other->myAI.get(); ai && ai->myLeader.get() == me) continue;
    if (spareTeam && other->team == me->team) continue;
    const glm::vec3 toEyes = other->lastEyes - from;
    const glm::vec3 d = eng::normalizeSafe(toEyes);
    const float dot = glm::dot(d, forward);
    if (dot > 0.8f) candidates.push_back({dot, glm::length(toEyes), d, other});
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const AimCandidate& a, const AimCandidate& b) { return a.dot > b.dot; });
  eng::PhysicsWorld& world = eng::physics(object()->engine());
  for (const AimCandidate& c : candidates) {
    if (world.raycast(from, c.dir, nullptr, c.dist, 1u << 0)) continue;
    aimTowards(c.body->getPosForAutoAim(), 100);
    return;
  }
}

float PlayerCharacter::aimTowards(const glm::vec3& p, float speed) {
  eng::Camera* camera = mainCamera();
  if (!camera) return 9999;
  const eng::Ray ray = camera->viewportPointToRay({0.5f, 0.5f, 0.5f});
  const glm::vec3 v = eng::normalizeSafe(ray.direction), t = eng::normalizeSafe(p - ray.origin);
  const float viewYaw = std::atan2(v.x, v.z) * kRadToDeg, targetYaw = std::atan2(t.x, t.z) * kRadToDeg;
  const float viewTilt = std::acos(std::clamp(v.y, -1.0f, 1.0f)) * kRadToDeg;
  const float targetTilt = std::acos(std::clamp(t.y, -1.0f, 1.0f)) * kRadToDeg;
  const float dYaw = targetYaw - viewYaw, dTilt = targetTilt - viewTilt;
  const float step = object()->engine().time().deltaTime * speed;
  camYaw = eng::moveTowardsAngle(camYaw, camYaw + dYaw, step * calcMult(dYaw));
  camPitch = eng::moveTowardsAngle(camPitch, camPitch + dTilt, step * calcMult(dTilt));
  if (camPitch > 180) camPitch -= 360;
  else if (camPitch < -180) camPitch += 360;
  return std::abs(dYaw) + std::abs(dTilt);
}

void PlayerCharacter::OnShoot(Character* character, const eng::Ray& ray, Weapon* curWeapon) {
  (void)character;
  (void)ray;
  if (!curWeapon) return;
  const CharacterInput* in = inp.get();
  if (in && in->bAimScope) camPitch -= 1;
  else if (curWeapon->itemType == ItemType::WP_Enfield) camPitch -= 2.5f;
}
