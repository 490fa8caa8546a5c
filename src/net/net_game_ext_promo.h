#pragma once
// The cross-promotion channel: a request when the main menu starts, and
// framed replies that show a message or a banner in the cross-promotion
// window. Only replies from the endpoint the request went to, with the right
// length and checksum, are shown; everything else is dropped without a word.

#include "net/side_channel.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace net {

struct NetGameExtPromo {
  static inline UdpSideChannel channel;

  static bool DISABLE_WHOLE_PROMO();

  // Sends one request to `address` (the promotion host's first address), or
  // to the master's IPv6 address after a master request went by IPv6.
  static void sendPacketPromo(const std::string& message, const std::string& address);
  // Reads at most one waiting reply and handles it.
  static void receivePacketsPromo();
  // Checks one reply and shows it; false when it is dropped.
  static bool parsePromoMessage(const uint8_t* bytes, size_t size);

  static bool setupSockPromo(const std::string& address);
  static bool TryBindUDP4Promo(const std::string& address, uint16_t port);
  static bool TryBindUDP6Promo(const std::string& address, uint16_t port);

  // The request datagram: tag 2, the application id, the introduction, the message.
  static void writeRequest(ByteWriter& writer, const std::string& message);
  static void reset() { channel.close(); }
};

}  // namespace net
