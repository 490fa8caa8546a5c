#pragma once
// GameMode_Base: the mode being played and the two sides that nearly every
// rule tests, and the base of the offline referee. The mode itself is the
// core's running value (RunningGame::aiGameMode), so layers below read it too;
// the referee object is the one live instance.

#include "core/game_types.h"
#include "core/running_game.h"

#include "engine/object.h"

class GameMode_Base : public eng::Component {
  ENG_TYPE(GameMode_Base, eng::Component)

 public:
  // The live referee; set when it is created, cleared when it goes.
  static inline GameMode_Base* Singleton = nullptr;
  static inline AITeam playerTeam = AITeam::None;
  static inline AITeam otherTeam = AITeam::None;

  static AIGameMode aiGameMode() { return RunningGame::aiGameMode; }
  static void setAiGameMode(AIGameMode m) { RunningGame::aiGameMode = m; }

  static bool isZombieGame() { return RunningGame::isZombieGame(); }
  static bool isEveryoneUnitedAgainstPlayer();
  // The script built-in that asks for another mode: not supported (logged).
  static void setGameModeFromScript(AIGameMode gm);

  // The referee rewrites the HUD counts and tests the end of the match; the base does nothing.
  virtual void refreshPlayerCounts() {}

  void onCreate() override;
  void onDestroy() override;
};
