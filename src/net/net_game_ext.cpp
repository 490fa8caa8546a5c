/*
 * Each report becomes one datagram, and the channel is bound just before sending if it is not open
 * yet.
 */
#include "net/net_game_ext.h"

#include "net/binary_utils.h"
#include "net/net_game.h"
#include "net/network_settings.h"

namespace net {

bool NetGameExt::setupSock() {
  if (NetGame::lastPositiveTcpProtocol == IPV6) {
    return channel.TryBindUDP6(NetworkSettings::MASTER_IP_6, NetworkSettings::REPORT_PORT);
  }
  return channel.TryBindUDP4(NetworkSettings::MASTER_IP, NetworkSettings::REPORT_PORT);
}

void NetGameExt::writeReport(ByteWriter& writer, const std::string& message) {
  writer.writeU8(1);
  writeSideChannelIntroduction(writer);
  BinaryUtils::writeStr(writer, message);
}

void NetGameExt::sendPacket(const std::string& message) {
  // While the channel is not open, every report tries the setup again, so one failed attempt is
  // not final.
  if (!channel.isOpen() && !setupSock()) return;
  ByteWriter datagram;
  writeReport(datagram, message);
  channel.send(datagram);
}

}  // namespace net
