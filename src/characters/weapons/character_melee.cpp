// Melee: a blow lands 0.25 s after it starts, on the nearest other body in
// reach (15 damage, a zombie's 10 or 40). The local player's blow also
// harvests what the camera or the body faces within 3 m: trees and rocks
// give items (an axe always, bare hands 24 times in 100), and the axe
// breaks palm boxes, constructions and built pieces. Each harvest hit paces
// the next by half a second; an object harvested too often is locked.
#include "characters/body/character.h"
#include "characters/body/character_hooks.h"
#include "characters/body/character_input.h"
#include "characters/weapons/weapon.h"
#include "characters/weapons/world_targets.h"

#include "core/engine_systems.h"
#include "core/running_game.h"
#include "core/system_main.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/random.h"
#include "engine/scene_data/camera.h"

namespace {

// A blow goes from invokeDoMeleeDamageAndPlaySound through a timer to doMeleeDamage, which hurts
// one body and then, for a player, looks for something to harvest. That search runs tryMeleeCheck,
// handleMeleeHit and a small handler ending in harvestResult, which rolls the dice and gives the
// item. onAnyMeleePunchFinished closes the blow by setting the weapon state from which the next
// can start. Apart from the blow, updateAxeAim tints what the axe points at and remembers it in
// prevAxeHit.
constexpr int kTreeLayer = 0, kPalmBoxLayer = 27, kBuiltLayer = 22, kRockLayer = 29;
// The tint ray reaches farther than the 3 m of a harvesting blow, so a tinted object may still be
// out of reach.
constexpr float kAxeAimLength = 25;
constexpr int kConstructableHitsToDestroy = 4;

}  // namespace

// Animation and sound start now, while the damage comes from a timer that finds its method by
// name, so the string must keep matching. Targets are picked when the timer fires, so a body that
// steps away in that quarter second is missed.
void Character::invokeDoMeleeDamageAndPlaySound() {
  IPlayerCharacter* pc = myPC.get();
  if (pc && !isUsingTPPView()) pc->doFPPMeleeAttackAnim();
  if (ICharacterAudio* audio = chrAudio.get()) audio->OnShoot(pc != nullptr, getCurWeaponItemType(), curWeapon.get());
  invoke("doMeleeDamage", 0.25f);
}

// The two parts are independent: a blow that hurts a body can also harvest in the same call.
void Character::doMeleeDamage() {
  eng::Object* self = object();
  // Part one: the nearest other body in reach.
  const glm::vec3 eyes = lastEyes;
  // The facing is flattened and brought back to unit length, so the dot product below is the
  // distance ahead along the ground, however the body is tilted.
  glm::vec3 f = self->forward();
  f.y = 0;
  f = eng::normalizeSafe(f);
  Character* target = nullptr;
  // Any start value above the 2.5 m reach works, since the first body that passes the tests must
  // beat it.
  float best = 100;
  for (Character* other : chars) {
    // Eye heights are compared apart from the flat distance, so a body more than 2 m higher or
    // lower is not hit even when straight above or below.
    if (other == this || std::abs(other->lastEyes.y - eyes.y) > 2) continue;
    glm::vec3 o = other->lastEyes - eyes;
    o.y = 0;
    const float h = glm::length(o);
    // Within 0.8 m anything counts; farther, it must be 0.6 m ahead.
    if (h > 2.5f || (h > 0.8f && glm::dot(o, f) < 0.6f)) continue;
    // With equal distances the body earlier in chars keeps the blow.
    if (h < best) {
      best = h;
      target = other;
    }
  }
  if (target) {
    const AIGameMode mode = RunningGame::aiGameMode;
    const int dmg = isZombie() ? (mode == AIGameMode::MazeGame || mode == AIGameMode::DropOutGame ? 10 : 40) : 15;
    // In a network game the hit is only handed to the hook: no damage is applied here and no kill
    // is counted here.
    if (RunningGame::isNetworkGame()) {
      if (CharacterNetHooks::onCharacterHitCharacter) CharacterNetHooks::onCharacterHitCharacter(this, target, dmg);
    } else if (target->applyDamage_offline(this, static_cast<float>(dmg), ItemType::Fists, self->position())) {
      // A true result counts as a kill. Bots and zombies get addKill too, but the statistic is
      // kept for a player who is not a zombie.
      if (myPC && !isZombie()) System_Main::IncreaseStat(StatCode::KilledWithFists, 1);
      addKill();
    }
  }
  // Part two: the local player's harvesting check.
  if (!myPC || extraTimeDelayBeforeNextMelee > 0) return;
  const eng::Camera* cam = eng::Camera::main(self->engine());
  if (!cam) return;
  eng::logInfo("[{}] doing extra melee check for {}", self->engine().time().time, self->name());
  // The ray through the screen's centre goes first, and the body's own ray, from half a metre
  // above its position, is tried when that finds nothing near enough. One blow therefore handles
  // at most one object.
  if (!tryMeleeCheck(cam->viewportPointToRay(screenHalfConstant)))
    tryMeleeCheck({self->position() + glm::vec3(0, 0.5f, 0), eng::normalizeSafe(self->forward())});
}

