// The HUD count line of each mode and the end of an offline match: the end
// test, the title 3 s after it first says yes, and the player table. A test
// that stays positive schedules a title each time; the window, once open,
// ignores the later ones.
#include "modes/game_mode_br.h"

#include "modes/referee_registries.h"
#include "modes/system_game_summary.h"
#include "modes/tile_think.h"
#include "modes/ui_game_summary.h"

#include "bots/ai_manager.h"
#include "characters/body/character.h"
#include "characters/player/player_character.h"
#include "core/running_game.h"
#include "ui/hud/system_hud.h"
#include "ui/hud/ui_hud.h"

#include "engine/engine.h"
#include "engine/log.h"

namespace {

// refreshPlayerCounts() drives this code: it writes the count line of the mode to the HUD, asks
// checkEndGameCondition() and, on a yes, schedules finishRoundAndShowSummary(). The end test is
// more than a question, because the two-sided modes store the winner in the static winningTeam,
// which the title reads later. The finish step looks at the live state again, so it can still
// return without a window, for example in MazeGame while the local player lives. The call that
// really opens the window is the one that logs the result and sends the player table.
std::string n(int v) { return std::to_string(v); }

std::string teamCounts() {
  const std::string reds = n(Character::countTeamAlive(AITeam::Reds));
  const std::string blues = n(Character::countTeamAlive(AITeam::Blues));
  const std::string dead = n(Character::countDeads());
  if (AIManager::UseSpecialTeamNames)
    return reds + " " + AIManager::RedTeamSpecialName + "   " + blues + " " + AIManager::BlueTeamSpecialName + "   " +
           dead + " DEAD";
  return reds + " RED   " + blues + " BLUE   " + dead + " DEAD";
}

// With 2 of 3 captured and 754 s left this gives "2/3 FLAGS   12:34 TIMELEFT" after four spaces,
// which keep it apart from the team counts that DefendBeach puts in front.
std::string flagsPart(const CaptureCounts& c) {
  return "    " + n(c.triggered()) + "/" + n(c.total()) + " FLAGS   " + GameMode_BR::formatTime(GameMode_BR::timeLeft) +
         " TIMELEFT";
}

// Attack vs Defend after its time: the defenders (Blues) are all dead and an
// attacker still stands.
bool defendersGone() {
  // The clock is tested too, because an empty Blue side before time is up may still be refilled.
  // If both sides are dead this is false, and the DefendBeach title then goes to the defenders
  // unless all zones are taken.
  return GameMode_BR::timeLeft <= 0 && Character::countTeamAlive(AITeam::Blues) == 0 &&
         Character::countTeamAlive(AITeam::Reds) > 0;
}

// Teams other than Blues and Reds, None included, give an empty suffix; the caller handles
// Survivors and Zombies before it asks here.
std::string winnerText(AITeam team) {
  const bool special = AIManager::UseSpecialTeamNames;
  if (team == AITeam::Blues) return special ? " - " + AIManager::BlueTeamSpecialName + " WIN" : " - BLUE WIN";
  if (team == AITeam::Reds) return special ? " - " + AIManager::RedTeamSpecialName + " WIN" : " - RED WIN";
  return "";
}

// Who won, for the log line: the team, else the local player when it lives,
// else the one character left alive (its nickname in quotes), else none.
std::string winnerForLog() {
  if (GameMode_BR::winningTeam != AITeam::None) return teamName(GameMode_BR::winningTeam);
  if (GameMode_BR::isLocalPlayerAlive()) return "player";
  const Character* last = nullptr;
  for (const Character* ch : Character::chars)
    if (ch && ch->isAlive()) {
      // A second living character means there is no single survivor, so the search can stop at
      // once.
      if (last) return "none";
      last = ch;
    }
  return last ? "\"" + last->getNickName() + "\"" : "none";
}

}  // namespace

// The fraction is cut off, not rounded, and minutes are not folded into hours: 65.9 s gives "1:05"
// and 3600 s gives "60:00".
std::string GameMode_BR::formatTime(float seconds) {
  const int s = static_cast<int>(seconds);
  const int rest = s % 60;
  return n(s / 60) + ":" + (rest <= 9 ? "0" : "") + n(rest);
}

