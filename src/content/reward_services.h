#pragma once
// Puts the ads glue and the windows around it into the game: the ads and
// cross-promotion scenes, the consent, rating and daily-reward windows and
// the bases showcase of the menu, the pickup dialog of the play scene and a
// pickup manager for each map played. Part of installContent.

namespace eng {
class Engine;
}

void installRewardServices(eng::Engine& engine);
void uninstallRewardServices();
