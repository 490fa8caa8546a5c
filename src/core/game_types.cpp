/*
 * Translates the game's enumerations to and from text through one name table for each enumeration.
 * Every table is a function-local static, built on its first use and then shared by reference for
 * the rest of the process. The public functions only choose a table and cast: the name functions
 * go from value to number to text, and the parse functions go from text to number to value. The
 * numbers must agree with the enumerators, since the casts check nothing.
 */
#include "core/game_types.h"

#include "core/enum_helpers.h"

#include "engine/types.h"

namespace {

// Covers more than the enumerators of AIGameMode: 16 to 29 have names here but no enumerator. A
// mode holding 17 therefore still prints as "SinglePlayerMode2025", and that name parses back to
// 17. A new enumerator needs its entry here as well, or it is shown as a bare number.
const eng::EnumTable& modeNames() {
  static const eng::EnumTable table{
      {"Deathmatch", 0},
      {"AllVsPlayer", 1},
      {"TeamDeathMatch", 2},
      {"Zombie1vsAll", 3},
      {"ZombieTDM", 4},
      {"DefendBeach", 5},
      {"MazeGame", 6},
      {"DropOutGame", 7},
      {"TankAttack", 8},
      {"Arena", 9},
      {"ParachutesAttack", 10},
      {"SnipersAllVsPlayer", 11},
      {"BaseBuilding", 12},
      {"OceanSurvival", 13},
      {"CoopZombies", 14},
      {"CoopZombiesSurvival", 15},
      {"CustomScriptableMode", 16},
      {"SinglePlayerMode2025", 17},
      {"SinglePlayerModeStub6", 18},
      {"SinglePlayerModeStub7", 19},
      {"SinglePlayerModeStub8", 20},
      {"SinglePlayerModeStub9", 21},
      {"SinglePlayerModeStu10", 22},
      {"SinglePlayerModeStub11", 23},
      {"SinglePlayerModeStub12", 24},
      {"SinglePlayerModeStub13", 25},
      {"SinglePlayerModeStub14", 26},
      {"SinglePlayerModeStub15", 27},
      {"SinglePlayerModeStub16", 28},
      {"SinglePlayerModeStub17", 29},
      {"MultiEndlessDeathMatch", 30},
      {"MultiEndlessTeamDeathMatch", 31},
      {"MainMenu", 32},
      {"SurvivalPeaceNoEnemies", 33},
      {"NextBotChase", 34},
      {"MaxGameModes", 35},
  };
  return table;
}

// Related items are not contiguous, so a category cannot be found by a range test: the Ammo_ names
// sit at 22 to 24, at 40 and at 82 to 86. The last entry, 95, is one past the final item, yet it
// is an ordinary table entry and parses like the others; code that indexes by item must exclude
// it.
const eng::EnumTable& itemNames() {
  static const eng::EnumTable table{
      {"None", 0},
      {"WP_Ak47", 1},
      {"WP_Revolver", 2},
      {"WP_Makarov", 3},
      {"Grenade", 4},
      {"Crowbar", 5},
      {"Axe", 6},
      {"Hammer", 7},
      {"Adrenaline", 8},
      {"Pills", 9},
      {"Bandage", 10},
      {"FirstAidKit", 11},
      {"EnergyDrink", 12},
      {"ColaDrink", 13},
      {"Potato", 14},
      {"Fish", 15},
      {"Plank", 16},
      {"Scrap", 17},
      {"Vest1", 18},
      {"Helmet_M88", 19},
      {"Helmet_Stanhelm", 20},
      {"Helmet_rx7gp", 21},
      {"Ammo_9mm", 22},
      {"Ammo_Rocket", 23},
      {"Ammo_Flamer", 24},
      {"BottleOfWater", 25},
      {"WP_HeavyMachineGun", 26},
      {"WP_G36", 27},
      {"Helmet_Bust", 28},
      {"Helmet_Barbute", 29},
      {"Helmet_Spartan", 30},
      {"Helmet_AmericanFootball", 31},
      {"Fists", 32},
      {"Zone", 33},
      {"WP_Bazooka", 34},
      {"Tank", 35},
      {"Fall", 36},
      {"GoldBar", 37},
      {"WP_Flamer", 38},
      {"WP_Shotgun", 39},
      {"Ammo_Shotgun", 40},
      {"WP_Sniper", 41},
      {"WP_Turret1", 42},
      {"Jeep", 43},
      {"WP_Enfield", 44},
      {"WP_Wrench", 45},
      {"WP_Harpoon", 46},
      {"Fish_Cooked", 47},
      {"Potato_Cooked", 48},
      {"Fish2", 49},
      {"Fish2_Cooked", 50},
      {"EmptyMug", 51},
      {"SaltWaterMug", 52},
      {"DrinkableWaterMug", 53},
      {"Rope", 54},
      {"FishingRod", 55},
      {"Torch", 56},
      {"Spear", 57},
      {"Cn_Cooker", 58},
      {"Cn_WaterPurifier", 59},
      {"Cn_Bed", 60},
      {"Cn_Chair", 61},
      {"Cn_Bench", 62},
      {"Cn_Chest", 63},
      {"Cn_StandingTorch", 64},
      {"Cn_Table", 65},
      {"Cn_PalmBox", 66},
      {"Cn_SeedBox", 67},
      {"Leaves", 68},
      {"Seeds", 69},
      {"Barrel", 70},
      {"FloatingWoodenBox", 71},
      {"Nails", 72},
      {"Stone", 73},
      {"Thirst", 74},
      {"Hunger", 75},
      {"Drowning", 76},
      {"Bomb", 77},
      {"WP_PlasmaGun", 78},
      {"WP_LightBlaster", 79},
      {"WP_CustomWeapon2", 80},
      {"WP_CustomWeapon3", 81},
      {"Ammo_PlasmaGun", 82},
      {"Ammo_LightBlaster", 83},
      {"Ammo_Custom3", 84},
      {"Ammo_Custom4", 85},
      {"Ammo_Custom5", 86},
      {"WP_CustomWeapon4", 87},
      {"WP_CustomWeapon5", 88},
      {"WP_CustomWeapon6", 89},
      {"ExplosiveBarrel", 90},
      {"KeyRed", 91},
      {"KeyBlue", 92},
      {"Engine", 93},
      {"Oilcan", 94},
      {"TotalItemsCount", 95},
  };
  return table;
}

// A number has meaning only together with its table: "Throwable" is 4 as an item class but 7 as a
// slot, so the two enumerations must not be cast into each other.
const eng::EnumTable& itemClassNames() {
  static const eng::EnumTable table{
      {"Any", 0}, {"Standard", 1}, {"Gun", 2}, {"MeleeWeapon", 3}, {"Throwable", 4},
      {"Ammo", 5}, {"Helmet", 6}, {"Vest", 7}, {"Consumable", 8}, {"Bomb", 9},
  };
  return table;
}

// The weapon slots are 4, 5, 6 and 10, because Weapon4 comes after Fists. A loop from Weapon1 to
// Weapon4 would also visit the throwable, consumable and fists slots.
const eng::EnumTable& slotNames() {
  static const eng::EnumTable table{
      {"Any", 0}, {"Backpack", 1}, {"Head", 2}, {"Chest", 3}, {"Weapon1", 4}, {"Weapon2", 5},
      {"Weapon3", 6}, {"Throwable", 7}, {"Consumable", 8}, {"Fists", 9}, {"Weapon4", 10},
  };
  return table;
}

// Used in one direction here, from value to name. Variants of one kind are not adjacent:
// ROUNDS_ZOMBIES is 6 and ENDLESS_ZOMBIES is 8.
const eng::EnumTable& multiGameTypeNames() {
  static const eng::EnumTable table{
      {"ERROR", 0}, {"ENDLESS_DM", 1}, {"ENDLESS_TDM", 2}, {"ROUNDS_DM", 3}, {"ROUNDS_TDM", 4},
      {"NOFIGHTING", 5}, {"ROUNDS_ZOMBIES", 6}, {"CUSTOM_GAME", 7}, {"ENDLESS_ZOMBIES", 8},
      {"BATTLEROYALE", 9},
  };
  return table;
}

// Matches AITeam number for number. None is a real entry, so parsing "None" gives a team value and
// not an empty result.
const eng::EnumTable& teamNames() {
  static const eng::EnumTable table{
      {"None", 0}, {"Blues", 1}, {"Reds", 2}, {"Zombies", 3}, {"Survivors", 4}, {"SkipTeam", 5},
  };
  return table;
}

// Keeps "not found" apart from the value 0, which is a valid entry in every table: "Blues" gives
// AITeam::Blues through the number 1, and an unknown name gives an empty optional that the caller
// must test.
template <typename E>
std::optional<E> parse(const eng::EnumTable& table, std::string_view name) {
  if (std::optional<int> v = table.valueOf(name)) return static_cast<E>(*v);
  return std::nullopt;
}

}  // namespace

