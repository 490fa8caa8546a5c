#pragma once
// One room of the master server's list, and the target of a game-server
// connection. Joining a room whose map is missing offers to download it after
// a short video; the room itself listens to the dialog, the video and the
// download, and joins once the map is there.

#include "content/bundles_init_events.h"
#include "core/game_types.h"
#include "ui/ui_hooks.h"

#include <memory>
#include <string>

namespace net {

using ::AdsFrameworkRewardVideoResult;

class ServerInfo : public std::enable_shared_from_this<ServerInfo>, public IMapDownloadedListener {
 public:
  bool bWatchedAdForDownload = false;
  int id = 0;
  std::string name;
  std::string map;
  int players = 0;
  int maxPlayers = 0;
  int time = 0;
  bool isPassword = false;
  int port = 0;  // the game server's UDP port, 0 to 65535
  MultiGameType netGameType = MultiGameType::ERROR;
  std::string customGameTypeString;  // CUSTOM_GAME rooms only

  // Joins the room: connects when the map is known, otherwise offers the
  // download when the catalogue has the map. The password is not used.
  void beginConnecting(const std::string& passwd = "");
  // Hands the room's catalogue map to the download window.
  void startMapDownload();

  // The yes/no dialog "Unlock map?".
  void onPressedYes();
  void onPressedNo() {}
  // The map download.
  void onDownloadSuccess() override;
  void onDownloadError(int /*retryIndex*/, const std::string& /*errorText*/, const std::string& /*urlName*/) override {}
  void onDownloadProgress(int /*whichDone*/, int /*totalDownload*/, const std::string& /*currentTargetName*/) override {}
  // The rewarded video "getMap".
  void OnRewardAdResult(const std::string& name, AdsFrameworkRewardVideoResult result);

  // Generated islands, built-in map scenes and maps whose bundles the
  // catalogue has on disk (the map list's own answer once it exists).
  static bool isMapKnown(const std::string& map);

 private:
  std::shared_ptr<ServerInfo> self();
};

}  // namespace net
