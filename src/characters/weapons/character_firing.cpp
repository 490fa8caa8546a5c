// One shot of any body: a gun's bullet, a shotgun's pellets, a rocket or a
// burst of the flame thrower. The local player's round comes from the clip
// (the active inventory slot); every other body fires without ammunition.
// Offline the shooter's machine decides each hit through the damage entry;
// online the hits on bodies, built pieces and vehicles go to the game server
// and nothing is applied here. Effects farther than about 141 m (the local
// player's shots) or 45 m (everyone else's) from the camera are not shown.
#include "characters/body/character.h"
#include "characters/body/character_hooks.h"
#include "characters/body/character_input.h"
#include "characters/weapons/fixed_muzzle_position.h"
#include "characters/weapons/particle_stream.h"
#include "characters/weapons/weapon.h"
#include "characters/weapons/weapon_manager.h"
#include "characters/weapons/world_targets.h"

#include "core/running_game.h"
#include "core/system_main.h"
#include "core/timed_components.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics/physics.h"
#include "engine/random.h"
#include "engine/scene_data/camera.h"
#include "script/generic_events.h"

#include <cmath>

namespace {

constexpr float kRayLength = 9999;
constexpr float kFlameLength = 16;
constexpr float kLocalEffectDistSq = 20000;  // about 141 m
constexpr float kOtherEffectDistSq = 2000;   // about 45 m
constexpr int kBodyLayer = 9, kHitboxLayer = 20, kVehicleLayer = 15;

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The nearest component of class T on o or one of its parents. Bullets look
// up several per hit, and the type registry's chain is far cheaper to walk
// than a cast per component.
template <class T>
T* inSelfOrParents(eng::Object* o) {
  const eng::TypeInfo& want = eng::typeOf<T>();
  for (; o; o = o->parent())
    for (const auto& c : o->components())
      if (!c->isDestroyed() && c->typeInfo().isA(want)) return static_cast<T*>(c.get());
  return nullptr;
}

// The guns whose bullets a helmet can stop. With any other weapon a hit near the head does its
// full damage and the helmet stays as it is.
bool takesHelmetHits(ItemType t) {
  return t == ItemType::WP_Ak47 || t == ItemType::WP_Revolver || t == ItemType::WP_Makarov ||
         t == ItemType::WP_HeavyMachineGun || t == ItemType::WP_G36;
}

}  // namespace

float Character::getCamDistToPointSQUARED(const glm::vec3& p) {
  eng::Engine* engine = eng::Engine::currentOrNull();
  const eng::Camera* cam = engine ? eng::Camera::main(*engine) : nullptr;
  // Without an engine or a camera the distance reads 0, which passes as near in any comparison
  // with a limit.
  if (!cam) return 0;
  const glm::vec3 d = cam->object()->position() - p;
  return glm::dot(d, d);
}

eng::Ray Character::getMuzzleRay(const eng::Object* muzzle) const {
  eng::Ray r;
  // The sources are tried from best to worst: the saved pose of a fixed muzzle, the live muzzle,
  // the weapon, the body. Muzzles and weapons point along their right axis, the body along its
  // forward axis.
  if (muzzle) {
    if (const auto* fixed = muzzle->getComponent<FixedMuzzlePosition>()) {
      r.origin = fixed->savedPosition;
      r.direction = fixed->savedRight;
    } else {
      r.origin = muzzle->position();
      r.direction = muzzle->right();
    }
  } else if (const Weapon* w = curWeapon.get()) {
    r.origin = w->object()->position();
    r.direction = w->object()->right();
  } else {
    r.origin = object()->position();
    r.direction = object()->forward();
  }
  // Brought to unit length so that callers can use it as a distance, as doFiring does when it
  // steps 0.2 back from the muzzle.
  r.direction = eng::normalizeSafe(r.direction);
  return r;
}

