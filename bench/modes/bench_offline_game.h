#pragma once
// The game's layers up to the modes, installed as the game installs them but
// without content, network and scripts: the match benchmarks measure an
// offline game, with no catalogue fetch or game client in the frame.

#include "modes/modes_services.h"
#include "bots/ai_manager.h"
#include "characters/player/local_player.h"
#include "characters/service/characters_services.h"
#include "characters/spawn/character_content.h"
#include "characters/weapons/weapon_content.h"
#include "core/engine_appliers.h"
#include "core/game_scenes.h"
#include "survival/survival_services.h"
#include "ui/input/ui_input.h"
#include "ui/ui_setup.h"
#include "vehicles/vehicle_services.h"
#include "world/world_services.h"
#include "engine/engine.h"

namespace modes_bench {

inline void registerOfflineGame(eng::Engine& engine) {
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

}  // namespace modes_bench
