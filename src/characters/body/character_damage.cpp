// Health and the one offline damage entry: every hit on a body outside
// network games goes through applyDamage_offline, which applies the mode's
// team rules, the difficulty scaling of the player's damage, the player's
// protections, vehicle seats, statistics and the HUD, and ends in zombie
// infection or death. Around it: regeneration, burning, zone, water,
// kill-plane and fall damage, and the vehicle run-over.
#include "characters/body/character.h"

#include "characters/body/character_damage_rules.h"
#include "characters/body/character_hide_after_time.h"
#include "characters/body/character_hooks.h"
#include "characters/looks/body_looks.h"
#include "characters/weapons/weapon_manager.h"

#include "core/engine_systems.h"
#include "core/running_game.h"
#include "core/scene_play.h"
#include "core/system_main.h"
#include "core/timed_components.h"

#include "script/generic_events.h"
#include "world/terrain_generator_state.h"
#include "world/water.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/collider.h"
#include "engine/random.h"
#include "engine/text.h"

#include <cmath>

namespace {

constexpr int kNetPlaying = 3;  // NetGame.state while a network game is being played
constexpr int kRunOverLayer = 17;

bool modeIs(std::initializer_list<AIGameMode> modes) {
  for (AIGameMode m : modes)
    if (RunningGame::aiGameMode == m) return true;
  return false;
}

// The hook wins when it is set. Otherwise the stored preference is clamped before the cast, so 0
// reads as 1 and 7 reads as 3.
Difficulty currentDifficulty() {
  if (CharacterBotHooks::difficulty) return CharacterBotHooks::difficulty();
  return static_cast<Difficulty>(std::clamp(Scene_Play::prefs_singleplayer_difficulity, 1, 3));
}

// An attacker outranks the cause, so a burn with a known inflictor is reported as Character and
// one without falls to Zone. The result only feeds the local player's damage hook and does not
// change the damage.
DamageSource sourceOf(const Character* oh, ItemType cause) {
  if (oh) return DamageSource::Character;
  switch (cause) {
    case ItemType::Thirst: return DamageSource::Thirst;
    case ItemType::Drowning: return DamageSource::Drowned;
    case ItemType::Hunger: return DamageSource::Hunger;
    default: return DamageSource::Zone;
  }
}

}  // namespace

// --- the damage entry ---------------------------------------------------------------------------

