#pragma once
// GameMode_BR: the offline referee on the object of "Additive_GameMode_BR".
// It drives the safe zone, the supply-drop timer, the rules of the mode
// being played, the wave modes, the sea raids and the match clock, sets the
// match up and ends it with its summary. Online it does nothing per frame.
//
// The wave modes live in game_mode_br_waves.cpp and the sea raids and
// autosave in game_mode_br_raids.cpp; the rest in game_mode_br.cpp and the
// set-up and count files beside it.

#include "modes/game_mode_base.h"

#include <glm/glm.hpp>

class GameMode_BR : public GameMode_Base {
  ENG_TYPE(GameMode_BR, GameMode_Base)

 public:
  enum class AttackState : int { None = 0, WantToDoBoatAttack = 1, WantToDoParaAttack = 2 };

  static GameMode_BR* Singleton() { return dynamic_cast<GameMode_BR*>(GameMode_Base::Singleton); }
  static bool canOrderTeamMates();

  // Fields in the referee's declaration order; times in seconds, distances in metres.
  float zone_startRadius = 300;
  static inline float ZONE_START_RADIUS_OPENWORLD = 1600;
  static inline float ZONE_TOTALSHRINKTIME_OPENWORLD = 300;
  float zone_endRadius = 30;
  float zone_shrinkTotalTime = 120;
  float zone_shrinkCurTime = 0;
  float timeUntilNextAirDrop = 30;
  int doneAirDrops = 0;
  static inline float timeLeft = 0;
  static inline int prevTimeLeft = 0;
  static inline int prevElapsedTime = 0;
  static inline float elapsedGameTime = 0;
  float respawnWaveTimer = 0;
  static inline float timeSincePlayerIsDead = 0;
  int arenaWaveCounter = 0;
  float arenaRestTimeLeft = 5;
  float extraTimeOfFightForParas = 0;
  static inline int startCount_Reds = 0;
  static inline int startCount_Blues = 0;
  bool bScriptHasSetRandomItemsState = false;
  static inline AITeam winningTeam = AITeam::None;
  bool bEnabledAutoGameEnd = true;
  float coopZombiesSpawnDelay = 0;
  static inline float DELAY_BETWEEN_AUTOSAVES = 300;
  static inline float currentDelayUntilNextSave = 0;
  float extraRaftAttacksDisableTime = 0;
  float timeUntilNextAttack = 2;
  int boatRepeatCounter = 0;
  AttackState nextAttackState = AttackState::None;

  // The offline match set-up: sides, bots, camp spots and scattered items.
  virtual void setupAIGame() {}

  // Wave modes (game_mode_br_waves.cpp).
  void updateArenaGame();
  void updateParachutesAttackGame();
  void updateBaseBuildingGame();
  void doNextParasAttack();
  void updateCoopZombiesGame();
  void startCoopZombieGame();

  // Sea raids and autosave (game_mode_br_raids.cpp).
  void updateOceanSurvivalGame();
  bool doNextAttackOnRaft();
  bool doNextAttackOnRaft_enemyBoat(int maxAttepts);
  bool doNextAttackOnRaft_enemyPara();
  int getMaxActiveBoats();
  int countPlayerSpecialGunTypes();
  bool determineOnlyPistols();
  bool hasPlayerAnyBetterGunThanPistol();
  bool hasPlayerPistol();
  bool hasPlayerVeryLowAmmo();
  bool isPlayerUnarmed();
  static void disableAttacksForSeconds(float v);
  void forceNextAttackBoat();
  static void onMapSavedOrLoaded();
};