// OceanSurvival and the zombie modes are answered before the switch, so a mode for which
// isZombieGame() is true never reaches the cases below.
std::optional<std::string> GameMode_BR::countLine() const {
  const AIGameMode mode = RunningGame::aiGameMode;
  const std::string dead = n(Character::countDeads());
  if (mode == AIGameMode::OceanSurvival)
    return n(Character::countTeamAliveExceptPlayer(AITeam::Reds)) + " TEAM   " +
           n(Character::countTeamAlive(AITeam::Blues)) + " ENEMIES   " + n(Character::countTeamAlive(AITeam::Zombies)) +
           " ZOMBIES   " + dead + " DEAD";
  if (isZombieGame())
    return n(Character::countTeamAlive(AITeam::Survivors)) + " SURVIVORS   " +
           n(Character::countTeamAlive(AITeam::Zombies)) + " ZOMBIES   " + dead + " DEAD";
  switch (mode) {
    case AIGameMode::TeamDeathMatch: return teamCounts();
    case AIGameMode::DefendBeach: return teamCounts() + flagsPart(RefereeRegistries::targetZones);
    case AIGameMode::TankAttack: return flagsPart(RefereeRegistries::flags);
    case AIGameMode::Arena:
    case AIGameMode::ParachutesAttack:
    case AIGameMode::BaseBuilding:
      return "STAGE " + n(arenaWaveCounter) + "     KILLS " + n(PlayerCharacter::getKillCount()) +
             "    ALIVE ENEMIES " + n(countAlivesExceptPlayerAndQueen()) + "   TIME " + formatTime(elapsedGameTime);
    // An empty string is still a value: the HUD text is set to nothing. The nullopt of the default
    // case instead makes refreshPlayerCounts() use the HUD's own counter.
    case AIGameMode::SurvivalPeaceNoEnemies: return std::string();
    default: return std::nullopt;
  }
}

void GameMode_BR::refreshPlayerCounts() {
  // The menu and network games stop here, so neither the HUD line nor the end test runs for them.
  if (RunningGame::aiGameMode == AIGameMode::MainMenu || RunningGame::isNetworkGame()) return;
  if (const std::optional<std::string> line = countLine()) {
    System_HUD::SetPlayerNum(*line);
  } else if (UI_HUD* hud = UI_HUD::current()) {
    hud->UpdatePlayerNum(Character::countAlives(), Character::countDeads(), static_cast<int>(Character::chars.size()),
                         0);
  }
  // The method is named by a string, so a rename of finishRoundAndShowSummary() has to change this
  // text as well.
  if (checkEndGameCondition()) invoke("finishRoundAndShowSummary", 3);
}

// The order of the tests matters: the guards come first, then the rules of single modes. A case
// that ends in break goes on to the zombie test and then to the general last-one-standing test,
// while a case that returns has the final word.
bool GameMode_BR::checkEndGameCondition() {
  const AIGameMode mode = RunningGame::aiGameMode;
  // 1.
  if (!bEnabledAutoGameEnd || mode == AIGameMode::MainMenu || mode == AIGameMode::OceanSurvival ||
      elapsedGameTime < kNoEndSeconds || Character::chars.size() < 2)
    return false;
  switch (mode) {
    // 2.
    case AIGameMode::SinglePlayerMode2025:
    case AIGameMode::CoopZombiesSurvival:
    case AIGameMode::CoopZombies: return false;
    // 3.
    case AIGameMode::Arena:
    case AIGameMode::BaseBuilding:
    // These wave modes have no winning end: killing all enemies does not finish the match, only
    // the death of the local player does. A player that does not exist yet does not count as dead.
    case AIGameMode::ParachutesAttack: return GameMode_BR::isLocalPlayerDead();
    // 4.
    case AIGameMode::TankAttack: return RefereeRegistries::flags.anyTrigger() && RefereeRegistries::flags.allTriggered();
    // 5.
    case AIGameMode::AllVsPlayer:
    case AIGameMode::SnipersAllVsPlayer:
      if (GameMode_BR::isLocalPlayerDead()) return true;
      // With the player alive the match goes on to the last test, which ends it once nobody but
      // the player and the queen lives.
      break;
    // 6.
    case AIGameMode::DropOutGame:
      if (TileThink::bShownFinish) return false;
      break;
    // 7.
    case AIGameMode::DefendBeach: {
      // Once time is up nobody respawns: the last side standing has won. Bots
      // capture no target zone, so without the defenders' end a match whose
      // attacking player is dead would go on for ever.
      const CaptureCounts& zones = RefereeRegistries::targetZones;
      // Three ways to end: all zones captured, or after time is up no attacker left, or no
      // defender left. The winner is not stored here; finishRoundAndShowSummary() works it out
      // from the zones and defendersGone().
      return (zones.anyTrigger() && zones.allTriggered()) ||
             (timeLeft <= 0 && Character::countTeamAlive(AITeam::Reds) == 0) || defendersGone();
    }
    // 8.
    case AIGameMode::TeamDeathMatch: {
      const int r = Character::countTeamAlive(AITeam::Reds);
      const int b = Character::countTeamAlive(AITeam::Blues);
      if (r > 0 && b > 0) return false;
      // With 0 Reds and 3 Blues the winner is Blues; with 0 and 0 it is None, which leaves the
      // title without a team.
      winningTeam = r == 0 && b == 0 ? AITeam::None : (r == 0 ? AITeam::Blues : AITeam::Reds);
      return true;
    }
    default: break;
  }
  // 9.
  if (isZombieGame()) {
    const int z = Character::countTeamAlive(AITeam::Zombies);
    const int s = Character::countTeamAlive(AITeam::Survivors);
    if (z > 0 && s > 0) return false;
    // The same rule as for Reds and Blues: the side that still has someone alive wins, and None
    // stands for both being dead.
    winningTeam = z == 0 && s == 0 ? AITeam::None : (z == 0 ? AITeam::Survivors : AITeam::Zombies);
    return true;
  }
  // 10.
  return countAlivesExceptPlayerAndQueen() == 0 || GameMode_BR::isLocalPlayerDead();
}

