/*
 * Brings the local player into a match and sets the map's water. Loading adds the scene that
 * carries the referee; once play is ready, OnReady runs the start scripts, lets the referee set up
 * an offline game, makes the body and sets the water level. Making the body ends in respawnPlayer,
 * which also serves later respawns and picks the place by network state, parachute zones and game
 * mode. The two functions call each other, and the existing PlayerCharacter is what ends the
 * circle.
 */
#include "modes/system_game_mode_br.h"

#include "modes/game_mode_br.h"
#include "modes/modes_hooks.h"
#include "modes/parachuting_spawn_zone.h"
#include "modes/respawn_zone.h"
#include "modes/smart_player_respawn_point.h"
#include "modes/spawn_point.h"
#include "modes/system_maps.h"

#include "bots/bot_markers.h"
#include "bots/character_ai.h"
#include "characters/body/character.h"
#include "characters/body/controller_contacts.h"
#include "characters/looks/character_addons.h"
#include "characters/looks/character_clothes.h"
#include "characters/looks/looks_keys.h"
#include "characters/player/player_character.h"
#include "characters/spawn/characters_manager.h"
#include "characters/spawn/garage.h"
#include "core/core.h"
#include "core/game_hooks.h"
#include "core/running_game.h"
#include "core/scene_play.h"
#include "core/simply_data.h"
#include "ui/input/input_screen.h"
#include "world/billboards.h"
#include "world/terrain_generator_state.h"
#include "world/terrain_manager.h"
#include "world/water.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene_data/camera.h"

#include <glm/gtx/norm.hpp>

namespace {

// A water rule: a mode (any map) or a map (any mode).
struct WaterRule {
  // Each row sets either mode or map; the one left empty is skipped when matching.
  std::optional<AIGameMode> mode;
  const char* map;
  float level;
};

const WaterRule kWaterRules[] = {
    {AIGameMode::DropOutGame, nullptr, -10},  {AIGameMode::MazeGame, nullptr, 40},
    {std::nullopt, "Runk1", -5},              {std::nullopt, "Arena4", -10},
    {std::nullopt, "TankLand2", -56.1f},      {std::nullopt, "TankLand3", 51.1f},
    {std::nullopt, "FirstIsland", 15},        {std::nullopt, "Ocean", 0},
    {std::nullopt, "RandomIsland", 0},        {std::nullopt, "DoubleIsland", 0},
    {std::nullopt, "RandomIsland_Q3M", 0},    {std::nullopt, "WorldTest", 30},
};

bool islandStillToCome(const std::string& map) {
  return Scene_Play::isGeneratedIslandName(map) && TerrainGeneratorStateAccess::terState != TerrainGeneratorState::Ready;
}

bool isMenuBackground() { return RunningGame::aiGameMode == AIGameMode::MainMenu; }

// A generated island lays no spawn markers for the base games: the player
// comes ashore at the island's best-connected point, not over the open sea.
std::optional<glm::vec3> baseGameIslandPoint() {
  const AIGameMode mode = RunningGame::aiGameMode;
  if (mode != AIGameMode::OceanSurvival && mode != AIGameMode::SurvivalPeaceNoEnemies) return std::nullopt;
  if (!Scene_Play::isGeneratedIslandName(Scene_Play::requestedMapName)) return std::nullopt;
  const TerrainManager* terrain = TerrainManager::instance.get();
  // Without terrain or its main point there is no answer, and the caller falls back to the
  // far-from-others choice.
  if (!terrain || !terrain->mainPoint) return std::nullopt;
  return terrain->mainPoint->p + glm::vec3(0, 1, 0);
}

// Where the offline player appears, and whether by parachute.
glm::vec3 offlineSpawnPosition(bool& byParachute) {
  byParachute = false;
  // Parachute zones come before every mode's own rule, so a map that has them overrides the switch
  // below, checkpoints included.
  if (ParachutingSpawnZone::hasParaZones()) {
    byParachute = true;
    return ParachutingSpawnZone::getRandomSpawnInAnyZone();
  }
  const AITeam team = GameMode_Base::playerTeam;
  switch (RunningGame::aiGameMode) {
    case AIGameMode::Arena: return SpawnPoint::GetRandomSpawnPointForTeam(AITeam::None);
    case AIGameMode::SinglePlayerMode2025: return SpawnPoint::GetRandomSpawnPointForTeam(AITeam::Blues);
    case AIGameMode::TankAttack: {
      // An active checkpoint outranks the place of the last death.
      if (const SmartPlayerRespawnPoint* checkpoint = SmartPlayerRespawnPoint::currentlyActive.get())
        return checkpoint->object()->position();
      const glm::vec3 lastDeath = PlayerCharacter::lastDeathPosition;
      // A position within 1 unit of the origin counts as no recorded death, and then any Reds
      // point will do.
      if (glm::length2(lastDeath) > 1) return SpawnPoint::GetNearestSpawnPointForTeam(lastDeath, AITeam::Reds);
      return SpawnPoint::GetRandomSpawnPointForTeam(AITeam::Reds);
    }
    case AIGameMode::DefendBeach:
      eng::logInfo("DEFENDBEACH: player team is {}", teamName(team));
      return SpawnPoint::GetRandomSpawnPointForTeam(team);
    default:
      if (const std::optional<glm::vec3> ashore = baseGameIslandPoint()) return *ashore;
      return RespawnZone::getRandomSpawnPoint_FarFromOthers(team);
  }
}

glm::vec3 networkSpawnPosition() {
  // SkipTeam marks the absence of an override, so it cannot serve as a real side here.
  const bool overridden = System_GameMode_BR::spawnOverrideTeam != AITeam::SkipTeam;
  const AITeam side = overridden ? System_GameMode_BR::spawnOverrideTeam : GameMode_Base::playerTeam;
  eng::logInfo("spawnOverrideTeam is {}set - using {}", overridden ? "" : "not ", teamName(side));
  return RespawnZone::getRandomSpawnPoint_FarFromOthers(side);
}

}  // namespace

