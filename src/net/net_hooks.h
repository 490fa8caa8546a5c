#pragma once
// Calls of the multiplayer client's lower parts (the master requests, the
// side channels, the server's switches) into the menus, dialogs and HUD, ads,
// the cross-promotion window, building and items, and the UDP game client.
// The client's installers fill every one (game_client_install.cpp,
// menu_link.cpp, world_things_calls.cpp); an empty hook (tests) does what the
// comment beside it says.

#include <functional>
#include <memory>
#include <string>

namespace net {

class ServerInfo;

struct NetHooks {
  // --- game client ---------------------------------------------------------------
  // NetGame.BeginConnect(server) on the game client; empty: no game client,
  // the connection is logged and not made.
  static inline std::function<void(std::shared_ptr<ServerInfo>)> beginConnect;
  // NetGame.updateNetGame() while the game client exists; empty: none exists
  // (the multiplayer service then polls the cross-promotion channel itself).
  static inline std::function<void()> updateNetGame;

  // --- user interface ----------------------------------------------------------------
  // Censorship.censorText; empty: the text unchanged (as this edition does).
  static inline std::function<std::string(const std::string&)> censorText;
  // The main menu's looking-for-game panel and its text, and its
  // multiplayer-connecting window; empty: no main menu, nothing shown.
  static inline std::function<void(bool)> setLookingGameVisible;
  static inline std::function<void(const std::string&)> setLookingGameText;
  static inline std::function<void()> showMultiplayerConnectingWindow;
  // System_SimplyDialog.SHOW_YESNO_DIALOG(title, text, fromServer, listener);
  // empty: no dialog panel, nothing happens.
  static inline std::function<void(const std::string&, const std::string&, bool, std::shared_ptr<ServerInfo>)>
      showYesNoDialog;
  // UI_HUD.setLifeFunctionsVisible while the HUD is loaded; empty: no HUD.
  static inline std::function<void(bool)> setLifeFunctionsVisible;
  // Activates or deactivates the crafting touch button; empty: no button.
  static inline std::function<void(bool)> setCraftingButtonActive;

  // --- content ---------------------------------------------------------------------------
  // AdsFramework.ShowRewardVideo(name, room), filled by the menu link; empty
  // (tests): the video counts as watched at once.
  static inline std::function<void(const std::string&, std::shared_ptr<ServerInfo>)> showRewardVideo;
  // The cross-promotion window: ShowMessage(title, message) and
  // DownloadAndShowBanner(url, banner, top, bottom, button), filled by the
  // menu link; empty (tests): the reply is read and dropped.
  static inline std::function<void(const std::string&, const std::string&)> promoShowMessage;
  static inline std::function<void(const std::string&, const std::string&, const std::string&, const std::string&,
                                   const std::string&)>
      promoDownloadAndShowBanner;

  // --- survival, items and building ----------------------------------------------------
  // BuildSystem.addRaftBuildables and ItemManager.addRaftItems while they
  // exist; empty: not loaded.
  static inline std::function<void()> addRaftBuildables;
  static inline std::function<void()> addRaftItems;

  // Empties every hook (tests).
  static void resetAll();
};

}  // namespace net
