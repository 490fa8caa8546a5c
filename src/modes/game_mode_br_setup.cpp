// The offline match set-up: the new-game settings the menu left in Scene_Play
// become the mode, the difficulty, the two sides and their bots at their
// places, items scattered over the map, the start strength of each team and
// the clock of the timed modes. It runs once, before the local player exists.
#include "modes/game_mode_br.h"

#include "modes/game_zone.h"
#include "modes/items_spawn_box.h"
#include "modes/parachuting_spawn_zone.h"
#include "modes/respawn_zone.h"
#include "modes/spawn_point.h"
#include "modes/system_maps.h"

#include "bots/ai_manager.h"
#include "bots/bot_markers.h"
#include "bots/character_ai.h"
#include "bots/difficulty_manager.h"
#include "characters/body/character.h"
#include "characters/player/player_character.h"
#include "characters/weapons/weapon.h"
#include "characters/weapons/weapon_manager.h"
#include "core/engine_systems.h"
#include "core/running_game.h"
#include "core/scene_play.h"
#include "survival/item_manager.h"
#include "survival/item_pickup.h"
#include "world/terrain_generator_state.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/nav/nav_world.h"
#include "engine/physics/physics.h"
#include "engine/random.h"

#include <cmath>

namespace {

// setupAIGame() reads the menu's choices, fixes the mode and the bot counts, then spawns the bots
// through the AI manager, which must exist for any to appear. Items are scattered after that, and
// the team strengths are counted before the marker spawns run. The scattering functions take their
// points from the item box or from getRandomPosOnNavMesh(), which answers with the origin when it
// fails. Their results depend on the map name, the terrain state and the mode being played, so the
// mode has to be set first.
constexpr int kNavTries = 200;
// Only bit 0 is set, so the ground ray below sees colliders of layer 0 and passes through the
// rest.
constexpr uint32_t kDefaultLayerMask = 1u << 0;

// On these maps distributeRandomItems() and distributeRandomAmmo() do nothing; the survival
// variant does not ask.
bool scatteringMapExcluded() {
  const std::string& map = Scene_Play::requestedMapName;
  return map == "RandomIsland" || map == "DoubleIsland" || map == "RandomIsland_Q3M";
}

bool worldLoading() { return TerrainGeneratorStateAccess::terState == TerrainGeneratorState::Loading; }

// A point the scattering rules skip: nothing was found.
bool isOriginPoint(const glm::vec3& p) { return std::abs(p.x) <= 1 && std::abs(p.z) <= 1; }

// Where a parachuting bot comes from: a parachute zone, lowered by 0..299 m,
// or a far-from-others point of its team without parachute.
glm::vec3 parachutePlace(AITeam team, bool& para) {
  // The flag is written on every call, so the caller gets the value that belongs to the returned
  // place.
  para = GameMode_BR::canUseParaZones();
  if (!para) return RespawnZone::getRandomSpawnPoint_FarFromOthers(team);
  glm::vec3 p = ParachutingSpawnZone::getRandomSpawnInAnyZone();
  p.y -= static_cast<float>(eng::random().rangeIntInclusive(0, 299));
  return p;
}

void spawnBot(AIManager* mgr, const glm::vec3& at, AITeam team, CharacterType type, bool para) {
  // Without an AI manager the bot is silently left out and the set-up goes on. Bots get no weapon
  // from here, since the item passed is None.
  if (mgr) mgr->spawnAI(at, team, ItemType::None, type, para);
}

// The ammunition the scattering rules choose, 20 in 100 for the shotgun.
ItemType ammoType() { return eng::random().rangeIntInclusive(0, 99) < 20 ? ItemType::Ammo_Shotgun : ItemType::Ammo_9mm; }

void dropItem(ItemManager& items, ItemType type, const glm::vec3& p, int count) {
  // Every pickup takes a new number from the net item counter, so two items dropped at the same
  // point still differ.
  items.instantiateItemPickupAndSetupPhysics(type, p, count, ItemPickup::getAndIncreaseNetItemCounter(), -1);
}

// The building material of one draw (0..3), or none (4..7).
void dropBuildingMaterial(ItemManager& items, const glm::vec3& p) {
  // The draw below indexes this array, so its length and the limit of 4 must change together.
  static constexpr ItemType kMaterials[] = {ItemType::Scrap, ItemType::Stone, ItemType::Leaves, ItemType::Rope};
  const int pick = eng::random().rangeIntInclusive(0, 7);
  if (pick < 4) dropItem(items, kMaterials[pick], p, 1);
}

// A point for one scattered heap: the item spawn box, else the navigation mesh.
glm::vec3 scatterPoint() {
  return ItemsSpawnBox::Singleton.alive() ? ItemsSpawnBox::getRandomPos() : GameMode_BR::getRandomPosOnNavMesh();
}

}  // namespace