// True means an object in reach was handled, even if it was locked or gave nothing, and it stops
// the caller from trying its second ray.
bool Character::tryMeleeCheck(const eng::Ray& r) {
  eng::Object* self = object();
  eng::RaycastHit hit;
  if (!eng::physics(self->engine()).sphereCast(r.origin, 0.15f, r.direction, &hit, 10,
                                              mask_shootableExceptCharAndHitboxes))
    return false;
  // Reach is measured from the body, not from the ray's start, because the camera may stand behind
  // it. With the camera 4 m back, a rock 6 m along the ray is about 2 m from the body and counts.
  const float d = glm::distance(self->position(), hit.point);
  eng::logInfo("xtra melee dist for {} is {}", self->name(), d);
  if (d >= 3) return false;
  eng::Object* go = hit.object();
  if (!go) return false;
  eng::logInfo("Extra melee check hit {}", go->name());
  handleMeleeHit(go);
  return true;
}

// The lock is tested before the delay is set, so striking a locked object shows the message
// without slowing the next check.
void Character::handleMeleeHit(eng::Object* go) {
  if (!go) return;
  // 1. A locked object tells how long it stays locked.
  float cooldown = 0;
  // Without the hook no object is locked. The call also fills in cooldown, which the message shows
  // cut to whole seconds: 7.9 reads as 7.
  if (CharacterSurvivalHooks::canBeHitAgain && !CharacterSurvivalHooks::canBeHitAgain(go, cooldown)) {
    System_UINotification::SafeShow("Harvestable cooldown: " + std::to_string(static_cast<int>(cooldown)) +
                                    " seconds left! Wait or try to harvest something else.");
    return;
  }
  // 2.
  extraTimeDelayBeforeNextMelee = 0.5f;
  // Called for trees and rocks only, and also after a roll that gave nothing, so failed tries with
  // bare hands count toward the lock as well.
  auto record = [go] {
    if (CharacterSurvivalHooks::recordHit) CharacterSurvivalHooks::recordHit(go);
  };
  ICharacterAudio* audio = chrAudio.get();
  const int layer = go->layer();
  if (isCurWeapon(ItemType::Axe)) {
    // 3.
    if (layer == kTreeLayer && go->compareTag("Tree")) {
      handleAxeHitTree(go);
      record();
    }
    if (layer == kRockLayer && go->compareTag("Rock")) {
      handleAxeHitRock(go);
      record();
    }
    if (layer == kPalmBoxLayer) {
      // The component is looked up through the parents because the struck object may be just a
      // part of the whole. A palm box is preferred to a constructable.
      if (IPalmBox* palm = go->getComponentInParent<IPalmBox>()) {
        if (audio) audio->OnDestruction(GroundType::Wood);
        palm->onAxeHit(true);
      } else if (IConstructable* c = go->getComponentInParent<IConstructable>()) {
        if (audio) audio->OnDestruction(GroundType::Wood);
        // The count is kept on the constructable and so lasts between blows. Hits one to three
        // show the hint and the fourth destroys it.
        if (++c->singlePlayerHitsCounter >= kConstructableHitsToDestroy) {
          System_UINotification::SafeShow("You have destroyed the constructable!");
          c->object()->engine().destroy(c->object());
        } else {
          System_UINotification::SafeShow("You have hit constructable with an axe. Hit it few more times to destroy it.");
        }
      }
    }
    if (layer == kBuiltLayer)
      if (IBuildable* piece = go->getComponentInParent<IBuildable>()) {
        if (audio) audio->OnDestruction(GroundType::Wood);
        piece->onAxeHit(true);
      }
  } else if (!curWeapon) {
    // 4. Bare hands: a rock on any layer, when it is tagged so.
    if (layer == kTreeLayer && go->compareTag("Tree")) {
      handleHandHitTree(go);
      record();
    }
    if (go->compareTag("Rock")) {
      handleHandHitRock(go);
      record();
    }
  }
}

