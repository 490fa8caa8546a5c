#pragma once
// Process-wide facts of the network client that several channels share. The
// UDP game client extends this with its connection state.

#include "net/byte_stream.h"
#include "net/device_info.h"

#include <cstdint>
#include <functional>

namespace net {

enum NetGameProtocol : uint8_t { IPV4 = 0, IPV6 = 1 };

const char* netGameProtocolName(NetGameProtocol protocol);

struct NetGame {
  // The IP version by which the latest master-server request connected; the
  // game client and the side channels follow it.
  static inline NetGameProtocol lastPositiveTcpProtocol = IPV4;

  // The player's gold for the device block. Empty until the gold store is
  // there; the block then carries 0.
  static inline std::function<int32_t()> goldSource;

  // Appends the device-information block of this machine.
  static void writeLocalUserInfo(ByteWriter& writer);
  // Whether the extras shop may list an extra: always.
  static bool isExtrasAllowed(int /*extra*/) { return true; }
};

}  // namespace net
