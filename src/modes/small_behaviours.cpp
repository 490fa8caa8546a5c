/*
 * Independent behaviours that act once, in their create or start step or when called from outside,
 * mostly by removing, hiding or switching off their own object.
 */
#include "modes/small_behaviours.h"

#include "characters/player/player_character.h"
#include "characters/weapons/weapon_manager.h"
#include "core/system_main.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/math.h"
#include "engine/random.h"
#include "engine/scene_data/renderer.h"

void AutoHideMultiFeature::describe(eng::TypeBuilder<AutoHideMultiFeature>& b) {
  b.field("bSingleplayerOnly", &AutoHideMultiFeature::bSingleplayerOnly);
}

void AutoHideMultiFeature::onStart() {
  if (!(System_Main::IsSinglePlayer() && bSingleplayerOnly)) object()->setActive(false);
}

void BarrelExplosive::explodeBarrel(Character* atker) {
  if (exploded_) return;
  // Set before the explosion runs, so a call that comes back to this barrel meanwhile returns at
  // once.
  exploded_ = true;
  eng::logInfo("{}", kExplodingLog);
  eng::Object* o = object();
  const glm::vec3 p = o->position();
  if (WeaponManager* weapons = WeaponManager::Singleton.get()) {
    weapons->doFX_DefaultExplosionWithCulling(p, eng::kUp);
    weapons->doExplosion_Interaction(p, atker, true, false, ItemType::ExplosiveBarrel);
  }
  // The barrel goes even when there is no weapon manager; only the explosion is then left out.
  o->engine().destroy(o);
}

void ChanceToRemoveOnSpawn::describe(eng::TypeBuilder<ChanceToRemoveOnSpawn>& b) {
  b.field("percentageChance", &ChanceToRemoveOnSpawn::percentageChance);
}

void ChanceToRemoveOnSpawn::onStart() {
  // The roll is one of 0 to 99: a chance of 50 removes on 0 to 49, 0 never removes and 100 always
  // does.
  if (eng::random().rangeIntInclusive(0, 99) < percentageChance) object()->engine().destroy(object());
}

void Football::onCreate() { PlayerCharacter::makeSureThatPlayerCanPush(); }

void Football::onStart() { PlayerCharacter::makeSureThatPlayerCanPush(); }

void HideMeshRendererOnAwake::onCreate() {
  if (auto* r = object()->getComponent<eng::MeshRenderer>()) r->setEnabled(false);
}

void RemoveOnAwake::onCreate() {
  eng::Object* o = object();
  o->engine().destroy(o);
  // The object is still used after destroy, so this relies on the engine finishing the destruction
  // later; switching it off takes it out of play until then.
  o->setActive(false);
}
