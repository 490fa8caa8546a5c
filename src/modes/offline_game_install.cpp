// The layers up to the modes, declared and given their scenes bottom up.
#include "modes/offline_game_install.h"

#include "bots/ai_manager.h"
#include "characters/player/local_player.h"
#include "characters/service/characters_services.h"
#include "characters/spawn/character_content.h"
#include "characters/weapons/weapon_content.h"
#include "core/engine_appliers.h"
#include "core/game_scenes.h"
#include "modes/modes_services.h"
#include "survival/survival_services.h"
#include "ui/input/ui_input.h"
#include "ui/ui_setup.h"
#include "vehicles/vehicle_services.h"
#include "world/world_services.h"

// The modes come last because they fill hooks belonging to the layers declared before them, such
// as the characters, the bots and the world.
void declareLayersUpToModes() {
  installUiInput();
  installLocalPlayer();
  installEngineAppliers();
  declareWorldServices();
  declareCharacterServices();
  declareUiServices();
  declareSurvivalServices();
  declareBotServices();
  declareVehicleServices();
  declareModesServices();
}

// Call after declareLayersUpToModes: registerModesScenes reads the map files and refuses any that
// name a component type not yet declared. The engine passed in receives the scenes of each layer,
// and the built-in characters are added at the end.
void registerScenesUpToModes(eng::Engine& engine) {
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
