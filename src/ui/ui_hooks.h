#pragma once
// Calls of the dialogs, the pause menu and the main menu into parts of the
// game built above the user interface (survival, modes, content, the network
// client) or not built yet (the local player, the menu's own later dialogs).
// The layer that provides one installs it at start-up; a hook left empty
// does what its comment says (docs/seams.md lists them all).

#include <functional>
#include <string>

class UI_ServerItem;
struct RoomInfo;

// How a rewarded video ended; in this build every video is granted at once.
enum class AdsFrameworkRewardVideoResult { Finished = 0, Failed = 1 };

// The answer to a dialog that the game server opened (CE_ClientGUIResult).
enum class ClientGuiResult { Closed = 1, Yes = 2, No = 3 };

struct UiHooks {
  // --- characters: the local player ------------------------------------------------
  // PlayerCharacter.onRevokeDeath_Revoke / onRevokeDeath_No; empty: no player, nothing.
  std::function<void()> revokeDeathRevoke;
  std::function<void()> revokeDeathNo;
  // PlayerCharacter.getQueenName(); empty: "Support".
  std::function<std::string()> queenName;

  // --- user interface: the menu's dialogs that come later ------------------------------
  // Dialog_DialogFreeGun.Singleton.Show and Dialog_BaseBetterStart.Show; empty: no dialog.
  std::function<void()> showFreeGunDialog;
  std::function<void()> showBaseBetterStartDialog;
  // Dialog_Passwd.SetVisible(true, row); empty: no dialog, the room is not joined.
  std::function<void(UI_ServerItem&)> showPasswordDialog;

  // --- survival, items and building --------------------------------------------------------
  // System_Gold.TryTakeGold(amount); empty: no gold (the toast "Not enough gold!", false).
  std::function<bool(int)> tryTakeGold;
  // System_Gold.singleton.ui_goldWindow.Show; empty: no window.
  std::function<void()> showGoldWindow;
  // System_Upgrades.singleton.Show (Hide is gameHooks.hideUpgradesWindow); empty: no window.
  std::function<void()> showUpgradesWindow;
  // DataSystem.Wrapper_SaveMapChanges; empty: no base to save.
  std::function<void()> saveMapChanges;
  // UI_NewBase.Show / UI_LoadBase.Show; false (and empty) when the window does not exist.
  std::function<bool()> showNewBaseWindow;
  std::function<bool()> showLoadBaseWindow;
  // When the new-base window exists: hides it and the load-base window and
  // answers true; empty: false.
  std::function<bool()> hideBaseWindows;

  // --- game modes and maps -------------------------------------------------------------------
  // System_Maps.loadedMap = name; empty: nothing.
  std::function<void(const std::string&)> setLoadedMap;

  // --- content and online services ------------------------------------------------------------
  // AdsFramework.ShowRewardVideo(name, listener); empty: the reward is granted
  // at once (Finished), and the game quits when UI_MainMenu.wantQuitGame is set.
  std::function<void(const std::string&, std::function<void(AdsFrameworkRewardVideoResult)>)> showRewardVideo;
  // Dialog_Rate.DecideToShowRaitingWindowSafe and
  // Dialog_Rate.singleton.ShowRatingWindow(forced); empty: no rating dialog.
  std::function<void()> decideToShowRatingWindow;
  std::function<void(bool)> showRatingWindow;
  // BundlesManager.fDisableAllLightmaps / freloadMaterials (developer actions); empty: nothing.
  std::function<void()> disableAllLightmaps;
  std::function<void()> reloadShaders;

  // --- multiplayer client ---------------------------------------------------------------------
  // System_Multiplayer.RequestServerList / RequestQuickPlay /
  // RequestLookingForGameStop; empty: no master server, nothing.
  std::function<void()> requestServerList;
  std::function<void()> requestQuickPlay;
  std::function<void()> requestLookingForGameStop;
  // ServerInfo.beginConnecting(password) on the room; empty: nothing.
  std::function<void(const RoomInfo&, const std::string&)> beginConnecting;
  // Scene_MainMenu.onStartConnectTo.beginConnecting(password); empty: nothing.
  std::function<void(const std::string&)> beginConnectingStartRoom;
  // NetGameExtPromo.receivePacketsPromo; empty: nothing waits.
  std::function<void()> receivePromoPackets;
  // NetGame.onNetSimpleDialogYES / NO / CLOSE; empty: no game client.
  std::function<void(ClientGuiResult)> answerServerDialog;
};

// The installed hooks; `uiHooks = {}` empties them all.
inline UiHooks uiHooks;

// Takes gold through tryTakeGold: true when it was taken; without the gold
// service the balance reads 0 (the toast "Not enough gold!", false).
bool takeGold(int amount);
