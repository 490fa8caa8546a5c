/*
 * Holds the constant table that ties action names to a key and a touch button, and hands it out as
 * a read-only view.
 */
#include "core/game_input_table.h"

// The rows have static storage, so the returned span stays valid after the call and every caller
// sees the same rows. A missing bind is an empty string and not a null pointer, so its text can be
// compared directly; "OpenAnims" has neither bind.
std::span<const GameInputRow> gameInputTable() {
  // Key "R" drives both "Reload" and "RotateBuildable", key "G" both
  // "ThrowThrowable" and "ExitVehicle": one press fires both, in this order.
  static constexpr GameInputRow kRows[] = {
      {"LookX", "", ""},
      {"LookY", "", ""},
      {"MoveX", "", ""},
      {"MoveY", "", ""},
      {"Fire", "Mouse0", "Touch_buttonShoot"},
      {"Aim", "Mouse1", "Touch_buttonToggleAim"},
      {"Reload", "R", "Touch_buttonReload"},
      {"ToggleCrouch", "C", "Touch_buttonToggleCrouch"},
      {"Jump", "Space", "Touch_buttonJump"},
      {"Sprint", "LeftShift", "Touch_buttonSprint"},
      {"Inventory", "I", "Touch_buttonInventory"},
      {"Crafting", "N", "Touch_buttonCrafting"},
      {"PauseMenu", "Escape", "Touch_buttonPauseMenu"},
      {"lWeapon", "Q", "Touch_buttonLeftWeapon"},
      {"rWeapon", "E", "Touch_buttonRightWeapon"},
      {"ThrowThrowable", "G", "Touch_buttonThrow"},
      {"UseConsumable", "F", "Touch_buttonUseConsumable"},
      {"ExitVehicle", "G", "Touch_buttonExitVehicle"},
      {"OpenExtras", "H", "Touch_buttonExtras"},
      {"OpenUpgrades", "U", "Touch_buttonUpgrades"},
      {"Use", "Tab", "Touch_buttonUse"},
      {"NextBuildable", "RightArrow", "Touch_NextBuildable"},
      {"BackBuildable", "LeftArrow", "Touch_BackBuildable"},
      {"RotateBuildable", "R", "Touch_RotateBuildable"},
      {"OpenAnims", "", ""},
      {"toogleCam", "T", "Touch_toogleCamMode"},
      {"itemShop", "B", "Touch_buttonItemShop"},
      {"toggleFlashlight", "X", "Touch_buttonToggleFlashlight"},
      {"useGrapple", "Z", "Touch_buttonUseGrapple"},
  };
  // The span takes its length from the array, so adding a row needs no count changed; where the
  // row is put decides its place in the order.
  return kRows;
}