bool Character::applyDamage_offline(Character* oh, float dmg, ItemType atkWpn, const glm::vec3& /*hitPoint*/) {
  // The result is true only when this hit took the last health, by death or by infection. Refused
  // hits, hits passed on to a vehicle and survived hits all return false, and callers such as
  // updateCharacterBurning and runOverBy credit a kill on true. A NaN would pass the test for
  // negative values, hence the separate isfinite.
  if (!std::isfinite(dmg) || dmg < 0) {
    eng::logWarning("Character {}: damage {} of {} is refused (not a number, or negative)", logName(), dmg,
                    itemTypeName(atkWpn));
    return false;
  }
  // 1. Hits that never count.
  if (RunningGame::isNetworkGame() || TerrainGeneratorStateAccess::terState == TerrainGeneratorState::Loading ||
      spawnImmunityTimeLeft > 0 || myAIVeh || oh == this)
    return false;
  ICharacterAI* ai = myAI.get();
  IPlayerCharacter* pc = myPC.get();
  const AIGameMode mode = RunningGame::aiGameMode;
  // 2. - 3.
  if (atkWpn == ItemType::Zone && ai) ai->onZoneDamageTaken(dmg);
  // A bot ignores hits from the leader it follows. The zone notice above comes first because zone
  // damage has no attacker and must still send the bot back.
  if (ai && oh && ai->myLeader.get() == oh) return false;
  // 4. - 5.
  if (pc) dmg = scaleDamageForDifficulty(dmg, atkWpn, currentDifficulty(), isZombie());
  // The mirror of the leader rule above: a bot that follows this player cannot hurt the player.
  if (pc && oh && oh->myAI && oh->myAI->myLeader.get() == this) return false;
  // 6. - 7.
  if (atkWpn == ItemType::WP_Bazooka && isZombie() &&
      modeIs({AIGameMode::MazeGame, AIGameMode::DropOutGame, AIGameMode::Arena}))
    dmg *= 5;
  // Zombies never hurt each other, whatever the mode and weapon. The test stands outside the team
  // rules, so it holds for the Tank cause too.
  if (oh && isZombie() && oh->isZombie()) return false;
  // 8. Team rules; a tank hurts team mates too.
  if (oh && atkWpn != ItemType::Tank) {
    const bool mate = oh->team == team;
    if (mate && modeIs({AIGameMode::TeamDeathMatch, AIGameMode::DefendBeach, AIGameMode::TankAttack,
                        AIGameMode::OceanSurvival}))
      return false;
    if (mate && RunningGame::isZombieGame()) return false;
    // In the maze the attacker's own brain decides. An attacker without a brain, such as a player,
    // is not asked, and the hit goes on.
    if (mode == AIGameMode::MazeGame && oh->myAI && !oh->myAI->shouldAttackOther(oh, this)) return false;
    if (mode == AIGameMode::DropOutGame && mate) return false;
  }
  // 9. - 11.
  if (oh && modeIs({AIGameMode::Arena, AIGameMode::ParachutesAttack, AIGameMode::BaseBuilding}) && isBot() &&
      oh->isBot() && !isQueen() && !oh->isQueen())
    return false;
  // A body already at 0 takes no further hits, so die() and its statistics run once per death and
  // a second shot into the corpse returns false and earns no kill.
  if (health <= 0) return false;
  // A seated character loses no health itself: the vehicle gets the hit, with the difficulty
  // scaling and multipliers from above already in it. The false result means that the caller
  // credits no kill for it.
  if (IVehicle* v = currentVehicle.get()) {
    v->applyDamage_offline(oh, dmg, atkWpn);
    return false;
  }
  // 12. - 16.
  if (ICharacterAnimator* a = ca.get()) a->onDamageTaken(oh, dmg, atkWpn);
  // The hook can cancel a hit on the player, except one from a bazooka. The animator has been told
  // by then, so a cancelled hit still reaches onDamageTaken but costs no health and counts in no
  // statistic.
  if (pc && atkWpn != ItemType::WP_Bazooka && CharacterBotHooks::shouldSkipThisPlayerShot &&
      CharacterBotHooks::shouldSkipThisPlayerShot())
    return false;
  // A bot with a leader takes a tenth of a zombie's damage, so 40 becomes 4. A hit that arrives as
  // 0 becomes a random 5 to 9 instead, so such a zombie still does harm.
  if (ai && ai->myLeader && oh && oh->isZombie()) {
    dmg /= 10;
    if (dmg <= 0) dmg = static_cast<float>(eng::random().rangeIntInclusive(5, 9));
  }
  // One hit never kills a player who has more than 80 health.
  if (pc && dmg >= health && health > 80) dmg = 78;
  // A player attacker with fewer than 2 Ammo_9mm left deals double, so 20 becomes 40. Without the
  // inventory hook nothing is doubled.
  if (oh && oh->hasPlayerController() && atkWpn != ItemType::WP_Bazooka && CharacterSurvivalHooks::inventoryItemCount &&
      CharacterSurvivalHooks::inventoryItemCount(ItemType::Ammo_9mm) < 2)
    dmg *= 2;
  // 17. - 20.
  if (ai) ai->onDamageTakenFrom(oh, dmg, atkWpn);
  timeSinceLastDamage = 0;
  // The statistics count whole points and the cast drops the fraction, so a hit of 7.9 adds 7 and
  // a burning tick below 1 adds 0.
  if (pc) System_Main::IncreaseStat(StatCode::TotalDamageTaken, static_cast<int>(dmg));
  if (oh && oh->hasPlayerController()) System_Main::IncreaseStat(StatCode::TotalDamageInflicted, static_cast<int>(dmg));
  // From here dmg is final. The brain was told before this subtraction, so inside
  // onDamageTakenFrom the body still has its health from before the hit.
  health -= dmg;
  if (bLocalPlayer && CharacterPlayerHooks::onLocalPlayerDamage)
    CharacterPlayerHooks::onLocalPlayerDamage(oh ? oh->object()->position() : glm::vec3(0.0f), sourceOf(oh, atkWpn));
  // 21. - 22.
  if (health > 0) {
    onHealthChange();
    return false;
  }
  ladders.clear();
  // In a zombie game a lethal hit of any cause, even one without an attacker, turns a human
  // instead of killing; only a body that is already a zombie dies. Both ways return true, so an
  // infection counts as a kill for callers that credit one.
  if (RunningGame::isZombieGame() && !isZombie()) infect(oh);
  else die(oh, atkWpn);
  onHealthChange();
  return true;
}