bool GameMode_BR::canUseParaZones() { return ParachutingSpawnZone::hasParaZones(); }

ItemType GameMode_BR::getAmmo9mmOrShotgun() { return ammoType(); }

// The order is fixed by what each step needs: counts are corrected before bots are spawned, bots
// exist before strengths are counted, and in DefendBeach the defenders stand on the map before
// they are moved to their camp spots.
void GameMode_BR::setupAIGame() {
  // 1.
  if (RunningGame::isNetworkGame()) return;
  // 2.
  playerTeam = AITeam::None;
  DifficultyManager::setFromNewGamePrefs();
  // These are references, so every correction below is written back to the menu settings in
  // Scene_Play and not just to local copies.
  int& countA = Scene_Play::prefs_singleplayer_opponents_team_a;
  int& countB = Scene_Play::prefs_singleplayer_opponents_team_b;
  // 3.
  if (Scene_Play::requestedMapName == "TankLand2") countA = countB = 0;
  // 4.
  const AIGameMode mode = Scene_Play::prefs_singleplayer_gamemode_id;
  // Set before anything is scattered, because isZombieGame() and the scattering functions ask for
  // the mode being played and not for this local value.
  setAiGameMode(mode);
  if (mode == AIGameMode::DropOutGame) countA = countB = 0;
  // 5.
  if (System_Maps::getCountTeamsForGameMode(mode).size() <= 1) countB = 0;
  // 6.
  eng::logInfo("setuppAIGame: gamemode is {}", gameModeName(mode));
  // 7.
  if (mode == AIGameMode::CoopZombies || mode == AIGameMode::CoopZombiesSurvival) {
    // Whatever the menu said, the co-op modes start with three Reds and no zombie bots: with
    // countA at 3 every j below is under it.
    countA = 3;
    countB = 0;
  }
  // 8.
  const int n = std::max(0, countA) + std::max(0, countB);
  if (mode == AIGameMode::ParachutesAttack) arenaRestTimeLeft = 15;
  // 9.
  AIManager* mgr = System_AI::aiMgr.get();
  const bool menuSecondSide = Scene_Play::prefs_singleplayer_gamemode_team_id == 1;
  bool para = false;
  switch (mode) {
    case AIGameMode::TeamDeathMatch:
    case AIGameMode::DefendBeach:
    case AIGameMode::TankAttack:
    case AIGameMode::CoopZombies:
    case AIGameMode::CoopZombiesSurvival: {
      const bool coop = mode == AIGameMode::CoopZombies || mode == AIGameMode::CoopZombiesSurvival;
      const AITeam second = coop ? AITeam::Zombies : AITeam::Blues;
      // The menu's side decides which team the player joins, but not how many bots each team gets.
      playerTeam = menuSecondSide ? second : AITeam::Reds;
      otherTeam = menuSecondSide ? AITeam::Reds : second;
      const bool atSpawnPoints = mode == AIGameMode::DefendBeach || mode == AIGameMode::TankAttack;
      for (int j = 0; j < n; ++j) {
        const AITeam team = j < countA ? AITeam::Reds : second;
        // The place is worked out in its own statement because parachutePlace() also sets para,
        // which the next line reads. As two arguments of one call their order would not be
        // guaranteed.
        const glm::vec3 at = atSpawnPoints ? SpawnPoint::GetRandomSpawnPointForTeam(team) : parachutePlace(team, para);
        spawnBot(mgr, at, team, CharacterType::RANDOM, atSpawnPoints ? false : para);
      }
      PlayerCharacter::setTeam(playerTeam);
      break;
    }
    case AIGameMode::Zombie1vsAll:
    case AIGameMode::ZombieTDM: {
      playerTeam = menuSecondSide ? AITeam::Zombies : AITeam::Survivors;
      otherTeam = menuSecondSide ? AITeam::Survivors : AITeam::Zombies;
      for (int j = 0; j < n; ++j) {
        // ZombieTDM splits the bots by the two counts, while in Zombie1vsAll all of them join the
        // side against the player.
        const AITeam team =
            mode == AIGameMode::ZombieTDM ? (j < countA ? AITeam::Zombies : AITeam::Survivors) : otherTeam;
        const glm::vec3 at = parachutePlace(team, para);
        spawnBot(mgr, at, team, CharacterType::RANDOM, para);
      }
      PlayerCharacter::setTeam(playerTeam);
      break;
    }
    case AIGameMode::MazeGame:
      for (int j = 0; j < n; ++j) {
        // Zombies stand in the table twice, so about half of the bots become zombies and a quarter
        // each Reds and Blues. The player keeps the team None set at the start.
        static constexpr AITeam kMazeTeams[] = {AITeam::Reds, AITeam::Blues, AITeam::Zombies, AITeam::Zombies};
        const AITeam team = kMazeTeams[eng::random().rangeIntInclusive(0, 3)];
        spawnBot(mgr, RespawnZone::getRandomSpawnPoint_FarFromOthers(team), team, CharacterType::AUTO_CHOOSE_SAME_AS_PLAYER,
                 false);
      }
      break;
    case AIGameMode::NextBotChase:
      for (int j = 0; j < n; ++j)
        spawnBot(mgr, RespawnZone::getRandomSpawnPoint_FarFromOthers(AITeam::Zombies), AITeam::Zombies,
                 CharacterType::RANDOM, false);
      break;
    case AIGameMode::Arena:
    case AIGameMode::MainMenu: playerTeam = AITeam::None; break;
    // No bots are placed here; the sea raids bring in the Blues later.
    case AIGameMode::OceanSurvival: playerTeam = AITeam::Reds; break;
    case AIGameMode::SinglePlayerMode2025:
      playerTeam = AITeam::Blues;
      eng::logInfo("SinglePlayerMode2025 - no spawning enemies");
      break;
    default:
      for (int j = 0; j < n; ++j) {
        // The remaining modes are played without sides: each bot has the team None, as the player
        // does.
        const glm::vec3 at = parachutePlace(AITeam::None, para);
        spawnBot(mgr, at, AITeam::None, CharacterType::RANDOM, para);
      }
  }
  // 10.
  const bool noFallingItems = bScriptHasSetRandomItemsState || mode == AIGameMode::Arena ||
                              mode == AIGameMode::MainMenu || object()->engine().find("DontSpawnFallingItems");
  if (!noFallingItems) {
    eng::Random& rnd = eng::random();
    // The raft styles are asked first, so they get building material alone, even on the WorldTest
    // map.
    if (AIManager::IsAnyRaftGameStyle()) distributeRandomItemsSURVVIAL(rnd.rangeIntInclusive(30, 59));
    else if (Scene_Play::requestedMapName == "WorldTest") distributeRandomItems(rnd.rangeIntInclusive(100, 199));
    else distributeRandomItems(rnd.rangeIntInclusive(30, 59));
    if (isZombieGame()) distributeRandomAmmo(25, 3);
  }
  // 11.
  startCount_Reds = Character::countTeamAlive(AITeam::Reds);
  startCount_Blues = Character::countTeamAlive(AITeam::Blues);
  // 12. - 13.
  if (mode == AIGameMode::DefendBeach) {
    // The clock starts at 15:00. Respawns stop when it runs out, and the end test then looks for
    // the last side standing.
    timeLeft = 900;
    teleportDefendersToTheirSpots();
    System_UINotification::SafeShow(
        "Attackers must capture all the three flags to win the match! Defenders must defend flags!");
  }
  if (mode == AIGameMode::TankAttack) timeLeft = 1800;
  // 14.
  executeOneTimeSpawns();
  eng::logInfo("match set-up: {} bots ({} Reds, {} Blues), player team {}", Character::chars.size(), startCount_Reds,
               startCount_Blues, teamName(playerTeam));
}

