#pragma once
// The sounds a held weapon brings, as the character audio asks for them.

#include "core/game_types.h"

#include <memory>

namespace eng {
class AudioClip;
}
class Weapon;

namespace weapon_sounds {
std::shared_ptr<eng::AudioClip> shootClip(const Weapon* w);
std::shared_ptr<eng::AudioClip> reloadClip(const Weapon* w);
// The weapon's own item type; None without a weapon.
ItemType itemTypeOf(const Weapon* w);
}  // namespace weapon_sounds
