#pragma once
// What the survival stations (cooker, purifier, seed box, palm box, torches)
// share: the cycle length offline or online, the repair of stored times,
// the local player's sounds, taking a shown item into the inventory, and
// the construction's network id their notices carry.

#include "core/game_types.h"

#include "engine/object.h"

class CharacterAudio;
class ItemPickup;

// Online only the server's events end a cycle, so its timer never runs out.
inline constexpr float kNetworkCycleSeconds = 99999;

// offlineSeconds offline, kNetworkCycleSeconds in a network game.
float stationCycleSeconds(float offlineSeconds);
// A stored time put back into 0..cycle: negative or -inf gives 0, above
// the cycle or +inf gives the cycle, NaN gives the cycle (a fresh start).
float clampIntoCycle(float seconds, float cycle);

// The sounds of the local player's character; none without one.
CharacterAudio* localPlayerAudio();

// The pickup's items go into the inventory with the pickup sound; the
// pickup's object is destroyed when every item found a place (true), and
// stays otherwise with what is left.
bool takeIntoInventory(ItemPickup& pickup);

// The network id of the construction on the object (0 without one).
int constructionNetId(const eng::Object* o);
