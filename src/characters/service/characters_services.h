#pragma once
// The characters layer's own services and the hooks it fills for the body
// and the local player's body parts below it.

// Fills the body's calls into the character events and the spectator camera.
void declareCharacterServices();
