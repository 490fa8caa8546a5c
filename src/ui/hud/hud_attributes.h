#pragma once
// The scene-file attributes of the HUD's and the small windows' components:
// their references to elements, texts, images, controls and icon pictures.

void registerHudAttributes();
