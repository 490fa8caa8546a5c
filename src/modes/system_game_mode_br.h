#pragma once
// System_GameMode_BR: the game-mode service. It loads "Additive_GameMode_BR"
// (the referee's object) and, once every service of the play scene has
// loaded, starts the match in a fixed order: the map's start scripts, no
// spawn-team override, offline the referee's set-up and the local player's
// body, then the water level of the mode and map. It owns the one routine
// that places and revives the local player.

#include "core/game_types.h"
#include "core/system.h"

#include "characters/body/character_types.h"

#include <glm/glm.hpp>

#include <string>

namespace eng {
class Engine;
}
class Character;

class System_GameMode_BR : public ISystem {
  ENG_TYPE(System_GameMode_BR, ISystem)

 public:
  static constexpr SystemGroup group = SystemGroup::Game;
  static void describe(eng::TypeBuilder<System_GameMode_BR>& b) { b.staticField("__group", &group); }
  static constexpr const char* kScene = "Additive_GameMode_BR";
  static constexpr float kDefaultWaterLevel = 24.2f;
  static inline System_GameMode_BR* singleton = nullptr;
  // The side network games spawn the player with; SkipTeam: none set.
  static inline AITeam spawnOverrideTeam = AITeam::SkipTeam;

  void Load() override;
  void Unload() override;
  void OnReady() override;

  static void setSpawnOverrideTeam(AITeam nt) { spawnOverrideTeam = nt; }
  // The local player's body when there is none (not behind the menu).
  static void doCharacterSpawnIfNeeded();
  // Places the local player (parachute zones, the mode's spawn rule, far
  // from others otherwise) and revives it offline.
  static void respawnPlayer();
  static void respawnPlayerForRaft() { respawnPlayer(); }

  // The water level of a mode and map: 24.2, then every matching rule in
  // order (whole, case-sensitive map names), the last one winning.
  static float waterLevelFor(AIGameMode mode, const std::string& map);
  // The model the player's body is made of: the stored "model_id", the
  // default playable model when that is missing or not playable, the blocky
  // model in the chase mode.
  static CharacterType playerModel();
};

// Gives "Additive_GameMode_BR" its referee object unless the engine already has a scene of that name.
void registerGameModeScene(eng::Engine& engine);