// The suffix is chosen in steps and a later step overwrites an earlier one, so their order decides
// the title. In DefendBeach, for example, step 6 replaces whatever winnerText() gave.
void GameMode_BR::finishRoundAndShowSummary() {
  const AIGameMode mode = RunningGame::aiGameMode;
  // 1. - 2.
  std::string suffix;
  if (mode == AIGameMode::TankAttack) suffix = timeLeft <= 0 ? " - TIMEOUT" : " - YOU WON!";
  else if (winningTeam == AITeam::Survivors) suffix = " - SURVIVORS WINS";
  else if (winningTeam == AITeam::Zombies) suffix = " - ZOMBIES WINS";
  else suffix = winnerText(winningTeam);
  // 3.
  if (mode == AIGameMode::DropOutGame) {
    // A living player gets no summary in this mode; the return comes before the window is touched.
    if (GameMode_BR::isLocalPlayerAlive()) return;
    suffix = " - YOU LOST";
  }
  // 4.
  if ((mode == AIGameMode::AllVsPlayer || mode == AIGameMode::SnipersAllVsPlayer || mode == AIGameMode::Zombie1vsAll) &&
      isOnlyPlayerOrQueenAlive())
    suffix = " - YOU WON";
  // 5.
  if (mode == AIGameMode::Deathmatch && GameMode_BR::isLocalPlayerAlive()) {
    // The count is taken again here, since another character may have died or appeared in the
    // seconds since the end test.
    const int others = countAlivesExceptPlayerAndQueen();
    eng::logInfo("Character.countAlivesExceptPlayerOrQueen()={}", others);
    if (others == 0) suffix = " - YOU WON";
  }
  // 6.
  if (mode == AIGameMode::DefendBeach)
    suffix = RefereeRegistries::targetZones.allTriggered() || defendersGone() ? " - ATTACKERS WON" : " - DEFENDERS WON";
  // 7.
  if (mode == AIGameMode::MazeGame && GameMode_BR::isLocalPlayerAlive()) return;
  // 8.
  UI_GameSummary* window = System_GameSummary::gameSummary();
  if (!window) {
    eng::logWarning("the match is over, but there is no summary window");
    return;
  }
  const std::string title = "MATCH FINISHED " + suffix;
  // Show() tells whether this call opened the window. The timer call below is made either way, but
  // a repeated finish must not log the match or send the table a second time.
  const bool opened = window->Show(title);
  window->StartRoundEndTimer(kRoundEndCountdown);
  if (!opened) return;
  eng::logInfo("Match finished: \"{}\" winner={} time={:.1f} frame={}", title, winnerForLog(), elapsedGameTime,
               object()->engine().time().frameCount);
  SendSummaryPlayerList();
}

// In Arena the table holds the local player's row alone; elsewhere dead characters are listed
// along with the living. Null entries in the registry are skipped.
std::vector<PlayerSummary> GameMode_BR::summaryPlayerList() {
  const bool arena = RunningGame::aiGameMode == AIGameMode::Arena;
  std::vector<PlayerSummary> rows;
  for (const Character* ch : Character::chars) {
    if (!ch || (arena && !ch->bLocalPlayer)) continue;
    // The placing, as the death summary gives it: a body's rank is the number
    // still alive when it died, and everyone alive at the end shares the first.
    const int placing = ch->isAlive() ? 1 : ch->rank + 1;
    rows.push_back({ch->getNickName(), ch->kills, placing, ch->bLocalPlayer});
  }
  return rows;
}

void GameMode_BR::SendSummaryPlayerList() {
  if (UI_GameSummary* window = System_GameSummary::gameSummary()) window->OnGameSummaryPlayerListReceived(summaryPlayerList());
}
