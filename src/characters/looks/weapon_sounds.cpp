// Until the weapons are part of the body no weapon brings a sound.
#include "characters/looks/weapon_sounds.h"

namespace weapon_sounds {
std::shared_ptr<eng::AudioClip> shootClip(const Weapon*) { return nullptr; }
std::shared_ptr<eng::AudioClip> reloadClip(const Weapon*) { return nullptr; }
ItemType itemTypeOf(const Weapon*) { return ItemType::None; }
}  // namespace weapon_sounds
