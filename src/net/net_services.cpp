/*
 * Runs the start-up steps in a fixed order: the configured addresses and ports are loaded first,
 * so the service, the game client and the hooks set up after them already find the deployment's
 * values.
 */
#include "net/net_services.h"

#include "core/game_hooks.h"
#include "core/system_classes.h"
#include "net/game_client_install.h"
#include "net/net_game_ext.h"
#include "net/menu_link.h"
#include "net/net_game_ext_promo.h"
#include "net/network_settings.h"
#include "net/system_multiplayer.h"

namespace net {

void declareNetServices() {
  NetworkSettings::loadFromConfig();
  SystemClasses::Declare<System_Multiplayer>();
  installGameClient();
  gameHooks.sendPromo = [](const std::string& text, const std::string& address) {
    NetGameExtPromo::sendPacketPromo(text, address);
  };
  gameHooks.sendUsageReport = [](const std::string& text) { NetGameExt::sendPacket(text); };
  installMenuLink();
}

}  // namespace net