// The body stays alive and changes sides in place. The order matters: maxHealth is replaced before
// the upgraded maximum is rebuilt from it, health is filled from that result, and the team is set
// before the skin and the player counts are refreshed.
void Character::infect(Character* oh) {
  const std::string victim = getNickName();
  if (oh && CharacterHudHooks::killNotificationCustom)
    CharacterHudHooks::killNotificationCustom("ZOMBIE " + eng::toUpper(oh->getNickName()) + " INFECTED " +
                                              eng::toUpper(victim));
  maxHealth = static_cast<float>(ZOMBIE_HEALTH);
  updateMaxUpgradedHealth();
  team = AITeam::Zombies;
  health = maxHealthIncludingUpgrades;
  if (hasPlayerController()) System_Main::IncreaseStat(StatCode::ZombifiedTimes, 1);
  if (oh && oh->hasPlayerController()) System_Main::IncreaseStat(StatCode::InfectedOtherTimes, 1);
  body_looks::setZombieLook(*this, true);
  setupSkinForTeamIfRequired();
  if (CharacterModeHooks::refreshPlayerCounts) CharacterModeHooks::refreshPlayerCounts();
  if (hasPlayerController()) {
    // The loop runs over a copy, so it stays valid if a follower's team change alters the
    // followers list.
    const std::vector<eng::Handle<Character>> following = followers;
    for (const auto& f : following)
      if (Character* follower = f.get()) follower->forceTeamChange(AITeam::Zombies);
    immediatelyRemoveNextOrCurWeapon();
    if (CharacterSurvivalHooks::deleteAllInventorySlots) CharacterSurvivalHooks::deleteAllInventorySlots();
    if (CharacterHudHooks::fastNotification)
      CharacterHudHooks::fastNotification("You have been infected. Now you're zombie!", "");
  } else if (ICharacterAI* ai = myAI.get()) {
    // The bot forgets its enemy, which was chosen while it was still on the other side.
    ai->resetCharacterAI();
  }
  eng::logInfo("Character {} was infected by {} and is a zombie now", logName(), oh ? oh->logName() : "nobody");
}

// Runs the death steps for a body whose health is used up. It credits no kill to the attacker;
// that is left to whoever called applyDamage_offline.
void Character::die(Character* oh, ItemType atkWpn) {
  eng::Object* o = object();
  if (hasPlayerController()) System_Main::IncreaseStat(StatCode::Deaths, 1);
  // An overkill leaves health below 0, so it is set to exactly 0 before the living are counted.
  // rank keeps that count, which the log line below prints as the number alive.
  health = 0;
  rank = countAlives();
  ICharacterAI* ai = myAI.get();
  if (ai) ai->onCharacterDeath(oh);
  timeOfDeath = static_cast<float>(o->engine().time().time);
  // Bodies other than the local player's get a timer here: 15 for the queen, 10 in the three modes
  // below and 60 otherwise, the last with a different component. The queen's leader is also told
  // that it lost a follower.
  if (!bLocalPlayer) {
    if (isQueen()) {
      System_UINotification::SafeShow(IPlayerCharacter::getQueenName() +
                                      " has been defeated! Don't worry, you can respawn her again in Extras Menu!");
      o->addComponent<RemoveAfterTime>()->timeout = 15;
      if (ai)
        if (Character* leader = ai->myLeader.get()) leader->onFollowerDeath(ai);
    } else if (modeIs({AIGameMode::DefendBeach, AIGameMode::TankAttack, AIGameMode::OceanSurvival})) {
      o->addComponent<RemoveAfterTime>()->timeout = 10;
    } else {
      o->addComponent<CharacterHideAftertime>()->timeout = 60;
    }
  }
  // The default name stands for every death without an attacker, so thirst, hunger and drowning
  // are also announced as "Zone", with atkWpn telling them apart.
  std::string killer = "Zone";
  ItemType cause = atkWpn;
  if (oh) {
    killer = oh->getNickName();
    if (oh->isZombie()) {
      killer = "ZOMBIE " + killer;
      // Only the announced cause is blanked for a zombie's kill. The log line and the player
      // controller below still receive the real atkWpn.
      cause = ItemType::None;
    }
  }
  // Despite its name the hook is called for the death of bots too, since nothing here tests for a
  // player.
  if (CharacterPlayerHooks::onPlayerDeath) CharacterPlayerHooks::onPlayerDeath(getNickName(), killer, cause);
  if (CharacterModeHooks::refreshPlayerCounts) CharacterModeHooks::refreshPlayerCounts();
  eng::logInfo("Character {} died: {} with {}, {} alive", logName(), killer, itemTypeName(atkWpn), rank);
  // A script's death listener on the body hears of it, with who caused it.
  SVM::OnDeathListener::callForIfRequired(o, oh ? oh->object() : nullptr);
  if (IPlayerCharacter* pc = myPC.get()) pc->onPlayerDeath(atkWpn, true);
}

