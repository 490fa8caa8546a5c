/*
 * Decides whether a room can be joined at once or its map has to be fetched first. beginConnecting
 * either passes the room to System_Multiplayer or offers the download; a yes leads to the video, a
 * finished video to startMapDownload, and a finished download back to beginConnecting, which tests
 * the map again. At each step the room hands itself on through self() as the listener for the
 * answer.
 */
#include "net/server_info.h"

#include "content/asset_download.h"
#include "content/bundles_manager.h"
#include "core/engine_systems.h"
#include "core/game_hooks.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "net/net_hooks.h"
#include "net/system_multiplayer.h"

namespace net {

std::shared_ptr<ServerInfo> ServerInfo::self() {
  // lock() gives null when no shared pointer owns the room, where shared_from_this() would throw.
  if (auto owned = weak_from_this().lock()) return owned;
  // A room that nobody holds by a shared pointer listens through a copy.
  return std::make_shared<ServerInfo>(*this);
}

bool ServerInfo::isMapKnown(const std::string& map) {
  // When the hook is set its answer is final, a no included; the checks below are the fallback.
  if (gameHooks.isMapKnown) return gameHooks.isMapKnown(map);
  if (map.starts_with("DoubleIsland-") || map.starts_with("RandomIsland-")) return true;
  if (const eng::Engine* engine = eng::Engine::currentOrNull()) {
    if (engine->hasScene(map) || engine->hasScene("Additive_" + map)) return true;
  }
  const BundlesManager* catalogue = BundlesManager::existing();
  return catalogue && catalogue->hasMapBought("Additive_" + map);
}

void ServerInfo::beginConnecting(const std::string& /*passwd*/) {
  // Must come before the map test; the new name stays in the room, so the download uses it too.
  if (map == "Dust") map = "QX_Dust";
  if (map.starts_with("RandomIsland") || map.starts_with("DoubleIsland") || isMapKnown(map)) {
    eng::logInfo("Joining room '{}' on map {} at port {}", name, map, port);
    if (NetHooks::showMultiplayerConnectingWindow) NetHooks::showMultiplayerConnectingWindow();
    System_Multiplayer::RequestConnectToServer(self());
    return;
  }
  eng::logInfo("Room '{}': map {} is not here", name, map);
  System_UINotification::SafeShow("You don't have this map. Please get it from Map Store or try updating your game!");
  const BundlesManager* catalogue = BundlesManager::existing();
  if (catalogue && catalogue->hasMapAvailable(map) && NetHooks::showYesNoDialog) {
    NetHooks::showYesNoDialog("Unlock map?",
                              "You don't have this map. Do you want to download it for watching a short video ad?",
                              false, self());
  }
}

void ServerInfo::onPressedYes() {
  // Once a video has been finished, a later yes goes straight to the download.
  if (bWatchedAdForDownload) {
    startMapDownload();
    return;
  }
  if (NetHooks::showRewardVideo) {
    NetHooks::showRewardVideo("getMap", self());
  } else {
    // With no video hook the video counts as finished, so the download can still start.
    OnRewardAdResult("getMap", AdsFrameworkRewardVideoResult::Finished);
  }
}

void ServerInfo::OnRewardAdResult(const std::string& /*name*/, AdsFrameworkRewardVideoResult result) {
  if (result != AdsFrameworkRewardVideoResult::Finished) return;
  bWatchedAdForDownload = true;
  startMapDownload();
}

void ServerInfo::startMapDownload() {
  if (!UICanvasAssetDownload::beginDownloadMap(map, self())) {
    eng::logWarning("Room '{}': map {} cannot be downloaded here", name, map);
    return;
  }
  eng::logInfo("Room '{}': downloading map {}", name, map);
}

void ServerInfo::onDownloadSuccess() { beginConnecting(""); }

}  // namespace net
