#pragma once
// Puts the content layer into the game: the calls of the lower layers that
// the content manager answers (the core's hooks), and the first screen that
// every load of the menu scene gets, which starts the catalogue fetch.

namespace eng {
class Engine;
}

void installContent(eng::Engine& engine);
// Empties the hooks installContent filled (tests).
void uninstallContent();
