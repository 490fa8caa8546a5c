#pragma once
// The block of device facts that introduces the client to a server, and the
// one-byte platform and system-language codes sent next to it.

#include "net/byte_stream.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace net {

struct DeviceInfo {
  std::string uniqueId;  // per-application identifier, not the machine's own id
  std::string model;
  std::string name;
  std::string operatingSystem;
  uint8_t deviceType = 3;     // 0 unknown, 1 handheld, 2 console, 3 desktop
  uint8_t batteryStatus = 0;  // 0 unknown, 1 charging, 2 discharging, 3 not charging, 4 full
  int32_t systemMemoryMb = 0;
  int32_t processorMhz = 0;
  float batteryLevel = -1.0f;  // -1 when the device reports none
  int32_t maxTextureSize = 0;
  int32_t maxCubemapSize = 0;
  int32_t gold = 0;
  int32_t graphicsMemoryMb = 0;
};

// The running platform as a number; this build is the Linux player.
inline constexpr uint8_t kPlatformCodeLinuxPlayer = 13;
inline constexpr uint8_t kLanguageUnknown = 43;

// Facts read from this machine. Graphics facts and gold stay 0 for the caller
// to fill in (the renderer and the gold store own them).
DeviceInfo readLocalDeviceInfo();

// Writes the thirteen fields in order: four strings, then 30 fixed bytes.
void writeDeviceInfo(ByteWriter& writer, const DeviceInfo& info);

// The language code of a locale name ("pl_PL.UTF-8" gives 27 Polish).
uint8_t languageCodeForLocale(std::string_view locale);
// The code of this process's locale (LC_ALL, LC_MESSAGES, LANG).
uint8_t systemLanguageCode();

}  // namespace net
