// The usage-report and cross-promotion channels against real UDP receivers
// on loopback: what they send, and which promotion replies are shown.
#include "core/simply_data.h"
#include "engine/log.h"
#include "net/device_info.h"
#include "net/fake_udp_peer.h"
#include "net/master_replies.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;
using net::NetGameExt;
using net::NetGameExtPromo;
using net::NetworkSettings;
using testing_support::FakeUdpPeer;

// A text on the wire is its bytes and one closing zero, so "second" takes 7 bytes and an empty
// text still takes one.
Bytes str(const std::string& s) {
  Bytes b(s.begin(), s.end());
  b.push_back(0);
  return b;
}

// The expected block comes from the same reader and writer the client uses. Comparing with it
// proves where the block stands in a packet and that the gold is in it, not how its fields are
// laid out.
Bytes deviceBlock(int gold) {
  net::DeviceInfo device = net::readLocalDeviceInfo();
  device.gold = gold;
  net::ByteWriter w;
  net::writeDeviceInfo(w, device);
  return net_test::bytesOf(w);
}

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

class SideChannels : public ::testing::Test {
 protected:
  SideChannels() {
    net_test::resetNetworkClient();
    // With an empty stored name the packets carry "Unnamed", which the expected bytes below rely
    // on.
    System_SimplyData::SetString("playername", "");
    // Must stay equal to the 77 that intro() puts in the device block, or every whole-packet
    // comparison fails.
    net::NetGame::goldSource = [] { return 77; };
  }
  ~SideChannels() override {
    System_SimplyData::SetString("playername", "");
    net_test::resetNetworkClient();
  }
  // The run of bytes that reports and promotion requests share. A report has only the byte 1
  // before it; a request has the byte 2 and the application id.
  const Bytes intro(const std::string& name) {
    return cat({{net::kPlatformCodeLinuxPlayer, net::systemLanguageCode(), 30}, str(name), deviceBlock(77)});
  }
  eng::LogCapture log;
};

// Reports go to the master's host of the IP version that reached it first,
// and stay there for the rest of the process.
TEST_F(SideChannels, UsageReportLayoutAndFixedTarget) {
  // Listens on IPv4 loopback only, so a report sent to the IPv6 address would never arrive here.
  FakeUdpPeer receiver("127.0.0.1");
  ASSERT_TRUE(receiver.open());
  NetworkSettings::MASTER_IP = "127.0.0.1";
  // Both addresses are set, so when the second report stays on IPv4 it is not because an IPv6
  // target was lacking.
  NetworkSettings::MASTER_IP_6 = "::1";
  NetworkSettings::REPORT_PORT = receiver.port();
  NetGameExt::sendPacket("LoadMapAndSaveCurName[base] bErrorOccured=true! Text: bad");
  auto report = receiver.receive();
  ASSERT_TRUE(report.has_value());
  // The whole datagram is compared: kind 1, the intro, then the text as the last field.
  EXPECT_EQ(report->bytes, cat({{1}, intro("Unnamed"), str("LoadMapAndSaveCurName[base] bErrorOccured=true! Text: bad")}));
  EXPECT_TRUE(log.contains("UDP 4 - START"));
  EXPECT_TRUE(log.contains("UDP 4 - USED"));

  // Changed after the first report has opened the channel. The target stays as it was, while the
  // player's name is read anew for each report: the second one says "Kasia".
  net::NetGame::lastPositiveTcpProtocol = net::IPV6;
  System_SimplyData::SetString("playername", "Kasia");
  NetGameExt::sendPacket("second");
  report = receiver.receive();
  ASSERT_TRUE(report.has_value()) << "a later change of IP version does not move the channel";
  EXPECT_EQ(report->bytes, cat({{1}, intro("Kasia"), str("second")}));
}

TEST_F(SideChannels, ReportsWithoutATargetAreLostQuietly) {
  NetGameExt::sendPacket("nowhere");  // no master address is set
  EXPECT_FALSE(NetGameExt::channel.isOpen());
  EXPECT_EQ(log.count(eng::LogLevel::Error), 0);
}

