/*
 * Turns configuration text into the shared static settings: addresses are copied as they are,
 * while ports pass through a check that falls back to a default.
 */
#include "net/network_settings.h"

#include "core/game_config.h"
#include "engine/log.h"

#include <charconv>

namespace net {

uint16_t NetworkSettings::configuredPort(std::string_view name, uint16_t fallback) {
  const std::string text = GameConfig::value(name);
  if (text.empty()) return fallback;
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Parsing stops at the first non-digit, so "80x" leaves end short of the text's end; 70000
  // parses but exceeds the range.
  if (error != std::errc() || end != text.data() + text.size() || value == 0 || value > 65535) {
    eng::logError("{} must be a port from 1 to 65535, not '{}'; using {}", name, text, fallback);
    return fallback;
  }
  return static_cast<uint16_t>(value);
}

void NetworkSettings::loadFromConfig() {
  MASTER_IP = GameConfig::value(kMasterIp);
  MASTER_IP_6 = GameConfig::value(kMasterIp6);
  MASTER_PORT = configuredPort(kMasterPort, kDefaultMasterPort);
  REPORT_PORT = configuredPort(kReportPort, kDefaultReportPort);
  PROMO_PORT = configuredPort(kPromoPort, kDefaultPromoPort);
}

}  // namespace net
