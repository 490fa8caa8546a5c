#pragma once
// The built-in map "Dropout" as a stand-in while its authored content is
// missing: the drop-out board's creator (tiles at height 0, above the mode's
// water at -10), a camera over the board, a kill plane at -30 and no zone.

namespace eng {
class Engine;
}

// Makes "Additive_Dropout" loadable unless the engine already has content of that name.
void registerDropoutScene(eng::Engine& engine);
