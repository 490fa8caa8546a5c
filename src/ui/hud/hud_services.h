#pragma once
// Puts the HUD, the toasts, the loading screen, the interaction service and
// the small windows into the game: their services take the stand-ins'
// places, their components become known to scene files, and the core's and
// the world's calls for toasts, the loading screen and interaction
// registration reach them. Part of declareUiServices (ui_setup.h).

void declareHudServices();
