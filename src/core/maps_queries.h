#pragma once
// The questions the new-game settings ask of the maps service: the playable
// maps and the player's teams of a mode, and whether a map can be played.
// Until that service installs its answers (gameHooks), the built-in map list
// of each mode and its team labels answer, and every map counts as known.

#include "core/game_types.h"

#include <string>
#include <vector>

namespace maps_queries {

std::vector<std::string> mapSceneNamesForGameMode(AIGameMode mode);
std::vector<std::string> playerTeamsForGameMode(AIGameMode mode);
bool isMapKnown(const std::string& name);

}  // namespace maps_queries
