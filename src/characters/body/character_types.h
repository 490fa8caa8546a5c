#pragma once
// The enumerations a body is described by: its model, its weapon state, the
// ground under it, the animator states it can be put into, where the local
// player's damage came from and the bots' difficulty. All are stored by
// number (preferences, network messages, model templates), so values never
// change.

#include <string>

namespace eng {
class EnumTable;
}

// Body models. This edition offers the player 21 to 27; the lower values keep
// per-model rules (2 is the escort character).
enum class CharacterType : int {
  Default = 0, Plimbo = 1, Queen = 2, Blocky = 3, SciFi = 4, Bunny = 5, Wobbert = 6, LegendDarkWitch = 7,
  LegendSoldierHead1 = 8, LegendSoldierHead2 = 9, LegendSoldierHead3 = 10, LegendSoldierHead4 = 11,
  Corvane1 = 12, Corvane2 = 13, Corvane3 = 14, RunkCharacter = 15, Alien = 16, Army01 = 17,
  SurvivalCharacter = 18, Soldier_Morvik = 19, FrogMan = 20, BopBop = 21, Gorunda = 22, Fimbolo = 23,
  Velisa = 24, BlockyBopo = 25, BlockyFimbolo = 26, BlockyKaima = 27,
  RANDOM = 253, AUTO_CHOOSE_SAME_AS_PLAYER = 254,
};

// What the body's hands are doing.
enum class CharWeaponState : int {
  NoWeapon = 0, Raise = 1, Idle = 2, Aim = 3, Lower = 4, ThrowGrenade = 5, Reload = 6, Melee = 7,
  MeleeMirrored = 8, FishingThrow = 9, HookThrow = 10,
};

// The ground under a body, reported with its footsteps and landings.
enum class GroundType : int {
  None = 0, Default = 1, Terrain = 2, Road = 3, Water = 4, Wood = 5, Stone = 6, Concrete = 7, Sand = 8,
  Grass = 9, Boat = 10,
};

// States of the animator's body layer.
enum class CharacterState : int {
  UnarmedIdle = 0, UnarmedCrouchIdle = 1, UnarmedRunForward = 2, UnarmedCrouchForward = 3,
  PistolStrafeRight = 4, PistolStrafeLeft = 5, InAir = 6, SprintForward = 7, CrouchStrafeLeft = 8,
  CrouchStrafeRight = 9, SittingIdle = 10, Burning = 11, Swimming = 12, ClimbLadder = 13,
  CustomAnimStart = 14, CustomAnim1 = 15, CustomAnim2 = 16, CustomAnim3 = 17, CustomAnim4 = 18,
  CustomAnim5 = 19, CustomAnim6 = 20, CustomAnim7 = 21, CustomAnim8 = 22, CustomAnim9 = 23, Dance = 24,
  MaxCharacterStates = 25,
};

// States of the animator's torso (weapon) layer.
enum class CharacterTorsoState : int {
  Unarmed = 0, RifleIdle = 1, RifleAim = 2, RifleReload = 3, RifleRaiseFromShoulderToLowerHold = 4,
  RiflePutBackToShoulderFromLower = 5, PistolIdle = 6, PistolAim = 7, PistolReload = 8, Throw = 9,
  MeleePunch = 10, MeleePunchMirrored = 11, UnarmedRunForward = 12, ScaryWalk = 13, FishingThrow = 14,
  TorchLeft = 15, TorsoProneShoot = 16, MaxCharacterTorsoStates = 17,
};

// Where the local player's damage came from, for the HUD.
enum class DamageSource : int { Zone = 0, Character = 1, Vehicle = 2, Fall = 3, Thirst = 4, Hunger = 5, Drowned = 6 };

// The bots' difficulty, which also scales the damage the player takes.
enum class Difficulty : int { Error = 0, Easy = 1, Medium = 2, Hard = 3 };

// Names as the code spells them ("BopBop", "NoWeapon"); the number as text
// for a value without one.
std::string characterTypeName(CharacterType type);
std::string charWeaponStateName(CharWeaponState state);
std::string groundTypeName(GroundType type);
std::string characterStateName(CharacterState state);
// The name table of CharacterType (for scene files and scripts).
const eng::EnumTable& characterTypeNames();
