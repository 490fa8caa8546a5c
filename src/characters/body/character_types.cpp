/*
 * Turns the body's enumerations into text. Each of four tables pairs a spelled name with its
 * number, and the public functions cast their value to int and look it up in the matching table.
 * The tables repeat the numbers of character_types.h by hand, so an enumerator added or renamed
 * there must be entered here as well. Each table is built on first use and then shared by all
 * callers for the rest of the run.
 */
#include "characters/body/character_types.h"

#include "core/enum_helpers.h"

// The only table handed out, since component registration reads model types through it; the others
// stay private to their name functions. Numbers 28 to 252 have no entry, and the last two names
// stand for a choice, not for a model.
const eng::EnumTable& characterTypeNames() {
  static const eng::EnumTable table{
      {"Default", 0},        {"Plimbo", 1},         {"Queen", 2},          {"Blocky", 3},
      {"SciFi", 4},          {"Bunny", 5},          {"Wobbert", 6},        {"LegendDarkWitch", 7},
      {"LegendSoldierHead1", 8}, {"LegendSoldierHead2", 9}, {"LegendSoldierHead3", 10},
      {"LegendSoldierHead4", 11}, {"Corvane1", 12},  {"Corvane2", 13},      {"Corvane3", 14},
      {"RunkCharacter", 15}, {"Alien", 16},         {"Army01", 17},        {"SurvivalCharacter", 18},
      {"Soldier_Morvik", 19}, {"FrogMan", 20},      {"BopBop", 21},        {"Gorunda", 22},
      {"Fimbolo", 23},       {"Velisa", 24},        {"BlockyBopo", 25},    {"BlockyFimbolo", 26},
      {"BlockyKaima", 27},   {"RANDOM", 253},       {"AUTO_CHOOSE_SAME_AS_PLAYER", 254},
  };
  return table;
}

namespace {

const eng::EnumTable& weaponStateNames() {
  static const eng::EnumTable table{
      {"NoWeapon", 0}, {"Raise", 1}, {"Idle", 2},   {"Aim", 3},           {"Lower", 4},     {"ThrowGrenade", 5},
      {"Reload", 6},   {"Melee", 7}, {"MeleeMirrored", 8}, {"FishingThrow", 9}, {"HookThrow", 10},
  };
  return table;
}

const eng::EnumTable& groundTypeNames() {
  static const eng::EnumTable table{
      {"None", 0}, {"Default", 1}, {"Terrain", 2}, {"Road", 3},  {"Water", 4}, {"Wood", 5},
      {"Stone", 6}, {"Concrete", 7}, {"Sand", 8},  {"Grass", 9}, {"Boat", 10},
  };
  return table;
}

// Covers the body layer alone; CharacterTorsoState has no name table. The closing
// MaxCharacterStates is an entry too, so 25 also yields a name.
const eng::EnumTable& characterStateNames() {
  static const eng::EnumTable table{
      {"UnarmedIdle", 0},      {"UnarmedCrouchIdle", 1}, {"UnarmedRunForward", 2}, {"UnarmedCrouchForward", 3},
      {"PistolStrafeRight", 4}, {"PistolStrafeLeft", 5}, {"InAir", 6},             {"SprintForward", 7},
      {"CrouchStrafeLeft", 8}, {"CrouchStrafeRight", 9}, {"SittingIdle", 10},      {"Burning", 11},
      {"Swimming", 12},        {"ClimbLadder", 13},      {"CustomAnimStart", 14},  {"CustomAnim1", 15},
      {"CustomAnim2", 16},     {"CustomAnim3", 17},      {"CustomAnim4", 18},      {"CustomAnim5", 19},
      {"CustomAnim6", 20},     {"CustomAnim7", 21},      {"CustomAnim8", 22},      {"CustomAnim9", 23},
      {"Dance", 24},           {"MaxCharacterStates", 25},
  };
  return table;
}

}  // namespace

// ClimbLadder, stored as 13, comes back as "ClimbLadder", while a number outside the table such as
// 40 gives "40".
std::string characterStateName(CharacterState state) {
  return enumNameOrNumber(characterStateNames(), static_cast<int>(state));
}

std::string characterTypeName(CharacterType type) {
  return enumNameOrNumber(characterTypeNames(), static_cast<int>(type));
}
std::string charWeaponStateName(CharWeaponState state) {
  return enumNameOrNumber(weaponStateNames(), static_cast<int>(state));
}
std::string groundTypeName(GroundType type) { return enumNameOrNumber(groundTypeNames(), static_cast<int>(type)); }
