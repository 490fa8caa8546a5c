#pragma once
// Scene_MainMenu: the bootstrap of the main scene "MainMenu", on its root
// object. When created it starts the registry, loads the menu's services, puts
// the game mode into its menu mode and resets the new-game settings; once the
// scene runs it tells the cross-promotion service that the menu was reached.
// Its statics carry requests that other parts of the game leave for the next
// appearance of the menu.

#include "engine/object.h"
#include "engine/routine.h"

#include <memory>
#include <string>

// A game server's description; the multiplayer client defines it.
namespace net {
class ServerInfo;
}

class Scene_MainMenu : public eng::Component {
  ENG_TYPE(Scene_MainMenu, eng::Component)

 public:
  // A toast the main-menu window shows once when it starts, then clears.
  static inline std::string startingMessage;
  // A server to connect to as soon as the menu's services are ready.
  static inline std::shared_ptr<net::ServerInfo> onStartConnectTo;
  static inline bool bOnStartConnectTo = false;
  // Open the campaign page as soon as the menu's services are ready.
  static inline bool bOnStartOpenCampaign = false;

  void onCreate() override;
  void onStart() override;
  void onDestroy() override;

  // Looks up the promotion host without blocking (polled once a frame) and
  // sends "MainMenuLoaded" to its first address; once per appearance.
  eng::Routine GetIPForCrossPromo();
};
