// The local player's death and spectating as far as the controller itself
// carries them out: where the player died, the seats it leaves and the
// buttons it lets go. The death's branches (revive offer, respawn wait,
// summary), the spectator camera, the kits and the characters service's
// events come with the player's life cycle (docs/seams.md).
#include "characters/player/player_character.h"

#include "characters/body/character.h"
#include "characters/body/character_hooks.h"
#include "characters/body/character_input.h"
#include "characters/weapons/weapon.h"

#include "engine/engine.h"
#include "engine/log.h"

void PlayerCharacter::onActiveWeaponStateChange() {}

bool PlayerCharacter::isSpectatorModeActive() { return false; }

void PlayerCharacter::onPlayerDeath(ItemType atkWpn, bool bShowKilledNotif) {
  (void)bShowKilledNotif;
  lastDeathPosition = object()->position();
  Character* body = ch.get();
  if (!body) return;
  if (bFirstPerson)
    if (Weapon* w = body->curWeapon.get()) object()->engine().destroy(w->object());
  body->removeFromTurret();
  if (body->isInVehicle()) body->removeFromVehicle();
  eng::logInfo("Local player died ({}) at ({:.2f}, {:.2f}, {:.2f})", itemTypeName(atkWpn), lastDeathPosition.x,
               lastDeathPosition.y, lastDeathPosition.z);
}

void PlayerCharacter::startSpectator() {
  Character* body = ch.get();
  if (body) {
    if (body->isInVehicle()) body->removeFromVehicle();
    body->removeFromTurret();
  }
  if (CharacterInput* in = inp.get()) in->bAim = in->bSprint = in->bAimScope = in->bAttack = false;
  if (CharacterHudHooks::setInteractionActive) CharacterHudHooks::setInteractionActive(false);
  if (CharacterHudHooks::setSpecMode) CharacterHudHooks::setSpecMode(true);
}

bool PlayerCharacter::isFriendly(Character* oh) const {
  const Character* me = ch.get();
  if (!me || !oh) return false;
  // The bots' rule when a brain can answer it; otherwise a team mate is a friend.
  if (const ICharacterAI* ai = oh->myAI.get()) return !ai->shouldAttackOther(const_cast<Character*>(me), oh);
  return oh->team == me->team;
}
