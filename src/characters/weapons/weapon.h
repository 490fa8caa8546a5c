#pragma once
// Weapon: the component on every weapon, tool and throwable template of the
// weapon table and on each instance a body holds. Its values (damage, fire
// rate, clip, ammunition, sounds, projectile) make one weapon differ from
// another; the code gives only the defaults. `weaponId` is the template's
// index in the table, which the table writes and instances keep.

#include "core/game_types.h"

#include "engine/handle.h"
#include "engine/object.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <memory>
#include <string>

namespace eng {
class AudioClip;
class EnumTable;
}  // namespace eng

// The kind of a weapon: it selects firing or throwing, melee handling, the
// hand placement and random choice. RandomWeaponClass only asks for "any".
enum class WeaponClass : int { WP_Pistol = 0, Rifle = 1, Grenade = 2, Bazooka = 3, RandomWeaponClass = 4, Melee = 5 };

const eng::EnumTable& weaponClassNames();
std::string weaponClassName(WeaponClass c);

class Weapon : public eng::Component {
  ENG_TYPE(Weapon, eng::Component)

 public:
  static void describe(eng::TypeBuilder<Weapon>& b);

  int weaponId = 0;
  WeaponClass weaponClass = WeaponClass::WP_Pistol;
  std::string uiName = "Unknown weapon";
  int damage = 10;  // one bullet or pellet
  ItemType itemType = ItemType::None;
  int maxClip = 30;
  ItemType ammoType = ItemType::Ammo_9mm;  // Ammo_Rocket fires rockets, Ammo_Flamer flames
  bool bSemiAuto = false;                  // kept with the template; no firing rule reads it
  std::shared_ptr<eng::AudioClip> soundShoot;
  std::shared_ptr<eng::AudioClip> soundReload;
  float fireRate = 0.25f;  // seconds between two shots
  eng::Handle<eng::Object> flamerEmitter;
  bool bHasScope = false;
  eng::Handle<eng::Object> customProjectile;  // a template with a Rocket, fired instead of the default rocket
  glm::vec3 firstPerson_localPosition{0.0f};
  glm::vec3 firstPerson_localScale{1.0f};
  glm::quat firstPerson_localRotation{1.0f, 0.0f, 0.0f, 0.0f};

  // A flame thrower's first child is its flame (made twice as large).
  void onStart() override;
  void remapReferences(const std::vector<std::pair<eng::Object*, eng::Object*>>& map) override;

  void showFlamerEmitter();
  void hideFlamerEmitter();
  // A weapon from a downloaded package: its own shaders and its projectile's
  // (and that one's explosion) are bound again to the game's.
  void fixBundlesMaterials_r();
};
