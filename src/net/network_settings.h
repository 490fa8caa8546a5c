#pragma once
// Where the master server and the two side channels are: deployment values
// read once from the configuration (GAME_MASTER_IP, GAME_MASTER_IP6,
// GAME_MASTER_PORT, GAME_REPORT_PORT, GAME_PROMO_PORT). They stay writable
// because a script may point the game at another master server.

#include <cstdint>
#include <string>
#include <string_view>

namespace net {

struct NetworkSettings {
  static constexpr std::string_view kMasterIp = "GAME_MASTER_IP";
  static constexpr std::string_view kMasterIp6 = "GAME_MASTER_IP6";
  static constexpr std::string_view kMasterPort = "GAME_MASTER_PORT";
  static constexpr std::string_view kReportPort = "GAME_REPORT_PORT";
  static constexpr std::string_view kPromoPort = "GAME_PROMO_PORT";

  static constexpr uint16_t kDefaultMasterPort = 12345;
  static constexpr uint16_t kDefaultReportPort = 10000;
  static constexpr uint16_t kDefaultPromoPort = 11050;

  // The master server's IPv4 and IPv6 addresses as numeric text; empty when
  // the deployment sets none (every master request then fails at once).
  static inline std::string MASTER_IP;
  static inline std::string MASTER_IP_6;
  static inline uint16_t MASTER_PORT = kDefaultMasterPort;
  // UDP ports of the usage reports and of cross-promotion.
  static inline uint16_t REPORT_PORT = kDefaultReportPort;
  static inline uint16_t PROMO_PORT = kDefaultPromoPort;

  // Switches the cross-promotion channel off.
  static inline bool is_crosspromo_totally_disabled = false;
  static bool useIPV6Hack() { return false; }

  // Reads the values from the configuration; a port that is not a number
  // from 1 to 65535 is logged and keeps its default.
  static void loadFromConfig();
  // A configured port, or the fallback when the value is missing or bad.
  static uint16_t configuredPort(std::string_view name, uint16_t fallback);
};

}  // namespace net
