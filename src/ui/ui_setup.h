#pragma once
// Sets up the user interface for a run: the HUD, the toasts, the loading
// screen and the small windows, the dialogs, the pause menu and the main
// menu. Call declareUiServices once at start-up before a main scene loads
// (tests call it again after emptying the hooks), and registerUiScenes once
// per engine.

#include <string>
#include <vector>

namespace eng {
class Engine;
}

// Declares the HUD's services, System_PauseMenu and System_MainMenu in place
// of the core's stand-ins, enters the scene components in the type registry
// with their scene-file attributes, and installs the core's and the world's
// calls into the user interface (toasts, the loading screen, interaction
// registration, hiding the pause menu, the settings window's way back to the
// menu's start page, the join page's export switch).
void declareUiServices();

// The user interface's additive scenes, each laid out by "ui/<name>.xml" in
// the packaged assets ("Additive_UIBase" holds the game's one event system,
// which turns the mouse and touches into clicks in every main scene).
const std::vector<std::string>& uiSceneNames();
// Gives each of them its scene file where the engine has no content for that
// name yet; a file that cannot be read is logged and the scene stays empty.
// The pause menu's and the main menu's scenes also get the help window
// ("ui/HelpWindow.xml").
void registerUiScenes(eng::Engine& engine);
