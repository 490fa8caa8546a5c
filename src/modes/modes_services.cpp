/*
 * Connects the game modes to the layers below, which reach them through hooks.
 * declareModesServices enters the component types, declares the system classes and fills the
 * hooks; registerModesScenes then gives an engine the scenes and the built-in maps;
 * uninstallModesHooks empties the hooks again. Most hooks look up their singleton or window at the
 * moment of the call, so they can be installed before any match exists. Declaring has to come
 * before registering, because the map files are checked against the known component types.
 */
#include "modes/modes_services.h"

#include "modes/debug_waysign.h"
#include "modes/delayed_damage_zone.h"
#include "modes/drop_out_creator.h"
#include "modes/func_button.h"
#include "modes/game_mode_br.h"
#include "modes/game_zone.h"
#include "modes/items_spawn_box.h"
#include "modes/map_def.h"
#include "modes/map_features.h"
#include "modes/map_file_attributes.h"
#include "modes/map_files.h"
#include "modes/map_markers.h"
#include "modes/modes_hooks.h"
#include "modes/mover.h"
#include "modes/parachuting_spawn_zone.h"
#include "modes/prop_camo.h"
#include "modes/raid_services.h"
#include "modes/referee_registries.h"
#include "modes/respawn_zone.h"
#include "modes/small_behaviours.h"
#include "modes/smart_player_respawn_point.h"
#include "modes/spawn_point.h"
#include "modes/system_game_mode_br.h"
#include "modes/system_game_summary.h"
#include "modes/system_maps.h"
#include "modes/tile_think.h"
#include "modes/ui_game_summary.h"
#include "modes/ui_player_summary.h"
#include "modes/zone_markers.h"

#include "bots/bot_hooks.h"
#include "characters/body/character_hooks.h"
#include "characters/player/player_character.h"
#include "characters/player/player_extras.h"
#include "characters/player/player_hooks.h"
#include "core/game_hooks.h"
#include "core/system_classes.h"
#include "script/scene_hooks.h"
#include "ui/input/input_controller_hooks.h"
#include "ui/ui_hooks.h"
#include "world/island_map_scene.h"
#include "world/mesh_object_hooks.h"
#include "world/world_preparation.h"

#include "engine/engine.h"

