// How a bot aims and fires: it turns its body about the vertical axis and
// moves its input's pitch at a limited rate towards a point, then sets the
// input's attack flag when the aim is close enough and the enemy was seen in
// the latest look; the body's weapon step does the rest. The gun's pitch
// follows the input's through the muzzle record, which the brain keeps for
// its body: the stand-in models' spines do not bend the gun.
#include "bots/character_ai.h"

#include "characters/body/character.h"
#include "characters/body/character_input.h"
#include "characters/weapons/fixed_muzzle_position.h"
#include "core/system_main.h"

#include "engine/engine.h"
#include "engine/math.h"
#include "engine/scene_data/geometry.h"

#include <algorithm>
#include <cmath>

namespace {

float yawOfUnit(const glm::vec3& d) { return eng::kRadToDeg * std::atan2(d.x, d.z); }
float pitchOfUnit(const glm::vec3& d) { return eng::kRadToDeg * std::acos(std::clamp(d.y, -1.0f, 1.0f)); }
float wrap180(float a) { return eng::deltaAngle(0, a); }

// The muzzle's pose record, added on first use.
FixedMuzzlePosition& muzzleRecord(eng::Object& muzzle) {
  auto* rec = muzzle.getComponent<FixedMuzzlePosition>();
  return rec ? *rec : *muzzle.addComponent<FixedMuzzlePosition>();
}

// The held gun's pose as the aim has turned it: where the muzzle is, its own
// heading, and the input's pitch (positive looks down).
void recordMuzzle(const eng::Object* muzzle, FixedMuzzlePosition& rec, const CharacterInput& in) {
  const float yaw = eng::kDegToRad * eng::yawOf(muzzle->right());
  const float up = eng::kDegToRad * -in.pitch;
  rec.savedPosition = muzzle->position();
  rec.savedRotation = muzzle->rotation();
  rec.savedRight = {std::cos(up) * std::sin(yaw), std::sin(up), std::cos(up) * std::cos(yaw)};
}

}  // namespace

float CharacterAI::aimTowards(const glm::vec3& p, float speed) {
  Character* c = ch.get();
  CharacterInput* in = ci.get();
  if (!bOnGround || !c || !in) return 99999;
  // 2. The record is looked up once: the turn below keeps the same muzzle.
  eng::Object* muzzle = c->curWeaponMuzzle.get();
  FixedMuzzlePosition* rec = muzzle ? &muzzleRecord(*muzzle) : nullptr;
  glm::vec3 origin, dir;
  if (rec) {
    recordMuzzle(muzzle, *rec, *in);
    // The shot's ray from the record (Character::getMuzzleRay's first case).
    origin = rec->savedPosition;
    dir = eng::normalizeSafe(rec->savedRight);
  } else {
    origin = c->lastEyes;
    dir = c->object()->forward();
  }
  dir = eng::normalizeSafe(dir);
  const glm::vec3 to = eng::normalizeSafe(p - origin);
  // 3.
  yawDelta = yawOfUnit(to) - yawOfUnit(dir);
  pitchDelta = pitchOfUnit(to) - pitchOfUnit(dir);
  // 4.
  const float s = object()->engine().time().deltaTime * speed * System_Main::gameSpeed;
  // 5.
  in->pitch = wrap180(eng::moveTowardsAngle(in->pitch, in->pitch + pitchDelta, s));
  // 6.
  const float g = yawDelta > 8 ? 1.0f : std::clamp(1 - yawDelta / 8, 0.0f, 1.0f);
  // 7.
  yawDelta = wrap180(yawDelta);
  const float limit = std::abs(s * g);
  const float turn = std::clamp(yawDelta, -limit, limit);
  eng::Object* b = c->object();
  b->setRotation(eng::angleAxis(turn, eng::kUp) * b->rotation());
  // 8.
  in->pitch = std::clamp(in->pitch, -160.0f, 160.0f);
  if (rec) recordMuzzle(muzzle, *rec, *in);
  // 9.
  return std::abs(yawDelta) + std::abs(pitchDelta);
}

void CharacterAI::aimAndShootEnemy() {
  Character* c = ch.get();
  CharacterInput* in = ci.get();
  if (!c || !in) return;
  // 1.
  if (const Character* e = enemy.get()) {
    glm::vec3 d = e->object()->position() - c->object()->position();
    d.y = 0;
    if (glm::dot(d, d) < 8) lastSeenEnemyPos = e->lastEyes;
  }
  // 2.
  in->bAim = true;
  const float err = aimTowards(lastSeenEnemyPos, aimAngleChangeSpeed);
  if (eng::Object* dummy = target_dummy.get()) dummy->setPosition(lastSeenEnemyPos);
  // 3.
  lastDistToEnemy = glm::distance(c->lastEyes, lastSeenEnemyPos);
  // 4.
  if ((err < 25 || lastDistToEnemy < 2) && timeSinceSeenEnemy < howLongShootAfterSeen) {
    const bool armed = c->curWeapon.alive() && c->getCurWeaponItemType() != ItemType::Fists;
    in->bAttack = armed || lastDistToEnemy < 5;
  }
}
