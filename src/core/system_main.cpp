/*
 * Converts between palette ids and colours, and keeps statistics, reward counters and cloth
 * choices as entries of System_SimplyData, so those survive the service object. Load and Unload
 * touch only the shared speed, the instance pointer, the engine's pacing and the default player
 * name; the other functions are static apart from OnReady, which hands the upgrade rows to a hook.
 * The ad check compares the engine's real time with the shared LastAdTime.
 */
#include "core/system_main.h"

#include "core/game_hooks.h"
#include "core/running_game.h"
#include "core/simply_data.h"

#include "engine/engine.h"
#include "engine/io/url.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/types.h"

#include <algorithm>

namespace {

// The position is the skin id. Two colours occur twice, ids 0 and 3 and ids 9 and 13, so a search
// by colour finds the lower id of each pair.
constexpr std::array<FastColor, 16> kSkinBytes{{
    {198, 157, 127}, {255, 239, 221}, {255, 242, 189}, {198, 157, 127}, {146, 120, 97}, {113, 93, 74},
    {99, 99, 99},    {83, 70, 59},    {174, 1, 1},     {0, 98, 212},    {41, 41, 41},   {0, 129, 28},
    {102, 14, 148},  {0, 98, 212},    {195, 173, 0},   {229, 128, 0},
}};

// Splits one channel out of the byte palette, chosen at compile time by member pointer; red of id
// 0 becomes 198 / 255, about 0.776.
template <uint8_t FastColor::*channel>
std::array<float, 16> skinChannel() {
  std::array<float, 16> out{};
  for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<float>(kSkinBytes[i].*channel) / 255.0f;
  return out;
}

const eng::EnumTable& statNames() {
  static const eng::EnumTable table{
      {"TestStatCode", 0},      {"Kills", 1},           {"Deaths", 2},
      {"TotalDamageTaken", 3},  {"TotalDamageInflicted", 4}, {"BurnedEnemies", 5},
      {"ExplodedEnemies", 6},   {"ZombifiedTimes", 7},  {"InfectedOtherTimes", 8},
      {"KilledWithFists", 9},   {"EnemiesRanOverWithTank", 10}, {"TankRepairsDone", 11},
      {"QueensSummoned", 12},
  };
  return table;
}

// The name is part of the stored key, such as "stat_Kills", so renaming an entry in the table
// loses sight of values already saved.
std::string statKey(StatCode code) { return "stat_" + statCodeName(code); }

// The square of 0.00001, which spares a square root. One byte step in a channel is 1/255, about
// 0.0039, so neighbouring byte colours never match.
constexpr float kSkinMatchSquared = 9.99999944e-11f;

}  // namespace

const std::array<float, 16> System_Main::skinColorR = skinChannel<&FastColor::r>();
const std::array<float, 16> System_Main::skinColorG = skinChannel<&FastColor::g>();
const std::array<float, 16> System_Main::skinColorB = skinChannel<&FastColor::b>();

// A code without a name in the table falls back to its decimal number, which keeps its storage key
// distinct.
std::string statCodeName(StatCode code) {
  const std::string_view name = statNames().nameOf(static_cast<int>(code));
  return name.empty() ? std::to_string(static_cast<int>(code)) : std::string(name);
}

// --- service steps -----------------------------------------------------------------

void System_Main::Load() {
  gameSpeed = 1;
  if (eng::Engine* engine = eng::Engine::currentOrNull()) {
    engine->setTimeScale(1);
    engine->setTargetFrameRate(-1);
  }
  // Only an empty name is filled in; a name the player has stored stays.
  if (System_SimplyData::GetString("playername").empty()) System_SimplyData::SetString("playername", "Unknown Player");
  Singleton = this;
}

void System_Main::OnReady() {
  // The hook is optional: when nothing has set it, no rows are added.
  if (!gameHooks.addUpgradeRow) return;
  gameHooks.addUpgradeRow("Health", "extrahealth", 0, 100, 1);
  gameHooks.addUpgradeRow("Stamina", "extrastamina", 0, 100, 1);
  gameHooks.addUpgradeRow("Health Regen Speed", "extrahealthregenspeed", 0, 100, 1);
  gameHooks.addUpgradeRow("Jump Force", "extrajumpforce", 0, 100, 1);
  gameHooks.addUpgradeRow("Run Speed", "extrarunspeed", 0, 100, 1);
}

void System_Main::Unload() {
  ISystem::Unload();
  gameSpeed = 1;
  Singleton = nullptr;
}

bool System_Main::IsSinglePlayer() { return !RunningGame::isNetworkGame(); }

// --- palettes ------------------------------------------------------------------------