void declareModesServices() {
  // The static initialiser runs once in the process, so the types are entered a single time.
  // Everything after it runs on each call, which lets the hooks be installed again after
  // uninstallModesHooks has emptied them.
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
    eng::typeOf<PropCamo>();
    eng::typeOf<AutoHideMultiFeature>();
    eng::typeOf<BarrelExplosive>();
    eng::typeOf<ChanceToRemoveOnSpawn>();
    eng::typeOf<Football>();
    eng::typeOf<HideMeshRendererOnAwake>();
    eng::typeOf<RemoveOnAwake>();
    eng::typeOf<DebugWaysignBundlesStatus>();
    eng::typeOf<PickupSimple>();
    eng::typeOf<DontSpawnFallingItems>();
    eng::typeOf<CustomShooterPos>();
    eng::typeOf<Debug_DeathsNotifs>();
    eng::typeOf<Debug_HUD>();
    eng::typeOf<Debug_QuickNotifications>();
    eng::typeOf<async__test>();
    eng::typeOf<UI_GameSummaryListItem>();
    eng::typeOf<UI_GameSummary>();
    eng::typeOf<UI_PlayerSummary>();
    return true;
  }();
  (void)done;
  // From here on the order is features, map file attributes, then system classes. All of it is
  // done before registerModesScenes reads a map file.
  declareMapFeatures();
  registerMapFileAttributes();
  SystemClasses::Declare<System_Maps>();
  SystemClasses::Declare<System_GameZone>();
  SystemClasses::Declare<System_GameMode_BR>();
  SystemClasses::Declare<System_GameSummary>();

  // Without a System_Maps instance the request is dropped and the loaded map stays as it is.
  gameHooks.changeMap = [](const std::string& map) {
    if (System_Maps::singleton) System_Maps::singleton->ChangeMap(map);
  };
  // The loaded map's name is static, so it can be cleared, and set by setLoadedMap below, with no
  // System_Maps instance.
  gameHooks.clearLoadedMap = [] { System_Maps::loadedMap.clear(); };
  gameHooks.mapSceneNamesForGameMode = System_Maps::getMapSceneNamesForGameMode;
  gameHooks.playerTeamsForGameMode = System_Maps::getPlayerTeamsForGameMode;
  gameHooks.isMapKnown = System_Maps::isMapKnown;
  gameHooks.labelNameForSceneName = System_Maps::getLabelNameForSceneName;

  // Captures nothing and tests the singleton on each call, so one lambda can serve both hooks and
  // does nothing while no game mode is running.
  auto refreshPlayerCounts = [] {
    if (GameMode_Base::Singleton) GameMode_Base::Singleton->refreshPlayerCounts();
  };
  CharacterModeHooks::refreshPlayerCounts = refreshPlayerCounts;
  SVM::scriptSceneHooks().refreshPlayerCounts = refreshPlayerCounts;
  uiHooks.setLoadedMap = [](const std::string& map) { System_Maps::loadedMap = map; };
  CharacterModeHooks::gameZoneExists = [] { return System_GameZone::gameZone.alive(); };
  CharacterModeHooks::isWithinGameZone = System_GameZone::isWithinGameZone;
  // The hit object may be null or may be something other than a barrel; both cases do nothing. The
  // attacker is passed on to the barrel.
  CharacterModeHooks::explodeBarrel = [](eng::Object* hit, Character* attacker) {
    if (auto* barrel = hit ? hit->getComponent<BarrelExplosive>() : nullptr) barrel->explodeBarrel(attacker);
  };
  // No plane gives no value, which differs from a plane at height 0. The height is read from the
  // object on each call, so a plane that moves is followed.
  CharacterModeHooks::killPlaneY = []() -> std::optional<float> {
    const KillBelowThisPlaneY* plane = KillBelowThisPlaneY::Singleton.get();
    if (!plane) return std::nullopt;
    return plane->object()->position().y;
  };

  BotModeHooks::isEveryoneUnitedAgainstPlayer = GameMode_Base::isEveryoneUnitedAgainstPlayer;
  BotModeHooks::canOrderTeamMates = GameMode_BR::canOrderTeamMates;
  BotModeHooks::randomTargetWithinZone = [] { return System_GameZone::getRandomTargetWithinZone(1); };

  // Reads the static at the time of the call; storing the value here would freeze the mode as it
  // was at start-up.
  WorldPreparationHooks::aiGameMode = [] { return RunningGame::aiGameMode; };
  // Everybody's respawn once the island is ready: the referee's when it is
  // there, else the local player's share.
  WorldPreparationHooks::forceEverybodyRespawn = [](bool fromTerrain) {
    // Only the referee's path uses fromTerrain. Without a referee the local player alone is
    // respawned and the flag has no effect.
    if (GameMode_BR* referee = GameMode_BR::Singleton()) referee->forceEverybodyRespawn(fromTerrain);
    else System_GameMode_BR::respawnPlayer();
  };
  WorldPreparationHooks::spawnLocalPlayerIfNeeded = System_GameMode_BR::doCharacterSpawnIfNeeded;
  MeshObjectHooks::addTileThink = [](eng::Object* tile) { tile->addComponent<TileThink>(); };
  // A marker that already has a SpawnPoint keeps it with its own team, so calling this twice for
  // one marker adds nothing and the later team is ignored.
  IslandMapHooks::addSpawnPoint = [](eng::Object* marker, AITeam team) {
    if (!marker->getComponent<SpawnPoint>()) marker->addComponent<SpawnPoint>()->team = team;
  };

  // Like aiGameMode, this and timeLeft below are wrapped in lambdas so that callers get the
  // current value of the static.
  PlayerModeHooks::playerTeam = [] { return GameMode_Base::playerTeam; };
  PlayerModeHooks::respawnPlayer = System_GameMode_BR::respawnPlayer;
  PlayerModeHooks::timeLeft = [] { return GameMode_BR::timeLeft; };
  PlayerModeHooks::showPlayerSummary = [](int rank, int maxRank, int kills, const std::string& title,
                                          const std::string& subtitle) {
    // The window is fetched for each call and may be null, in which case there is nothing to show.
    // The two hide hooks below follow the same rule.
    if (UI_PlayerSummary* w = System_GameSummary::playerSummary()) w->Show(rank, maxRank, kills, title, subtitle);
  };
  gameHooks.hideGameSummary = [] {
    if (UI_GameSummary* w = System_GameSummary::gameSummary()) w->Hide();
  };
  gameHooks.hidePlayerSummary = [] {
    if (UI_PlayerSummary* w = System_GameSummary::playerSummary()) w->Hide();
  };
  inputControllerHooks().playerSummaryOpen = System_GameSummary::isPlayerSummaryOpen;
  inputControllerHooks().gameSummaryOpen = System_GameSummary::isGameSummaryOpen;
  // The optional returned here is always filled: with no parachuting zone in the map,
  // getRandomSpawnInAnyZone still gives a point at height 500.
  PlayerExtrasHooks::randomParachuteSpawn = [] { return std::optional(ParachutingSpawnZone::getRandomSpawnInAnyZone()); };
  declareAirDropAndBoatServices();
}

// Needs declareModesServices first. The four scene groups get their content before the map files
// are read from their default folder; the list of map names that registerAll returns is not kept.
void registerModesScenes(eng::Engine& engine) {
  registerGameModeScene(engine);
  registerGameZoneScene(engine);
  registerGameSummaryScene(engine);
  registerAirDropAndBoatScenes(engine);
  map_files::registerAll(engine);
}

// The counterpart of declareModesServices: a hook added there needs its line here, or it goes on
// calling into the modes after the uninstall. The entered types and the declared system classes
// stay as they are.
void uninstallModesHooks() {
  resetMapFeatures();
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
  CharacterModeHooks::explodeBarrel = nullptr;
  BotModeHooks::isEveryoneUnitedAgainstPlayer = nullptr;
  BotModeHooks::canOrderTeamMates = nullptr;
  BotModeHooks::randomTargetWithinZone = nullptr;
  WorldPreparationHooks::aiGameMode = nullptr;
  WorldPreparationHooks::forceEverybodyRespawn = nullptr;
  WorldPreparationHooks::spawnLocalPlayerIfNeeded = nullptr;
  IslandMapHooks::addSpawnPoint = nullptr;
  MeshObjectHooks::addTileThink = nullptr;
  PlayerModeHooks::playerTeam = nullptr;
  PlayerModeHooks::respawnPlayer = nullptr;
  PlayerModeHooks::timeLeft = nullptr;
  PlayerModeHooks::showPlayerSummary = nullptr;
  gameHooks.hideGameSummary = nullptr;
  gameHooks.hidePlayerSummary = nullptr;
  inputControllerHooks().playerSummaryOpen = nullptr;
  inputControllerHooks().gameSummaryOpen = nullptr;
  // These hooks are filled by the content layer above, not by declareModesServices, but are
  // emptied here along with the rest.
  ModesContentHooks::reset();
  PlayerExtrasHooks::randomParachuteSpawn = nullptr;
  uninstallAirDropAndBoatHooks();
}
