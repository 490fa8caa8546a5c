// The game's start-up as ./play runs it: the layers declare their services
// and install their calls from the bottom up, the content layer after the
// modes, and then each layer registers its scenes.
#include "game_install.h"

#include "characters/player/local_player.h"
#include "content/content_install.h"
#include "modes/offline_game_install.h"
#include "net/net_services.h"
#include "script_api/registry.h"
#include "ui/input/ui_input.h"

void installScriptRunner() {
  registerScriptBuiltins();
  installUiInput();
  installLocalPlayer();
}

void installGame(eng::Engine& engine) {
  registerScriptBuiltins();
  declareLayersUpToModes();
  net::declareNetServices();
  installContent(engine);
  registerScenesUpToModes(engine);
}
