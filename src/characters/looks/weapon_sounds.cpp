// The sounds a held weapon brings: its own shot and reload clips, set on
// each weapon template of the weapon table.
#include "characters/looks/weapon_sounds.h"

#include "characters/weapons/weapon.h"

namespace weapon_sounds {
std::shared_ptr<eng::AudioClip> shootClip(const Weapon* w) { return w ? w->soundShoot : nullptr; }
std::shared_ptr<eng::AudioClip> reloadClip(const Weapon* w) { return w ? w->soundReload : nullptr; }
ItemType itemTypeOf(const Weapon* w) { return w ? w->itemType : ItemType::None; }
}  // namespace weapon_sounds
