#pragma once
// The characters layer's own services and the hooks it fills for the body
// and the local player's body parts below it.

// Declares System_Characters and the garage service, and fills the body's
// calls into the character events, the active slot and the spectator camera
// and the gates' sound. Call before a scene loads.
void declareCharacterServices();
