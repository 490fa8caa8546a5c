// The sea-survival game's raids on the player's base and its autosave.

#include "modes/game_mode_br.h"

#include "modes/enemy_boats.h"

#include "bots/ai_manager.h"
#include "characters/body/character.h"
#include "characters/player/player_character.h"
#include "core/scene_play.h"
#include "survival/data_system.h"
#include "survival/inventory.h"
#include "ui/hud/system_hud.h"
#include "world/terrain_generator_state.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/random.h"

namespace {

// Each frame updateOceanSurvivalGame() first advances the autosave clock, then works off a pending
// raid, and only without one counts down to the next. doNextAttackOnRaft() merely picks the kind
// of raid and stores it in nextAttackState; the spawning happens in a later frame. A paratrooper
// raid gets one try, while a boat raid stays pending until a start succeeds. The size and weapons
// of a raid follow from the player's inventory, which is read afresh for each decision.
constexpr int kBoatStartTries = 20;

// Without an inventory every count is 0, so the player is then treated as unarmed and no new raid
// is timed.
int itemCount(ItemType t) { return System_Inventory::singleton ? System_Inventory::singleton->getItemCount(t) : 0; }
bool has(ItemType t) { return itemCount(t) >= 1; }

}  // namespace

void GameMode_BR::updateOceanSurvivalGame() {
  const float dt = object()->engine().time().deltaTime;
  // 1.
  if (TerrainGeneratorStateAccess::terState == TerrainGeneratorState::Loading) return;
  // The base is saved on time whatever raid is pending: a boat that finds no
  // course for a long while must not hold the autosave back.
  currentDelayUntilNextSave += dt;
  if (currentDelayUntilNextSave > DELAY_BETWEEN_AUTOSAVES) {
    const float after = currentDelayUntilNextSave;
    // The clock is cleared before the save is called, so the next try comes a full interval later
    // whatever the save does.
    currentDelayUntilNextSave = 0;
    if (!DataSystem::curMapName.empty()) eng::logInfo("autosave: {} after {:.1f} s", DataSystem::curMapName, after);
    DataSystem::Wrapper_SaveMapChanges();
  }
  switch (nextAttackState) {
    // 2.
    case AttackState::WantToDoBoatAttack:
      // True means the boat could not be started: the state stays as it is and the next frame
      // tries again with up to 20 attempts.
      if (doNextAttackOnRaft_enemyBoat(kBoatStartTries)) return;
      eng::logInfo("Pending boat attack - success!");
      // Further boats were ordered while this one was pending, so the state is kept and the next
      // frame starts another.
      if (boatRepeatCounter > 0) {
        --boatRepeatCounter;
        return;
      }
      nextAttackState = AttackState::None;
      return;
    // 3.
    case AttackState::WantToDoParaAttack:
      doNextAttackOnRaft_enemyPara();
      // The state is cleared even if no paratrooper could be spawned, so this raid is not retried.
      nextAttackState = AttackState::None;
      return;
    case AttackState::None: break;
  }
  // 4.
  if (Scene_Play::pref_wantedRaftGameStyle != RaftGameStyle::Survival || isPlayerUnarmed()) return;
  // While this pause runs timeUntilNextAttack stands still, and the pause itself stands still
  // while the player is unarmed.
  if (extraRaftAttacksDisableTime > 0) {
    extraRaftAttacksDisableTime -= dt;
    return;
  }
  timeUntilNextAttack -= dt;
  if (timeUntilNextAttack < 0 && !doNextAttackOnRaft()) {
    const int defenders = Character::countTeamAlive(AITeam::Blues) + Character::countTeamAlive(AITeam::Zombies);
    // Living enemies put the next raid off: with 4 Blues and Zombies alive the wait is 100 to 159
    // s instead of 60 to 119 s.
    timeUntilNextAttack = static_cast<float>(eng::random().rangeIntInclusive(60, 119) + 10 * defenders);
  }
}

bool GameMode_BR::doNextAttackOnRaft() {
  // The values 34 to 99 choose a boat, 66 in 100; the rest choose a paratrooper. True means that
  // nothing was chosen because enough boats are active; the caller then leaves its timer expired
  // and draws again next frame.
  if (eng::random().rangeIntInclusive(0, 99) > 33) {
    if (EnemyBoat::countBoats() >= getMaxActiveBoats()) return true;
    nextAttackState = AttackState::WantToDoBoatAttack;
  } else {
    nextAttackState = AttackState::WantToDoParaAttack;
  }
  return false;
}

bool GameMode_BR::doNextAttackOnRaft_enemyBoat(int maxAttepts) {
  EnemyBoatsManager* boats = EnemyBoatsManager::Singleton.get();
  if (!boats) return true;
  // With 0 to 6 gun types this gives between 1 and 9 raiders. It is drawn anew for every try, so a
  // pending raid can change its size from frame to frame.
  const int raiders = eng::random().rangeIntInclusive(1, 3) + countPlayerSpecialGunTypes();
  return boats->doRandomBoatAttack(raiders, determineOnlyPistols(), maxAttepts);
}

