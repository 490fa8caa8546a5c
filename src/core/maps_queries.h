#pragma once
// The questions the new-game settings and the menus ask of the maps service:
// the playable maps and the player's teams of a mode, whether a map can be
// played, the labels of modes and maps, the sides the play page asks bot
// counts for and which weapon options a mode lets the player change. Until
// that service installs its answers (gameHooks), the built-in map list of
// each mode and its team labels answer, a map's label is its scene name, and
// every map counts as known.

#include "core/game_types.h"

#include <string>
#include <vector>

namespace maps_queries {

// The tables themselves: the built-in maps of each mode, in list order, the
// labels of the teams the player picks from, and the sides the play page asks
// bot counts for. The map service answers from them too.
const std::vector<std::string>& builtInMaps(AIGameMode mode);
const std::vector<std::string>& builtInPlayerTeams(AIGameMode mode);
const std::vector<std::string>& builtInCountTeams(AIGameMode mode);

std::vector<std::string> mapSceneNamesForGameMode(AIGameMode mode);
std::vector<std::string> playerTeamsForGameMode(AIGameMode mode);
bool isMapKnown(const std::string& name);

// The mode's label ("Deathmatch", "You vs All", ...); "TODO" for a mode without one.
std::string gameModeLabel(AIGameMode mode);
// The sides whose bot counts the play page asks for ("Enemies"; "Red", "Blue"; none).
std::vector<std::string> countTeamsForGameMode(AIGameMode mode);
// False for the sniper mode and the two co-operative zombie modes.
bool canChangeSettingBazookasFor(AIGameMode mode);
bool canChangeSettingFlamersFor(AIGameMode mode);
// The label of a map scene; the name itself when the map list has none.
std::string labelNameForSceneName(const std::string& sceneName);
// The labels of the mode's playable maps, in the order of its map list.
std::vector<std::string> mapLabelNamesForGameMode(AIGameMode mode);
// The index-th playable map of the mode; "" outside its list.
std::string mapSceneNameForGameModeByIndex(AIGameMode mode, int index);

}  // namespace maps_queries