void Character::doFiring() {
  // 1. - 2.
  if (RunningGame::isNetworkGame() && RunningGame::netGameType == MultiGameType::NOFIGHTING) return;
  Weapon* w = curWeapon.get();
  if (!w) return;
  const ItemType item = w->itemType;
  ICharacterAudio* audio = chrAudio.get();
  IPlayerCharacter* pc = myPC.get();
  // 3. The local player's round.
  if (bLocalPlayer) {
    const SlotType slot = CharacterPlayerHooks::activeItemSlot ? CharacterPlayerHooks::activeItemSlot() : SlotType::Any;
    // No value means that nobody counts rounds for this slot, and the shot goes ahead without
    // using any.
    if (const std::optional<int> clip = CharacterSurvivalHooks::slotCount ? CharacterSurvivalHooks::slotCount(slot)
                                                                          : std::nullopt) {
      // An empty clip ends here, before the wait for the next attack is set and before the fire
      // hook is told.
      if (*clip <= 0) {
        if (pc) pc->requestReload();
        if (audio) audio->OnDryFireShoot(true, item, w);
        return;
      }
      if (CharacterSurvivalHooks::setSlotCount) CharacterSurvivalHooks::setSlotCount(slot, *clip - 1);
      if (CharacterSurvivalHooks::onInventoryModified) CharacterSurvivalHooks::onInventoryModified();
    }
    if (CharacterPlayerHooks::onLocalPlayerFire) CharacterPlayerHooks::onLocalPlayerFire(slot);
  }
  // 4. - 6.
  timeUntilNextAttack = w->fireRate;
  // The muzzle reference is empty until first needed or after its object is gone. It is looked up
  // now because both the ray and the flash use it.
  if (!curWeaponMuzzle) refreshMuzzleRef();
  const eng::Ray muzzle = getMuzzleRay(curWeaponMuzzle.get());
  eng::Ray aim = muzzle;
  eng::Engine& engine = object()->engine();
  if (pc && bLocalPlayer)
    if (const eng::Camera* cam = eng::Camera::main(engine)) {
      // The local player aims through the middle of the screen, not along the barrel. The origin
      // is moved forward by one direction vector so that the ray starts in front of the camera.
      // Everyone else keeps the muzzle ray as aim.
      const eng::Ray centre = cam->viewportPointToRay(screenHalfConstant);
      aim.origin = centre.origin + centre.direction;
      aim.direction = centre.direction;
    }
  // Checked before any physics query or projectile, since a NaN from a broken pose would spread
  // into everything computed from it.
  if (!finite(aim.origin) || !finite(aim.direction) || !finite(muzzle.origin) || !finite(muzzle.direction)) {
    eng::logWarning("Character {}: the shot of {} has no usable ray; nothing is fired", logName(), itemTypeName(item));
    return;
  }
  eng::PhysicsWorld& world = eng::physics(engine);
  WeaponManager* table = WeaponManager::Singleton.get();
  eng::Ray shot = aim;
  const eng::Camera* cam = eng::Camera::main(engine);
  if (w->ammoType == ItemType::Ammo_Rocket || w->customProjectile) {
    // 7. A projectile aims from just behind the muzzle at what the aim ray meets.
    const glm::vec3 start = muzzle.origin - 0.2f * muzzle.direction;
    eng::RaycastHit hit;
    glm::vec3 dir;
    bool immediate = false;
    // The aim ray finds the point under the crosshair, and the projectile then flies from the
    // muzzle to that point. This makes up for camera and muzzle being in different places.
    if (world.raycast(aim.origin, aim.direction, &hit, kRayLength, mask_shootable)) {
      dir = eng::normalizeSafe(hit.point - start);
      // Measured from the aim ray's origin, not from the muzzle; a target closer than 5 is passed
      // on as immediate.
      immediate = hit.distance < 5;
    } else {
      // Nothing was hit, so the projectile heads for a point 100 units out along the aim, which
      // keeps its path close to the crosshair.
      dir = eng::normalizeSafe(aim.origin + 100.0f * aim.direction - start);
    }
    if (table) {
      if (const eng::Object* projectile = w->customProjectile.get())
        table->doRocketAttack({start, dir}, this, immediate, projectile, item);
      else
        table->doRocketAttack({start, dir}, this, immediate, item);
    }
  } else if (w->ammoType == ItemType::Ammo_Flamer) {
    // 8. Four rays spread about atan(1/k) around the flame's direction.
    glm::vec3 f = aim.direction;
    // Three parts barrel to one part aim: the flame mostly follows the weapon and leans a little
    // towards the crosshair. Without a controller the aim already is the muzzle direction.
    if (pc) f = eng::normalizeSafe(3.0f * muzzle.direction + aim.direction);
    w->showFlamerEmitter();
    // side and lift are at right angles to the flame and to each other, and equally long. A flame
    // straight up or down makes both zero, and the four rays fall together.
    const glm::vec3 side = glm::cross(f, eng::kUp);
    const glm::vec3 lift = glm::cross(f, side);
    // k is 5 to 9, as the upper bound is exclusive. For a level flame that spreads the rays by
    // about 11 degrees at 5 and 6 degrees at 9.
    const float k = static_cast<float>(eng::random().rangeInt(5, 10));
    for (const glm::vec3& d : {k * f + side, k * f - side, k * f + lift, k * f - lift}) doFlamerRay(muzzle.origin, d);
    shot = {muzzle.origin, f};
  } else {
    // 9. Bullets.
    const int pellets = item == ItemType::WP_Shotgun ? 12 : item == ItemType::WP_Turret1 ? 2 : 1;
    const float spread = item == ItemType::WP_Shotgun ? 0.12f : item == ItemType::WP_Turret1 ? 0.025f : 0.0f;
    const float effectDistSq = bLocalPlayer ? kLocalEffectDistSq : kOtherEffectDistSq;
    for (int i = 0; i < pellets; ++i) {
      // Bots with a sniper rifle do a quarter of the damage, or half in the snipers' mode. A
      // damage of 100 becomes 25 or 50. The division drops fractions, so 3 would become 0, and the
      // lower limit lifts it to 1.
      int dmg = w->damage;
      if (myAI && item == ItemType::WP_Sniper)
        dmg = std::max(RunningGame::aiGameMode == AIGameMode::SnipersAllVsPlayer ? dmg / 2 : dmg / 4, 1);
      glm::vec3 n = aim.direction;
      if (spread > 0) {
        const glm::vec3 d = aim.direction;
        // r1 points sideways and r2 is at right angles to it and the aim. With a level aim, an
        // offset of 0.12 turns a pellet by up to about 7 degrees each way, and 0.025 by about 1.4.
        // Straight up or down r1 is zero and the pellets do not spread.
        const glm::vec3 r1 = glm::cross(eng::kUp, d), r2 = glm::cross(r1, d);
        const float a = eng::random().range(-spread, spread), b = eng::random().range(-spread, spread);
        n = eng::normalizeSafe(eng::normalizeSafe(d) + r1 * a);
        n = eng::normalizeSafe(n + r2 * b);
      }
      eng::RaycastHit hit;
      // A pellet that meets nothing leaves no effect, and the remaining ones still fly.
      if (!world.raycast(aim.origin, n, &hit, kRayLength, shootableMaskInteger)) continue;
      bulletHit(hit, *w, dmg, effectDistSq, cam ? std::optional<glm::vec3>(cam->object()->position()) : std::nullopt);
    }
  }
  // 10. The flash, the recoil, the sound and the noise bots hear.
  if (w->ammoType != ItemType::Ammo_Flamer)
    if (eng::Object* flash = curWeaponMuzzle.get()) {
      // The timer is added on the first shot and reused after that, so quick fire does not pile up
      // components on the muzzle.
      auto* hide = flash->getComponent<HideAfterTime>();
      if (!hide) hide = flash->addComponent<HideAfterTime>();
      hide->timeToHide = 0.15f;
      flash->setActive(true);
    }
  if (pc) pc->OnShoot(this, shot, w);
  if (audio) audio->OnShoot(true, item, w);
  // Both hooks are tested before they are called, because calling an empty std::function throws.
  // The bots hear the shot only while their manager exists.
  if (CharacterBotHooks::onCharacterShoot && CharacterBotHooks::aiManagerExists && CharacterBotHooks::aiManagerExists())
    CharacterBotHooks::onCharacterShoot(this, shot, w);
}

