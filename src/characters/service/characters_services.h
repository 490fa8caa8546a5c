#pragma once
// The characters layer's own services and the hooks it fills for the body
// and the local player's body parts below it.

// Declares System_Characters and fills the body's calls into the character
// events, the active slot and the spectator camera.
void declareCharacterServices();
