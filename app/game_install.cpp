// The game's start-up as ./play runs it: the layers declare their services
// and install their calls from the bottom up, the content layer after the
// modes, and then each layer registers its scenes.
#include "game_install.h"

#include "bots/ai_manager.h"
#include "characters/player/local_player.h"
#include "characters/service/characters_services.h"
#include "characters/spawn/character_content.h"
#include "characters/weapons/weapon_content.h"
#include "content/content_install.h"
#include "core/engine_appliers.h"
#include "core/game_scenes.h"
#include "modes/modes_services.h"
#include "net/net_services.h"
#include "script_api/registry.h"
#include "survival/survival_services.h"
#include "ui/input/ui_input.h"
#include "ui/ui_setup.h"
#include "vehicles/vehicle_services.h"
#include "world/world_services.h"

void installScriptRunner() {
  registerScriptBuiltins();
  installUiInput();
  installLocalPlayer();
}

void installGame(eng::Engine& engine) {
  installScriptRunner();
  installEngineAppliers();
  declareWorldServices();
  declareCharacterServices();
  declareUiServices();
  declareSurvivalServices();
  declareBotServices();
  declareVehicleServices();
  declareModesServices();
  net::declareNetServices();
  installContent(engine);
  registerGameScenes(engine);
  registerWorldServiceScenes(engine);
  registerUiScenes(engine);
  registerSurvivalServiceScenes(engine);
  registerCharacterScenes(engine);
  registerBotServiceScenes(engine);
  registerVehicleServiceScenes(engine);
  registerModesScenes(engine);
  builtin_characters::registerScenes(engine);
}
