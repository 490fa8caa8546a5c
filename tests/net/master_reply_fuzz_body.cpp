#include "net/master_reply_fuzz_body.h"

#include "engine/log.h"
#include "net/client_tcp.h"
#include "net/master_requests.h"

#include <algorithm>
#include <cstdlib>

namespace net_test {

namespace {

// The TCP client's framing without a socket: what the requests read once
// their reply is whole.
class ReplyFramer : public net::ClientTCP {
 public:
  void feed(const uint8_t* bytes, int count) { onDataReceived(bytes, count); }
  bool ready = false;

 protected:
  void onDataReady() override {
    ready = true;
    if (reply().size() != static_cast<size_t>(expectedLength())) std::abort();  // exactly the framed length
    net::ServerList rooms;
    const net::MasterReply list = net::parseRoomsList(reply().data(), reply().size(), rooms);
    if (list != net::MasterReply::Parsed && !rooms.empty()) std::abort();  // listed whole or not at all
    for (const auto& room : rooms) (void)room->name.size();
    std::string map;
    int port = -1;
    if (net::parseServerAssignment(reply().data(), reply().size(), map, port) == net::MasterReply::Parsed &&
        (port < 0 || port > 65535))
      std::abort();
  }
};

}  // namespace

void fuzzMasterReply(const uint8_t* data, size_t size) {
  if (size == 0) return;
  eng::LogCapture quiet;
  const size_t chunk = data[0] == 0 ? size : data[0];
  ReplyFramer framer;
  for (size_t at = 1; at < size; at += chunk) framer.feed(data + at, static_cast<int>(std::min(chunk, size - at)));
}

}  // namespace net_test