// Bare hands must first pass a roll that the axe skips; a second roll then picks one of two items
// evenly. Bare hands on a tree thus give leaves about 12 times in 100 and a plank equally often.
void Character::harvestResult(bool bareHands, bool tree) {
  eng::logInfo("{}", bareHands ? (tree ? "Hand hit tree!" : "Hand hit rock!") : (tree ? "Axe hit tree!" : "Axe hit rock!"));
  // Rolls 0 to 75 give nothing and 76 to 99 go on, which makes the 24 in 100.
  if (bareHands && eng::random().rangeInt(0, 100) < 76) {
    System_UINotification::SafeShow(tree ? "You have harvested nothing, try again or try to craft axe."
                                         : "You have harvested nothing.");
    return;
  }
  const bool first = eng::random().rangeInt(0, 10) < 5;
  ItemType item;
  const char* text;
  if (tree) {
    item = first ? ItemType::Leaves : ItemType::Plank;
    text = first ? "You have harvested leaves from tree." : "You have harvested wood from tree.";
  } else {
    item = first ? ItemType::Scrap : ItemType::Stone;
    text = first ? "You have harvested metal from rock." : "You have harvested stone from rock.";
  }
  if (CharacterSurvivalHooks::addItem) CharacterSurvivalHooks::addItem(item, 1);
  // Counts harvests that gave something, those by bare hands included.
  ++nAxeHits;
  System_UINotification::SafeShow(text);
}

// The struck object is not used by these handlers; they just turn tool and target into the two
// flags.
void Character::handleAxeHitTree(eng::Object*) { harvestResult(false, true); }
void Character::handleAxeHitRock(eng::Object*) { harvestResult(false, false); }
void Character::handleHandHitTree(eng::Object*) { harvestResult(true, true); }
void Character::handleHandHitRock(eng::Object*) { harvestResult(true, false); }

void Character::onAnyMeleePunchFinished() {
  // The animation may report after another state has taken over, and that state must not be
  // overwritten.
  if (wpState != CharWeaponState::Melee && wpState != CharWeaponState::MeleeMirrored) return;
  // Held on with empty hands, the next blow comes from the other arm.
  if (isAttackHeld() && !curWeapon) ++attackChangeCounter;
  // With empty hands, NoWeapon lets a held attack start the next blow at once, whereas from Idle a
  // melee weapon needs a new press.
  setWeaponState(hasMeleeWeapon() ? CharWeaponState::Idle : CharWeaponState::NoWeapon);
}

// Without the axe or a camera, or when nothing is hit, aimed stays null, which clears the last
// tint.
void Character::updateAxeAim() {
  eng::Object* aimed = nullptr;
  if (isCurWeapon(ItemType::Axe))
    if (const eng::Camera* cam = eng::Camera::main(object()->engine())) {
      const eng::Ray r = cam->viewportPointToRay(screenHalfConstant);
      eng::RaycastHit hit;
      if (eng::physics(object()->engine()).raycast(r.origin, r.direction, &hit, kAxeAimLength, mask_shootable))
        aimed = hit.object();
    }
  updateAxeHightlight(aimed);
}

void Character::updateAxeHightlight(eng::Object* go) {
  // Runs every frame for a player, so an unchanged target ends here and the colour hooks are
  // called on changes only.
  if (go == prevAxeHit.get()) return;
  // The old object gets its colour back before the new one is tinted, so at most one stays marked.
  if (eng::Object* prev = prevAxeHit.get(); prev && CharacterSurvivalHooks::restoreObjectColor)
    CharacterSurvivalHooks::restoreObjectColor(prev);
  prevAxeHit = go;
  if (go && CharacterSurvivalHooks::setObjectColor) CharacterSurvivalHooks::setObjectColor(go, {0.5f, 0.5f, 0.5f, 1});
}