void Character::bulletHit(const eng::RaycastHit& hit, Weapon& w, int dmg, float effectDistSq,
                          const std::optional<glm::vec3>& camera) {
  eng::Object* go = hit.object();
  if (!go) return;
  const ItemType item = w.itemType;
  const bool online = RunningGame::isNetworkGame();
  WeaponManager* table = WeaponManager::Singleton.get();
  // Without a camera every effect shows (its distance reads 0).
  const float camDistSq = camera ? glm::dot(*camera - hit.point, *camera - hit.point) : 0.0f;
  auto impact = [&] {
    // Both sides are squared, which saves the root. A hit 50 m away reads 2500: under 20000, so
    // the local player's shot shows its impact, but over 2000, so another body's does not.
    if (table && camDistSq < effectDistSq) table->doFX_BulletHit(hit.point, hit.normal, false);
  };
  // 4. A script on the object hit hears of it first.
  if (auto* listener = inSelfOrParents<SVM::OnBulletHitListener>(go)) listener->onBulletHit(object());
  // 5.
  const int layer = go->layer();
  // Looked up by name once and kept. A hook, when set, decides the layer instead.
  static const int kBuildableLayer = eng::Layers::fromName("Buildable");
  const int buildableLayer = CharacterSurvivalHooks::buildableLayer ? CharacterSurvivalHooks::buildableLayer() : kBuildableLayer;
  if (layer == kVehicleLayer) {
    if (IVehicle* v = go->getComponent<IVehicle>()) {
      if (!online) v->applyDamage_offline(this, static_cast<float>(dmg), item);
      // The client reports only its own player's hits, not the shots it mirrors.
      else if (bLocalPlayer && CharacterNetHooks::onLocalPlayerHitVehicle)
        CharacterNetHooks::onLocalPlayerHitVehicle(v, dmg, item);
    }
    impact();
  } else if (layer == kHitboxLayer || layer == kBodyLayer) {
    Character* target = inSelfOrParents<Character>(go);
    // A ray that meets the shooter's own body ends here, without damage or blood.
    if (!target || target == this) return;
    if (online) {
      // Called for every shooter, unlike the vehicle and building hooks, and with the weapon's
      // damage as it is: the helmet is not taken into account on this path.
      if (CharacterNetHooks::onCharacterHitCharacter) CharacterNetHooks::onCharacterHitCharacter(this, target, dmg);
    } else {
      // The result may be 0 when the helmet stops the bullet; the damage entry is called even
      // then. It answers true when the hit counts as a kill for this shooter.
      dmg = helmetRule(*target, hit.point, item, dmg);
      if (target->applyDamage_offline(this, static_cast<float>(dmg), item, hit.point)) addKill();
    }
    // Online the blood shows at any distance; offline it follows the same limit as the impacts.
    if (table && (online || camDistSq < effectDistSq))
      if (ParticleStream* blood = table->stream_blood.get()) blood->StreamParticleAt(hit.point, eng::lookRotation(hit.normal));
  } else if (layer == buildableLayer) {
    impact();
    IBuildable* piece = inSelfOrParents<IBuildable>(go);
    // The impact has already been shown, so an object on this layer that is not a built piece
    // still reacts visibly.
    if (!piece) return;
    if (online) {
      // Only the piece's network id is reported, with no damage value.
      if (bLocalPlayer && CharacterNetHooks::onBuildableHitByLocalPlayer)
        CharacterNetHooks::onBuildableHitByLocalPlayer(this, piece->netBuildID);
    } else if (bLocalPlayer) {
      // Built pieces lose a fixed amount, whatever the weapon: 5 from the local player and 2 from
      // other bodies. Bodies of the Reds do them no damage.
      piece->applyDamage(5);
    } else if (team != AITeam::Reds) {
      piece->applyDamage(2);
    }
  } else {
    impact();
  }
}

