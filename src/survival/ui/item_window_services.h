#pragma once
// The item windows and upgrades in the game: the services System_UIItems
// and System_Upgrades take the core's stand-ins' places, their window
// components enter the type registry with their scene-file attributes,
// and the calls of the core, the input controller, the boxes and the
// player's controller into them are installed.

namespace eng {
class Engine;
}

// Call once at start-up, after declareSurvivalServices.
void declareItemWindowServices();

// "Additive_UIItems" gets the survival windows beside the user interface's
// own windows (when its file is there), and the item shop there and the
// HUD's build window ("Additive_HUD") list items with the slot widget of the
// survival windows; "Additive_Upgrades" gets its window.
void registerItemWindowScenes(eng::Engine& engine);
