#pragma once
// The game's main scenes, registered with the engine at start, and the start
// of a random offline game as the main menu's random-game action makes one.

#include "core/game_types.h"

#include <string_view>

namespace eng {
class Engine;
}

// Registers "MainMenu" and "Play" (each a root object of the scene's name
// carrying its bootstrap) and the core's own additive scenes: the play
// scene's "Additive_MainPlay" (its marker), the settings window, the quality
// chooser, the debug text overlay and the log console.
void registerGameScenes(eng::Engine& engine);

// Marks the game as started from the menu's random action, fills the
// new-game settings with SetupRandomPlay (up to 15 tries), shows the loading
// screen, has the map's bundles loaded and loads "Play"; when the map needs
// an update its download takes over instead. False, with the settings left
// as the last try wrote them, when no try found a map.
bool startRandomOfflineGame();

// Starts an offline game of the mode (a deathmatch unless told otherwise)
// with the default new-game settings on the named map (the game's --map and
// --mode options). A generated island's name may end in "-" and a
// decimal number, the preferred seed its level and terrain seed follow from,
// as when such a room is joined. False, with nothing started, for an empty
// name, a number that does not parse, or a map without content (logged).
bool startOfflineGameOnMap(std::string_view map, AIGameMode mode = AIGameMode::Deathmatch);
// A generated island's name may carry its seed ("RandomIsland-1234"): the
// preferred seed and the terrain are set from it. False (logged) when the
// part after the dash is no decimal number.
bool applyGeneratedIslandSeed(std::string_view map);

// True once the named main scene is loaded, its core exists and every
// service loaded so far has received OnReady.
bool isMainSceneReady(std::string_view name);
