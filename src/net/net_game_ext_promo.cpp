/*
 * Requests go out and replies come in over one UDP channel, which the first request binds; until
 * then the receiving side returns at once. A reply passes from the socket to the sender check,
 * then to the packet check, and its texts go to a hook chosen by its first byte. The disabling
 * switch is asked again at each step, so setting it also silences a channel that is already open.
 */
#include "net/net_game_ext_promo.h"

#include "core/game_config.h"
#include "engine/log.h"
#include "net/binary_utils.h"
#include "net/net_game.h"
#include "net/net_hooks.h"
#include "net/network_settings.h"
#include "net/packet.h"

namespace net {
namespace {

enum PromoReplyKind : uint8_t { PromoBanner = 1, PromoMessage = 2 };

// The spare byte keeps a datagram longer than kMaxPacketSize from looking, once cut to the buffer,
// like one of exactly that size.
uint8_t g_receiveBuffer[kMaxPacketSize + 1];

}  // namespace

bool NetGameExtPromo::DISABLE_WHOLE_PROMO() { return NetworkSettings::is_crosspromo_totally_disabled; }

bool NetGameExtPromo::TryBindUDP4Promo(const std::string& address, uint16_t port) {
  return !DISABLE_WHOLE_PROMO() && channel.TryBindUDP4(address, port);
}

bool NetGameExtPromo::TryBindUDP6Promo(const std::string& address, uint16_t port) {
  return !DISABLE_WHOLE_PROMO() && channel.TryBindUDP6(address, port);
}

bool NetGameExtPromo::setupSockPromo(const std::string& address) {
  if (DISABLE_WHOLE_PROMO()) return false;
  if (NetGame::lastPositiveTcpProtocol == IPV6) {
    return TryBindUDP6Promo(NetworkSettings::MASTER_IP_6, NetworkSettings::PROMO_PORT);
  }
  return TryBindUDP4Promo(address, NetworkSettings::PROMO_PORT);
}

void NetGameExtPromo::writeRequest(ByteWriter& writer, const std::string& message) {
  writer.writeU8(2);
  BinaryUtils::writeStr(writer, GameConfig::value(GameConfig::kApplicationId));
  writeSideChannelIntroduction(writer);
  BinaryUtils::writeStr(writer, message);
}

void NetGameExtPromo::sendPacketPromo(const std::string& message, const std::string& address) {
  if (DISABLE_WHOLE_PROMO()) return;
  // The address matters only while the channel is closed; later requests go to the endpoint bound
  // first, whatever address they pass.
  if (!channel.isOpen() && !setupSockPromo(address)) return;
  ByteWriter datagram;
  writeRequest(datagram, message);
  channel.send(datagram);
  eng::logInfo("Cross-promotion: sent \"{}\" to {}", message, channel.remoteEndPoint()->toString());
}

void NetGameExtPromo::receivePacketsPromo() {
  if (DISABLE_WHOLE_PROMO() || !channel.isOpen()) return;
  eng::Endpoint from;
  const eng::SocketIo got = channel.socket().recvFrom(g_receiveBuffer, sizeof g_receiveBuffer, from);
  if (!got.ok()) return;
  // Only the endpoint the request went to may answer: anyone else could make
  // the window open any address.
  if (!channel.remoteEndPoint() || !(from == *channel.remoteEndPoint())) return;
  parsePromoMessage(g_receiveBuffer, static_cast<size_t>(got.count));
}

bool NetGameExtPromo::parsePromoMessage(const uint8_t* bytes, size_t size) {
  if (DISABLE_WHOLE_PROMO()) return false;
  if (NetSecurity::checkPacket(bytes, size) != PacketCheck::Ok) return false;
  ByteReader reader(bytes, size);
  const uint8_t kind = reader.readU8();
  // The kind is the packet's first byte; the seek then skips the rest of the header, so the texts
  // are read from the payload.
  reader.seek(kPacketHeaderSize);
  if (kind == PromoMessage) {
    const std::string title = BinaryUtils::readStr(reader);
    const std::string message = BinaryUtils::readStr(reader);
    if (reader.failed()) return false;
    eng::logInfo("Cross-promotion: message \"{}\"", title);
    if (NetHooks::promoShowMessage) NetHooks::promoShowMessage(title, message);
    return true;
  }
  if (kind == PromoBanner) {
    std::string texts[5];
    for (std::string& text : texts) text = BinaryUtils::readStr(reader);
    // One test after all five reads is enough, and a reply cut short in any text shows nothing.
    if (reader.failed()) return false;
    eng::logInfo("Cross-promotion: banner {}", texts[1]);
    if (NetHooks::promoDownloadAndShowBanner) {
      NetHooks::promoDownloadAndShowBanner(texts[0], texts[1], texts[2], texts[3], texts[4]);
    }
    return true;
  }
  return false;
}

}  // namespace net
