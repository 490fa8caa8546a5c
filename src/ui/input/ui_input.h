#pragma once
// Sets up the input side of the user interface for a run: the touch controls
// become known to scene data by their names, and script threads that wait for
// a key see the engine's keys going down.

void installUiInput();
