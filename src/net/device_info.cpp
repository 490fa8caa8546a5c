/*
 * Collects facts about the Linux machine and turns them into the form a server receives.
 * readLocalDeviceInfo fills a DeviceInfo from system files and calls, leaving defaults where a
 * source gives nothing, and writeDeviceInfo serialises it. Separately, systemLanguageCode picks a
 * locale from the environment and has languageCodeForLocale map it to a one-byte code.
 */
#include "net/device_info.h"

#include "engine/io/md5.h"
#include "net/binary_utils.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <string>

namespace net {
namespace {

// A file that is missing or unreadable gives an empty string, which callers treat as "not known".
std::string firstLine(const char* path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
  return line;
}

// Takes the first matching line only, so the figure is one core's speed, with the fraction cut
// off: "cpu MHz : 2400.9" gives 2400. Without such a line the result is 0.
int32_t processorMhz() {
  std::ifstream in("/proc/cpuinfo");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("cpu MHz", 0) == 0) {
      const size_t colon = line.find(':');
      if (colon != std::string::npos) return static_cast<int32_t>(std::atof(line.c_str() + colon + 1));
    }
  }
  return 0;
}

}  // namespace

DeviceInfo readLocalDeviceInfo() {
  DeviceInfo info;
  // The machine id is never sent as it is: servers get a digest salted with
  // the game's name, stable per machine but useless to anyone else.
  const std::string machineId = firstLine("/etc/machine-id");
  // Without a machine id the field stays empty. Changing the prefix would change the id of every
  // machine.
  if (!machineId.empty()) info.uniqueId = eng::md5Hex("island-sandbox:" + machineId);
  info.model = firstLine("/sys/devices/virtual/dmi/id/product_name");
  if (info.model.empty()) info.model = "PC";
  char host[256] = {};
  // The buffer starts zeroed and its last byte is held back, so the name is terminated even if cut
  // short.
  if (gethostname(host, sizeof host - 1) == 0) info.name = host;
  utsname u{};
  if (uname(&u) == 0) info.operatingSystem = std::string(u.sysname) + " " + u.release;
  info.deviceType = 3;
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGE_SIZE);
  if (pages > 0 && pageSize > 0) {
    // The product is formed in 64 bits before dividing: 4194304 pages of 4096 bytes give 16384 MB.
    info.systemMemoryMb = static_cast<int32_t>(static_cast<long long>(pages) * pageSize / (1024 * 1024));
  }
  info.processorMhz = processorMhz();
  return info;
}

// No field names or tags are written, so the order and widths alone define the layout; a reader
// must match them exactly.
void writeDeviceInfo(ByteWriter& writer, const DeviceInfo& info) {
  BinaryUtils::writeStr(writer, info.uniqueId);
  BinaryUtils::writeStr(writer, info.model);
  BinaryUtils::writeStr(writer, info.name);
  BinaryUtils::writeStr(writer, info.operatingSystem);
  writer.writeU8(info.deviceType);
  writer.writeU8(info.batteryStatus);
  writer.writeI32(info.systemMemoryMb);
  writer.writeI32(info.processorMhz);
  writer.writeF32(info.batteryLevel);
  writer.writeI32(info.maxTextureSize);
  writer.writeI32(info.maxCubemapSize);
  writer.writeI32(info.gold);
  writer.writeI32(info.graphicsMemoryMb);
}

// Splits the name into a lower-case language and an upper-case region. The region matters only for
// Chinese: "zh_TW.UTF-8" gives 41 but plain "zh" gives 6, while "pt_BR" gives 28 like "pt". A name
// such as "C" matches nothing and gives 43.
uint8_t languageCodeForLocale(std::string_view locale) {
  std::string lang;
  for (char c : locale) {
    if (c == '_' || c == '.' || c == '@' || c == '-') break;
    lang.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  std::string region;
  const size_t sep = locale.find_first_of("_-");
  if (sep != std::string_view::npos) {
    for (char c : locale.substr(sep + 1)) {
      if (c == '.' || c == '@') break;
      region.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
  }
  if (lang == "zh") {
    if (region == "CN" || region == "SG" || region == "HANS") return 40;
    if (region == "TW" || region == "HK" || region == "MO" || region == "HANT") return 41;
    return 6;
  }
  struct Entry {
    const char* code;
    uint8_t value;
  };
  // Several codes may share a value, as with "he" and "iw" for 17.
  static constexpr Entry table[] = {
      {"af", 0},  {"ar", 1},  {"eu", 2},  {"be", 3},  {"bg", 4},  {"ca", 5},  {"cs", 7},
      {"da", 8},  {"nl", 9},  {"en", 10}, {"et", 11}, {"fo", 12}, {"fi", 13}, {"fr", 14},
      {"de", 15}, {"el", 16}, {"he", 17}, {"iw", 17}, {"hu", 18}, {"is", 19}, {"id", 20},
      {"in", 20}, {"it", 21}, {"ja", 22}, {"ko", 23}, {"lv", 24}, {"lt", 25}, {"no", 26},
      {"nb", 26}, {"nn", 26}, {"pl", 27}, {"pt", 28}, {"ro", 29}, {"ru", 30}, {"sh", 31},
      {"sr", 31}, {"hr", 31}, {"bs", 31}, {"sk", 32}, {"sl", 33}, {"es", 34}, {"sv", 35},
      {"th", 36}, {"tr", 37}, {"uk", 38}, {"vi", 39}, {"hi", 42},
  };
  for (const auto& e : table) {
    if (lang == e.code) return e.value;
  }
  return kLanguageUnknown;
}

// The first variable that is set and not empty decides, even if its language is unknown: LC_ALL=C
// hides LANG=pl_PL and gives 43.
uint8_t systemLanguageCode() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return languageCodeForLocale(value);
  }
  return kLanguageUnknown;
}

}  // namespace net
