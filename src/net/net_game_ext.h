#pragma once
// The usage-report channel: one-way text reports with the device block, sent
// over UDP to the master server's host. The target is chosen by the IP
// version that last reached the master, on the first report, and then kept
// for the rest of the process.

#include "net/side_channel.h"

#include <string>

namespace net {

struct NetGameExt {
  static inline UdpSideChannel channel;

  // Sends one report; nothing happens (and nothing is said) when the target
  // cannot be set up or the send fails.
  static void sendPacket(const std::string& message);
  static bool setupSock();
  // The report datagram: tag 1, the introduction, the message.
  static void writeReport(ByteWriter& writer, const std::string& message);
  // Forgets the socket and its target (tests).
  static void reset() { channel.close(); }
};

}  // namespace net
