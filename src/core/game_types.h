#pragma once
// Game-wide enumerations that the new-game settings and the scene bootstraps
// carry. Values are stored by number (settings, saves, network), so they never
// change; modes without a name here are still valid numbers.

#include <string>

// The run-time game mode.
enum class AIGameMode : int {
  Deathmatch = 0,
  AllVsPlayer = 1,
  TeamDeathMatch = 2,
  Zombie1vsAll = 3,
  ZombieTDM = 4,
  DefendBeach = 5,
  MazeGame = 6,
  DropOutGame = 7,
  TankAttack = 8,
  Arena = 9,
  ParachutesAttack = 10,
  SnipersAllVsPlayer = 11,
  BaseBuilding = 12,
  OceanSurvival = 13,
  CoopZombies = 14,
  CoopZombiesSurvival = 15,
  MultiEndlessDeathMatch = 30,
  MultiEndlessTeamDeathMatch = 31,
  MainMenu = 32,
  SurvivalPeaceNoEnemies = 33,
  NextBotChase = 34,
  MaxGameModes = 35,
};

// The mode's name ("TankAttack"); the number as text for a value without one.
std::string gameModeName(AIGameMode mode);

enum class AITeam : int { None = 0, Blues = 1, Reds = 2, Zombies = 3, Survivors = 4, SkipTeam = 5 };

// The sea-survival style; any value but None makes the game a survival game.
enum class RaftGameStyle : int { None = 0, Survival = 1, Sandbox = 2 };