// The loop does not stop at a match, so the last matching row wins. The map rows follow the mode
// rows, so a map beats a mode: MazeGame on FirstIsland first gets 40, then 15. A new row's place
// in the table therefore matters.
float System_GameMode_BR::waterLevelFor(AIGameMode mode, const std::string& map) {
  float level = kDefaultWaterLevel;
  for (const WaterRule& rule : kWaterRules)
    if ((rule.mode && *rule.mode == mode) || (rule.map && map == rule.map)) level = rule.level;
  return level;
}

CharacterType System_GameMode_BR::playerModel() {
  if (RunningGame::aiGameMode == AIGameMode::NextBotChase) {
    eng::logInfo("NextBotChase - human model");
    return CharacterType::Blocky;
  }
  const auto stored = static_cast<CharacterType>(System_SimplyData::GetInt(looks_keys::kModelId));
  // The stored id is cast without a check, so the garage's test is what keeps a disallowed value
  // from being used. The stored setting itself is not changed.
  return GarageController::isAllowedChar(stored) ? stored : GarageController::getDefaultCharacter();
}

void System_GameMode_BR::Load() {
  ISystem::Load();
  singleton = this;
  Core::LoadScene(kScene, eng::LoadMode::Additive);
}

void System_GameMode_BR::Unload() {
  ISystem::Unload();
  singleton = nullptr;
  Core::UnloadScene(kScene);
}

// The order matters: spawnOverrideTeam is cleared before the body is made, because
// networkSpawnPosition reads it while placing the body. A value set by a start script is cleared
// as well.
void System_GameMode_BR::OnReady() {
  const std::string& map = Scene_Play::requestedMapName;
  // 1.
  if (gameHooks.runSceneStartScripts) gameHooks.runSceneStartScripts(map);
  // 2.
  spawnOverrideTeam = AITeam::SkipTeam;
  // 3.
  if (!RunningGame::isNetworkGame())
    if (GameMode_BR* referee = GameMode_BR::Singleton()) referee->setupAIGame();
  // The local player's body, online too (the network client's spawning step
  // comes before the play scene). A generated island is laid out around the
  // camera, which follows the player: a body placed before the island exists
  // would pull the island out to sea. Its preparation makes the body once the
  // island is ready.
  if (!islandStillToCome(map)) doCharacterSpawnIfNeeded();
  // 4.
  const AIGameMode mode = RunningGame::aiGameMode;
  const float level = waterLevelFor(mode, map);
  System_Water::SetWaterLevel(level);
  // The menu background gets its water level too; only the match log is left out.
  if (mode == AIGameMode::MainMenu) return;
  eng::logInfo("match start: mode {} \"{}\", map {} \"{}\", water level {}", gameModeName(mode),
               System_Maps::getGameModeLabel(mode), map, System_Maps::getLabelNameForSceneName(map), level);
}