void Character::addKill() {
  if (hasPlayerController()) System_Main::IncreaseStat(StatCode::Kills, 1);
  ++kills;
  if (CharacterModeHooks::refreshPlayerCounts) CharacterModeHooks::refreshPlayerCounts();
}

// --- health -----------------------------------------------------------------------------------------

void Character::setHealth(float val) {
  // std::min with a NaN could leave health as NaN, and then every later comparison on it would
  // fail, so the old value is kept.
  if (!std::isfinite(val)) {
    eng::logWarning("Character {}: health {} is not a number; it stays {}", logName(), val, health);
    return;
  }
  // Only the upper end is bounded. A value of 0 or less is stored as given, and neither die() nor
  // infect() runs from here.
  health = std::min(val, maxHealthIncludingUpgrades);
  if (val > 0 && hasPlayerController()) burningDamage_timeLeft = 0;
  onHealthChange();
}

// Sets a new base and fills the body up to the maximum with upgrades: for a local player without
// upgrades, 100 gives 130 health.
void Character::setupHealth(float newMax) {
  if (!std::isfinite(newMax)) {
    eng::logWarning("Character {}: maximum health {} is not a number; it stays {}", logName(), newMax, maxHealth);
    return;
  }
  maxHealth = newMax;
  updateMaxUpgradedHealth();
  health = maxHealthIncludingUpgrades;
}

// The sum starts again from maxHealth on each call, so repeated calls do not stack. A local player
// with a base of 100 and an upgrade of 20 gets 150. Current health is left alone, so a caller that
// wants a full body must set it afterwards.
void Character::updateMaxUpgradedHealth() {
  maxHealthIncludingUpgrades = maxHealth;
  if (bLocalPlayer) maxHealthIncludingUpgrades += 30;
  if (const IPlayerCharacter* pc = myPC.get()) maxHealthIncludingUpgrades += pc->upgrade_health;
  onHealthChange();
}

void Character::onHealthChange() {
  if (!bLocalPlayer || !CharacterHudHooks::updateHpBar) return;
  // In a vehicle both bar values show the vehicle's health, since that is what takes the hits.
  if (const IVehicle* v = currentVehicle.get()) {
    const float f = v->getHealthFrac();
    CharacterHudHooks::updateHpBar(f, f);
    return;
  }
  // The first fraction is measured against the base and can pass 1: with 130 health, a base of 100
  // and a maximum of 130 the bar gets 1.3 and 1.0. A maximum of 0 gives 0 instead of a division by
  // zero.
  CharacterHudHooks::updateHpBar(maxHealth != 0 ? health / maxHealth : 0.0f,
                                 maxHealthIncludingUpgrades != 0 ? health / maxHealthIncludingUpgrades : 0.0f);
}

// --- burning --------------------------------------------------------------------------------------------

void Character::allocBurningFire() {
  // The flame is created once as a child of the body and then reused, because
  // updateCharacterBurning only deactivates it. Without the weapon table or its template there is
  // no flame, but the burning damage does not depend on it.
  if (!burning_fire) {
    const WeaponManager* table = WeaponManager::Singleton.get();
    const eng::Object* tmpl = table ? table->pfb_fire1.get() : nullptr;
    if (tmpl) {
      eng::Object* fire = object()->engine().instantiate(tmpl, object());
      fire->setLocalPosition(glm::vec3(0.0f));
      fire->setLocalRotation(glm::quat(1, 0, 0, 0));
      burning_fire = fire;
    }
  }
  if (eng::Object* fire = burning_fire.get()) fire->setActive(true);
}

void Character::updateCharacterBurning() {
  if (burningDamage_timeLeft <= 0) return;
  const float dt = object()->engine().time().deltaTime;
  // Water puts the fire out, and so does the player's low health.
  if ((hasPlayerController() && health < 10) || System_Water::getWaterLevel() > object()->position().y)
    burningDamage_timeLeft = 0;
  // When water or low health has set the time to 0, this takes it no higher, so the flame is
  // hidden in the same frame. One last tick of damage still follows below.
  burningDamage_timeLeft -= dt;
  if (burningDamage_timeLeft <= 0)
    if (eng::Object* fire = burning_fire.get()) fire->setActive(false);
  // If the inflictor is gone, the burn still hurts but nobody gets the kill. The tick is half a
  // point per second before the difficulty scaling.
  Character* inflictor = burningDamage_inflictor.get();
  if (applyDamage_offline(inflictor, 0.5f * dt, ItemType::WP_Flamer) && inflictor) {
    if (inflictor->hasPlayerController()) System_Main::IncreaseStat(StatCode::BurnedEnemies, 1);
    inflictor->addKill();
  }
}

