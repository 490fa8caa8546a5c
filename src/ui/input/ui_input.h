#pragma once
// Sets up the input side of the user interface for a run: the touch controls
// become known to scene data by their names, the input controller takes the
// place of its stand-in, script threads that wait for a key see the engine's
// keys going down, the local player's controller reads its moves and looks
// from the input controller, and a mouse press that a button or a window
// takes fires and turns nothing in the game.

void installUiInput();
