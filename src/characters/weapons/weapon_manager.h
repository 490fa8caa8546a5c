#pragma once
// WeaponManager: the play scene's weapon table. Its list of templates is
// indexed by weapon id (gaps allowed; the ids travel to the game server);
// it answers lookups by id, item type, class and name, chooses random weapons
// under the play settings, makes the held instances, keeps the turret
// templates, and owns the shared effect templates and the explosion routine
// (explosions.cpp). Weapons of downloaded packages join it at run time at the
// index they claim.

#include "core/game_types.h"

#include "engine/handle.h"
#include "engine/object.h"
#include "engine/scene_data/geometry.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>
#include <vector>

class Character;
class MyShellPooler;
class ParticleStream;
class Turret;
class Weapon;
enum class WeaponClass : int;

class WeaponManager : public eng::Component {
  ENG_TYPE(WeaponManager, eng::Component)

 public:
  static void describe(eng::TypeBuilder<WeaponManager>& b);
  // A package weapon may claim no index above this one.
  static constexpr int kMaxNetworkedIndex = 1023;
  static constexpr int kPooledRockets = 20;
  static constexpr float kExplosionRadius = 12;

  // The scene's table; a destroyed one reads as none.
  static inline eng::Handle<WeaponManager> Singleton;

  eng::Handle<eng::Object> pfb_rocket_full;
  eng::Handle<eng::Object> shellsParent;
  std::vector<eng::Handle<Weapon>> weapons;  // index = weapon id; an empty handle is a gap
  eng::Handle<eng::Object> pfb_shell;
  eng::Handle<eng::Object> pfb_explosion;
  eng::Handle<eng::Object> pfb_BImpact_SoftBody;
  eng::Handle<eng::Object> pfb_BImpact_SoftBody_noDecal;
  eng::Handle<eng::Object> pfb_fire1;
  eng::Handle<ParticleStream> stream_blood;
  std::shared_ptr<MyShellPooler> shellsPooler;  // nothing makes one today
  std::vector<eng::Handle<Turret>> turrets;

  void onCreate() override;
  void onStart() override;
  void onDestroy() override;

  // --- lookups ---------------------------------------------------------------------------
  Weapon* getWeaponByIndexSafe(int w) const;
  Weapon* getWeaponDefForId(int v) const { return getWeaponByIndexSafe(v); }
  Weapon* getWeaponDefForItemType(ItemType t) const;
  int getIndexForitemType(ItemType v) const;
  ItemType getItemTypeForWeaponIndex(int w) const;
  bool isWeapon(ItemType itemType) const { return getWeaponDefForItemType(itemType) != nullptr; }
  int getMaxClipSizeForItemType(ItemType t) const;
  ItemType getAmmoTypeForItemType(ItemType t) const;
  std::string getNameForId(int itemId) const;
  // A new, inactive copy of a template (its owner destroys it); none for a bad index.
  Weapon* instanceWeaponForId(int v) const;
  Weapon* instanceWeaponForitemType(ItemType v) const { return instanceWeaponForId(getIndexForitemType(v)); }

  // --- random choice under the play settings --------------------------------------------
  int getRandomWeaponId() const;
  int getRandomGunId() const;
  ItemType getRandomWeaponItemType() const;
  static bool isBazookaEnabled();
  static bool isOnlyBazookaGame();
  static bool isPlasmaGunEnabled();
  static bool isFlamerEnabled();
  static bool isOnlyFlamerGame();

  // --- package weapons -------------------------------------------------------------------
  void registerNewWeapons(const std::vector<Weapon*>& newWps);
  void bindWeaponIfNeeded(Weapon* w);
  void bindWeaponIfNeeded(Weapon* w, int forceNetworkedIndex);

  // --- class queries and turrets (through Singleton) -------------------------------------
  static ItemType getFirstItemOfClass(WeaponClass wc);
  static ItemType getRandomItemOfClass(WeaponClass wc);
  static Turret* findTurretPrefab(ItemType it);
  static bool isTurret(ItemType it) { return findTurretPrefab(it) != nullptr; }
  static Turret* instantiateTurret(ItemType it);
  static bool isConstructible(ItemType it);

  // --- explosions, rockets and hit effects (explosions.cpp) ------------------------------
  void doExplosion_Interaction(const glm::vec3& p, Character* owner, bool bApplyDamage, bool bApplyForce,
                               ItemType srcItem);
  void doRocketAttack(const eng::Ray& r, Character* character, bool bImmediateExplode, const eng::Object* pfb,
                      ItemType srcItem);
  void doRocketAttack(const eng::Ray& r, Character* character, bool bImmediateExplode, ItemType srcItem) {
    doRocketAttack(r, character, bImmediateExplode, pfb_rocket_full.get(), srcItem);
  }
  void doFX_BulletHit(const glm::vec3& p, const glm::vec3& n, bool bLeaveDecal);
  eng::Object* doFX_ExplosionWithCulling(const glm::vec3& p, const glm::vec3& n, const eng::Object* t);
  eng::Object* doFX_DefaultExplosionWithCulling(const glm::vec3& p, const glm::vec3& n) {
    return doFX_ExplosionWithCulling(p, n, pfb_explosion.get());
  }
  eng::Object* doFX_ExplosionInternal(const glm::vec3& p, const glm::vec3& n, const eng::Object* t);
  eng::Object* doFX_DefaultExplosionInternal(const glm::vec3& p, const glm::vec3& n) {
    return doFX_ExplosionInternal(p, n, pfb_explosion.get());
  }
  // True without a main camera; otherwise true when p is at least sqrt(dSquare)
  // from the camera and outside its view or behind it.
  static bool isCameraNotLookingAndIsFartherThan(const glm::vec3& p, float dSquare);

 private:
  // The random walk over the list shared by the two random choices.
  int randomIndex(bool guns) const;
};