int Character::helmetRule(Character& target, const glm::vec3& hitPoint, ItemType item, int dmg) {
  ICharacterAnimator* a = target.ca.get();
  const eng::Object* helmet = a ? a->curHelmet.get() : nullptr;
  const eng::Object* head = a ? a->bone_head.get() : nullptr;
  ICharacterAudio* audio = target.chrAudio.get();
  // The hit must be less than 0.3 above or below the head bone; only the height is compared. With
  // the head at 1.5, a hit at 1.7 meets the helmet and one at 1.1 is a flesh hit. A target without
  // a helmet or head bone takes the damage unchanged.
  if (!helmet || !head || !takesHelmetHits(item) || std::abs(hitPoint.y - head->position().y) >= 0.3f) {
    if (audio) audio->OnFleshHit(target.bLocalPlayer);
    return dmg;
  }
  // The helmet takes the bullet.
  a->helmetHp -= 10;
  if (audio) audio->OnHelmetHit();
  // Each stopped bullet costs 10 whatever its damage, so a helmet with 30 left breaks on the
  // third.
  if (a->helmetHp <= 0) {
    eng::logInfo("Character {}: the helmet is destroyed", target.logName());
    // The local player's helmet is an inventory item, so its slot is deleted; for other bodies it
    // is taken off the model directly.
    if (target.bLocalPlayer) {
      if (CharacterSurvivalHooks::deleteSlotOfType) CharacterSurvivalHooks::deleteSlotOfType(SlotType::Head);
      if (CharacterHudHooks::fastNotification) CharacterHudHooks::fastNotification("Your helmet was destroyed!", "");
    } else {
      a->setHelmet(ItemType::None);
    }
  }
  // The bullet that breaks the helmet is stopped as well; the next one does damage.
  return 0;
}

