#pragma once
// Puts the content layer into the game: the calls of the lower layers that
// the content manager answers (the core's hooks, the script engine's bundle
// texts, bundle check and catalogue event handlers, the terrain's bundle
// pictures), and what every load of the menu scene gets: the first screen,
// which starts the catalogue fetch, and the download window.

namespace eng {
class Engine;
}

void installContent(eng::Engine& engine);
// Empties the hooks installContent filled (tests).
void uninstallContent();
