#pragma once
// What every layer asks about the game being played: the running game mode
// and whether a network game is on. The modes layer keeps the mode, the
// network client keeps the network state; everyone else only reads them.

#include "core/game_types.h"

struct RunningGame {
  // GameMode_Base.aiGameMode: the mode nearly every rule tests.
  static inline AIGameMode aiGameMode = AIGameMode::DefendBeach;
  // NetGame.state: 0 while offline; any other value is a network game
  // (connecting, spawning or playing).
  static inline int netState = 0;
  // NetGame.gameType: the type of the joined network game.
  static inline MultiGameType netGameType = MultiGameType::ERROR;

  static bool isNetworkGame() { return netState != 0; }
  // GameMode_Base.isZombieGame: the offline zombie modes.
  static bool isZombieGame() {
    return aiGameMode == AIGameMode::Zombie1vsAll || aiGameMode == AIGameMode::ZombieTDM;
  }
  // NetGame.isTeamGame and NetGame.isZombieGame: the joined network game's kind.
  static bool isNetTeamGame() {
    return netGameType == MultiGameType::ENDLESS_TDM || netGameType == MultiGameType::ROUNDS_TDM;
  }
  static bool isNetZombieGame() {
    return netGameType == MultiGameType::ROUNDS_ZOMBIES || netGameType == MultiGameType::ENDLESS_ZOMBIES;
  }
  // Back to the values of a fresh start (tests).
  static void reset() {
    aiGameMode = AIGameMode::DefendBeach;
    netState = 0;
    netGameType = MultiGameType::ERROR;
  }
};
