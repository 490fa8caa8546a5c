// A bot's death: it lets go of its camp spot and agent, drops its weapon and
// the loot its mode, its kind and its killer earn as world pickups, and then
// watches its ragdoll until every part rests before removing it.

#include "bots/character_ai.h"

#include "bots/ai_manager.h"
#include "bots/bot_markers.h"
#include "bots/death_loot.h"

#include "characters/body/character.h"
#include "characters/body/character_parts.h"
#include "characters/weapons/weapon_manager.h"
#include "core/running_game.h"
#include "survival/item_manager.h"
#include "survival/item_pickup.h"

#include "engine/scene_data/camera.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/rigidbody.h"
#include "engine/random.h"

#include <cmath>

namespace {

// Where the loot of a death falls: just above the eyes, scattered a little.
glm::vec3 lootPoint(const Character* c) {
  // The random offset is at most 0.25 long and the lift is 0.25, so a drop lands between 0 and 0.5
  // above the eyes, never below them. Each call draws a new offset, which keeps several drops from
  // stacking on one point.
  return c->lastEyes + glm::vec3(0, 0.25f, 0) + 0.25f * eng::random().insideUnitSphere();
}

// Six of the ten draws (0 to 5) give a first aid kit and four a bandage. Exactly one entry is
// appended on each call.
void medkitOrBandage(eng::Random& rnd, DeathLoot& out) {
  const ItemType t = rnd.rangeIntInclusive(0, 9) < 6 ? ItemType::FirstAidKit : ItemType::Bandage;
  out.drops.push_back({t, rnd.rangeIntInclusive(1, 2), false});
}

void goldbar(eng::Random& rnd, DeathLoot& out) {
  out.drops.push_back({ItemType::GoldBar, rnd.rangeIntInclusive(2, 9), false});
}

}  // namespace