// cnt is the number of tries, not of items: a try drops nothing when no point is found, otherwise
// a building material in half of the cases and then a second item.
void GameMode_BR::distributeRandomItems(int cnt) {
  // 1.
  ItemManager* items = ItemManager::Singleton;
  if (scatteringMapExcluded() || worldLoading() || RunningGame::aiGameMode == AIGameMode::BaseBuilding || !items) return;
  const bool maze = RunningGame::aiGameMode == AIGameMode::MazeGame;
  const WeaponManager* weapons = WeaponManager::Singleton.get();
  eng::Random& rnd = eng::random();
  for (int i = 0; i < cnt; ++i) {
    // 2.
    glm::vec3 p = scatterPoint();
    if (isOriginPoint(p)) continue;
    // In the maze an item starts 14 m above the point found, elsewhere 4 m, and physics takes it
    // from there.
    if (maze) p.y += 10;
    p.y += 4;
    // 3.
    dropBuildingMaterial(*items, p);
    // 4. - 5.
    const int second = rnd.rangeIntInclusive(0, 7);
    switch (second) {
      case 0: {
        const ItemType ammo = ammoType();
        // A heap holds 20, 30 or 40 rounds.
        dropItem(*items, ammo, p, 10 * rnd.rangeIntInclusive(2, 4));
        break;
      }
      case 1: dropItem(*items, ItemType::Bandage, p, 1); break;
      case 2: dropItem(*items, ItemType::FirstAidKit, p, 1); break;
      case 3: dropItem(*items, ItemType::Pills, p, 1); break;
      default: {
        // Without a weapon manager or a definition for the drawn id this try has no second item.
        const Weapon* gun = weapons ? weapons->getWeaponDefForId(weapons->getRandomGunId()) : nullptr;
        if (gun) dropItem(*items, gun->itemType, p, 1);
      }
    }
  }
}

