/*
 * Fills two hook tables, uiHooks for calls from the menus into the client and NetHooks for calls
 * the other way, so neither side names the other directly. A ServerInfo travels out inside
 * RoomInfo::server and comes back through beginConnecting, which casts it to its own type.
 * Singletons are looked up at each call, and a call is dropped while its window does not exist.
 */
#include "net/menu_link.h"

#include "content/ads_framework.h"
#include "content/cross_promotion.h"
#include "core/engine_systems.h"
#include "core/scene_main_menu.h"
#include "net/net_game_ext_promo.h"
#include "net/net_hooks.h"
#include "net/system_multiplayer.h"
#include "ui/menu/censorship.h"
#include "ui/menu/ui_main_menu.h"
#include "ui/ui_hooks.h"

namespace net {
namespace {

// A question about a room: the room hears the answer.
class RoomQuestion : public ISimplyDialogListener {
 public:
  // The room must not be null, as both answers use it untested; the installer makes a listener
  // only for a real room. The shared pointer keeps the room alive until the question is answered.
  explicit RoomQuestion(std::shared_ptr<ServerInfo> room) : room_(std::move(room)) {}
  void onPressedYes() override { room_->onPressedYes(); }
  void onPressedNo() override { room_->onPressedNo(); }

 private:
  std::shared_ptr<ServerInfo> room_;
};

UI_MainMenu* menu() { return UI_MainMenu::singleton; }

}  // namespace

RoomInfo roomInfoOf(const std::shared_ptr<ServerInfo>& server) {
  RoomInfo r;
  // A null server gives a default RoomInfo without a record, and beginConnecting does nothing for
  // such a room.
  if (!server) return r;
  r.name = server->name;
  r.map = server->map;
  r.players = server->players;
  r.maxPlayers = server->maxPlayers;
  r.isPassword = server->isPassword;
  r.netGameType = server->netGameType;
  r.customGameTypeString = server->customGameTypeString;
  r.server = server;
  return r;
}

std::vector<RoomInfo> roomInfosOf(const ServerList& servers) {
  std::vector<RoomInfo> rooms;
  rooms.reserve(servers.size());
  for (const auto& s : servers) rooms.push_back(roomInfoOf(s));
  return rooms;
}

void installMenuLink() {
  uiHooks.requestServerList = [] { System_Multiplayer::RequestServerList(); };
  uiHooks.requestQuickPlay = [] { System_Multiplayer::RequestQuickPlay(); };
  uiHooks.requestLookingForGameStop = [] { System_Multiplayer::RequestLookingForGameStop(); };
  uiHooks.beginConnecting = [](const RoomInfo& room, const std::string& password) {
    // The cast is unchecked, so RoomInfo::server may hold nothing but a ServerInfo, as roomInfoOf
    // puts there.
    if (auto server = std::static_pointer_cast<ServerInfo>(room.server)) server->beginConnecting(password);
  };
  uiHooks.beginConnectingStartRoom = [](const std::string& password) {
    if (const auto& server = Scene_MainMenu::onStartConnectTo) server->beginConnecting(password);
  };
  uiHooks.receivePromoPackets = [] { NetGameExtPromo::receivePacketsPromo(); };

  // parseRoomsList uses this for names and maps, so a list parsed before the install stays
  // uncensored.
  NetHooks::censorText = Censorship::censorText;
  NetHooks::setLookingGameVisible = [](bool visible) {
    if (UI_MainMenu* m = menu()) m->SetLookingGameVisible(visible);
  };
  NetHooks::setLookingGameText = [](const std::string& text) {
    if (UI_MainMenu* m = menu()) m->SetLookingGameText(text);
  };
  NetHooks::showMultiplayerConnectingWindow = [] {
    if (UI_MainMenu* m = menu()) m->ShowMultiplayerConnectingWindow();
  };
  NetHooks::showYesNoDialog = [](const std::string& title, const std::string& text, bool fromServer,
                                 std::shared_ptr<ServerInfo> room) {
    System_SimplyDialog::SHOW_YESNO_DIALOG(title, text, fromServer,
                                           room ? std::make_shared<RoomQuestion>(std::move(room)) : nullptr);
  };
  NetHooks::showRewardVideo = [](const std::string& name, std::shared_ptr<ServerInfo> room) {
    // Held weakly, unlike in RoomQuestion: a pending video does not keep the room alive, and its
    // result is dropped if the room is gone.
    const std::weak_ptr<ServerInfo> listener = room;
    AdsFramework::ShowRewardVideo(name, [listener](const std::string& n, AdsFrameworkRewardVideoResult r) {
      if (auto server = listener.lock()) server->OnRewardAdResult(n, r);
    });
  };
  NetHooks::promoShowMessage = [](const std::string& title, const std::string& message) {
    if (CrossPromotionSystem* window = CrossPromotionSystem::singleton) window->ShowMessage(title, message);
  };
  NetHooks::promoDownloadAndShowBanner = [](const std::string& url, const std::string& banner, const std::string& top,
                                            const std::string& bottom, const std::string& button) {
    if (CrossPromotionSystem* window = CrossPromotionSystem::singleton)
      window->DownloadAndShowBanner(url, banner, top, bottom, button);
  };
}

}  // namespace net