// Decides the loot from the context and the random source alone and touches no world object;
// onCharacterDeath carries the plan out. The draws depend on one another's order, so moving or
// adding one changes what a given seed yields. The output is reset first because the caller reuses
// the same DeathLoot.
void planDeathLoot(const DeathLootContext& ctx, eng::Random& rnd, DeathLoot& out) {
  out.drops.clear();
  out.removeWeapon = out.freeHelmet = false;
  const auto draw = [&rnd](int a, int b) { return rnd.rangeIntInclusive(a, b); };
  const AIGameMode mode = ctx.mode;
  // 5.
  if (mode == AIGameMode::DropOutGame) {
    // This mode drops nothing: the list is still empty, and only the held weapon is taken away.
    out.removeWeapon = true;
    out.lifetime = 0;
    return;
  }
  // The escort bonus is added to either base, so an escort's loot lasts 1030 in the two short
  // modes and 1300 elsewhere.
  out.lifetime = (mode == AIGameMode::DefendBeach || mode == AIGameMode::TankAttack ? 30.0f : 300.0f) +
                 (ctx.escort ? 1000.0f : 0.0f);
  // 6.
  if (ctx.weapon != ItemType::None) out.drops.push_back({ctx.weapon, ctx.weaponClip, true});
  // 7. Far from the camera on the beach, the rest is mostly spared.
  if (ctx.cameraDistance && *ctx.cameraDistance >= 20 && mode == AIGameMode::DefendBeach) {
    // The root is about 31.6. From there on only the weapon queued above is dropped; between 20
    // and 31.6 the draw below ends the plan in four cases of ten. Both returns leave removeWeapon
    // and freeHelmet false.
    if (*ctx.cameraDistance >= std::sqrt(1000.0f)) return;
    if (draw(0, 9) > 5) return;
  }
  // 8. - 9.
  out.removeWeapon = out.freeHelmet = true;
  // 10.
  if (!ctx.onlyBazookaOrFlamer || ctx.escort) {
    // An escort's chance is multiplied by 5, so even the lowest, 20, becomes 100. The draw is at
    // most 99, which makes the ammunition certain for an escort.
    int chance = mode == AIGameMode::TankAttack ? 20 : mode == AIGameMode::Arena ? 95 : 75;
    if (ctx.escort) chance *= 5;
    // Gives 75, 100, 125 or 150 rounds.
    if (draw(0, 99) < chance) out.drops.push_back({ItemType::Ammo_9mm, 25 * draw(3, 6), false});
  }
  // 11.
  if (ctx.escort) {
    goldbar(rnd, out);
    goldbar(rnd, out);
  }
  // 12.
  if (mode == AIGameMode::BaseBuilding) out.drops.push_back({ItemType::Plank, 1, false});
  // 13. The local player's kill of a foe.
  if (ctx.killedByPlayerFoe) {
    // The health is absent when there is no local player body, and then this healing draw is
    // skipped while the gold draw below still happens.
    if (ctx.playerHealth) {
      const float h = *ctx.playerHealth;
      // The weaker the player, the likelier the help: health 24 gives 75 in 100, 25 gives 50 and
      // 50 gives 25.
      if (draw(0, 99) < (h < 25 ? 75 : h < 50 ? 50 : 25)) medkitOrBandage(rnd, out);
    }
    const bool lean = mode == AIGameMode::TankAttack || mode == AIGameMode::Arena || mode == AIGameMode::DefendBeach;
    if (draw(0, 99) < (lean ? 40 : 75)) goldbar(rnd, out);
  }
  // 14.
  if (mode == AIGameMode::Arena && draw(0, 9) > 8) medkitOrBandage(rnd, out);
  // 15.
  if (ctx.escort)
    for (int i = 0; i < 3; ++i) medkitOrBandage(rnd, out);
  // 16.
  if (mode == AIGameMode::TankAttack && draw(0, 99) > 10) return;
  // 17. Extra drops.
  const int b = ctx.escort ? 3 : mode == AIGameMode::MazeGame ? 2 : 1;
  // Draws 76 to 99 pass, so 24 deaths in 100 that get this far earn extra drops.
  if (draw(0, 99) < 76) return;
  // The count runs from b to 3b - 1: 1 to 2 normally, 2 to 5 in the maze and 3 to 8 for an escort.
  const int n = draw(b, 3 * b - 1);
  for (int i = 0; i < n; ++i) {
    // Each of the four kinds is equally likely and may repeat; ammunition comes as 60, 90 or 120
    // rounds.
    switch (draw(0, 3)) {
      case 0: out.drops.push_back({ItemType::Ammo_9mm, 30 * draw(2, 4), false}); break;
      case 1: out.drops.push_back({ItemType::Bandage, 1, false}); break;
      case 2: out.drops.push_back({ItemType::FirstAidKit, 1, false}); break;
      default: out.drops.push_back({ItemType::Pills, 1, false}); break;
    }
  }
}

// Does nothing without an item manager. The pickup statistic rises only when the manager reports
// that it made the pickup.
void CharacterAI::dropPickup(ItemType t, const glm::vec3& p, int count, float removeTime) {
  ItemManager* im = ItemManager::Singleton;
  if (!im) return;
  if (im->instantiateItemPickupAndSetupPhysics(t, p, count, ItemPickup::getAndIncreaseNetItemCounter(), removeTime))
    ++AIManager::stats.lootPickups;
}

void CharacterAI::spawnDroppedGoldbar(float remoeveTime) {
  if (Character* c = ch.get()) dropPickup(ItemType::GoldBar, lootPoint(c), eng::random().rangeIntInclusive(2, 9), remoeveTime);
}

void CharacterAI::spawnDroppedWood(float remoeveTime) {
  if (Character* c = ch.get()) dropPickup(ItemType::Plank, lootPoint(c), 1, remoeveTime);
}

void CharacterAI::spawnRandomMedkitOrBandage(float remoeveTime) {
  Character* c = ch.get();
  if (!c) return;
  DeathLoot one;
  medkitOrBandage(eng::random(), one);
  // Reading the first entry is valid because medkitOrBandage appends one to the fresh, empty list.
  dropPickup(one.drops[0].type, lootPoint(c), one.drops[0].count, remoeveTime);
}

