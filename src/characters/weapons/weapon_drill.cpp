#include "characters/weapons/weapon_drill.h"

#include "characters/body/character.h"
#include "characters/body/character_input.h"
#include "characters/weapons/weapon_manager.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/math.h"

#include <cmath>

bool WeaponDrill::start(ItemType weapon) {
  const WeaponManager* table = WeaponManager::Singleton.get();
  if (!table || !table->isWeapon(weapon)) {
    eng::logError("--weapon: the weapon table has no {}", itemTypeName(weapon));
    return false;
  }
  std::vector<Character*> bodies;
  // The figures only: the local player's shots follow its own camera. The
  // first figure stands on its own capsule (the spawner gives it a player
  // controller, but it is nobody's player), so its weapon steps every frame.
  for (Character* ch : Character::chars)
    if (ch->isAlive() && !ch->bLocalPlayer) bodies.push_back(ch);
  if (bodies.size() < 2) {
    eng::logError("--weapon: {} bodies stand here; the drill needs two", bodies.size());
    return false;
  }
  for (Character* ch : bodies) ch->setWeaponNow(weapon);
  Character* shooter = bodies.front();
  Character* target = nullptr;
  float farthest = 0;
  const glm::vec3 from = shooter->object()->position();
  for (Character* ch : bodies)
    if (const float d = glm::distance(ch->object()->position(), from); ch != shooter && d > farthest) {
      farthest = d;
      target = ch;
    }
  // The gun is held off to the side: turn so that its line meets the target.
  glm::vec3 to = target->object()->position() - from;
  to.y = 0;
  float yaw = eng::yawOf(to);
  const float across = glm::length(to);
  if (const eng::Object* muzzle = shooter->curWeaponMuzzle.get(); muzzle && across > 0.5f) {
    const float side = shooter->object()->inverseTransformPoint(muzzle->position()).x;
    yaw -= eng::kRadToDeg * std::asin(std::clamp(side / across, -1.0f, 1.0f));
  }
  if (CharacterInput* in = shooter->inp.get()) in->yaw = yaw;
  shooter->object()->addComponent<WeaponDrillTrigger>()->heading = yaw;
  eng::logInfo("Weapon drill: {} bodies hold {}; {} fires at {} {:.1f} m away", bodies.size(), itemTypeName(weapon),
               shooter->logName(), target->logName(), farthest);
  return true;
}

void WeaponDrillTrigger::update() {
  // The gun's line counts as on the heading within these degrees; a weapon
  // whose line never gets there (a tool, an axe) starts after the wait.
  constexpr float kOnHeading = 3, kLevel = 10, kLongestWait = 2;
  Character* body = getComponent<Character>();
  CharacterInput* in = body ? body->inp.get() : nullptr;
  if (!in) return;
  waited_ += object()->engine().time().deltaTime;
  const glm::vec3 line = body->getMuzzleRay(body->curWeaponMuzzle.get()).direction;
  const bool onHeading = std::abs(eng::deltaAngle(eng::yawOf(line), heading)) < kOnHeading &&
                         std::abs(line.y) < std::sin(eng::kDegToRad * kLevel);
  if (!onHeading && waited_ < kLongestWait) return;
  in->bAttack = true;
  object()->engine().destroy(this);
}
