#pragma once
// A survival base between the running play scene and its save records:
// capturing what the scene holds now, and restoring parsed records into it in
// the fixed order (clear, player, inventory, pieces, items, constructions,
// bots, navigation). The old layout restores through its own steps.

#include "survival/base_save.h"

#include <string>

namespace eng {
class Engine;
}

// Everything of the current base; the header comes from the new-game settings.
BaseSave captureBase(eng::Engine& engine);

// Removes every grid piece, construction, bot and enemy boat.
void clearBase();

struct BaseRestore {
  bool ok = false;
  std::string error;  // the first placement that failed, as logged
  int buildings = 0, constructions = 0, items = 0, bots = 0;
};
// Applies records that parsed whole. A piece or construction that can't be
// made stops the restore with its message (the scene is then thrown away).
BaseRestore restoreBase(eng::Engine& engine, const BaseSave& save);

// A base read while the local player had no body keeps the player's place,
// view and health for the body made later: applies them once that body has
// started (true when it did). A new play scene forgets what still waits.
bool restoreWaitingPlayer(eng::Engine& engine);
bool isPlayerWaiting();
void forgetWaitingPlayer();
