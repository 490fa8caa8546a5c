#pragma once
// The game's assembly at start-up: every layer declares its services in
// place of the core's stand-ins, installs its calls into the layers below
// it and gives the engine its scenes. ./play runs it once before the main
// menu loads; the wiring tests run the same to boot the game as it plays.

namespace eng {
class Engine;
}

// What a --script run needs: the built-in script functions, the input side
// of the user interface and the local player's controller.
void installScriptRunner();

// Everything: the script runner's part, then every layer's services, hooks
// and scenes. Call once per engine, before the first scene loads.
void installGame(eng::Engine& engine);