void GameMode_BR::distributeRandomItemsSURVVIAL(int cnt) {
  ItemManager* items = ItemManager::Singleton;
  // Unlike distributeRandomItems() this checks neither the map name nor BaseBuilding, so it also
  // works on the random islands.
  if (worldLoading() || !items) return;
  for (int i = 0; i < cnt; ++i) {
    glm::vec3 p = scatterPoint();
    if (isOriginPoint(p)) continue;
    if (RunningGame::aiGameMode == AIGameMode::MazeGame) p.y += 10;
    p.y += 4;
    dropBuildingMaterial(*items, p);
  }
}

void GameMode_BR::distributeRandomAmmo(int cnt, int countMult) {
  ItemManager* items = ItemManager::Singleton;
  if (scatteringMapExcluded() || worldLoading() || RunningGame::aiGameMode == AIGameMode::BaseBuilding || !items) return;
  eng::Random& rnd = eng::random();
  for (int i = 0; i < cnt; ++i) {
    const glm::vec3 p = getRandomPosOnNavMesh() + glm::vec3(0, 4, 0);
    const ItemType ammo = ammoType();
    // With the multiplier 3 used for zombie games a heap holds from 120 to 420 rounds, in steps of
    // 30.
    dropItem(*items, ammo, p, countMult * 10 * rnd.rangeIntInclusive(4, 14));
  }
}

// Each try takes a point in the zone, drops it onto the ground and looks for the navigation mesh
// near it. Callers must expect the origin, which is returned without an engine or after 200 failed
// tries.
glm::vec3 GameMode_BR::getRandomPosOnNavMesh() {
  eng::Engine* engine = eng::Engine::currentOrNull();
  if (!engine) return glm::vec3(0.0f);
  eng::NavWorld& nav = eng::NavWorld::of(*engine);
  const float scale = Scene_Play::requestedMapName == "WorldTest" ? 0.5f : 0.15f;
  eng::Random& rnd = eng::random();
  // The search radius grows by 20 with every miss, so after three misses it is 70; a sparse mesh
  // is still found, but further from the point.
  float radius = 10;
  for (int attempt = 0; attempt < kNavTries; ++attempt) {
    // 1. - 2.
    glm::vec3 p = System_GameZone::getRandomPointWithinZone(scale);
    eng::RaycastHit hit;
    // The ray starts 1000 m above the point and reaches 1000 m below it. If it hits nothing the
    // point keeps its own height.
    if (eng::Physics::raycast(p + glm::vec3(0, 1000, 0), {0, -1, 0}, &hit, 2000, kDefaultLayerMask)) p = hit.point;
    // 3. - 4.
    const glm::vec3 lowered = p - glm::vec3(0, static_cast<float>(rnd.rangeIntInclusive(0, 99)), 0);
    eng::NavHit onMesh;
    if (!nav.samplePosition(lowered, radius, eng::kNavAllAreas, onMesh)) {
      radius += 20;
      continue;
    }
    // A wide search can find mesh far away, so a result more than 100 m off to the side is dropped
    // and a new point is tried with the same radius. Height is left out of this distance.
    if (glm::length(glm::vec2(onMesh.position.x - p.x, onMesh.position.z - p.z)) <= 100) return onMesh.position;
  }
  // 5.
  return glm::vec3(0.0f);
}

void GameMode_BR::teleportDefendersToTheirSpots() {
  // The loop walks a copy, so characters registered or removed during a teleport cannot upset the
  // iteration.
  const std::vector<Character*> everybody = Character::chars;
  for (Character* ch : everybody) {
    if (!ch || ch->team != AITeam::Blues) continue;
    // A bot is moved through its AI. A Blue without such an AI is moved only if it is the local
    // player, and others stay where they are.
    if (auto* ai = dynamic_cast<CharacterAI*>(ch->myAI.get())) ai->teleportToCampSpot();
    else if (ch->bLocalPlayer)
      if (PlayerCharacter* pc = PlayerCharacter::Singleton()) pc->teleportToCampSpot();
  }
}

// The set-up calls this after the start strengths are counted, so characters spawned by these
// markers are not part of the number the teams are refilled to.
void GameMode_BR::executeOneTimeSpawns() {
  eng::Engine* engine = eng::Engine::currentOrNull();
  if (!engine) return;
  for (AI_SpawnAIHereOnceAtRoundStart* marker : engine->findObjectsOfType<AI_SpawnAIHereOnceAtRoundStart>())
    marker->executeSpawn();
}