// The killer may be null or the bot itself; neither counts as a kill by a bot. Freeing the spot,
// removing the agent and telling the leader need no body, so they come before the body check;
// everything about loot comes after it.
void CharacterAI::onCharacterDeath(Character* killer) {
  Character* c = ch.get();
  if (killer && killer != c && killer->myAI) ++AIManager::stats.killedByBots;
  // 1. A spot this bot still targets is free again.
  if (AI_CampSpot* spot = target_campSpot.get(); spot && spot->owner.get() == this) spot->owner.reset();
  target_campSpot.reset();
  // 2.
  timeUntilNextRagdollCheck = 5;
  // 3.
  if (eng::NavMeshAgent* a = agent.get()) {
    if (a->isOnNavMesh()) a->setStopped(true);
    a->setEnabled(false);
    object()->engine().destroy(a);
  } else {
    eng::logInfo("onCharacterDeath: [{}] agent is null", object()->name());
  }
  agent.reset();
  // 4.
  notifyLeaderAboutHealthChange();
  if (!c) return;
  // 5. - 17.
  DeathLootContext ctx;
  ctx.mode = RunningGame::aiGameMode;
  ctx.escort = c->isQueen();
  // The player must be the killer and also someone this bot would attack, so a kill by a friendly
  // player earns no reward.
  ctx.killedByPlayerFoe = killer && killer->myPC && shouldAttackOther(killer);
  if (const Character* player = localPlayerBody()) ctx.playerHealth = player->health;
  if (const eng::Camera* cam = eng::Camera::main(object()->engine()))
    ctx.cameraDistance = glm::distance(c->object()->position(), cam->object()->position());
  ctx.onlyBazookaOrFlamer = WeaponManager::isOnlyBazookaGame() || WeaponManager::isOnlyFlamerGame();
  // Weapon type and clip are read while the weapon is still held; the removal below must stay
  // after these reads.
  ctx.weapon = c->getCurWeaponItemType();
  ctx.weaponClip = c->getCurWewaponMaxClipCount();
  planDeathLoot(ctx, eng::random(), *loot_);
  if (loot_->removeWeapon) c->immediatelyRemoveNextOrCurWeapon();
  if (loot_->freeHelmet)
    if (ICharacterAnimator* anim = c->ca.get())
      if (eng::Object* helmet = anim->curHelmet.get())
        if (auto* p = helmet->getComponent<ItemPickup>()) p->setEnabled(true);
  // The weapon appears exactly at the eyes, while other drops are scattered by lootPoint. All of
  // them share the one planned lifetime.
  for (const LootDrop& d : loot_->drops)
    dropPickup(d.type, d.atEyes ? c->lastEyes : lootPoint(c), d.count, loot_->lifetime);
}

// Waits out the 5 seconds set at death, then looks once a second. The ragdoll is removed only when
// a pass gets through the whole list without meeting a moving part.
void CharacterAI::updateAutoRagdollRemoval() {
  Character* c = ch.get();
  // 1.
  if (!c || c->ragdollBodies.empty()) return;
  // 2.
  timeUntilNextRagdollCheck -= object()->engine().time().deltaTime;
  if (timeUntilNextRagdollCheck > 0) return;
  // 3. Each check that finds the first parts at rest makes them heavier to move.
  timeUntilNextRagdollCheck = 1;
  for (const auto& h : c->ragdollBodies) {
    eng::Rigidbody* rb = h.get();
    if (!rb) continue;
    rb->setCollisionDetectionMode(eng::CollisionDetectionMode::ContinuousDynamic);
    rb->setInterpolation(eng::RigidbodyInterpolation::Interpolate);
    const glm::vec3 v = rb->velocity();
    // The limit is on the squared speed, so a part counts as resting below about 0.003 units per
    // second. The first moving part ends the pass: parts before it have already gained 0.15 drag,
    // later ones are left untouched until another pass.
    if (glm::dot(v, v) > 0.00001f) return;
    rb->setDrag(rb->drag() + 0.15f);
    rb->setAngularDrag(rb->angularDrag() + 0.15f);
  }
  // 4.
  c->removeRagdoll();
}
