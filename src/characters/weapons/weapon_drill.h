#pragma once
// The weapon drill of the game's command line (--figures N --weapon NAME):
// every figure (not the local player) takes the named weapon from the table, and
// the first opens fire at the farthest, so shots, hits, deaths and blasts
// show in the log on a real island.

#include "core/game_types.h"

struct WeaponDrill {
  // False (logged) without the table, a template of the weapon or two bodies.
  static bool start(ItemType weapon);
};
