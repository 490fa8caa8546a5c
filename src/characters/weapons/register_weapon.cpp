/*
 * Binds the weapon beside it to the weapon table, retrying by timer while no table exists.
 * Creation makes a single attempt, and start begins the attempts that repeat.
 */
#include "characters/weapons/register_weapon.h"

#include "characters/weapons/weapon.h"
#include "characters/weapons/weapon_manager.h"

#include "engine/log.h"

void RegisterWeaponOnWeaponsManager::describe(eng::TypeBuilder<RegisterWeaponOnWeaponsManager>& b) {
  b.field("forceNetworkedIndex", &RegisterWeaponOnWeaponsManager::forceNetworkedIndex);
  // The retry below is scheduled by this name, so the two strings must match.
  b.method("register_with_reschedule_if_needed", &RegisterWeaponOnWeaponsManager::register_with_reschedule_if_needed);
}

bool RegisterWeaponOnWeaponsManager::registerIfNeeded() {
  WeaponManager* table = WeaponManager::Singleton.get();
  if (!table) {
    eng::logInfo("[RequiredPackages] RegisterWeaponOnWeaponsManager::registerIfNeeded - there is no Weapon Manager, delaying.");
    return false;
  }
  eng::logInfo("[RequiredPackages] RegisterWeaponOnWeaponsManager::registerIfNeeded - calling bind, there is Weapon manager.");
  Weapon* w = getComponent<Weapon>();
  if (!w) {
    eng::logError("[RequiredPackages] RegisterWeaponOnWeaponsManager on {} has no Weapon to bind", object()->name());
    // True although nothing was bound: another try would not help, and false would keep the retry
    // going.
    return true;
  }
  table->bindWeaponIfNeeded(w, forceNetworkedIndex);
  return true;
}

void RegisterWeaponOnWeaponsManager::register_with_reschedule_if_needed() {
  if (!registerIfNeeded()) invoke("register_with_reschedule_if_needed", 0.1f);
}
