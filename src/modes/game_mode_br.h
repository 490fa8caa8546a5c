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

#include <optional>
#include <string>
#include <vector>

struct PlayerSummary;

class GameMode_BR : public GameMode_Base {
  ENG_TYPE(GameMode_BR, GameMode_Base)

 public:
  enum class AttackState : int { None = 0, WantToDoBoatAttack = 1, WantToDoParaAttack = 2 };

  static void describe(eng::TypeBuilder<GameMode_BR>& b);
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

  // Seconds from the end of a match to the next game.
  static constexpr float kRoundEndCountdown = 15;
  static constexpr float kNoEndSeconds = 5;  // no end test succeeds before this much match time

  void onCreate() override;
  void onStart() override;
  void onDestroy() override;
  void update() override;

  // --- the frame driver (game_mode_br.cpp) ---------------------------------------------
  void updateOfflineGameLogic();
  void updateOfflineGameZone();
  void updateAirdropTimer();
  void updateGameMode();
  // Refills both teams to their start counts and brings the dead player back.
  void doRespawns();
  // Every character to a fresh spawn point of its team (the flag is not used).
  void forceEverybodyRespawn(bool bCalledFromTerrainManager);
  void showStartMessage();
  // The offline start message of the mode being played.
  static std::string startMessageFor(AIGameMode mode);
  void doHintAboutWood();
  void doHintAboutRock();
  void doHintAboutWater();
  void RegisterNotificationsInGameDeleayed();
  static void removeZoneIfPresent();
  static int countAlivesExceptPlayerAndQueen();
  static int countAlivesExceptPlayerAndQueenWithinRadius(const glm::vec3& basePos, float baseRad);
  static bool isOnlyPlayerOrQueenAlive();
  // The local player exists and lives / exists and is dead.
  static bool isLocalPlayerAlive();
  static bool isLocalPlayerDead();

  // --- the match set-up (game_mode_br_setup.cpp) -----------------------------------------
  // The offline match set-up: sides, bots, camp spots and scattered items.
  virtual void setupAIGame();
  void distributeRandomItems(int cnt);
  void distributeRandomItemsSURVVIAL(int cnt);
  void distributeRandomAmmo(int cnt, int countMult);
  // A random reachable ground point inside the safe zone; the origin when none was found.
  static glm::vec3 getRandomPosOnNavMesh();
  static ItemType getAmmo9mmOrShotgun();
  static void teleportDefendersToTheirSpots();
  static void executeOneTimeSpawns();
  static bool canUseParaZones();

  // --- HUD counts and the end of the match (game_mode_br_counts.cpp) ----------------------
  void refreshPlayerCounts() override;
  // The count line of the mode being played; nothing when the HUD's own counter shows the numbers.
  std::optional<std::string> countLine() const;
  bool checkEndGameCondition();
  void finishRoundAndShowSummary();
  // The player table of every registered character, in registration order.
  static std::vector<PlayerSummary> summaryPlayerList();
  void SendSummaryPlayerList();
  // Whole seconds as m:ss (754 s: "12:34").
  static std::string formatTime(float seconds);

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
