#include "net/net_game.h"

namespace net {

const char* netGameProtocolName(NetGameProtocol protocol) { return protocol == IPV6 ? "IPV6" : "IPV4"; }

void NetGame::writeLocalUserInfo(ByteWriter& writer) {
  static const DeviceInfo machine = readLocalDeviceInfo();
  DeviceInfo info = machine;
  info.gold = goldSource ? goldSource() : 0;
  writeDeviceInfo(writer, info);
}

}  // namespace net