// Never fails on a value outside the table: mode 36 has no entry and comes out as the text "36".
// The other name functions work the same way.
std::string gameModeName(AIGameMode mode) { return enumNameOrNumber(modeNames(), static_cast<int>(mode)); }
std::string itemTypeName(ItemType type) { return enumNameOrNumber(itemNames(), static_cast<int>(type)); }
std::string itemClassName(ItemClass c) { return enumNameOrNumber(itemClassNames(), static_cast<int>(c)); }
std::string slotTypeName(SlotType type) { return enumNameOrNumber(slotNames(), static_cast<int>(type)); }
std::string multiGameTypeName(MultiGameType type) { return enumNameOrNumber(multiGameTypeNames(), static_cast<int>(type)); }
std::string teamName(AITeam team) { return enumNameOrNumber(teamNames(), static_cast<int>(team)); }

std::optional<ItemType> parseItemType(std::string_view name) { return parse<ItemType>(itemNames(), name); }
std::optional<SlotType> parseSlotType(std::string_view name) { return parse<SlotType>(slotNames(), name); }
std::optional<AIGameMode> parseGameMode(std::string_view name) { return parse<AIGameMode>(modeNames(), name); }
std::optional<AITeam> parseTeam(std::string_view name) { return parse<AITeam>(teamNames(), name); }
// Hands out the same static table that teamName and parseTeam use, so the reference stays valid
// and cannot disagree with them.
const eng::EnumTable& teamNameTable() { return teamNames(); }
