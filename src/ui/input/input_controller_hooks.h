#pragma once
// What the input controller asks of the windows and tools it does not reach
// directly: the item windows, upgrades, gold window and building tools of
// survival, the summaries of the game modes, the rating dialog of content,
// the characters service of the local player's life, and the pause menu and
// dialogs of this layer. The part that provides a call installs it; an empty
// call answers as when that part is absent (a window that is absent counts as
// closed).

#include <functional>

struct InputControllerHooks {
  // --- windows that block play (empty: closed) ----------------------------------------
  // System_UIItems: the inventory, crafting or trade window is open (survival).
  std::function<bool()> itemWindowOpen;
  // System_UIItems: the extras or the animations window is open (survival).
  std::function<bool()> extrasOrAnimsWindowOpen;
  // System_Upgrades.IsVisibile and UI_GoldWindow.IsVisibile (survival).
  std::function<bool()> upgradesWindowOpen;
  std::function<bool()> goldWindowOpen;
  // System_GameSummary: the player summary and the game summary windows (modes).
  std::function<bool()> playerSummaryOpen;
  std::function<bool()> gameSummaryOpen;
  // The rating dialog (content).
  std::function<bool()> ratingDialogOpen;
  // The better-start dialog of the menu dialogs (ui).
  std::function<bool()> betterStartDialogOpen;
  // The pause menu, the revive dialog and Dialog_SimplyDialog.IsVisibile (ui).
  std::function<bool()> pauseMenuOpen;
  std::function<bool()> reviveDialogOpen;
  std::function<bool()> simplyDialogOpen;

  // --- windows that leave play running but need the pointer (empty: closed) ------------
  // UI_LoadBase or UI_NewBase is shown (survival).
  std::function<bool()> baseWindowOpen;
  // The cross-promotion window, the ad pickup's offer or the package download
  // window is shown (content).
  std::function<bool()> contentWindowOpen;

  // --- what the presses open or do (empty: nothing) -------------------------------------
  // System_PauseMenu.TogglePuaseMenu (ui).
  std::function<void()> togglePauseMenu;
  // BuildSystem / ConstructingSystem selectedPrevBuildable, selectedNextBuildable,
  // and BuildSystem.selectedNextRotation, each on the tool that exists (survival).
  std::function<void()> selectedPrevBuildable;
  std::function<void()> selectedNextBuildable;
  std::function<void()> selectedNextRotation;
  // System_Characters.useConsumable (no slot given), onPrevWeaponButton,
  // onNextWeaponButton, onReloadRequestButton (characters).
  std::function<void()> useConsumable;
  std::function<void()> prevWeapon;
  std::function<void()> nextWeapon;
  std::function<void()> reloadRequest;
  // System_UIItems.ShowInventory, ShowExtras, ShowCrafting and System_Upgrades.Show (survival).
  std::function<void()> showInventory;
  std::function<void()> showExtras;
  std::function<void()> showCrafting;
  std::function<void()> showUpgrades;
};

// The installed hooks; `inputControllerHooks() = {}` empties them all.
InputControllerHooks& inputControllerHooks();
