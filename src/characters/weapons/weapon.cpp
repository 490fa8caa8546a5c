/*
 * Connects a weapon's values to the type system and to scene files, and handles its flame object
 * and materials. Plain values are exposed by name in describe, while registerWeaponAttributes adds
 * those that need their own conversion from text, such as enums, sounds and object references. The
 * flame is found at start and afterwards only switched on and off.
 */
#include "characters/weapons/weapon.h"

#include "characters/body/character_hooks.h"
#include "characters/weapons/rocket.h"
#include "characters/weapons/weapon_types.h"

#include "core/enum_helpers.h"

#include "engine/scene_data/audio.h"
#include "engine/scene_data/remap.h"
#include "engine/scene_file/attributes.h"
#include "engine/types.h"

const eng::EnumTable& weaponClassNames() {
  // The numbers must stay equal to the WeaponClass values, because the scene file attribute uses
  // this table: "Rifle" has to mean 1.
  static const eng::EnumTable table{
      {"WP_Pistol", 0}, {"Rifle", 1}, {"Grenade", 2}, {"Bazooka", 3}, {"RandomWeaponClass", 4}, {"Melee", 5},
  };
  return table;
}

std::string weaponClassName(WeaponClass c) { return enumNameOrNumber(weaponClassNames(), static_cast<int>(c)); }

void Weapon::describe(eng::TypeBuilder<Weapon>& b) {
  b.field("weaponId", &Weapon::weaponId);
  b.field("uiName", &Weapon::uiName);
  b.field("damage", &Weapon::damage);
  b.field("maxClip", &Weapon::maxClip);
  b.field("bSemiAuto", &Weapon::bSemiAuto);
  b.field("fireRate", &Weapon::fireRate);
  b.field("bHasScope", &Weapon::bHasScope);
  b.field("firstPerson_localPosition", &Weapon::firstPerson_localPosition);
  b.field("firstPerson_localScale", &Weapon::firstPerson_localScale);
  b.field("firstPerson_localRotation", &Weapon::firstPerson_localRotation);
  b.method("showFlamerEmitter", &Weapon::showFlamerEmitter);
  b.method("hideFlamerEmitter", &Weapon::hideFlamerEmitter);
}

void Weapon::onStart() {
  eng::Object* o = object();
  // The ammunition type marks a flame thrower, not the weapon class. Without a child,
  // flamerEmitter keeps what it had, and the show and hide calls do nothing if that is empty.
  if (ammoType != ItemType::Ammo_Flamer || o->childCount() == 0) return;
  eng::Object* flame = o->child(0);
  flamerEmitter = flame;
  // The scale is set, not multiplied, so a copy of a weapon that has already started stays at 2
  // instead of growing to 4.
  flame->setLocalScale({2, 2, 2});
}

void Weapon::remapReferences(const std::vector<std::pair<eng::Object*, eng::Object*>>& map) {
  eng::remapHandle(flamerEmitter, map);
}

void Weapon::showFlamerEmitter() {
  if (eng::Object* f = flamerEmitter.get()) f->setActive(true);
}

void Weapon::hideFlamerEmitter() {
  if (eng::Object* f = flamerEmitter.get()) f->setActive(false);
}

void Weapon::fixBundlesMaterials_r() {
  // Without the hook the projectile is skipped as well, even if it has a Rocket.
  if (!CharacterContentHooks::fixMaterialsFromObject) return;
  CharacterContentHooks::fixMaterialsFromObject(object());
  eng::Object* projectile = customProjectile.get();
  if (!projectile) return;
  if (Rocket* rocket = projectile->getComponent<Rocket>()) rocket->fixBundlesMaterials_r();
}

namespace {

namespace sf = eng::scene_file;

// The member pointer lets one function serve both itemType and ammoType, with the same names for
// reading and writing.
sf::Attribute itemTypeAttribute(std::string name, ItemType Weapon::*member) {
  return sf::makeAttribute<Weapon>(
      std::move(name),
      [member](Weapon& w, std::string_view v, sf::ReadContext& ctx) {
        // The field is written only after the text has been parsed; an unknown name is reported
        // and leaves the old value in place.
        if (auto t = parseItemType(v)) {
          w.*member = *t;
          return true;
        }
        ctx.fail("not an item type");
        return false;
      },
      [member](const Weapon& w, sf::WriteContext&) -> std::optional<std::string> { return itemTypeName(w.*member); });
}

}  // namespace

void registerWeaponAttributes() {
  // A local static is initialised once, so repeated calls do not add the attributes again. The
  // lambda returns a value only to give the static something to hold.
  static const bool done = [] {
    const eng::TypeInfo& t = eng::typeOf<Weapon>();
    sf::addAttribute(t, sf::enumAttribute<Weapon>("weaponClass", &Weapon::weaponClass, weaponClassNames()));
    sf::addAttribute(t, itemTypeAttribute("itemType", &Weapon::itemType));
    sf::addAttribute(t, itemTypeAttribute("ammoType", &Weapon::ammoType));
    sf::addAttribute(t, sf::assetAttribute<Weapon, eng::AudioClip>("soundShoot", &Weapon::soundShoot));
    sf::addAttribute(t, sf::assetAttribute<Weapon, eng::AudioClip>("soundReload", &Weapon::soundReload));
    sf::addAttribute(t, sf::objectAttribute<Weapon>("flamerEmitter", &Weapon::flamerEmitter));
    sf::addAttribute(t, sf::objectAttribute<Weapon>("customProjectile", &Weapon::customProjectile));
    return true;
  }();
  (void)done;
}
