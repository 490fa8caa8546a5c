#pragma once
// Puts the HUD, the toasts, the loading screen, the interaction service and
// the small windows into the game: their services take the stand-ins'
// places, their components become known to scene files, the core's and the
// world's calls for toasts, the loading screen and interaction registration
// reach them, and their additive scenes get their content from assets/ui.

#include <string>
#include <vector>

namespace eng {
class Engine;
}

// Call once at start-up, before a main scene loads.
void declareHudServices();

// The scene files of the HUD's and the windows' additive scenes.
const std::vector<std::string>& hudSceneNames();
// Gives each of them its scene file ("assets/ui/<name>.xml") where the engine
// has no content for that name yet; a file that cannot be read is logged and
// the scene stays empty.
void registerHudScenes(eng::Engine& engine);
