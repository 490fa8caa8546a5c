// The referee's life and its frame driver: the safe zone's shrink, the
// supply-drop timer, the rules of the mode being played in their fixed order
// and the match clock, plus the respawn waves and start messages several modes
// share. Everything here stands still in a network game and while gameSpeed is 0.
#include "modes/game_mode_br.h"

#include "modes/game_zone.h"
#include "modes/referee_registries.h"
#include "modes/respawn_zone.h"
#include "modes/spawn_point.h"
#include "modes/system_game_mode_br.h"
#include "modes/ui_game_summary.h"

#include "bots/ai_manager.h"
#include "bots/bot_markers.h"
#include "bots/character_ai.h"
#include "characters/body/character.h"
#include "characters/player/player_character.h"
#include "characters/spawn/garage.h"
#include "core/engine_systems.h"
#include "core/running_game.h"
#include "core/scene_play.h"
#include "core/system_main.h"
#include "survival/data_system.h"
#include "ui/hud/system_hud.h"
#include "ui/hud/ui_hud.h"
#include "world/terrain_generator_state.h"
#include "world/terrain_manager.h"

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/random.h"

#include <algorithm>

namespace {

constexpr float kNotificationSeconds = 10;
constexpr const char* kAirDropText = "Airdrop from Kaimanno Zeppelo is on the way!";

// The comparison is exact, so a map name with a seed behind it does not match its bare name.
bool mapIs(std::initializer_list<const char*> names) {
  for (const char* n : names)
    if (Scene_Play::requestedMapName == n) return true;
  return false;
}

void fastNotification(const std::string& text) {
  // Without a HUD the text is dropped, not kept for later.
  if (System_HUD* hud = System_HUD::singleton) hud->TriggerFastNotifcation(text, "", kNotificationSeconds);
}

// The living characters of a team, the local player included.
int livingOf(AITeam team) { return Character::countTeamAlive(team); }

}  // namespace

void GameMode_BR::describe(eng::TypeBuilder<GameMode_BR>& b) {
  // The invoke calls in this file find methods by these strings, so the odd spelling of
  // RegisterNotificationsInGameDeleayed has to stay the same in both places.
  b.method("showStartMessage", &GameMode_BR::showStartMessage)
      .method("RegisterNotificationsInGameDeleayed", &GameMode_BR::RegisterNotificationsInGameDeleayed)
      .method("doHintAboutWood", &GameMode_BR::doHintAboutWood)
      .method("doHintAboutRock", &GameMode_BR::doHintAboutRock)
      .method("doHintAboutWater", &GameMode_BR::doHintAboutWater)
      .method("finishRoundAndShowSummary", &GameMode_BR::finishRoundAndShowSummary)
      .method("refreshPlayerCounts", &GameMode_BR::refreshPlayerCounts);
}

// A mode missing from this list, including one added later, allows orders.
bool GameMode_BR::canOrderTeamMates() {
  switch (RunningGame::aiGameMode) {
    case AIGameMode::Deathmatch:
    case AIGameMode::AllVsPlayer:
    case AIGameMode::MazeGame:
    case AIGameMode::Arena:
    case AIGameMode::ParachutesAttack: return false;
    default: return true;
  }
}

// --- lifecycle ----------------------------------------------------------------------------

void GameMode_BR::onCreate() {
  // The base call makes this object the Singleton through which other code, such as a captured
  // flag, asks for a refresh of the counts.
  GameMode_Base::onCreate();
  elapsedGameTime = 0;
  winningTeam = AITeam::None;
}

void GameMode_BR::onStart() {
  invoke("showStartMessage", 0.1f);
  invoke("RegisterNotificationsInGameDeleayed", 15);
  // updateOfflineGameZone reads both values anew each frame, so replacing them here is enough to
  // change the whole shrink.
  if (Scene_Play::requestedMapName == "WorldTest") {
    zone_startRadius = ZONE_START_RADIUS_OPENWORLD;
    zone_shrinkTotalTime = ZONE_TOTALSHRINKTIME_OPENWORLD;
  }
}

void GameMode_BR::onDestroy() { GameMode_Base::onDestroy(); }

void GameMode_BR::update() {
  if (!RunningGame::isNetworkGame()) updateOfflineGameLogic();
}

void GameMode_BR::RegisterNotificationsInGameDeleayed() { System_Main::RegisterForLocalNotifsAndUpdateNotifs(); }

// --- the frame driver -----------------------------------------------------------------------

