#pragma once
// System_Main: what the whole game shares and no other subsystem owns: the
// game-logic speed, the cloth and skin palettes, persistent statistics, the
// daily-reward counters, the ads pacing check, the store-page link and the
// grant of a packaged bonus base. Nearly all of it is static and usable while
// the service is not loaded; loading it resets the speed and the engine's time
// scale and makes sure a player name exists.

#include "core/game_config.h"
#include "core/system.h"

#include "engine/math.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

struct FastColor {
  uint8_t r = 0, g = 0, b = 0;
  constexpr FastColor() = default;
  constexpr FastColor(uint8_t red, uint8_t green, uint8_t blue) : r(red), g(green), b(blue) {}
};

// Persistent statistics, each kept under "stat_" + its name.
enum class StatCode : int {
  TestStatCode = 0,
  Kills = 1,
  Deaths = 2,
  TotalDamageTaken = 3,
  TotalDamageInflicted = 4,
  BurnedEnemies = 5,
  ExplodedEnemies = 6,
  ZombifiedTimes = 7,
  InfectedOtherTimes = 8,
  KilledWithFists = 9,
  EnemiesRanOverWithTank = 10,
  TankRepairsDone = 11,
  QueensSummoned = 12,
};
std::string statCodeName(StatCode code);

class System_Main : public ISystem {
  ENG_TYPE(System_Main, ISystem)

 public:
  static constexpr SystemGroup group = SystemGroup::Engine;
  static void describe(eng::TypeBuilder<System_Main>& b) { b.staticField("__group", &group); }

  // Set by Load, cleared by Unload (the registry leaves it alone).
  static inline System_Main* Singleton = nullptr;

  // Speed factor of game logic; most logic does nothing below 0.01. It does
  // not change the engine's time scale.
  static inline float gameSpeed = 1;

  static constexpr int clothColorNum = 16;
  static constexpr std::array<FastColor, 16> clothColorId{{
      {19, 19, 19},    {173, 173, 173}, {71, 71, 71},    {52, 52, 48},   {79, 34, 34},   {44, 52, 66},
      {30, 104, 255},  {65, 141, 22},   {84, 45, 83},    {188, 151, 0},  {218, 122, 0},  {174, 28, 102},
      {158, 13, 8},    {26, 23, 73},    {167, 161, 113}, {41, 28, 3},
  }};
  // The skin palette as red, green and blue tables (byte values divided by 255).
  static const std::array<float, 16> skinColorR;
  static const std::array<float, 16> skinColorG;
  static const std::array<float, 16> skinColorB;

  static inline const std::string curGameVersion = "2.1";
  static inline const std::string gameIdAppstore = GameConfig::value(GameConfig::kAppStoreId);
  static inline bool WasNotifsRegistered = false;
  // Real time (seconds since start) at which the last rewarded video ended; 0 for none.
  static inline float LastAdTime = 0;
  static inline float AdInterval = 240;
  // Whether the next bonus-base copy removes the cipher layer.
  static inline bool IS_CUR_MAP_ENCODED = true;

  // --- service steps ----------------------------------------------------------------
  // Speed and time scale 1, "Unknown Player" when no name is stored, the
  // platform's own frame pacing; writes no log line.
  void Load() override;
  // Adds the five upgrade rows to the upgrades window.
  void OnReady() override;
  void Unload() override;

  // --- speed -------------------------------------------------------------------------
  static void SetGameSpeed(float speed) { gameSpeed = speed; }
  static void ResetGameSpeed() { gameSpeed = 1; }
  // True while no network game runs.
  static bool IsSinglePlayer();

  // --- palettes ----------------------------------------------------------------------
  // The id is clamped to 0..15.
  static eng::Color ClothColorIdToColor(int id);
  // The first id whose bytes equal the colour's components times 255; 0 when none.
  static int ColorToClothColorId(const eng::Color& colour);
  // Ids outside 0..15 give the default skin colour (198, 157, 127).
  static eng::Color SkinColorIdToColor(int id);
  // The first id 0..19 whose colour lies within 0.00001 (squared RGBA distance
  // below its square) of the colour; -1 when none.
  static int SkinColorToId(const eng::Color& colour);
  static eng::Color GetRandomSkinColorForNormalPeople();
  // Shirt colour id in the low four bits, legs colour id in the high four.
  static uint8_t GetTorsoAndLegsClothIdByte();
  static int GetTorsoClothColorIdFromTorsoAndLegsClothIdByte(uint8_t b) { return b & 15; }
  static int GetLegsClothColorIdFromTorsoAndLegsClothIdByte(uint8_t b) { return (b >> 4) & 15; }

  // --- statistics and daily rewards ----------------------------------------------------
  static int GetStat(StatCode code);
  static void SetStat(StatCode code, int value);
  static void IncreaseStat(StatCode code, int amount);
  static int GetLastRewardDayNum();
  static void SetRewardDayNum();
  static int GetLastRewardMonthDay();
  static void SetRewardMonthDay(int day);

  // --- ads, store, notifications ---------------------------------------------------------
  // Sets AdInterval to 120; true when no ad has run yet or AdInterval seconds
  // of real time have passed since the last one.
  static bool CanShowNormalAd();
  // Opens "market://details?id=" + the application identifier.
  static void OpenRate();
  static void RegisterForLocalNotifsAndUpdateNotifs() { WasNotifsRegistered = true; }
  static void updateLocalNotificationsSystem() {}
  static void updateLocalNotificationsSystem__Base() {}

  // --- bonus bases ------------------------------------------------------------------------
  // Removes the cipher layer when IS_CUR_MAP_ENCODED is set, then writes all
  // bytes to the target, replacing it. False (logged) when the key is missing
  // or the file cannot be written; nothing is written then.
  static bool decryptFile(std::span<const uint8_t> bytes, const std::filesystem::path& target);
  static bool decryptFile(const std::filesystem::path& source, const std::filesystem::path& target);
  // Gives the gold and copies the packaged base saveName + ".sav" into the
  // data folder as saveName + "_" + n + ".sav".
  // True when the base was copied into the saves.
  static bool GiveHiddenMap(const std::string& saveName, int goldAmount, bool isEncoded);
};