bool GameMode_BR::doNextAttackOnRaft_enemyPara() {
  const PlayerCharacter* pc = PlayerCharacter::Singleton();
  AIManager* ai = System_AI::aiMgr.get();
  if (!pc || !ai) return false;
  // 1.
  eng::Random& r = eng::random();
  // The drop point lies about 1000 m above the player, shifted by up to 100 m on each axis.
  glm::vec3 p = pc->object()->position() + glm::vec3(0, 1000, 0);
  p.x += static_cast<float>(r.rangeIntInclusive(-100, 99));
  p.y += static_cast<float>(r.rangeIntInclusive(-100, 99));
  p.z += static_cast<float>(r.rangeIntInclusive(-100, 99));
  // 2. - 3.
  const ItemType weapon = EnemyBoat::selectEnemyWeapon(determineOnlyPistols());
  ai->spawnAI(p, AITeam::Blues, weapon, CharacterType::Plimbo, true);
  eng::logInfo("sea raid: a paratrooper with {} at ({:.0f}, {:.0f}, {:.0f})", itemTypeName(weapon), p.x, p.y, p.z);
  // 4.
  if (System_HUD::singleton) System_HUD::singleton->TriggerFastNotifcation("Enemy paratrooper in the sky!", "", 10);
  return false;
}

int GameMode_BR::getMaxActiveBoats() {
  const int guns = countPlayerSpecialGunTypes();
  // Up to 1 gun type allows 1 boat, 2 or 3 allow 2, 4 or 5 allow 3, and all 6 allow 4.
  return guns < 2 ? 1 : guns < 4 ? 2 : guns < 6 ? 3 : 4;
}

int GameMode_BR::countPlayerSpecialGunTypes() {
  int count = 0;
  if (has(ItemType::WP_HeavyMachineGun)) ++count;
  if (has(ItemType::WP_Flamer) && has(ItemType::Ammo_Flamer)) ++count;
  // The two rifles share one point, so owning both does not make raids harder. The flamer and the
  // bazooka count only with ammunition, the other guns without.
  if (has(ItemType::WP_G36) || has(ItemType::WP_Ak47)) ++count;
  if (has(ItemType::WP_Sniper)) ++count;
  if (has(ItemType::WP_Shotgun)) ++count;
  if (has(ItemType::WP_Bazooka) && has(ItemType::Ammo_Rocket)) ++count;
  return count;
}

bool GameMode_BR::determineOnlyPistols() {
  // Once the player owns a better gun the answer is always false and no number is drawn; before
  // that it is true in 74 of 100 cases.
  return !hasPlayerAnyBetterGunThanPistol() && eng::random().rangeIntInclusive(0, 99) > 25;
}

bool GameMode_BR::hasPlayerAnyBetterGunThanPistol() {
  for (ItemType t : {ItemType::WP_HeavyMachineGun, ItemType::WP_Flamer, ItemType::WP_G36, ItemType::WP_Ak47,
                     ItemType::WP_Sniper, ItemType::WP_Shotgun, ItemType::WP_Bazooka})
    if (has(t)) return true;
  return false;
}

bool GameMode_BR::hasPlayerPistol() {
  return (has(ItemType::WP_Makarov) || has(ItemType::WP_Revolver)) && itemCount(ItemType::Ammo_9mm) > 10;
}

bool GameMode_BR::hasPlayerVeryLowAmmo() {
  // All three stocks must be low: 20 rounds of 9mm alone are enough to make this false.
  return itemCount(ItemType::Ammo_9mm) < 20 && itemCount(ItemType::Ammo_Rocket) < 4 &&
         itemCount(ItemType::Ammo_Shotgun) < 10;
}

bool GameMode_BR::isPlayerUnarmed() {
  return hasPlayerVeryLowAmmo() || hasPlayerPistol() || !hasPlayerAnyBetterGunThanPistol();
}

void GameMode_BR::disableAttacksForSeconds(float v) {
  // The value replaces the remaining pause and is not added to it. A raid already pending still
  // goes ahead, as the update handles it before it looks at the pause.
  if (auto* br = Singleton()) br->extraRaftAttacksDisableTime = v;
}

void GameMode_BR::forceNextAttackBoat() {
  // Three calls before the first boat starts leave the counter at 2, so three boat raids follow
  // one after another.
  if (nextAttackState == AttackState::WantToDoBoatAttack) ++boatRepeatCounter;
  else boatRepeatCounter = 0;
  nextAttackState = AttackState::WantToDoBoatAttack;
}

void GameMode_BR::onMapSavedOrLoaded() { currentDelayUntilNextSave = 0; }
