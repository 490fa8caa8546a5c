#pragma once
// The numbered slots of the shared touch-value array: the contract between the
// on-screen controls, which write slots, and the input binds, which read them.
// The numbers never change; slots that nothing writes keep their places.

#include "core/enum_helpers.h"

#include <string_view>

enum class CustomInputCode : int {
  MFi_leftTrigger = 0,
  MFi_rightTrigger = 1,
  MFi_leftShoulder = 2,
  MFi_rightShoulder = 3,
  MFi_buttonA = 4,
  MFi_buttonB = 5,
  MFi_buttonX = 6,
  MFi_buttonY = 7,
  MFi_dpadAxisX = 8,
  MFi_dpadAxisY = 9,
  MFi_leftThumbstickAxisX = 10,
  MFi_leftThumbstickAxisY = 11,
  MFi_rightThumbstickAxisX = 12,
  MFi_rightThumbstickAxisY = 13,
  Touch_joystick1_X = 14,
  Touch_joystick1_Y = 15,
  Touch_joystick2_X = 16,
  Touch_joystick2_Y = 17,
  Touch_joystick3_X = 18,
  Touch_joystick3_Y = 19,
  Touch_joystick4_X = 20,
  Touch_joystick4_Y = 21,
  Touch_leftScreen_X = 22,
  Touch_leftScreen_Y = 23,
  Touch_rightScreen_X = 24,
  Touch_rightScreen_Y = 25,
  Touch_fullScreen_X = 26,
  Touch_fullScreen_Y = 27,
  Touch_buttonShoot = 28,
  Touch_buttonReload = 29,
  Touch_buttonToggleCrouch = 30,
  Touch_buttonJump = 31,
  Touch_buttonSprint = 32,
  Touch_buttonInventory = 33,
  Touch_buttonPauseMenu = 34,
  Touch_buttonLeftWeapon = 35,
  Touch_buttonRightWeapon = 36,
  Touch_buttonUseConsumable = 37,
  Touch_buttonThrow = 38,
  Touch_buttonToggleAim = 39,
  Touch_buttonUse = 40,
  Touch_buttonCrafting = 41,
  Touch_leftScreen_X_fixed = 42,
  Touch_leftScreen_Y_fixed = 43,
  Touch_buttonExitVehicle = 44,
  Touch_buttonExtras = 45,
  Touch_buttonUpgrades = 46,
  Touch_NextBuildable = 47,
  Touch_BackBuildable = 48,
  Touch_RotateBuildable = 49,
  Touch_toogleCamMode = 50,
  Touch_buttonItemShop = 51,
  Touch_buttonToggleFlashlight = 52,
  Touch_buttonUseGrapple = 53,
};

// One slot per code.
inline constexpr int kCustomInputCount = 54;

template <>
struct EnumNameTable<CustomInputCode> {
  static const eng::EnumTable& get();
};

// The code's name ("Touch_buttonJump"); empty for a number without a code.
std::string_view customInputCodeName(CustomInputCode code);
