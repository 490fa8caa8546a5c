#pragma once
// The play scene's windows of the script engine's stories: the cinematic bar
// (its text, its skip button and the HUD parts it hides) and the hint arrow
// with its text, laid out in the HUD's scene file.

// Enters both windows in the type registry with their scene-file fields.
void registerCinematicWindowAttributes();