void GameMode_BR::updateOfflineGameLogic() {
  // The zone's radius is brought up to date first, because the drop timer may ask for a random
  // point within the zone.
  updateOfflineGameZone();
  const AIGameMode mode = RunningGame::aiGameMode;
  if (mode != AIGameMode::DefendBeach && mode != AIGameMode::DropOutGame) updateAirdropTimer();
  updateGameMode();
}

void GameMode_BR::updateOfflineGameZone() {
  GameZone* zone = System_GameZone::gameZone.get();
  if (System_Main::gameSpeed < 0.01f || !zone) return;
  // The factor 0.5 makes the shrink last twice zone_shrinkTotalTime at gameSpeed 1: a total of 300
  // takes 600 s.
  zone_shrinkCurTime += object()->engine().time().deltaTime * System_Main::gameSpeed * 0.5f;
  // A total time of zero or less counts as fully shrunk, which also avoids the division. Otherwise
  // the radius moves in a straight line: from 100 to 20, a quarter of the way (f = 0.25) gives 80.
  const float f = zone_shrinkTotalTime > 0 ? std::clamp(zone_shrinkCurTime / zone_shrinkTotalTime, 0.0f, 1.0f) : 1.0f;
  zone->SetRadius(zone_startRadius + (zone_endRadius - zone_startRadius) * f);
}

void GameMode_BR::updateAirdropTimer() {
  // 1.
  if (Scene_Play::requestedMapName == "B77" || RunningGame::isNetworkGame() || System_Main::gameSpeed < 0.01f ||
      !PlayerCharacter::Singleton() || TerrainGeneratorStateAccess::terState == TerrainGeneratorState::Loading)
    return;
  // 2. - 3.
  timeUntilNextAirDrop -= object()->engine().time().deltaTime * System_Main::gameSpeed;
  if (timeUntilNextAirDrop >= 0) return;
  eng::Random& rnd = eng::random();
  doneAirDrops += 1;
  // The gap grows with the number of drops: 20 to 60 s after the first, 60 to 180 s after the
  // third. Counter and timer move on before the rules below are tried, so a drop they refuse still
  // uses up its turn.
  timeUntilNextAirDrop = rnd.range(20.0f, 60.0f) * static_cast<float>(doneAirDrops);
  // 4.
  const AIGameMode mode = RunningGame::aiGameMode;
  // Without a manager the timer still turns over, but the test near the end stops the drop and its
  // announcement.
  const bool manager = RefereeRegistries::hasAirDropManager();
  // This default on the ground plane stands when no rule below replaces it. The rules run in order
  // and a later one overwrites an earlier target, so moving a block changes which one wins.
  glm::vec3 target(static_cast<float>(rnd.rangeIntInclusive(400, 599)), 0, static_cast<float>(rnd.rangeIntInclusive(400, 599)));
  bool drop = true;
  if (manager) {
    if (mode == AIGameMode::MazeGame) {
      target = SpawnPoint::GetRandomSpawnPointForTeam(AITeam::None);
    } else if (mode == AIGameMode::Arena || mapIs({"VelmorCastle", "VelmorCastle2", "VelmorCastle3"})) {
      // With no marker on the map the drop is cancelled; the default target is not used instead.
      const AI_RandomTarget* marker = AI_RandomTarget::getRandomRandomTarget();
      if (marker) target = marker->object()->position();
      else drop = false;
    } else if (mode == AIGameMode::TankAttack) {
      const int areas = RefereeRegistries::dropAreas();
      // The number of captured flags serves as the index of the drop area. With 3 areas and 1 flag
      // captured the drop goes to area 1, the second; with 3 captured no area is left and nothing
      // is dropped.
      const int captured = RefereeRegistries::flags.triggered();
      if (areas >= 0 && captured < areas && RefereeRegistries::randomPointInDropArea)
        target = RefereeRegistries::randomPointInDropArea(captured);
      else drop = false;
    }
  }
  // 5.
  if (mapIs({"Vestran", "NewMap"}) && RefereeRegistries::dropAreas() > 0 && RefereeRegistries::randomPointInDropArea)
    target = RefereeRegistries::randomPointInDropArea(0);
  // 6.
  if (Scene_Play::requestedMapName == "WorldTest") target = System_GameZone::getRandomPointWithinZone(1);
  // 7. A generated island is played under its name with the seed ("RandomIsland-1234").
  if (Scene_Play::isGeneratedIslandName(Scene_Play::requestedMapName)) {
    // If the terrain manager, the player or a suitable point is lacking, the drop is cancelled
    // even when an earlier rule had chosen a target.
    TerrainManager* tm = TerrainManager::instance.get();
    const PlayerCharacter* pc = PlayerCharacter::Singleton();
    glm::vec3 onTerrain(0.0f);
    if (tm && pc && tm->getRandomPointOnTerrain(pc->object()->position(), 50, 250, onTerrain)) target = onTerrain;
    else drop = false;
  }
  // 8.
  if (mode == AIGameMode::DefendBeach || mode == AIGameMode::DropOutGame || mode == AIGameMode::OceanSurvival ||
      mode == AIGameMode::SurvivalPeaceNoEnemies)
    drop = false;
  // 9.
  if (!drop || !manager) return;
  if (RefereeRegistries::doAirDrop) RefereeRegistries::doAirDrop(target, 0, 0, AirDropMode::Items, 1);
  eng::logInfo("supply drop {} on the way to ({:.0f}, {:.0f}, {:.0f})", doneAirDrops, target.x, target.y, target.z);
  fastNotification(kAirDropText);
  if (RefereeRegistries::playAirDropAnnouncement) RefereeRegistries::playAirDropAnnouncement();
}