eng::Color System_Main::ClothColorIdToColor(int id) {
  // An id out of range goes to the nearest end, so 20 gives colour 15 and -3 gives colour 0.
  const FastColor c = clothColorId[static_cast<size_t>(std::clamp(id, 0, clothColorNum - 1))];
  return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1.0f};
}

// A component of 0.5 becomes 127, since 127.5 loses its fraction. The result 0 means either the
// first colour or no match, and alpha is ignored.
int System_Main::ColorToClothColorId(const eng::Color& colour) {
  // Each component times 255, truncated toward zero, compared in 8 bits.
  const auto byteOf = [](float v) { return static_cast<uint8_t>(static_cast<int>(v * 255.0f)); };
  const uint8_t r = byteOf(colour.r), g = byteOf(colour.g), b = byteOf(colour.b);
  for (int i = 0; i < clothColorNum; ++i) {
    const FastColor& c = clothColorId[static_cast<size_t>(i)];
    if (c.r == r && c.g == g && c.b == b) return i;
  }
  return 0;
}

eng::Color System_Main::SkinColorIdToColor(int id) {
  // Unlike the cloth ids, an id too high falls back to 0 and not to the last entry.
  if (id < 0 || id >= 16) id = 0;
  const auto i = static_cast<size_t>(id);
  return {skinColorR[i], skinColorG[i], skinColorB[i], 1.0f};
}

// Alpha counts in the distance and palette colours have alpha 1, so a transparent colour gives -1.
// The colour of id 3 comes back as 0, because the first match wins.
int System_Main::SkinColorToId(const eng::Color& colour) {
  for (int id = 0; id < 20; ++id) {
    const eng::Color c = SkinColorIdToColor(id);
    const float dr = c.r - colour.r, dg = c.g - colour.g, db = c.b - colour.b, da = c.a - colour.a;
    if (dr * dr + dg * dg + db * db + da * da < kSkinMatchSquared) return id;
  }
  return -1;
}

eng::Color System_Main::GetRandomSkinColorForNormalPeople() {
  // Raising 2 to 3 leaves ids 3 to 7, with id 3 drawn by two of the six numbers.
  return SkinColorIdToColor(std::max(3, eng::random().rangeIntInclusive(2, 7)));
}

uint8_t System_Main::GetTorsoAndLegsClothIdByte() {
  const int shirt = System_SimplyData::GetInt("cloth_shirt_colorId");
  const int legs = System_SimplyData::GetInt("cloth_legs_colorId");
  // Each id keeps only its low four bits so that neither spills into the other: shirt 3 and legs
  // 10 give 3 + 160 = 163, and an id of 18 is stored as 2.
  return static_cast<uint8_t>((shirt & 15) | ((legs & 15) << 4));
}

// --- statistics and daily rewards --------------------------------------------------------

int System_Main::GetStat(StatCode code) { return System_SimplyData::GetInt(statKey(code)); }
void System_Main::SetStat(StatCode code, int value) { System_SimplyData::SetInt(statKey(code), value); }
void System_Main::IncreaseStat(StatCode code, int amount) { SetStat(code, GetStat(code) + amount); }

int System_Main::GetLastRewardDayNum() { return System_SimplyData::GetInt("last_reward_day"); }
// Advances the stored counter by one; it does not look at the calendar, whose day is kept
// separately by SetRewardMonthDay.
void System_Main::SetRewardDayNum() { System_SimplyData::SetInt("last_reward_day", GetLastRewardDayNum() + 1); }
int System_Main::GetLastRewardMonthDay() { return System_SimplyData::GetInt("last_reward_day_month"); }
void System_Main::SetRewardMonthDay(int day) { System_SimplyData::SetInt("last_reward_day_month", day); }

// --- ads and store ----------------------------------------------------------------------

bool System_Main::CanShowNormalAd() {
  AdInterval = 120;
  // Zero stands for no ad so far and must be tested first, or the opening 120 seconds after start
  // would be refused.
  if (LastAdTime == 0) return true;
  const eng::Engine* engine = eng::Engine::currentOrNull();
  const double now = engine ? engine->time().realtimeSinceStartup : 0.0;
  // With the last ad at 300, the answer is false at 419 and true from 420 on. Without an engine
  // the time reads 0, so a positive LastAdTime gives false.
  return now - LastAdTime >= AdInterval;
}

void System_Main::OpenRate() {
  const std::string id = GameConfig::value(GameConfig::kApplicationId);
  if (id.empty()) {
    eng::logWarning("System_Main::OpenRate: no application identifier is configured ({}); no store page to open",
                    GameConfig::kApplicationId);
    return;
  }
  eng::openUrlInSystem("market://details?id=" + id);
}
