#include "modes/modes_services.h"

#include "modes/delayed_damage_zone.h"
#include "modes/drop_out_creator.h"
#include "modes/dropout_map.h"
#include "modes/dropout_referee_calls.h"
#include "modes/first_island.h"
#include "modes/func_button.h"
#include "modes/game_mode_br.h"
#include "modes/game_zone.h"
#include "modes/items_spawn_box.h"
#include "modes/map_def.h"
#include "modes/mover.h"
#include "modes/parachuting_spawn_zone.h"
#include "modes/respawn_zone.h"
#include "modes/smart_player_respawn_point.h"
#include "modes/spawn_point.h"
#include "modes/system_game_mode_br.h"
#include "modes/system_maps.h"
#include "modes/tile_think.h"
#include "modes/zone_markers.h"

#include "bots/bot_hooks.h"
#include "characters/body/character_hooks.h"
#include "characters/player/player_character.h"
#include "characters/player/player_extras.h"
#include "characters/player/player_hooks.h"
#include "core/game_hooks.h"
#include "core/system_classes.h"
#include "script/scene_hooks.h"
#include "ui/ui_hooks.h"
#include "world/island_map_scene.h"
#include "world/mesh_object_hooks.h"
#include "world/world_preparation.h"

#include "engine/engine.h"

void declareModesServices() {
  static const bool done = [] {
    eng::typeOf<GameMode_Base>();
    eng::typeOf<GameMode_BR>();
    eng::typeOf<GameZone>();
    eng::typeOf<DeleteGameZone>();
    eng::typeOf<KillBelowThisPlaneY>();
    eng::typeOf<KAP_PORAZKA_FIXER_USUWANIA_ZONY>();
    eng::typeOf<DelayedDamageZone>();
    eng::typeOf<SpawnPoint>();
    eng::typeOf<RespawnZone>();
    eng::typeOf<SmartPlayerRespawnPoint>();
    eng::typeOf<ParachutingSpawnZone>();
    eng::typeOf<ItemsSpawnBox>();
    eng::typeOf<MapDef>();
    eng::typeOf<Mover>();
    eng::typeOf<FuncButton>();
    eng::typeOf<DropOutCreator>();
    eng::typeOf<TileThink>();
    return true;
  }();
  (void)done;
  SystemClasses::Declare<System_Maps>();
  SystemClasses::Declare<System_GameZone>();
  SystemClasses::Declare<System_GameMode_BR>();

  gameHooks.changeMap = [](const std::string& map) {
    if (System_Maps::singleton) System_Maps::singleton->ChangeMap(map);
  };
  gameHooks.clearLoadedMap = [] { System_Maps::loadedMap.clear(); };
  gameHooks.mapSceneNamesForGameMode = System_Maps::getMapSceneNamesForGameMode;
  gameHooks.playerTeamsForGameMode = System_Maps::getPlayerTeamsForGameMode;
  gameHooks.isMapKnown = System_Maps::isMapKnown;
  gameHooks.labelNameForSceneName = System_Maps::getLabelNameForSceneName;

  auto refreshPlayerCounts = [] {
    if (GameMode_Base::Singleton) GameMode_Base::Singleton->refreshPlayerCounts();
  };
  CharacterModeHooks::refreshPlayerCounts = refreshPlayerCounts;
  SVM::scriptSceneHooks().refreshPlayerCounts = refreshPlayerCounts;
  uiHooks.setLoadedMap = [](const std::string& map) { System_Maps::loadedMap = map; };
  CharacterModeHooks::gameZoneExists = [] { return System_GameZone::gameZone.alive(); };
  CharacterModeHooks::isWithinGameZone = System_GameZone::isWithinGameZone;
  CharacterModeHooks::killPlaneY = []() -> std::optional<float> {
    const KillBelowThisPlaneY* plane = KillBelowThisPlaneY::Singleton.get();
    if (!plane) return std::nullopt;
    return plane->object()->position().y;
  };

  BotModeHooks::isEveryoneUnitedAgainstPlayer = GameMode_Base::isEveryoneUnitedAgainstPlayer;
  BotModeHooks::canOrderTeamMates = GameMode_BR::canOrderTeamMates;
  BotModeHooks::randomTargetWithinZone = [] { return System_GameZone::getRandomTargetWithinZone(1); };

  WorldPreparationHooks::aiGameMode = [] { return RunningGame::aiGameMode; };
  // The local player's share of everybody's respawn once the island is ready:
  // placed anew now that the island has its spawn points.
  auto localPlayerRespawn = [](bool) {
    if (PlayerCharacter::Singleton()) System_GameMode_BR::respawnPlayer();
    else System_GameMode_BR::doCharacterSpawnIfNeeded();
  };
  WorldPreparationHooks::forceEverybodyRespawn = localPlayerRespawn;
  DropOutRefereeCalls::refereeExists = [] { return GameMode_BR::Singleton() != nullptr; };
  DropOutRefereeCalls::forceEverybodyRespawn = localPlayerRespawn;
  MeshObjectHooks::addTileThink = [](eng::Object* tile) { tile->addComponent<TileThink>(); };
  IslandMapHooks::addSpawnPoint = [](eng::Object* marker, AITeam team) {
    if (!marker->getComponent<SpawnPoint>()) marker->addComponent<SpawnPoint>()->team = team;
  };

  PlayerModeHooks::playerTeam = [] { return GameMode_Base::playerTeam; };
  PlayerModeHooks::respawnPlayer = System_GameMode_BR::respawnPlayer;
  PlayerExtrasHooks::randomParachuteSpawn = [] { return std::optional(ParachutingSpawnZone::getRandomSpawnInAnyZone()); };
}

void registerModesScenes(eng::Engine& engine) {
  registerGameModeScene(engine);
  registerGameZoneScene(engine);
  registerFirstIslandScene(engine);
  registerDropoutScene(engine);
}

void uninstallModesHooks() {
  gameHooks.changeMap = nullptr;
  gameHooks.clearLoadedMap = nullptr;
  gameHooks.mapSceneNamesForGameMode = nullptr;
  gameHooks.playerTeamsForGameMode = nullptr;
  gameHooks.isMapKnown = nullptr;
  gameHooks.labelNameForSceneName = nullptr;
  CharacterModeHooks::refreshPlayerCounts = nullptr;
  SVM::scriptSceneHooks().refreshPlayerCounts = nullptr;
  uiHooks.setLoadedMap = nullptr;
  CharacterModeHooks::gameZoneExists = nullptr;
  CharacterModeHooks::isWithinGameZone = nullptr;
  CharacterModeHooks::killPlaneY = nullptr;
  BotModeHooks::isEveryoneUnitedAgainstPlayer = nullptr;
  BotModeHooks::canOrderTeamMates = nullptr;
  BotModeHooks::randomTargetWithinZone = nullptr;
  WorldPreparationHooks::aiGameMode = nullptr;
  WorldPreparationHooks::forceEverybodyRespawn = nullptr;
  IslandMapHooks::addSpawnPoint = nullptr;
  MeshObjectHooks::addTileThink = nullptr;
  DropOutRefereeCalls::reset();
  PlayerModeHooks::playerTeam = nullptr;
  PlayerModeHooks::respawnPlayer = nullptr;
  PlayerExtrasHooks::randomParachuteSpawn = nullptr;
}