void GameMode_BR::updateGameMode() {
  const AIGameMode mode = RunningGame::aiGameMode;
  // 1.
  if (mode == AIGameMode::MainMenu) {
    // The menu keeps one living fighter on each side: doRespawns runs every frame and fills
    // whatever is missing.
    startCount_Reds = 1;
    startCount_Blues = 1;
    doRespawns();
    // The list holds the dead as well as the living, so it would grow with every respawn. Above 10
    // entries one removal is asked for per frame.
    if (Character::chars.size() > 10) Character::deleteTheOldestDeadBody();
    // Leaving here means the match clock at the end of this function does not advance in the menu.
    return;
  }
  // 2. - 3.
  if (mode == AIGameMode::Arena) updateArenaGame();
  if (mode == AIGameMode::Arena || mode == AIGameMode::ParachutesAttack || mode == AIGameMode::BaseBuilding) {
    // Comparing whole seconds limits the refresh to about once a second: going from 12.98 to 13.01
    // triggers it, the frames after that do not.
    const int whole = static_cast<int>(elapsedGameTime);
    if (whole != prevElapsedTime) {
      refreshPlayerCounts();
      prevElapsedTime = whole;
    }
  }
  // 4. - 6.
  if (mode == AIGameMode::OceanSurvival) updateOceanSurvivalGame();
  if (mode == AIGameMode::CoopZombies || mode == AIGameMode::CoopZombiesSurvival) updateCoopZombiesGame();
  if (mode == AIGameMode::BaseBuilding) updateBaseBuildingGame();
  if (mode == AIGameMode::ParachutesAttack) updateParachutesAttackGame();
  // Scaling by gameSpeed stops the clocks below when it is 0 and slows them along with the game
  // otherwise.
  const float dt = object()->engine().time().deltaTime * System_Main::gameSpeed;
  // 7.
  if (mode == AIGameMode::DefendBeach || mode == AIGameMode::TankAttack) {
    // The time since death starts again from zero whenever the player is not dead, so each death
    // is timed on its own.
    if (isLocalPlayerDead()) timeSincePlayerIsDead += dt;
    else timeSincePlayerIsDead = 0;
    // Once the time has run out this block is skipped, so no further waves come from here and the
    // ending below happens once.
    if (timeLeft > 0) {
      timeLeft -= dt;
      const int whole = static_cast<int>(timeLeft);
      if (whole != prevTimeLeft) {
        refreshPlayerCounts();
        prevTimeLeft = whole;
      }
      respawnWaveTimer -= dt;
      // A due wave waits until the player has been dead for more than 3 s, so that the player
      // returns with it. The timer keeps falling meanwhile: a wave due 1 s after the death comes
      // about 2 s late, then at once.
      if (respawnWaveTimer < 0 && (!isLocalPlayerDead() || timeSincePlayerIsDead > 3)) {
        doRespawns();
        // Waves follow 1 or 2 s apart in TankAttack and 1 to 9 s apart in DefendBeach, in whole
        // seconds, plus any wait for the player.
        respawnWaveTimer = static_cast<float>(eng::random().rangeIntInclusive(1, mode == AIGameMode::TankAttack ? 2 : 9));
      }
      if (timeLeft <= 0) {
        timeLeft = 0;
        if (mode == AIGameMode::TankAttack) {
          finishRoundAndShowSummary();
        } else {
          System_UINotification::SafeShow("Respawn is now disabled!");
          eng::logInfo("DefendBeach: time is up, respawn is now disabled");
        }
      }
    }
  }
  // 8. The end test refuses the first 5 s; a death within them (the player's
  // in AllVsPlayer, which nothing repeats) is judged once they have passed.
  const bool early = elapsedGameTime < kNoEndSeconds;
  // early was taken before this step, so the refresh below runs just in the frame that crosses the
  // limit, for example from 4.99 to 5.01 s.
  elapsedGameTime += dt;
  if (early && elapsedGameTime >= kNoEndSeconds) refreshPlayerCounts();
}