// The request names the application and ends in its message; replies are
// shown only when whole, checksummed, of a known kind and from that host.
TEST_F(SideChannels, PromotionRequestAndWhichRepliesAreShown) {
  FakeUdpPeer host("127.0.0.1");
  FakeUdpPeer stranger("127.0.0.1");
  ASSERT_TRUE(host.open() && stranger.open());
  NetworkSettings::PROMO_PORT = host.port();
  GameConfig::set(GameConfig::kApplicationId, "com.example.sandbox");
  std::vector<std::string> shown;
  // Each hook call becomes one string with its texts joined by "|", so a single comparison checks
  // the kind, the order and the values. The hooks hold `shown` by reference and must not run after
  // this test's body.
  net::NetHooks::promoShowMessage = [&](const std::string& title, const std::string& message) {
    shown.push_back("message " + title + "|" + message);
  };
  net::NetHooks::promoDownloadAndShowBanner = [&](const std::string& url, const std::string& banner,
                                                  const std::string& top, const std::string& bottom,
                                                  const std::string& button) {
    shown.push_back("banner " + url + "|" + banner + "|" + top + "|" + bottom + "|" + button);
  };

  // This request also opens the socket that replies come back to; its sender address, kept below
  // as `client`, is where each case is sent.
  NetGameExtPromo::sendPacketPromo("MainMenuLoaded", "127.0.0.1");
  const auto request = host.receive();
  ASSERT_TRUE(request.has_value());
  EXPECT_EQ(request->bytes, cat({{2}, str("com.example.sandbox"), intro("Unnamed"), str("MainMenuLoaded")}));
  const eng::Endpoint client = request->from;

  const Bytes message = net_test::promoReply(2, {"Hello", "Try our other game"});
  Bytes badChecksum = message;
  // One flipped bit in an otherwise good reply, with the length left right, so only the checksum
  // can reject it.
  badChecksum[8] ^= 1;
  Bytes extraByte = message;
  // The reply inside is untouched; only the datagram's size no longer agrees with it.
  extraByte.push_back(0);
  // Well framed, but kind 2 needs a title and a text and this holds only the title.
  Bytes unterminated = net_test::promoReply(2, {"Only a title"});
  struct Case {
    const char* what;
    FakeUdpPeer* from;
    Bytes reply;
    std::string expected;  // "" when dropped
  };
  const std::vector<Case> cases = {
      {"a message", &host, message, "message Hello|Try our other game"},
      {"a banner of five empty texts", &host, net_test::promoReply(1, {"", "", "", "", ""}), "banner ||||"},
      {"a bad checksum", &host, badChecksum, ""},
      {"one byte more than its length", &host, extraByte, ""},
      {"shorter than a header", &host, {2, 3, 0}, ""},
      {"an empty datagram", &host, {}, ""},
      {"an unknown kind", &host, net_test::promoReply(9, {"x"}), ""},
      {"a message without its text", &host, unterminated, ""},
      {"a good reply from another sender", &stranger, message, ""},
      {"a message again: the channel still works", &host, message, "message Hello|Try our other game"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    shown.clear();
    ASSERT_TRUE(c.from->sendTo(c.reply, client));
    // Several polls give the datagram time to arrive. They also show that a reply is delivered
    // once, as a second showing would make the list too long.
    for (int i = 0; i < 5; ++i) NetGameExtPromo::receivePacketsPromo();
    // An empty `expected` stands for no hook call at all, not for a call with empty texts; the
    // banner of empty texts still yields "banner ||||".
    EXPECT_EQ(shown, c.expected.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.expected});
  }
}

TEST_F(SideChannels, PromotionFollowsAnIPv6MasterAndCanBeSwitchedOff) {
  FakeUdpPeer host6("::1");
  ASSERT_TRUE(host6.open());
  NetworkSettings::MASTER_IP_6 = "::1";
  NetworkSettings::PROMO_PORT = host6.port();

  // Switched off before the first send, so the channel is not even opened.
  NetworkSettings::is_crosspromo_totally_disabled = true;
  NetGameExtPromo::sendPacketPromo("MainMenuLoaded", "127.0.0.1");
  EXPECT_FALSE(NetGameExtPromo::channel.isOpen()) << "nothing is sent while switched off";
  EXPECT_FALSE(host6.receive(20).has_value());

  NetworkSettings::is_crosspromo_totally_disabled = false;
  // The caller still passes an IPv4 address below, yet the request goes to MASTER_IP_6, because
  // the last protocol that worked decides.
  net::NetGame::lastPositiveTcpProtocol = net::IPV6;
  NetGameExtPromo::sendPacketPromo("MainMenuLoaded", "127.0.0.1");
  const auto request = host6.receive();
  ASSERT_TRUE(request.has_value()) << "sent to the master's IPv6 address";
  EXPECT_TRUE(log.contains("UDP 6 - USED"));

  // A reply that comes while switched off is not read.
  int shown = 0;
  net::NetHooks::promoShowMessage = [&](const std::string&, const std::string&) { ++shown; };
  ASSERT_TRUE(host6.sendTo(net_test::promoReply(2, {"a", "b"}), request->from));
  NetworkSettings::is_crosspromo_totally_disabled = true;
  NetGameExtPromo::receivePacketsPromo();
  EXPECT_EQ(shown, 0);
  NetworkSettings::is_crosspromo_totally_disabled = false;
  // Stops at the first showing, or after five polls, so a lost reply fails the check below instead
  // of hanging the test.
  for (int i = 0; i < 5 && shown == 0; ++i) NetGameExtPromo::receivePacketsPromo();
  EXPECT_EQ(shown, 1) << "it waited on the socket";
}

}  // namespace
