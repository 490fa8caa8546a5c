#pragma once
// Sets up the dialogs, the pause menu and the main menu for a run. Call
// declareUiServices once at start-up before a main scene loads (tests call it
// again after emptying the hooks), and registerUiScenes once per engine.

namespace eng {
class Engine;
}

// Declares System_PauseMenu and System_MainMenu in place of the core's
// stand-ins, enters the scene components in the type registry with their
// scene-file attributes, and installs the core's calls into the user
// interface (hiding the pause menu, the settings window's way back to the
// menu's start page, the join page's export switch).
void declareUiServices();

// Gives "Additive_SimplyDialog", "Additive_PauseMenu" and
// "Additive_MainMenu_Old" their content from the scene files in the packaged
// assets (ui/), and makes the game's own event system, which turns the mouse
// and touches into clicks in every scene.
void registerUiScenes(eng::Engine& engine);