// --- rules several modes share ------------------------------------------------------------------

void GameMode_BR::doRespawns() {
  // In these two modes a fully captured map ends respawning for bots and player alike, and the
  // counts are not refreshed from here either.
  const AIGameMode mode = RunningGame::aiGameMode;
  // 1.
  if (mode == AIGameMode::DefendBeach && RefereeRegistries::targetZones.allTriggered()) return;
  if (mode == AIGameMode::TankAttack && RefereeRegistries::flags.allTriggered()) return;
  // 2.
  if (AIManager* mgr = System_AI::aiMgr.get()) {
    for (AITeam team : {AITeam::Reds, AITeam::Blues}) {
      // The living are counted once, before the loop: 8 wanted and 5 alive gives 3 spawns. A side
      // that has more than it wants gets none and loses nobody.
      const int wanted = team == AITeam::Reds ? startCount_Reds : startCount_Blues;
      for (int missing = wanted - livingOf(team); missing > 0; --missing)
        mgr->spawnAI(SpawnPoint::GetRandomSpawnPointForTeam(team), team, ItemType::None,
                     GarageController::getRandomCharacterForTeamGame(), false);
    }
  }
  // 3.
  if (isLocalPlayerDead()) {
    // This comes after the bots and before the final refresh, so the counts shown include everyone
    // this wave brought back.
    System_GameMode_BR::respawnPlayer();
    if (UI_HUD* hud = UI_HUD::current()) hud->WaitAndShowDialogFreeGunAfterWhile();
  }
  // 4.
  refreshPlayerCounts();
}

// The local player is left to respawnPlayer, which places it by the mode's own
// rule; in a base that came from a save it keeps its saved place (its body is
// made when it has none yet).
void GameMode_BR::forceEverybodyRespawn(bool /*bCalledFromTerrainManager*/) {
  // The loop walks a copy, so a change to Character::chars while bodies are being moved cannot
  // invalidate it.
  const std::vector<Character*> everybody = Character::chars;
  for (Character* ch : everybody) {
    if (!ch || ch->bLocalPlayer) continue;
    const glm::vec3 p = RespawnZone::getRandomSpawnPoint_FarFromOthers(ch->team);
    // A body driven by a CharacterAI is moved through that AI; any other body is moved directly
    // through its object.
    if (auto* ai = dynamic_cast<CharacterAI*>(ch->myAI.get())) ai->setPosition(p);
    else ch->object()->setPosition(p);
  }
  if (DataSystem::lastMapSource != LastMapSource::Loaded) System_GameMode_BR::respawnPlayer();
  else System_GameMode_BR::doCharacterSpawnIfNeeded();
}

std::string GameMode_BR::startMessageFor(AIGameMode mode) {
  // The side-dependent texts read playerTeam at the moment of the call, so it must be set before
  // the delayed showStartMessage runs.
  const bool blues = playerTeam == AITeam::Blues;
  const bool zombies = playerTeam == AITeam::Zombies;
  switch (mode) {
    case AIGameMode::Deathmatch: return "This is Deathmatch - kill everyone!";
    case AIGameMode::AllVsPlayer:
    case AIGameMode::SnipersAllVsPlayer: return "You're the target! Everybody is against you!";
    case AIGameMode::TeamDeathMatch: return "This is Team Game! Kill the players from the opposite team!";
    case AIGameMode::DefendBeach: return blues ? "Defend flags! Kill all attackers!" : "Capture all flags!";
    case AIGameMode::MazeGame: return "Escape from the maze! Everybody is against you!";
    case AIGameMode::CoopZombies: return "Find the evacuation point!";
    case AIGameMode::TankAttack: return "Attack enemy bases and capture all flags! Use the tank!";
    case AIGameMode::NextBotChase: return "You're being chased! Run away!";
    case AIGameMode::DropOutGame: return "Don't fall down! Stay on the platforms as long as you can!";
    case AIGameMode::Zombie1vsAll: return zombies ? "You are the only zombie! Try to infect the others!" : "Kill the Zombies!";
    case AIGameMode::ZombieTDM: return zombies ? "Infect all survivors!" : "Kill all zombies!";
    case AIGameMode::Arena:
    case AIGameMode::CoopZombiesSurvival: return "Survive as long as you can!";
    case AIGameMode::ParachutesAttack: return "Enemy plane is on the way! Survive as long as you can!";
    case AIGameMode::BaseBuilding: return "Build your own base and survive the enemy attacks!";
    case AIGameMode::OceanSurvival:
      return Scene_Play::pref_wantedRaftGameStyle == RaftGameStyle::Sandbox
                 ? "Welcome to Base Sandbox! There are no attacks, you're safe!"
                 : "Welcome to Base Survival! Build and defend your home!";
    case AIGameMode::SurvivalPeaceNoEnemies: return "Welcome to survival island!";
    // A mode without a text of its own shows its name.
    default: return gameModeName(mode);
  }
}