// --- zone, water, kill plane ------------------------------------------------------------------------------

void Character::updateZoneDamage() {
  const glm::vec3 p = object()->position();
  const float dt = object()->engine().time().deltaTime;
  if (CharacterModeHooks::killPlaneY)
    if (const auto plane = CharacterModeHooks::killPlaneY(); plane && p.y < *plane) apply_kill_bellow_plane_y();
  const bool water = System_Water::isWaterEnabled();
  const float level = System_Water::getWaterLevel();
  // This is 1 point per call, without the timer that the game zone uses below. With the water
  // level at 0 it starts under -1.
  if (bKillUnderWater && water && p.y < level - 1) applyDamage_offline(nullptr, 1, ItemType::Zone);
  if (CharacterModeHooks::gameZoneExists && CharacterModeHooks::gameZoneExists() && !isWithinGameZone()) {
    // Only time spent outside is added, and coming back in does not clear it: 0.7 s outside, a
    // pause inside and another 0.4 s outside add up to a hit.
    timeSinceLastZoneDamage += dt;
    if (timeSinceLastZoneDamage > 1) {
      // applyDamage_offline refuses network games, so there the local player's zone time goes to
      // the net hook instead.
      if (RunningGame::netState == kNetPlaying) {
        if (bLocalPlayer && CharacterNetHooks::onLocalPlayerZoneDamage) CharacterNetHooks::onLocalPlayerZoneDamage();
      } else {
        applyDamage_offline(nullptr, isBot() && isZombie() ? 10.0f : 1.0f, ItemType::Zone);
      }
      timeSinceLastZoneDamage = 0;
    }
  }
  const AIGameMode mode = RunningGame::aiGameMode;
  if (mode == AIGameMode::DropOutGame && p.y < -10) applyDamage_offline(nullptr, 50, ItemType::Zone);
  if (mode == AIGameMode::TankAttack) {
    // The deeper limit of -100 applies only when water is off; with water on, one unit below the
    // surface is enough.
    if (water && p.y < level - 1) applyDamage_offline(nullptr, 1550, ItemType::Zone);
    else if (!water && p.y < -100) applyDamage_offline(nullptr, 50, ItemType::Zone);
  }
}

// Affects living player bodies only; bots that fall below the plane are left to the other checks
// in updateZoneDamage.
void Character::apply_kill_bellow_plane_y() {
  if (!isAlive() || !hasPlayerController()) return;
  if (RunningGame::isNetworkGame()) {
    if (CharacterSurvivalHooks::deleteAllInventorySlots) CharacterSurvivalHooks::deleteAllInventorySlots();
    if (CharacterNetHooks::fellBelowKillPlane) CharacterNetHooks::fellBelowKillPlane();
    return;
  }
  // The 1000 still passes the difficulty scaling and the cap in applyDamage_offline. A player with
  // 100 health on Easy gets 500, cut to 78, and is left with 22, so the next call is the lethal
  // one.
  applyDamage_offline(nullptr, 1000, ItemType::Zone);
}

// --- run over --------------------------------------------------------------------------------------------

bool Character::runOverBy(eng::Collider& other) {
  // The result is false only for a run-over collider without a driven vehicle. Colliders on other
  // layers return true without doing anything.
  eng::Object* go = other.object();
  if (go->layer() != kRunOverLayer) return true;
  IVehicle* v = go->getComponentInParent<IVehicle>();
  // A run-over collider that belongs to no vehicle, or a vehicle nobody drives, hurts nobody.
  if (!v || !v->owner) return false;
  Character* oh = v->owner.get();
  // The Tank cause skips the team rules, so a driver can hurt team mates, and the kill is credited
  // only if the teams differ after the hit. A driver cannot run over his own body, since
  // applyDamage_offline refuses oh == this.
  if (applyDamage_offline(oh, 10000, ItemType::Tank, object()->position()) && oh->team != team) {
    oh->addKill();
    if (oh->hasPlayerController()) System_Main::IncreaseStat(StatCode::EnemiesRanOverWithTank, 1);
  }
  return true;
}
