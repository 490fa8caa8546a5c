#pragma once
// What the drop-out board asks of the referee and its end-of-match window:
// everybody onto the board, and the summary with its countdown. Installed by
// the referee's side; while empty the board only logs that nothing opened.

#include <functional>
#include <string>

struct DropOutRefereeCalls {
  // GameMode_BR.Singleton exists.
  static inline std::function<bool()> refereeExists;
  // GameMode_BR.forceEverybodyRespawn(bCalledFromTerrainManager).
  static inline std::function<void(bool)> forceEverybodyRespawn;
  // UI_GameSummary.Show(title): true when the window newly opened.
  static inline std::function<bool(const std::string&)> showSummary;
  // GameMode_BR.SendSummaryPlayerList.
  static inline std::function<void()> sendSummaryPlayerList;
  // UI_GameSummary.StartRoundEndTimer(seconds).
  static inline std::function<void(float)> startRoundEndTimer;

  static void reset() {
    refereeExists = nullptr;
    forceEverybodyRespawn = nullptr;
    showSummary = nullptr;
    sendSummaryPlayerList = nullptr;
    startRoundEndTimer = nullptr;
  }
};