void Character::doFlamerRay(const glm::vec3& origin, const glm::vec3& d) {
  // 1. - 2.
  eng::RaycastHit hit;
  // The directions from doFiring are 5 to 9 times longer than a unit, so they are normalised here
  // to make the length a true distance of 16.
  if (!eng::physics(object()->engine()).raycast(origin, eng::normalizeSafe(d), &hit, kFlameLength, shootableMaskInteger))
    return;
  eng::Object* go = hit.object();
  // The ray ends at the first thing it meets, so a wall shields whoever is behind it. Unlike
  // bullets, flames count only on the hitbox layer.
  if (!go || go->layer() != kHitboxLayer) return;
  Character* target = go->getComponentInParent<Character>();
  // The flame never sets its own shooter alight.
  if (!target || target == this) return;
  // Team mates are spared in this one mode; in the others the flame burns them too.
  if (RunningGame::aiGameMode == AIGameMode::OceanSurvival && target->team == team) return;
  if (target->isSpawnImmune()) return;
  // 3. - 4. Each ray adds a second of burning, kept between 2 and 15.
  target->burningDamage_inflictor = this;
  // Someone not yet burning goes from 0 to 1 and is lifted to 2. If all four rays of one burst
  // hit, the time runs 2, 3, 4, 5. At 14.5 another ray gives 15, not 15.5.
  target->burningDamage_timeLeft = std::clamp(target->burningDamage_timeLeft + 1, 2.0f, 15.0f);
  target->allocBurningFire();
  // On top of the burning each ray does 2 damage at once, so up to 8 a burst. The position passed
  // is the shooter's, not the point that was hit.
  if (target->applyDamage_offline(this, 2, getCurWeaponItemType(), object()->position())) {
    // The statistic counts only for a body with a player controller, while the kill is added for
    // any shooter.
    if (myPC) System_Main::IncreaseStat(StatCode::BurnedEnemies, 1);
    addKill();
  }
}
