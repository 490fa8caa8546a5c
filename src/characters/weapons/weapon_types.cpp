// The weapon classes by name for scene files and scripts, with the scene-file
// attributes of their references (templates and parts as "#id").
#include "characters/weapons/weapon_types.h"

#include "characters/weapons/component_attributes.h"
#include "characters/weapons/depool_after_time.h"
#include "characters/weapons/fixed_muzzle_position.h"
#include "characters/weapons/particle_stream.h"
#include "characters/weapons/register_weapon.h"
#include "characters/weapons/rocket.h"
#include "characters/weapons/shell_pool.h"
#include "characters/weapons/sniper_zoom.h"
#include "characters/weapons/turret.h"
#include "characters/weapons/weapon.h"
#include "characters/weapons/weapon_manager.h"

#include "core/timed_components.h"

#include "engine/scene_file/scene_data_attributes.h"
#include "engine/ui/text.h"

// Registers the weapon component classes and the scene-file attributes through which a scene names
// their objects and components. registerWeaponTypes is the entry: it asks for each class's type
// record, then runs the attribute functions, of which the one for turrets, rockets, particle
// streams and the zoom slider is here. The work happens once per process, so any code that needs
// the classes may call it first.
void registerWeaponPartAttributes() {
  namespace sf = eng::scene_file;
  const eng::TypeInfo& turret = eng::typeOf<Turret>();
  // The four turret parts share one member type, so a table of name and member pointer serves them
  // all; a new part of that type needs just another pair.
  for (auto [name, member] : {std::pair{"muzzle", &Turret::muzzle}, std::pair{"gunYaw", &Turret::gunYaw},
                              std::pair{"gunPitch", &Turret::gunPitch}, std::pair{"gunReal", &Turret::gunReal}})
    sf::addAttribute(turret, sf::objectAttribute<Turret>(name, member));
  const eng::TypeInfo& rocket = eng::typeOf<Rocket>();
  sf::addAttribute(rocket, sf::objectAttribute<Rocket>("myFX", &Rocket::myFX));
  sf::addAttribute(rocket, sf::objectAttribute<Rocket>("pfb_explosion", &Rocket::pfb_explosion));
  sf::addAttribute(eng::typeOf<ParticleStream>(),
                   sf::objectAttribute<ParticleStream>("particlePrefab", &ParticleStream::particlePrefab));
  // This reference is to a Text component and not to an object, hence the component form of the
  // attribute.
  sf::addAttribute(eng::typeOf<SliderSniperZoom>(),
                   componentAttribute<SliderSniperZoom, eng::ui::Text>("txt", &SliderSniperZoom::txt));
}

void registerWeaponTypes() {
  // The static's initialiser runs on the first call only, and later calls return at once, so no
  // attribute is added twice.
  static const bool done = [] {
    eng::scene_file::registerSceneDataAttributes();
    eng::typeOf<Weapon>();
    eng::typeOf<WeaponManager>();
    eng::typeOf<RegisterWeaponOnWeaponsManager>();
    eng::typeOf<Rocket>();
    eng::typeOf<ParticleStream>();
    eng::typeOf<MyShell>();
    eng::typeOf<DePoolAfterTime>();
    eng::typeOf<FixedMuzzlePosition>();
    eng::typeOf<Turret>();
    eng::typeOf<SliderSniperZoom>();
    eng::typeOf<RemoveAfterTime>();
    eng::typeOf<HideAfterTime>();
    registerWeaponAttributes();
    registerWeaponManagerAttributes();
    registerWeaponPartAttributes();
    return true;
  }();
  (void)done;
}