void System_GameMode_BR::doCharacterSpawnIfNeeded() {
  // 1.
  static bool making = false;
  CharactersManager* manager = CharactersManager::instance.get();
  // The making flag stops a nested call during spawning, when the new body may not yet be known as
  // the player, from making a second one. Once PlayerCharacter exists, further calls do nothing,
  // so this can be called at any time.
  if (making || isMenuBackground() || !manager || PlayerCharacter::Singleton()) return;
  // Offline the island's preparation makes the body once the island stands.
  if (!RunningGame::isNetworkGame() && islandStillToCome(Scene_Play::requestedMapName)) return;
  // 2. - 3.
  making = true;
  // The origin is only a temporary place; respawnPlayer moves the body at the end of this
  // function.
  eng::Object* o = manager->spawnCharacter(playerModel(), glm::vec3(0.0f), true, false);
  Character* body = o ? o->getComponent<Character>() : nullptr;
  // The component is added only if the manager has not already put one on the body.
  if (body && !o->getComponent<PlayerCharacter>()) o->addComponent<PlayerCharacter>();
  // Cleared before the failure check, so a failed attempt does not block the next one.
  making = false;
  if (!body) {
    eng::logError("doCharacterSpawnIfNeeded: the local player's body could not be made");
    return;
  }
  // 4.
  if (ModesNetHooks::setLocalPlayer) ModesNetHooks::setLocalPlayer(body);
  // 5.
  respawnPlayer();
}

void System_GameMode_BR::respawnPlayer() {
  // 1. - 2.
  if (isMenuBackground()) return;
  // Makes a missing body first. It can still be missing afterwards, for instance while an offline
  // island is being generated, and the check below then ends the respawn.
  doCharacterSpawnIfNeeded();
  PlayerCharacter* pc = PlayerCharacter::Singleton();
  Character* body = pc ? pc->ch.get() : nullptr;
  if (!body) return;
  eng::Object* o = pc->object();
  // 3.
  o->setName("LocalPlayer");
  // 4.
  bool byParachute = false;
  // Only the offline choice can set byParachute; online it stays false.
  const glm::vec3 p = RunningGame::isNetworkGame() ? networkSpawnPosition() : offlineSpawnPosition(byParachute);
  // 5.
  pc->setPlayerPosition(p);
  if (RunningGame::netState == 3 && ModesNetHooks::requestRespawnAtPos) ModesNetHooks::requestRespawnAtPos(p);
  // 6.
  if (Scene_Play::prefs_singleplayer_gamemode_id == AIGameMode::DefendBeach && body->respawnCount == 0)
    if (const AI_CampSpot* spot = CharacterAI::getRandomCampSpot(body->team, true))
      pc->setPlayerPosition(spot->object()->position() + glm::vec3(0, 1, 0));
  // 7.
  if (Scene_Play::prefs_singleplayer_gamemode_id == AIGameMode::BaseBuilding && !o->getComponent<CharacterPushing>())
    o->addComponent<CharacterPushing>();
  // 8.
  if (!RunningGame::isNetworkGame()) {
    // Runs after the body has been placed, and after the DefendBeach step has read respawnCount,
    // so that step sees the count as it was before this respawn is handled.
    body->setEnabled(true);
    body->handleRespawn(byParachute, false);
  }
  // 9.
  if (auto* clothes = o->getComponentInChildren<CharacterClothes>()) clothes->setFromPrefs();
  if (auto* addons = o->getComponentInChildren<CharacterAddons>()) addons->setupPlayerAddons();
  // 10.
  Input_Screen::resetDownCounter_FixDornBug();
  // A respawn can move the player far in one step, so the billboards are updated in full for the
  // main camera; without a camera this is skipped.
  if (const eng::Camera* cam = eng::Camera::main(o->engine())) BillboardsManager::doFullUpdate(cam);
  // Read back from the object, because p is not the final place when the body was moved to a camp
  // spot.
  const glm::vec3 at = o->position();
  eng::logInfo("respawnPlayer: LocalPlayer at ({:.2f}, {:.2f}, {:.2f})", at.x, at.y, at.z);
}

// A scene already registered under this name is kept, so calling this again changes nothing. The
// referee's object is created each time the scene's content is built.
void registerGameModeScene(eng::Engine& engine) {
  if (engine.hasScene(System_GameMode_BR::kScene)) return;
  engine.registerScene(System_GameMode_BR::kScene, [](eng::Engine& e, eng::Scene&) {
    e.createObject("GameMode_BR")->addComponent<GameMode_BR>();
  });
}