void GameMode_BR::showStartMessage() {
  std::string text;
  // A network game chooses its text by netGameType, because aiGameMode describes the offline mode.
  if (RunningGame::isNetworkGame()) {
    switch (RunningGame::netGameType) {
      case MultiGameType::NOFIGHTING: text = "Peace time! Love everybody!"; break;
      case MultiGameType::ROUNDS_ZOMBIES: text = "Zombies time! Watch for infection, kill all infected!"; break;
      case MultiGameType::ENDLESS_ZOMBIES: text = "Zombies time! kill all infected!"; break;
      default:
        text = RunningGame::isNetTeamGame() ? "This is Team Game - help your friends, attack enemies!"
                                            : "This is Deathmatch - kill everyone!";
    }
  } else {
    text = startMessageFor(RunningGame::aiGameMode);
  }
  if (System_HUD::singleton) fastNotification(text);
  const std::string& map = Scene_Play::requestedMapName;
  // The prefix test also accepts names with a seed, such as "RandomIsland-1234". The delays count
  // from this call and interleave the hints: wood at 15 s, rock at 35, water at 70, then the same
  // three at 90, 115 and 135.
  if (map.starts_with("RandomIsland") || map.starts_with("DoubleIsland")) {
    invoke("doHintAboutWood", 15);
    invoke("doHintAboutWood", 90);
    invoke("doHintAboutRock", 35);
    invoke("doHintAboutRock", 115);
    invoke("doHintAboutWater", 70);
    invoke("doHintAboutWater", 135);
  }
}

void GameMode_BR::doHintAboutWood() { fastNotification("Go near tree and press attack to harvest."); }
void GameMode_BR::doHintAboutRock() { fastNotification("Go near rock and press attack to harvest."); }
void GameMode_BR::doHintAboutWater() { fastNotification("You can also find items in water."); }

void GameMode_BR::removeZoneIfPresent() {
  if (GameZone* zone = System_GameZone::gameZone.get()) zone->object()->engine().destroy(zone);
  // With the handle empty, updateOfflineGameZone returns early and the shrink clock stands still.
  System_GameZone::gameZone.reset();
}

// --- counts the rules share --------------------------------------------------------------------

int GameMode_BR::countAlivesExceptPlayerAndQueen() { return Character::countAlivesExceptPlayerOrQueen(); }

// The local player and the dead are left out, and a body exactly baseRad away still counts.
// Distance is measured in three dimensions, so height matters.
int GameMode_BR::countAlivesExceptPlayerAndQueenWithinRadius(const glm::vec3& basePos, float baseRad) {
  int n = 0;
  for (const Character* ch : Character::chars) {
    if (!ch || !ch->isAlive() || ch->bLocalPlayer) continue;
    const ICharacterAI* ai = ch->myAI.get();
    // A bot with a living leader is a follower and does not count here; once the leader is gone it
    // does. A body without an AI counts as well.
    if (ai && ai->myLeader.alive()) continue;
    if (glm::distance(ch->object()->position(), basePos) <= baseRad) ++n;
  }
  return n;
}

namespace {
// Null means either no player or a player whose body has not been made, and callers treat the two
// alike.
const Character* localBody() {
  const PlayerCharacter* pc = PlayerCharacter::Singleton();
  return pc ? pc->ch.get() : nullptr;
}
}  // namespace

bool GameMode_BR::isLocalPlayerAlive() {
  const Character* body = localBody();
  return body && body->isAlive();
}

// This is not the opposite of isLocalPlayerAlive: without a body both are false, so doRespawns
// does not try to revive a player who has none yet.
bool GameMode_BR::isLocalPlayerDead() {
  const Character* body = localBody();
  return body && !body->isAlive();
}

// A dead or bodiless player makes this false, even when nobody else is left.
bool GameMode_BR::isOnlyPlayerOrQueenAlive() { return isLocalPlayerAlive() && countAlivesExceptPlayerAndQueen() == 0; }
